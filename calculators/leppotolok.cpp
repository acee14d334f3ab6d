// The painted area of stucco ceilings: the horizontal projection times a factor that grows
// with the share of the projection taken by stucco items, in five bands.
#include "calculators/units.h"

namespace paintcalc::units {

namespace {

// The factor of a stucco share P in percent (at most 100). Each band includes its lower limit;
// P is compared exactly as converted.
Extended BandFactor(Extended percent) {
    if (percent < 2.05L) return 1.0L;
    if (percent < 10.05L) return 1.1L;
    if (percent < 40.05L) return 1.5L;
    if (percent < 70.05L) return 2.1L;
    return 2.8L;
}

// "Расчитать": the ceiling projection is asked for before the share, whatever the tab order.
void Button1Click(Press& p) {
    if (p.empty("Edit2")) p.fail("Edit2", "Введите площадь горизонтальной проекции лепных потолков !");
    if (p.empty("Edit1"))
        p.fail("Edit1", "Введите площадь горизонтальной проекции лепных изделий в % от площади потолков !");
    const Extended percent = p.number("Edit1");
    const Extended projection = p.number("Edit2");
    // A share over 100 sends the focus to the result field, which the message then empties.
    if (percent > 100.0L) p.fail("Edit4", "Не более 100%");
    p.show("Edit4", p.round(projection * BandFactor(percent), 2));
}

CalculatorDef Window() {
    CalculatorDef d;
    d.form = 10;
    d.unit = "leppotolok";
    d.caption = "Калькулятор окраски лепных потолков";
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

}  // namespace

const CalculatorDef& leppotolok() {
    static const CalculatorDef def = Window();
    return def;
}

}  // namespace paintcalc::units
