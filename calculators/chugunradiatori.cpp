// The painted area of cast-iron radiators МС-140 300, per section: factor 0.208.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

const CalculatorDef& chugunradiatori() {
    static const CalculatorDef def =
        SingleFactorCalculator({9,
                                "chugunradiatori",
                                "Калькулятор окраски чугунных радиаторов МС-140 300",
                                "Чугунный радиатор МС-140 300",
                                CalculatorGroup::FixturesRadiators,
                                525,
                                {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ ЧУГУННОГО РАДИАТОРА МС-140 300 "}},
                                {{"Label3", "Введите количество секций радиатора:"},
                                 {"Label4", "(при длине секции - 93 мм, высоте - 388 мм)"}},
                                "штук",
                                {{"Label6", "Площадь окраски чугунных радиаторов:"}},
                                252,
                                233},
                               [](Press& p) {
                                   SingleFactorRule(p, {0.208L, "радиатор МС-140 300, на секцию"});
                               });
    return def;
}

}  // namespace paintcalc::units
