// The painted area of corrugated asbestos-cement and steel sheets, without following the wave: factor 1.2.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

CalculatorDef volnistlisti() {
    CalculatorDef d;
    d.unit = "volnistlisti";
    d.caption = "Калькулятор окраски волнистых поверхностей";
    d.launcherText = "Площадь окраски волнистых поверхностей асболистов и стали";
    d.element = "Волнистые асболисты и сталь";
    d.group = CalculatorGroup::CeilingsWallsSheets;
    d.height = 483;
    // The factor stands for the extra surface of the wave: 50 м2 measured flat gives 50 × 1.2 = 60
    // м2.
    d.rule = [](Press& p) { SingleFactorRule(p, {1.2_x, "волнистые поверхности без учета огибания волны"}); };

    SingleFactorWindow w;
    w.heading = {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ ВОЛНИСТЫХ ПОВЕРХНОСТЕЙ"},
                 {"Label4", "асбоцементных листов и стали"}};
    // The sheet is measured flat; a length taken along the wave would have the wave counted twice,
    // once in the entry and once in the factor.
    w.prompt = {{"Label3", "Введите площадь поверхности без учета огибания волны:"}};
    w.inputUnit = "м2";
    w.resultLabel = {{"Label6", "Площадь окраски волнистых поверхностей:"}};
    w.pictureWidth = 161;
    w.pictureHeight = 161;
    return SingleFactorCalculator(d, w);
}

}  // namespace paintcalc::units
