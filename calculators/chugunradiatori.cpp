// The painted area of cast-iron radiators МС-140 300, per section: factor 0.208.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

CalculatorDef chugunradiatori() {
    CalculatorDef d;
    d.unit = "chugunradiatori";
    d.caption = "Калькулятор окраски чугунных радиаторов МС-140 300";
    d.launcherText = "Площадь окраски чугунного радиатора МС-140 300";
    d.element = "Чугунный радиатор МС-140 300";
    d.group = CalculatorGroup::FixturesRadiators;
    d.height = 525;
    d.rule = [](Press& p) { SingleFactorRule(p, {0.208_x, "радиатор МС-140 300, на секцию"}); };

    SingleFactorWindow w;
    w.heading = {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ ЧУГУННОГО РАДИАТОРА МС-140 300 "}};
    // The 388 mm height is what sets this section apart from the 588 mm one and goes with the
    // smaller factor; the section length is the same.
    w.prompt = {{"Label3", "Введите количество секций радиатора:"},
                {"Label4", "(при длине секции - 93 мм, высоте - 388 мм)"}};
    w.inputUnit = "штук";
    w.resultLabel = {{"Label6", "Площадь окраски чугунных радиаторов:"}};
    w.pictureWidth = 252;
    w.pictureHeight = 233;
    return SingleFactorCalculator(d, w);
}

}  // namespace paintcalc::units
