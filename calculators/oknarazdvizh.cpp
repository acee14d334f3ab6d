// The painted area of window openings with separate sashes. Only the window itself so far: its controls and rule are still to come.
#include "calculators/units.h"

namespace paintcalc::units {

const CalculatorDef& oknarazdvizh() {
    static const CalculatorDef def = [] {
        CalculatorDef d;
        d.form = 20;
        d.unit = "oknarazdvizh";
        d.caption = "Калькулятор окраски оконных проемов с раздельными переплетами";
        d.width = 492;
        d.height = 635;
        return d;
    }();
    return def;
}

}  // namespace paintcalc::units
