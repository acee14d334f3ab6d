// The painted area of coffered ceilings, from the horizontal projection: factor 1.75.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

// The definition and the window texts are filled in first, because SingleFactorCalculator takes
// both and its result is what the caller gets.
CalculatorDef kessonpotolok() {
    CalculatorDef d;
    d.unit = "kessonpotolok";
    d.caption = "Калькулятор окраски кесонных потолков";
    d.launcherText = "Площадь окраски кесонных потолков";
    d.element = "Кесонные потолки";
    d.group = CalculatorGroup::CeilingsWallsSheets;
    // Only the height is set here, not the width.
    d.height = 433;
    // A projection of 20 m2 gives 20 * 1.75 = 35 m2.
    d.rule = [](Press& p) { SingleFactorRule(p, {1.75_x, "кесонные потолки, по горизонтальной проекции"}); };

    SingleFactorWindow w;
    w.heading = {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ КЕСОННЫХ ПОТОЛКОВ"}};
    w.prompt = {{"Label3", "Введите площадь горизонтальной проекции"}, {"Label4", "потолков:"}};
    w.inputUnit = "м2";
    w.resultLabel = {{"Label6", "Площадь окраски кесонных потолков:"}};
    w.pictureWidth = 449;
    w.pictureHeight = 97;
    return SingleFactorCalculator(d, w);
}

}  // namespace paintcalc::units
