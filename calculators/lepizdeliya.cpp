// The painted area of stucco items. Only the window itself so far: its controls and rule are still to come.
#include "calculators/units.h"

namespace paintcalc::units {

const CalculatorDef& lepizdeliya() {
    static const CalculatorDef def = [] {
        CalculatorDef d;
        d.form = 15;
        d.unit = "lepizdeliya";
        d.caption = "Калькулятор окраски лепных изделий";
        d.width = 492;
        d.height = 617;
        return d;
    }();
    return def;
}

}  // namespace paintcalc::units
