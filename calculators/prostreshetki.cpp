// The painted area of simple steel grilles with filling up to 20 %, from the vertical projection: factor 0.5.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

// `d` holds the names, the schedule entry and the rule, `w` the window's texts and picture size;
// SingleFactorCalculator makes one record of the two. The place is not set here, because the
// registry writes it after this returns.
CalculatorDef prostreshetki() {
    CalculatorDef d;
    d.unit = "prostreshetki";
    d.caption = "Калькулятор окраски стальных решеток";
    d.launcherText = "Площадь окраски стальных решеток с заполнением до 20%";
    d.element = "Стальные решетки с заполнением до 20 %";
    d.group = CalculatorGroup::Grilles;
    d.height = 504;
    // Half the projection counts as painted: 10 м2 entered gives 10 × 0.5 = 5 м2.
    d.rule = [](Press& p) {
        SingleFactorRule(p, {0.5_x, "простые решетки без рельефа с заполнением до 20%"});
    };

    SingleFactorWindow w;
    w.heading = {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ СТАЛЬНЫХ РЕШЕТОК"},
                 {"Label3", "для простых решеток без рельефа с заполнением до 20% "},
                 {"Label4", "типа парапетных, пожарных лестниц, проволочных сеток с рамкой и т.п."}};
    // The factor applies to the gross projection, gaps included; entering the bare steel would
    // give too small a result.
    w.prompt = {{"Label9", "Введите площадь вертикальной проекции решеток с одной стороны "},
                {"Label10", "без исключения промежутков между стойками и поясками:"}};
    w.inputUnit = "м2";
    w.resultLabel = {{"Label6", "Площадь окраски стальных решеток:"}};
    w.pictureWidth = 161;
    w.pictureHeight = 161;
    return SingleFactorCalculator(d, w);
}

}  // namespace paintcalc::units
