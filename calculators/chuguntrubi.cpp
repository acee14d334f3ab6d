// The painted area of cast-iron pipelines. Only the window itself so far: its controls and rule are still to come.
#include "calculators/units.h"

namespace paintcalc::units {

const CalculatorDef& chuguntrubi() {
    static const CalculatorDef def = [] {
        CalculatorDef d;
        d.form = 4;
        d.unit = "chuguntrubi";
        d.caption = "Калькулятор окраски чугунных трубопроводов";
        d.width = 492;
        d.height = 433;
        return d;
    }();
    return def;
}

}  // namespace paintcalc::units
