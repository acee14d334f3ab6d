// The painted area of log walls, from the wall area without following the logs: factor 1.05.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

// Describes a one-input window whose press multiplies the entered wall area by 1.05, so 20 m2 of
// wall gives 21 m2 to paint. The definition carries the captions, group and rule, the window
// structure carries the texts and picture size, and the last call joins them, so both must be
// filled before it.
CalculatorDef brevno() {
    CalculatorDef d;
    d.unit = "brevno";
    d.caption = "Калькулятор окраски бревенчатых стен";
    d.launcherText = "Площадь окраски бревенчатых стен";
    d.element = "Бревенчатые стены";
    d.group = CalculatorGroup::CeilingsWallsSheets;
    d.height = 491;
    // The lambda captures nothing, so the rule does not depend on the locals of this function
    // after it returns.
    d.rule = [](Press& p) { SingleFactorRule(p, {1.05_x, "бревенчатые стены без огибания бревен"}); };

    SingleFactorWindow w;
    w.heading = {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ БРЕВЕНЧАТЫХ СТЕН"}};
    // The labels form one sentence, so their order in the list matters and not their numbers.
    // Openings are left out of the area unless there are trims such as cornices or casings; then
    // the openings stay in and the trims are not added.
    w.prompt = {{"Label3", "Введите площадь бревенчатых стен без огибания бревен"},
                {"Label4", "(площадь оконных и дверных проемов при этом исключается,"},
                {"Label8", "в случае наличия обделок карнизов, пилястр, откосов, наличников и т.п."},
                {"Label9", "площадь оконных и дверных проемов не исключается, а площадь обделок"},
                {"Label10", "карнизов, пилястр, откосов, наличников и т.п. не прибавляется):"}};
    w.inputUnit = "м2";
    w.resultLabel = {{"Label6", "Площадь окраски бревенчатых стен:"}};
    w.pictureWidth = 156;
    w.pictureHeight = 97;
    return SingleFactorCalculator(d, w);
}

}  // namespace paintcalc::units
