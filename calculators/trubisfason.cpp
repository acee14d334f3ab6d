// The painted area of steel pipelines. Only the window itself so far: its controls and rule are still to come.
#include "calculators/units.h"

namespace paintcalc::units {

const CalculatorDef& trubisfason() {
    static const CalculatorDef def = [] {
        CalculatorDef d;
        d.form = 3;
        d.unit = "trubisfason";
        d.caption = "Калькулятор окраски стальных трубопроводов";
        d.width = 492;
        d.height = 569;
        return d;
    }();
    return def;
}

}  // namespace paintcalc::units
