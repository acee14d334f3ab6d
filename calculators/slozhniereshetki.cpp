// The painted area of complex steel grilles with filling over 30 %, from the vertical projection: factor 2.5.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

// Shares its caption with the simple and medium grilles; the unit, the launcher text and the
// element are what tell the three records apart.
CalculatorDef slozhniereshetki() {
    CalculatorDef d;
    d.unit = "slozhniereshetki";
    d.caption = "Калькулятор окраски стальных решеток";
    d.launcherText = "Площадь окраски стальных решеток с заполнением более 30%";
    d.element = "Стальные решетки с заполнением более 30 %";
    d.group = CalculatorGroup::Grilles;
    d.height = 438;
    d.rule = [](Press& p) {
        // Relief and dense filling make the painted area larger than the projection: 4 м2 gives 4
        // × 2.5 = 10 м2, five times what the simple grilles' factor of 0.5 gives for the same
        // entry.
        SingleFactorRule(p, {2.5_x, "решетки сложные с рельефом и с заполнением более 30%"});
    };

    SingleFactorWindow w;
    w.heading = {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ СТАЛЬНЫХ РЕШЕТОК"},
                 {"Label3", "для решеток сложных с рельефом и с заполнением более 30% "},
                 {"Label4", "типа жалюзийных, радиаторных, художественных и т.п."}};
    // The entry covers one side only; the factor stands for the whole painted surface, so adding
    // the second side by hand would double the result.
    w.prompt = {{"Label9", "Введите площадь вертикальной проекции решеток с одной стороны "},
                {"Label10", "без исключения промежутков между стойками и поясками:"}};
    w.inputUnit = "м2";
    w.resultLabel = {{"Label6", "Площадь окраски стальных решеток:"}};
    w.pictureWidth = 148;
    w.pictureHeight = 73;
    return SingleFactorCalculator(d, w);
}

}  // namespace paintcalc::units
