// The painted area of stucco items: the base area times a factor chosen by the density of the
// pattern and by whether the relief is higher than 30 mm.
#include "calculators/units.h"
#include "frame/messages.h"

namespace paintcalc::units {

namespace {

// "Расчитать": the two field tests move the focus, the two tick tests do not.
void Button1Click(Press& p) {
    if (p.empty("Edit2")) return p.fail("Edit2", "Введите площадь основания лепных изделий !");
    if (p.empty("Edit3")) return p.fail("Edit3", "Введите высоту рельефа лепных изделий в мм !");
    const bool sparse = p.ticked("CheckBox1");
    const bool dense = p.ticked("CheckBox2");
    if (sparse && dense) return p.fail("", kOnlyOneTickMessage);
    if (!sparse && !dense) return p.fail("", kPutTickMessage);
    Term base, height;
    if (!p.number("Edit2", base) || !p.number("Edit3", height)) return;
    // By pattern, then by relief; a relief of exactly 30 mm is still a low one.
    static PAINTCALC_EXTENDED_CONSTEXPR Factor kFactors[2][2] = {
        {{1.5_x, "рисунок редкий; высота рельефа до 30 мм"},
         {3.0_x, "рисунок редкий; высота рельефа более 30 мм"}},
        {{3.0_x, "рисунок густой; высота рельефа до 30 мм"},
         {5.0_x, "рисунок густой; высота рельефа более 30 мм"}},
    };
    const bool high = height.value() > 30.0_x;
    p.show("Edit4", base * kFactors[sparse ? 0 : 1][high ? 1 : 0], 2);
}

}  // namespace

CalculatorDef lepizdeliya() {
    CalculatorDef d;
    d.unit = "lepizdeliya";
    d.caption = "Калькулятор окраски лепных изделий";
    d.launcherText = "Площадь окраски лепных изделий";
    d.element = "Лепные изделия";
    d.group = CalculatorGroup::Stucco;
    d.width = 492;
    d.height = 617;
    d.rule = Button1Click;

    const int centre = d.width / 2;
    const int fieldX = centre - 121 / 2;
    const int unitX = fieldX + 121 + 8;
    constexpr int kBoxX = 290;  // the check boxes, each to the right of its label

    Sheet s(d);
    s.centred("Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ ЛЕПНЫХ ИЗДЕЛИЙ", 14);
    s.image("Image1", centre - 153 / 2, 42, 153, 161, "lepizdeliya");

    s.centred("Label3", "Введите площадь основания лепных изделий:", 222);
    s.edit("Edit2", fieldX, 242, "Введите площадь основания лепных изделий:");
    s.label("Label5", "м2", unitX, 245);

    s.centred("Label8", "Введите высоту рельефа лепных изделий в мм:", 278);
    s.edit("Edit3", fieldX, 298, "Введите высоту рельефа лепных изделий в мм:");
    s.label("Label4", "мм", unitX, 301);

    s.centred("Label9", "Поставьте галочку там, где условие выполняется:", 338);
    s.label("Label12", "Рисунок редкий:", 180, 364);
    s.check("CheckBox1", kBoxX, 363, "Рисунок редкий:");
    s.label("Label1", "Рисунок густой:", 180, 390);
    s.check("CheckBox2", kBoxX, 389, "Рисунок густой:");

    s.button("Button1", "Расчитать", centre - 75 / 2, 432);
    s.label("Label13", "Площадь окраски лепных изделий:", 12, 492);
    s.edit("Edit4", 330, 489, "Площадь окраски лепных изделий:");
    s.label("Label14", "м2", 330 + 121 + 8, 492);
    s.button("Button2", "Сброс", centre - 75 / 2, 546);

    d.tabOrder = {"Edit2", "Button1", "Button2", "Edit4", "CheckBox1", "Edit3", "CheckBox2"};
    d.resetOrder = {"Edit3", "Edit2", "Edit4", "CheckBox1", "CheckBox2"};
    d.resultFields = {"Edit4"};
    d.errorField = "Edit4";
    return d;
}

}  // namespace paintcalc::units
