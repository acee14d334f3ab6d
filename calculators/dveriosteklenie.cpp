// The painted area of door openings with glazed leaves. Only the window itself so far: its controls and rule are still to come.
#include "calculators/units.h"

namespace paintcalc::units {

const CalculatorDef& dveriosteklenie() {
    static const CalculatorDef def = [] {
        CalculatorDef d;
        d.form = 25;
        d.unit = "dveriosteklenie";
        d.caption = "Калькулятор окраски дверных проемов с остекленными дверными полотнами";
        d.width = 492;
        d.height = 639;
        return d;
    }();
    return def;
}

}  // namespace paintcalc::units
