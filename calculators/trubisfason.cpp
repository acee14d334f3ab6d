// The painted area of steel pipelines, the projections of fittings, hooks and fastenings
// included: running metres for each of nine diameters times the painted area per metre.
#include <string>

#include "calculators/units.h"

namespace paintcalc::units {

namespace {

struct Diameter {
    const char* label;  // the row's label
    const char* text;
    const char* field;  // running metres
    Extended perMetre;  // painted area of one running metre, m2
};
constexpr Diameter kRows[9] = {
    {"Label3", "при диаметре труб, мм: 15:", "Edit3", 0.11L},
    {"Label4", "при диаметре труб, мм: 20:", "Edit2", 0.13L},
    {"Label5", "при диаметре труб, мм: 25:", "Edit4", 0.16L},
    {"Label7", "при диаметре труб, мм: 32:", "Edit5", 0.18L},
    {"Label8", "при диаметре труб, мм: 40:", "Edit6", 0.21L},
    {"Label10", "при диаметре труб, мм: 50:", "Edit7", 0.26L},
    {"Label11", "при диаметре труб, мм: 63:", "Edit8", 0.31L},
    {"Label12", "при диаметре труб, мм: 75:", "Edit9", 0.36L},
    {"Label13", "при диаметре труб, мм: 100:", "Edit10", 0.46L},
};

// "Расчитать": an empty field is zero metres; only the rounded total is shown.
void Button1Click(Press& p) {
    Extended total = 0.0L;
    for (const Diameter& row : kRows) {
        const Extended area = p.empty(row.field) ? 0.0L : p.number(row.field) * row.perMetre;
        total += area;
    }
    p.show("Edit1", p.round(total, 2));
}

CalculatorDef Window() {
    CalculatorDef d;
    d.form = 3;
    d.unit = "trubisfason";
    d.caption = "Калькулятор окраски стальных трубопроводов";
    d.width = 492;
    d.height = 569;
    d.rule = Button1Click;

    constexpr int kLabelX = 96, kFieldX = 268, kFirstRow = 98, kRowPitch = 32;

    Sheet s(d);
    s.centred("Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ СТАЛЬНЫХ ТРУБОПРОВОДОВ", 14);
    s.centred("Label9", "включая площади выступов от фасонных частей и крючьев, и крепления:", 34);
    s.centred("Label17", "Введите м.п. стальных трубопроводов:", 68);
    int y = kFirstRow;
    int unitLabel = 18;
    for (const Diameter& row : kRows) {
        s.label(row.label, row.text, kLabelX, y + 3);
        s.edit(row.field, kFieldX, y, std::string("Введите м.п. стальных трубопроводов ") + row.text);
        s.label("Label" + std::to_string(unitLabel++), "м.п.", kFieldX + 121 + 8, y + 3);
        y += kRowPitch;
    }
    y += 21 - kRowPitch + 24;
    s.button("Button1", "Расчитать", (d.width - 75) / 2, y);
    y += 25 + 30;
    s.label("Label6", "Суммарная площадь окраски стальных трубопроводов:", 12, y + 3);
    s.edit("Edit1", 330, y, "Суммарная площадь окраски стальных трубопроводов:");
    s.label("Label1", "м2", 330 + 121 + 8, y + 3);
    y += 21 + 30;
    s.button("Button2", "Сброс", (d.width - 75) / 2, y);

    d.tabOrder = {"Edit1", "Button1", "Button2"};
    for (const Diameter& row : kRows) d.tabOrder.push_back(row.field);
    for (int n = 1; n <= 10; ++n) d.resetOrder.push_back("Edit" + std::to_string(n));
    d.resultFields = {"Edit1"};
    d.errorField = "Edit1";  // the window reports no input errors of its own
    return d;
}

}  // namespace

const CalculatorDef& trubisfason() {
    static const CalculatorDef def = Window();
    return def;
}

}  // namespace paintcalc::units
