// The painted area of cast-iron pipelines, the projections of sockets and fastenings included:
// running metres for each of five diameters times the painted area per metre.
#include "calculators/units.h"
#include "frame/pipelines.h"

namespace paintcalc::units {

namespace {

PAINTCALC_EXTENDED_CONSTEXPR PipelineRow kRows[5] = {
    {"Label3", "при диаметре труб, мм: 50:", "Edit3", 0.28_x},
    {"Label4", "при диаметре труб, мм: 75:", "Edit2", 0.37_x},
    {"Label5", "при диаметре труб, мм: 100:", "Edit4", 0.48_x},
    {"Label7", "при диаметре труб, мм: 125:", "Edit5", 0.59_x},
    {"Label8", "при диаметре труб, мм: 150:", "Edit6", 0.72_x},
};

}  // namespace

CalculatorDef chuguntrubi() {
    CalculatorDef d;
    d.unit = "chuguntrubi";
    d.caption = "Калькулятор окраски чугунных трубопроводов";
    d.launcherText = "Площадь окраски чугунных труб, включая выступы, крепления...";
    d.element = "Чугунные трубы с выступами и креплениями";
    d.group = CalculatorGroup::Pipes;
    d.height = 433;
    d.rule = [](Press& p) { PipelineTotal(p, kRows, 5); };

    PipelineWindow w;
    w.heading = "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ ЧУГУННЫХ ТРУБОПРОВОДОВ";
    w.subheading = "включая площади выступов от раструбов и креплений:";
    w.prompt = "Введите м.п. чугунных труб и фасонных частей:";
    w.rows = kRows;
    w.rowCount = 5;
    w.firstUnitLabel = 10;
    w.totalLabel = "Суммарная площадь окраски чугунных трубопроводов:";
    return PipelineCalculator(d, w);
}

}  // namespace paintcalc::units
