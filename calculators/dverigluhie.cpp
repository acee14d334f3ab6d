// The painted area of door openings with solid leaves. Only the window itself so far: its controls and rule are still to come.
#include "calculators/units.h"

namespace paintcalc::units {

const CalculatorDef& dverigluhie() {
    static const CalculatorDef def = [] {
        CalculatorDef d;
        d.form = 24;
        d.unit = "dverigluhie";
        d.caption = "Калькулятор окраски дверных проемов с глухими дверными полотнами";
        d.width = 492;
        d.height = 675;
        return d;
    }();
    return def;
}

}  // namespace paintcalc::units
