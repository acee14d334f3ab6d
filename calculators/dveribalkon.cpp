// The painted area of balcony doors. Only the window itself so far: its controls and rule are still to come.
#include "calculators/units.h"

namespace paintcalc::units {

const CalculatorDef& dveribalkon() {
    static const CalculatorDef def = [] {
        CalculatorDef d;
        d.form = 23;
        d.unit = "dveribalkon";
        d.caption = "Калькулятор окраски балконных дверей";
        d.width = 492;
        d.height = 563;
        return d;
    }();
    return def;
}

}  // namespace paintcalc::units
