// The painted area of straight pipes without fittings: up to nine runs, each an outer diameter
// in millimetres and a length in running metres; the lateral surface of each run and the total.
#include <string>

#include "calculators/units.h"

namespace paintcalc::units {

namespace {

// π to the full precision of the extended type, 3.14159265358979323846264338327950288 rounded to
// 64 bits, written in hexadecimal so that every build reads exactly these bits.
const Extended kPi = 0xc.90fdaa22168c235p-2_x;
#ifndef PAINTCALC_EXTENDED_IS_SOFT
static_assert(0xc.90fdaa22168c235p-2L == 3.14159265358979323846264338327950288L, "π to 64 bits");
#endif

// The fields of one pipe run, in the order of the rows on the window (the numbers are not in
// row order: row 7 shows its area in Edit11, row 6 in Edit24).
struct Run {
    const char* diameter;
    const char* length;
    const char* area;
};
constexpr Run kRuns[9] = {
    {"Edit3", "Edit1", "Edit19"},  {"Edit4", "Edit2", "Edit20"},   {"Edit5", "Edit12", "Edit21"},
    {"Edit6", "Edit13", "Edit22"}, {"Edit7", "Edit14", "Edit23"},  {"Edit8", "Edit15", "Edit24"},
    {"Edit9", "Edit10", "Edit11"}, {"Edit16", "Edit17", "Edit18"}, {"Edit25", "Edit26", "Edit27"},
};

// "Расчитать": a run counts only when both its fields are filled. Every run is computed before
// anything is shown, so a text that does not convert leaves every field as it was.
void Button1Click(Press& p) {
    Term area[9];
    Term total = 0.0_x;
    for (int row = 0; row < 9; ++row) {
        const Run& run = kRuns[row];
        area[row] = 0.0_x;
        if (!p.empty(run.diameter) && !p.empty(run.length)) {
            // The first value converted is the one multiplied by π: the length in rows 1 to 8,
            // the diameter in row 9. It is also the text a failed conversion names.
            Term length, diameter;
            if (row < 8) {
                if (!p.number(run.length, length) || !p.number(run.diameter, diameter)) return;
                area[row] = length * kPi * diameter / 1000.0_x;
            } else {
                if (!p.number(run.diameter, diameter) || !p.number(run.length, length)) return;
                area[row] = diameter * kPi * length / 1000.0_x;
            }
        }
        total += area[row];
    }
    // The total is the sum of the unrounded areas, not of the shown ones. Any value too large to
    // round gives the same error, whichever is rounded first.
    p.show("Edit28", total, 2);
    for (int row = 0; row < 9; ++row) p.show(kRuns[row].area, area[row], 3);
}

}  // namespace

CalculatorDef kalkulyat61() {
    CalculatorDef d;
    d.unit = "kalkulyat61";
    d.caption = "Калькулятор площади окраски труб ";
    d.launcherText = "Площадь окраски труб без фасонных частей...";
    d.element = "Трубы без фасонных частей";
    d.group = CalculatorGroup::Pipes;
    d.width = 471;
    d.height = 549;
    d.rule = Button1Click;

    // Three columns of fields: diameter, length, painted area.
    constexpr int kColumn[3] = {16, 167, 318};
    constexpr int kHeadingWidth = 141;  // column headings centred over their 121-pixel fields
    constexpr int kFirstRow = 104;
    constexpr int kRowPitch = 31;

    Sheet s(d);
    s.centred("Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАСКИ ТРУБ ", 14);
    s.centred("Label7", "без фасонных частей, креплений, крючьев, выступов", 34);

    auto heading = [&](const char* name, const char* text, int column, int y) -> Control& {
        Control& c = s.label(name, text, kColumn[column] + 60 - kHeadingWidth / 2, y);
        c.w = kHeadingWidth;
        c.h = 16;
        c.centred = true;
        return c;
    };
    heading("Label8", "Введите наружный ", 0, 66);
    heading("Label10", "диаметр труб в мм:", 0, 82);
    heading("Label1", "Введите м.п. труб:", 1, 82);
    heading("Label3", "Площадь окраски труб:", 2, 82).color = 0x000080;

    for (int row = 0; row < 9; ++row) {
        const Run& run = kRuns[row];
        const int y = kFirstRow + row * kRowPitch;
        const std::string which = " (труба " + std::to_string(row + 1) + ")";
        s.edit(run.diameter, kColumn[0], y, "Введите наружный диаметр труб в мм:" + which);
        s.edit(run.length, kColumn[1], y, "Введите м.п. труб:" + which);
        s.edit(run.area, kColumn[2], y, "Площадь окраски труб:" + which);
    }
    const int belowGrid = kFirstRow + 8 * kRowPitch + 21;

    s.button("Button1", "Расчитать", (d.width - 75) / 2, belowGrid + 22);
    const int totalY = belowGrid + 76;
    s.label("Label4", "Суммарная площадь окраски труб:", kColumn[0], totalY + 2, FontRole::LabelLarge);
    s.edit("Edit28", kColumn[2], totalY, "Суммарная площадь окраски труб:");
    s.label("Label5", "м2", kColumn[2] + 121 + 6, totalY + 2, FontRole::LabelLarge);
    s.button("Button2", "Сброс", (d.width - 75) / 2, totalY + 56);

    d.tabOrder = {"Button1", "Button2",
                  // diameters, lengths and areas of rows 1 to 6, column by column
                  "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8",        //
                  "Edit1", "Edit2", "Edit12", "Edit13", "Edit14", "Edit15",    //
                  "Edit19", "Edit20", "Edit21", "Edit22", "Edit23", "Edit24",  //
                  "Edit28",
                  // rows 7 to 9, field by field
                  "Edit9", "Edit10", "Edit11", "Edit16", "Edit17", "Edit18", "Edit25", "Edit26", "Edit27"};
    for (int n = 1; n <= 28; ++n) d.resetOrder.push_back("Edit" + std::to_string(n));
    d.resultFields = {"Edit28"};
    for (const Run& run : kRuns) d.resultFields.push_back(run.area);
    d.errorField = "Edit28";  // the window reports no input errors of its own
    return d;
}

}  // namespace paintcalc::units
