// The painted area of cast-iron radiators МС-140 500, per section: factor 0.244.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

// Describes a one-input window that turns a number of radiator sections into a painted area at
// 0.244 m2 each, so 10 sections give 2.44 m2. The definition and the window texts are filled first
// and joined by the final call, which returns the finished calculator.
CalculatorDef chugunradiator() {
    CalculatorDef d;
    d.unit = "chugunradiator";
    d.caption = "Калькулятор окраски чугунных радиаторов МС-140 500";
    d.launcherText = "Площадь окраски чугунного радиатора МС-140 500";
    d.element = "Чугунный радиатор МС-140 500";
    d.group = CalculatorGroup::FixturesRadiators;
    d.height = 524;
    d.rule = [](Press& p) { SingleFactorRule(p, {0.244_x, "радиатор МС-140 500, на секцию"}); };

    SingleFactorWindow w;
    w.heading = {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ ЧУГУННОГО РАДИАТОРА МС-140 500 "}};
    // The factor holds for a section of the size given here, 93 mm long and 588 mm high.
    w.prompt = {{"Label3", "Введите количество секций радиатора:"},
                {"Label4", "(при длине секции - 93 мм, высоте - 588 мм)"}};
    // The input is a count of pieces although the result is an area.
    w.inputUnit = "штук";
    w.resultLabel = {{"Label6", "Площадь окраски чугунных радиаторов:"}};
    w.pictureWidth = 225;
    w.pictureHeight = 225;
    return SingleFactorCalculator(d, w);
}

}  // namespace paintcalc::units
