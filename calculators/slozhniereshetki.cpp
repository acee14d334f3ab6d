// The painted area of complex steel grilles with filling over 30 %, from the vertical projection: factor 2.5.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

const CalculatorDef& slozhniereshetki() {
    static const CalculatorDef def = SingleFactorCalculator(
        {18,
         "slozhniereshetki",
         "Калькулятор окраски стальных решеток",
         "Стальные решетки с заполнением более 30 %",
         CalculatorGroup::Grilles,
         438,
         {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ СТАЛЬНЫХ РЕШЕТОК"},
          {"Label3", "для решеток сложных с рельефом и с заполнением более 30% "},
          {"Label4", "типа жалюзийных, радиаторных, художественных и т.п."}},
         {{"Label9", "Введите площадь вертикальной проекции решеток с одной стороны "},
          {"Label10", "без исключения промежутков между стойками и поясками:"}},
         "м2",
         {{"Label6", "Площадь окраски стальных решеток:"}},
         148,
         73},
        [](Press& p) {
            SingleFactorRule(p, {2.5L, "решетки сложные с рельефом и с заполнением более 30%"});
        });
    return def;
}

}  // namespace paintcalc::units
