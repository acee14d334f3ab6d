// The painted area of flush cisterns with projecting parts and brackets, per cistern: factor 0.7.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

CalculatorDef smivbachok() {
    CalculatorDef d;
    d.unit = "smivbachok";
    d.caption = "Калькулятор окраски смывного бачка";
    d.launcherText = "Площадь окраски смывного бачка";
    d.element = "Смывной бачок";
    d.group = CalculatorGroup::FixturesRadiators;
    d.height = 528;
    d.rule = [](Press& p) {
        // The entry is a count, so the factor is in м2 per cistern: 3 cisterns give 3 × 0.7 = 2.1
        // м2.
        SingleFactorRule(p, {0.7_x, "смывной бачок с учетом выступающих частей и кронштейнов"});
    };

    SingleFactorWindow w;
    w.heading = {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ СМЫВНОГО БАЧКА"}};
    w.prompt = {{"Label3", "Введите количество смывных бачков:"}};
    // Goes with the prompt and the factor: were the field to take an area instead, 0.7 would no
    // longer mean м2 per piece.
    w.inputUnit = "шт.";
    // The two labels read as one sentence, so their order here matters and not the numbers in
    // their names.
    w.resultLabel = {{"Label6", "Площадь окраски смывных бачков с учетом"},
                     {"Label4", "выступающих частей и кронштейнов:"}};
    w.pictureWidth = 147;
    w.pictureHeight = 225;
    return SingleFactorCalculator(d, w);
}

}  // namespace paintcalc::units
