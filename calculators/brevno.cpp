// The painted area of log walls, from the wall area without following the logs: factor 1.05.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

const CalculatorDef& brevno() {
    static const CalculatorDef def = SingleFactorCalculator(
        {14,
         "brevno",
         "Калькулятор окраски бревенчатых стен",
         "Бревенчатые стены",
         CalculatorGroup::CeilingsWallsSheets,
         491,
         {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ БРЕВЕНЧАТЫХ СТЕН"}},
         {{"Label3", "Введите площадь бревенчатых стен без огибания бревен"},
          {"Label4", "(площадь оконных и дверных проемов при этом исключается,"},
          {"Label8", "в случае наличия обделок карнизов, пилястр, откосов, наличников и т.п."},
          {"Label9", "площадь оконных и дверных проемов не исключается, а площадь обделок"},
          {"Label10", "карнизов, пилястр, откосов, наличников и т.п. не прибавляется):"}},
         "м2",
         {{"Label6", "Площадь окраски бревенчатых стен:"}},
         156,
         97},
        [](Press& p) {
            SingleFactorRule(p, {1.05L, "бревенчатые стены без огибания бревен"});
        });
    return def;
}

}  // namespace paintcalc::units
