// The painted area of steel grilles of medium complexity with filling up to 30 %, from the vertical
// projection: factor 1.0.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

// The middle one of the three grille records. A grille with 25 % filling belongs here, being over
// the simple grilles' limit of 20 % and below the complex ones' 30 %.
CalculatorDef sredniereshetki() {
    CalculatorDef d;
    d.unit = "sredniereshetki";
    d.caption = "Калькулятор окраски стальных решеток";
    d.launcherText = "Площадь окраски стальных решеток с заполнением до 30%";
    d.element = "Стальные решетки с заполнением до 30 %";
    d.group = CalculatorGroup::Grilles;
    d.height = 500;
    // A factor of one leaves the figure as entered, so 12 м2 gives 12 м2. It still goes through
    // SingleFactorRule, so the entry is handled in the same way as for the other grilles.
    d.rule = [](Press& p) { SingleFactorRule(p, {1.0_x, "решетки средней сложности с заполнением до 30%"}); };

    SingleFactorWindow w;
    // Unlike the simple grilles, these may have relief or not; the filling sets the limit.
    w.heading = {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ СТАЛЬНЫХ РЕШЕТОК"},
                 {"Label3", "для решеток средней сложности без рельефа и с рельефом "},
                 {"Label4", "с заполнением до 30% типа лестничных, балконных и т.п."}};
    w.prompt = {{"Label9", "Введите площадь вертикальной проекции решеток с одной стороны "},
                {"Label10", "без исключения промежутков между стойками и поясками:"}};
    w.inputUnit = "м2";
    w.resultLabel = {{"Label6", "Площадь окраски стальных решеток:"}};
    w.pictureWidth = 148;
    w.pictureHeight = 161;
    return SingleFactorCalculator(d, w);
}

}  // namespace paintcalc::units
