// The painted area of window openings of industrial buildings. Only the window itself so far: its controls and rule are still to come.
#include "calculators/units.h"

namespace paintcalc::units {

const CalculatorDef& oknapromish() {
    static const CalculatorDef def = [] {
        CalculatorDef d;
        d.form = 22;
        d.unit = "oknapromish";
        d.caption = "Калькулятор окраски оконных проемов промышленных зданий";
        d.width = 492;
        d.height = 599;
        return d;
    }();
    return def;
}

}  // namespace paintcalc::units
