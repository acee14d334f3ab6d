// The painted area of coffered ceilings, from the horizontal projection: factor 1.75.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

const CalculatorDef& kessonpotolok() {
    static const CalculatorDef def = SingleFactorCalculator(
        {11,
         "kessonpotolok",
         "Калькулятор окраски кесонных потолков",
         "Кесонные потолки",
         CalculatorGroup::CeilingsWallsSheets,
         433,
         {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ КЕСОННЫХ ПОТОЛКОВ"}},
         {{"Label3", "Введите площадь горизонтальной проекции"}, {"Label4", "потолков:"}},
         "м2",
         {{"Label6", "Площадь окраски кесонных потолков:"}},
         449,
         97},
        [](Press& p) {
            SingleFactorRule(p, {1.75L, "кесонные потолки, по горизонтальной проекции"});
        });
    return def;
}

}  // namespace paintcalc::units
