// The painted area of closet doors. Only the window itself so far: its controls and rule are still to come.
#include "calculators/units.h"

namespace paintcalc::units {

const CalculatorDef& shkafniedveri() {
    static const CalculatorDef def = [] {
        CalculatorDef d;
        d.form = 26;
        d.unit = "shkafniedveri";
        d.caption = "Калькулятор окраски дверных проемов - шкафные двери";
        d.width = 492;
        d.height = 513;
        return d;
    }();
    return def;
}

}  // namespace paintcalc::units
