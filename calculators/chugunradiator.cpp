// The painted area of cast-iron radiators МС-140 500, per section: factor 0.244.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

const CalculatorDef& chugunradiator() {
    static const CalculatorDef def =
        SingleFactorCalculator({8,
                                "chugunradiator",
                                "Калькулятор окраски чугунных радиаторов МС-140 500",
                                "Чугунный радиатор МС-140 500",
                                CalculatorGroup::FixturesRadiators,
                                524,
                                {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ ЧУГУННОГО РАДИАТОРА МС-140 500 "}},
                                {{"Label3", "Введите количество секций радиатора:"},
                                 {"Label4", "(при длине секции - 93 мм, высоте - 588 мм)"}},
                                "штук",
                                {{"Label6", "Площадь окраски чугунных радиаторов:"}},
                                225,
                                225},
                               [](Press& p) {
                                   SingleFactorRule(p, {0.244L, "радиатор МС-140 500, на секцию"});
                               });
    return def;
}

}  // namespace paintcalc::units
