// The painted area of stucco ceilings. Only the window itself so far: its controls and rule are still to come.
#include "calculators/units.h"

namespace paintcalc::units {

const CalculatorDef& leppotolok() {
    static const CalculatorDef def = [] {
        CalculatorDef d;
        d.form = 10;
        d.unit = "leppotolok";
        d.caption = "Калькулятор окраски лепных потолков";
        d.width = 492;
        d.height = 504;
        return d;
    }();
    return def;
}

}  // namespace paintcalc::units
