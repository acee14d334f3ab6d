// The painted area of ceilings of ribbed floor slabs, from the horizontal ceiling surface: factor 1.6.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

const CalculatorDef& rebristperekritiya() {
    static const CalculatorDef def = SingleFactorCalculator(
        {12,
         "rebristperekritiya",
         "Калькулятор окраски потолков ребристых перекрытий",
         "Ребристые перекрытия",
         CalculatorGroup::CeilingsWallsSheets,
         461,
         {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ ПОТОЛКОВ"}, {"Label8", "РЕБРИСТЫХ ПЕРЕКРЫТИЙ"}},
         {{"Label3", "Введите площадь горизонтальной поверхности потолков:"}},
         "м2",
         {{"Label6", "Площадь окраски потолков ребристых перекрытий:"}},
         157,
         97},
        [](Press& p) {
            SingleFactorRule(p, {1.6L, "потолки ребристых перекрытий"});
        });
    return def;
}

}  // namespace paintcalc::units
