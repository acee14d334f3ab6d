// The painted area of steel grilles of medium complexity with filling up to 30 %, from the vertical
// projection: factor 1.0.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

const CalculatorDef& sredniereshetki() {
    static const CalculatorDef def = SingleFactorCalculator(
        {17,
         "sredniereshetki",
         "Калькулятор окраски стальных решеток",
         "Стальные решетки с заполнением до 30 %",
         CalculatorGroup::Grilles,
         500,
         {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ СТАЛЬНЫХ РЕШЕТОК"},
          {"Label3", "для решеток средней сложности без рельефа и с рельефом "},
          {"Label4", "с заполнением до 30% типа лестничных, балконных и т.п."}},
         {{"Label9", "Введите площадь вертикальной проекции решеток с одной стороны "},
          {"Label10", "без исключения промежутков между стойками и поясками:"}},
         "м2",
         {{"Label6", "Площадь окраски стальных решеток:"}},
         148,
         161},
        [](Press& p) {
            SingleFactorRule(p, {1.0L, "решетки средней сложности с заполнением до 30%"});
        });
    return def;
}

}  // namespace paintcalc::units
