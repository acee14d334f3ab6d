// The painted area of steel pipelines, the projections of fittings, hooks and fastenings
// included: running metres for each of nine diameters times the painted area per metre.
#include "calculators/units.h"
#include "frame/pipelines.h"

namespace paintcalc::units {

namespace {

// The rule and the window share this table, so a diameter's label, field and factor cannot drift
// apart. The field names do not follow the diameters: 15 mm is in Edit3 and 20 mm in Edit2. With
// 10 m of 15 mm and 5 m of 50 mm pipe the total is 10 × 0.11 + 5 × 0.26 = 2.4 м2.
PAINTCALC_EXTENDED_CONSTEXPR PipelineRow kRows[9] = {
    {"Label3", "при диаметре труб, мм: 15:", "Edit3", 0.11_x},
    {"Label4", "при диаметре труб, мм: 20:", "Edit2", 0.13_x},
    {"Label5", "при диаметре труб, мм: 25:", "Edit4", 0.16_x},
    {"Label7", "при диаметре труб, мм: 32:", "Edit5", 0.18_x},
    {"Label8", "при диаметре труб, мм: 40:", "Edit6", 0.21_x},
    {"Label10", "при диаметре труб, мм: 50:", "Edit7", 0.26_x},
    {"Label11", "при диаметре труб, мм: 63:", "Edit8", 0.31_x},
    {"Label12", "при диаметре труб, мм: 75:", "Edit9", 0.36_x},
    {"Label13", "при диаметре труб, мм: 100:", "Edit10", 0.46_x},
};

}  // namespace

CalculatorDef trubisfason() {
    CalculatorDef d;
    d.unit = "trubisfason";
    d.caption = "Калькулятор окраски стальных трубопроводов";
    d.launcherText = "Площадь окраски стальных труб с выступами, креплениями...";
    d.element = "Стальные трубы с выступами и креплениями";
    d.group = CalculatorGroup::Pipes;
    d.height = 569;
    // The table has static storage, so the lambda can use it without a capture after this function
    // has returned.
    d.rule = [](Press& p) { PipelineTotal(p, kRows, 9); };

    PipelineWindow w;
    w.heading = "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ СТАЛЬНЫХ ТРУБОПРОВОДОВ";
    w.subheading = "включая площади выступов от фасонных частей и крючьев, и крепления:";
    w.prompt = "Введите м.п. стальных трубопроводов:";
    w.rows = kRows;
    // Must agree with the size of the table and with the count given to the rule; a new diameter
    // changes all three, and a count that is too large would run past the table's end.
    w.rowCount = 9;
    w.firstUnitLabel = 18;
    w.totalLabel = "Суммарная площадь окраски стальных трубопроводов:";
    return PipelineCalculator(d, w);
}

}  // namespace paintcalc::units
