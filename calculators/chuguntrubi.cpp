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

const CalculatorDef& chuguntrubi() {
    static const CalculatorDef def =
        PipelineCalculator({4, "chuguntrubi", "Калькулятор окраски чугунных трубопроводов",
                            "Чугунные трубы с выступами и креплениями", CalculatorGroup::Pipes, 433,
                            "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ ЧУГУННЫХ ТРУБОПРОВОДОВ",
                            "включая площади выступов от раструбов и креплений:",
                            "Введите м.п. чугунных труб и фасонных частей:", kRows, 5, 10,
                            "Суммарная площадь окраски чугунных трубопроводов:"},
                           [](Press& p) { PipelineTotal(p, kRows, 5); });
    return def;
}

}  // namespace paintcalc::units
