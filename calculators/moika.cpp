// The painted area of sinks and wash-basins: twice the horizontal projection: factor 2.0.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

const CalculatorDef& moika() {
    static const CalculatorDef def = SingleFactorCalculator(
        {5,
         "moika",
         "Калькулятор окраски моек и раковин",
         "Мойки и раковины",
         CalculatorGroup::FixturesRadiators,
         523,
         {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ МОЕК И РАКОВИН"}},
         {{"Label3", "Введите площадь горизонтальной проекции"}, {"Label4", "моек и раковин:"}},
         "м2",
         {{"Label6", "Площадь окраски моек и раковин:"}},
         169,
         201},
        [](Press& p) {
            SingleFactorRule(p, {2.0L, "мойки и раковины, по горизонтальной проекции"});
        });
    return def;
}

}  // namespace paintcalc::units
