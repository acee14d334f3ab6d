// The painted area of flush cisterns with projecting parts and brackets, per cistern: factor 0.7.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

const CalculatorDef& smivbachok() {
    static const CalculatorDef def = SingleFactorCalculator(
        {7,
         "smivbachok",
         "Калькулятор окраски смывного бачка",
         "Смывной бачок",
         CalculatorGroup::FixturesRadiators,
         528,
         {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ СМЫВНОГО БАЧКА"}},
         {{"Label3", "Введите количество смывных бачков:"}},
         "шт.",
         {{"Label6", "Площадь окраски смывных бачков с учетом"},
          {"Label4", "выступающих частей и кронштейнов:"}},
         147,
         225},
        [](Press& p) {
            SingleFactorRule(p, {0.7L, "смывной бачок с учетом выступающих частей и кронштейнов"});
        });
    return def;
}

}  // namespace paintcalc::units
