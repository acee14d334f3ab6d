// The painted area of stucco ceilings: the horizontal projection times a factor that grows
// with the share of the projection taken by stucco items, in five bands.
#include "calculators/units.h"

namespace paintcalc::units {

namespace {

// The factor of a stucco share P in percent (at most 100). Each band includes its lower limit;
// P is compared exactly as converted.
Factor BandFactor(Extended percent) {
    if (percent < 2.05_x) return {1.0_x, "лепные изделия менее 2,05% от площади потолков"};
    if (percent < 10.05_x) return {1.1_x, "лепные изделия от 2,05 до 10,05% от площади потолков"};
    if (percent < 40.05_x) return {1.5_x, "лепные изделия от 10,05 до 40,05% от площади потолков"};
    if (percent < 70.05_x) return {2.1_x, "лепные изделия от 40,05 до 70,05% от площади потолков"};
    return {2.8_x, "лепные изделия от 70,05 до 100% от площади потолков"};
}

// "Расчитать": the ceiling projection is asked for before the share, whatever the tab order.
void Button1Click(Press& p) {
    if (p.empty("Edit2")) return p.fail("Edit2", "Введите площадь горизонтальной проекции лепных потолков !");
    if (p.empty("Edit1"))
        return p.fail("Edit1",
                      "Введите площадь горизонтальной проекции лепных изделий в % от площади потолков !");
    Term percent, projection;
    if (!p.number("Edit1", percent) || !p.number("Edit2", projection)) return;
    // A share over 100 sends the focus to the result field, which the message then empties.
    if (percent.value() > 100.0_x) return p.fail("Edit4", "Не более 100%");
    p.show("Edit4", projection * BandFactor(percent.value()), 2);
}

}  // namespace

CalculatorDef leppotolok() {
    CalculatorDef d;
    d.unit = "leppotolok";
    d.caption = "Калькулятор окраски лепных потолков";
    d.launcherText = "Площадь окраски лепных потолков";
    d.element = "Лепные потолки";
    d.group = CalculatorGroup::Stucco;
    d.width = 492;
    d.height = 504;
    d.rule = Button1Click;

    const int centre = d.width / 2;
    const int fieldX = centre - 121 / 2;
    const int unitX = fieldX + 121 + 8;

    Sheet s(d);
    s.centred("Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ ЛЕПНЫХ ПОТОЛКОВ", 14);
    s.image("Image1", centre - 161 / 2, 42, 161, 137, "leppotolok");

    s.centred("Label3", "Введите площадь горизонтальной проекции лепных потолков:", 196);
    s.edit("Edit2", fieldX, 216, "Введите площадь горизонтальной проекции лепных потолков:");
    s.label("Label5", "м2", unitX, 219);

    s.centred("Label6", "Введите площадь горизонтальной проекции лепных изделий", 252);
    s.centred("Label4", "в % от площади потолков:", 268);
    s.edit("Edit1", fieldX, 288,
           "Введите площадь горизонтальной проекции лепных изделий в % от площади потолков:");
    s.label("Label1", "%", unitX, 291);

    s.button("Button1", "Расчитать", centre - 75 / 2, 334);
    s.label("Label13", "Площадь окраски лепных потолков:", 12, 389);
    s.edit("Edit4", 330, 386, "Площадь окраски лепных потолков:");
    s.label("Label14", "м2", 330 + 121 + 8, 389);
    s.button("Button2", "Сброс", centre - 75 / 2, 438);

    // The share field takes the first focus, although it stands below the area field.
    d.tabOrder = {"Edit1", "Edit2", "Button1", "Button2", "Edit4"};
    d.resetOrder = {"Edit1", "Edit2", "Edit4"};
    d.resultFields = {"Edit4"};
    d.errorField = "Edit4";
    return d;
}

}  // namespace paintcalc::units
