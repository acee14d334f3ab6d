// The painted area of framing of open door openings. Only the window itself so far: its controls and rule are still to come.
#include "calculators/units.h"

namespace paintcalc::units {

const CalculatorDef& arka() {
    static const CalculatorDef def = [] {
        CalculatorDef d;
        d.form = 27;
        d.unit = "arka";
        d.caption = "Калькулятор окраски дверных проемов - обрамление открытого проема";
        d.width = 492;
        d.height = 573;
        return d;
    }();
    return def;
}

}  // namespace paintcalc::units
