// The painted area of ceilings of ribbed floor slabs, from the horizontal ceiling surface: factor 1.6.
#include "calculators/units.h"
#include "frame/singlefactor.h"

namespace paintcalc::units {

CalculatorDef rebristperekritiya() {
    CalculatorDef d;
    // The registry's table holds the same string: FindCalculator compares the table's copy, while
    // the batch tool compares this field, so the two must change together.
    d.unit = "rebristperekritiya";
    d.caption = "Калькулятор окраски потолков ребристых перекрытий";
    d.launcherText = "Площадь окраски ребристых перекрытий";
    d.element = "Ребристые перекрытия";
    d.group = CalculatorGroup::CeilingsWallsSheets;
    d.height = 461;
    // The ribs make the painted surface larger than the flat one: 50 м2 of ceiling gives 50 × 1.6
    // = 80 м2.
    d.rule = [](Press& p) { SingleFactorRule(p, {1.6_x, "потолки ребристых перекрытий"}); };

    SingleFactorWindow w;
    w.heading = {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ ПОТОЛКОВ"}, {"Label8", "РЕБРИСТЫХ ПЕРЕКРЫТИЙ"}};
    // Asks for the flat area on purpose; if the sides of the ribs were already in it, the factor
    // would count them twice.
    w.prompt = {{"Label3", "Введите площадь горизонтальной поверхности потолков:"}};
    w.inputUnit = "м2";
    w.resultLabel = {{"Label6", "Площадь окраски потолков ребристых перекрытий:"}};
    w.pictureWidth = 157;
    w.pictureHeight = 97;
    return SingleFactorCalculator(d, w);
}

}  // namespace paintcalc::units
