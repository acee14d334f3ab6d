// The painted area of tongue-and-groove boarding, without mouldings and recesses: factor 1.2.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

// The registry refers to this function by pointer and calls it when the record is first wanted, so
// nothing is built at start-up.
CalculatorDef vagonka() {
    CalculatorDef d;
    d.unit = "vagonka";
    d.caption = "Калькулятор окраски вагонки";
    d.launcherText = "Площадь окраски вагонки (евровагонки)";
    d.element = "Вагонка, евровагонка";
    d.group = CalculatorGroup::CeilingsWallsSheets;
    d.height = 469;
    // A fifth is added for the profile of the boards: 25 м2 gives 25 × 1.2 = 30 м2.
    d.rule = [](Press& p) { SingleFactorRule(p, {1.2_x, "вагонка без площади калевок и отборок"}); };

    SingleFactorWindow w;
    w.heading = {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ ВАГОНКИ"}};
    // The prompt and the rule's note both leave mouldings and recesses out of the entry, so the
    // wording of the two must stay in step.
    w.prompt = {{"Label3", "Введите площадь окрашиваемой поверхности"},
                {"Label4", "без площади калевок и отборок:"}};
    w.inputUnit = "м2";
    w.resultLabel = {{"Label6", "Площадь окраски вагонки:"}};
    w.pictureWidth = 157;
    w.pictureHeight = 97;
    return SingleFactorCalculator(d, w);
}

}  // namespace paintcalc::units
