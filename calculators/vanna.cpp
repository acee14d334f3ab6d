// The painted area of baths: three times the horizontal projection: factor 3.0.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

CalculatorDef vanna() {
    CalculatorDef d;
    d.unit = "vanna";
    d.caption = "Калькулятор окраски ванн ";
    d.launcherText = "Площадь окраски ванн";
    d.element = "Ванны";
    d.group = CalculatorGroup::FixturesRadiators;
    d.height = 488;
    // The projection is counted three times over: 1.2 м2 gives 1.2 × 3.0 = 3.6 м2.
    d.rule = [](Press& p) { SingleFactorRule(p, {3.0_x, "ванны, по горизонтальной проекции"}); };

    SingleFactorWindow w;
    w.heading = {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ ВАНН"}};
    // Takes an area and not a number of baths, unlike the flush cisterns. Several baths are
    // entered as the sum of their projections: two of 1.2 м2 are 2.4, which gives 7.2 м2.
    w.prompt = {{"Label3", "Введите площадь горизонтальной проекции"}, {"Label4", "ванн:"}};
    w.inputUnit = "м2";
    w.resultLabel = {{"Label6", "Площадь окраски ванн:"}};
    w.pictureWidth = 160;
    w.pictureHeight = 105;
    return SingleFactorCalculator(d, w);
}

}  // namespace paintcalc::units
