// The painted area of steel pipelines, the projections of fittings, hooks and fastenings
// included: running metres for each of nine diameters times the painted area per metre.
#include "calculators/units.h"
#include "frame/pipelines.h"

namespace paintcalc::units {

namespace {

constexpr PipelineRow kRows[9] = {
    {"Label3", "при диаметре труб, мм: 15:", "Edit3", 0.11L},
    {"Label4", "при диаметре труб, мм: 20:", "Edit2", 0.13L},
    {"Label5", "при диаметре труб, мм: 25:", "Edit4", 0.16L},
    {"Label7", "при диаметре труб, мм: 32:", "Edit5", 0.18L},
    {"Label8", "при диаметре труб, мм: 40:", "Edit6", 0.21L},
    {"Label10", "при диаметре труб, мм: 50:", "Edit7", 0.26L},
    {"Label11", "при диаметре труб, мм: 63:", "Edit8", 0.31L},
    {"Label12", "при диаметре труб, мм: 75:", "Edit9", 0.36L},
    {"Label13", "при диаметре труб, мм: 100:", "Edit10", 0.46L},
};

}  // namespace

const CalculatorDef& trubisfason() {
    static const CalculatorDef def =
        PipelineCalculator({3, "trubisfason", "Калькулятор окраски стальных трубопроводов",
                            "Стальные трубы с выступами и креплениями", CalculatorGroup::Pipes, 569,
                            "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ СТАЛЬНЫХ ТРУБОПРОВОДОВ",
                            "включая площади выступов от фасонных частей и крючьев, и крепления:",
                            "Введите м.п. стальных трубопроводов:", kRows, 9, 18,
                            "Суммарная площадь окраски стальных трубопроводов:"},
                           [](Press& p) { PipelineTotal(p, kRows, 9); });
    return def;
}

}  // namespace paintcalc::units
