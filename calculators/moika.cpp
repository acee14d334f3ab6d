// The painted area of sinks and wash-basins: twice the horizontal projection: factor 2.0.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

// Describes the calculator in d and its window in w; both must be complete before the last
// statement passes them to SingleFactorCalculator.
CalculatorDef moika() {
    CalculatorDef d;
    d.unit = "moika";
    d.caption = "Калькулятор окраски моек и раковин";
    d.launcherText = "Площадь окраски моек и раковин";
    d.element = "Мойки и раковины";
    d.group = CalculatorGroup::FixturesRadiators;
    d.height = 523;
    // A projection of 0.5 m2 gives 0.5 * 2.0 = 1 m2.
    d.rule = [](Press& p) { SingleFactorRule(p, {2.0_x, "мойки и раковины, по горизонтальной проекции"}); };

    SingleFactorWindow w;
    w.heading = {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ МОЕК И РАКОВИН"}};
    // One sentence split over two labels, so the two texts have to be changed together.
    w.prompt = {{"Label3", "Введите площадь горизонтальной проекции"}, {"Label4", "моек и раковин:"}};
    w.inputUnit = "м2";
    w.resultLabel = {{"Label6", "Площадь окраски моек и раковин:"}};
    w.pictureWidth = 169;
    w.pictureHeight = 201;
    return SingleFactorCalculator(d, w);
}

}  // namespace paintcalc::units
