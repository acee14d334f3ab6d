// The painted area of pipes without fittings. Only the window itself so far: its controls and rule are still to come.
#include "calculators/units.h"

namespace paintcalc::units {

const CalculatorDef& kalkulyat61() {
    static const CalculatorDef def = [] {
        CalculatorDef d;
        d.form = 2;
        d.unit = "kalkulyat61";
        d.caption = "Калькулятор площади окраски труб ";
        d.width = 471;
        d.height = 549;
        return d;
    }();
    return def;
}

}  // namespace paintcalc::units
