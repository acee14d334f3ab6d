// The painted area of tongue-and-groove boarding, without mouldings and recesses: factor 1.2.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

const CalculatorDef& vagonka() {
    static const CalculatorDef def =
        SingleFactorCalculator({13,
                                "vagonka",
                                "Калькулятор окраски вагонки",
                                "Вагонка, евровагонка",
                                CalculatorGroup::CeilingsWallsSheets,
                                469,
                                {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ ВАГОНКИ"}},
                                {{"Label3", "Введите площадь окрашиваемой поверхности"},
                                 {"Label4", "без площади калевок и отборок:"}},
                                "м2",
                                {{"Label6", "Площадь окраски вагонки:"}},
                                157,
                                97},
                               [](Press& p) {
                                   SingleFactorRule(p, {1.2L, "вагонка без площади калевок и отборок"});
                               });
    return def;
}

}  // namespace paintcalc::units
