// The painted area of window openings with paired sashes. Only the window itself so far: its controls and rule are still to come.
#include "calculators/units.h"

namespace paintcalc::units {

const CalculatorDef& oknasparen() {
    static const CalculatorDef def = [] {
        CalculatorDef d;
        d.form = 21;
        d.unit = "oknasparen";
        d.caption = "Калькулятор окраски оконных проемов со спаренными переплетами";
        d.width = 492;
        d.height = 617;
        return d;
    }();
    return def;
}

}  // namespace paintcalc::units
