// The painted area of corrugated asbestos-cement and steel sheets, without following the wave: factor 1.2.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

const CalculatorDef& volnistlisti() {
    static const CalculatorDef def = SingleFactorCalculator(
        {19,
         "volnistlisti",
         "Калькулятор окраски волнистых поверхностей",
         "Волнистые асболисты и сталь",
         CalculatorGroup::CeilingsWallsSheets,
         483,
         {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ ВОЛНИСТЫХ ПОВЕРХНОСТЕЙ"},
          {"Label4", "асбоцементных листов и стали"}},
         {{"Label3", "Введите площадь поверхности без учета огибания волны:"}},
         "м2",
         {{"Label6", "Площадь окраски волнистых поверхностей:"}},
         161,
         161},
        [](Press& p) {
            SingleFactorRule(p, {1.2L, "волнистые поверхности без учета огибания волны"});
        });
    return def;
}

}  // namespace paintcalc::units
