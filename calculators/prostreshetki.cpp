// The painted area of simple steel grilles with filling up to 20 %, from the vertical projection: factor 0.5.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

const CalculatorDef& prostreshetki() {
    static const CalculatorDef def = SingleFactorCalculator(
        {16,
         "prostreshetki",
         "Калькулятор окраски стальных решеток",
         "Стальные решетки с заполнением до 20 %",
         CalculatorGroup::Grilles,
         504,
         {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ СТАЛЬНЫХ РЕШЕТОК"},
          {"Label3", "для простых решеток без рельефа с заполнением до 20% "},
          {"Label4", "типа парапетных, пожарных лестниц, проволочных сеток с рамкой и т.п."}},
         {{"Label9", "Введите площадь вертикальной проекции решеток с одной стороны "},
          {"Label10", "без исключения промежутков между стойками и поясками:"}},
         "м2",
         {{"Label6", "Площадь окраски стальных решеток:"}},
         161,
         161},
        [](Press& p) {
            SingleFactorRule(p, {0.5L, "простые решетки без рельефа с заполнением до 20%"});
        });
    return def;
}

}  // namespace paintcalc::units
