// The painted area of cast-iron pipelines, the projections of sockets and fastenings included:
// running metres for each of five diameters times the painted area per metre.
#include "calculators/units.h"
#include "frame/pipelines.h"

namespace paintcalc::units {

namespace {

constexpr PipelineRow kRows[5] = {
    {"Label3", "при диаметре труб, мм: 50:", "Edit3", 0.28L},
    {"Label4", "при диаметре труб, мм: 75:", "Edit2", 0.37L},
    {"Label5", "при диаметре труб, мм: 100:", "Edit4", 0.48L},
    {"Label7", "при диаметре труб, мм: 125:", "Edit5", 0.59L},
    {"Label8", "при диаметре труб, мм: 150:", "Edit6", 0.72L},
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
