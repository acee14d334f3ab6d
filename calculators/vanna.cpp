// The painted area of baths: three times the horizontal projection: factor 3.0.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

const CalculatorDef& vanna() {
    static const CalculatorDef def =
        SingleFactorCalculator({6,
                                "vanna",
                                "Калькулятор окраски ванн ",
                                "Ванны",
                                CalculatorGroup::FixturesRadiators,
                                488,
                                {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ ВАНН"}},
                                {{"Label3", "Введите площадь горизонтальной проекции"}, {"Label4", "ванн:"}},
                                "м2",
                                {{"Label6", "Площадь окраски ванн:"}},
                                160,
                                105},
                               [](Press& p) {
                                   SingleFactorRule(p, {3.0L, "ванны, по горизонтальной проекции"});
                               });
    return def;
}

}  // namespace paintcalc::units
