// The painted area of the framing of open door openings (frame and casings, no leaf):
// partitions of normal thickness or 140-160 mm, and pre-oiled parts with the factor 0.4.
#include "calculators/units.h"
#include "frame/doors.h"

namespace paintcalc::units {

namespace {

// Checks the inputs of a press, then turns the ticked boxes into factors on the opening area,
// while arka() builds the window that press belongs to. The two parts meet through control names:
// the rule reads Edit2 and the check boxes by the same strings the layout and the order lists use.
// An empty area is refused before a missing tick on CheckBox3, and the factors are applied after
// both checks pass.
void Button1Click(Press& p) {
    if (p.empty("Edit2")) return p.fail("Edit2", kDoorAreaMessage);
    if (!p.ticked("CheckBox3")) return p.fail("", "Поставьте галочку для состава заполнения!");

    // Where the normal rule and the 140-160 mm rule both match, the later one stands.
    constexpr std::string_view kNormal = "перегородки, коробка, наличники с двух сторон";
    constexpr std::string_view kThick =
        "перегородки, коробка, наличники с двух сторон; перегородки толщиной 140-160 мм";
    // Each row lists the boxes that must be ticked, those that must not be, and the factors
    // multiplied in turn. With area 10 and CheckBox3 and CheckBox6 ticked, the first row gives 9
    // and the second 11, so 11 stands; adding CheckBox4 rules both out and leaves 10 x 1.1 x 0.4 =
    // 4.4. A thick row must stay below its normal row.
    static const std::vector<DoorRule> rules = {
        {{"CheckBox3"}, {"CheckBox4"}, {{0.9_x, kNormal}}},
        {{"CheckBox3", "CheckBox6"}, {"CheckBox4"}, {{1.1_x, kThick}}},
        {{"CheckBox3", "CheckBox4"}, {}, {{0.9_x, kNormal}, {0.4_x, kDoorPreOiled}}},
        {{"CheckBox3", "CheckBox6", "CheckBox4"}, {}, {{1.1_x, kThick}, {0.4_x, kDoorPreOiled}}},
    };
    Term area;
    if (!p.number("Edit2", area)) return;
    ApplyDoorRules(p, area, rules);
}

}  // namespace

CalculatorDef arka() {
    CalculatorDef d;
    d.unit = "arka";
    d.caption = "Калькулятор окраски дверных проемов - обрамление открытого проема";
    d.launcherText = "Площадь окраски обрамлений дверных проемов (арка)";
    d.element = "Обрамление открытых проемов, арка";
    d.group = CalculatorGroup::Doors;
    d.width = 492;
    d.height = 573;
    d.rule = Button1Click;

    DoorLayout layout(d);
    layout.heading({{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАШИВАЕМОЙ ПОВЕРХНОСТИ "},
                    {"Label6", "ЗАПОЛНЕНИЯ ДВЕРНЫХ ПРОЕМОВ - ОБРАМЛЕНИЕ ОТКРЫТОГО ПРОЕМА:"}});
    layout.areaPrompt(145, 161);
    layout.instruction("Label9", "Поставьте галочку там, где условие выполняется:");
    // The height 57 equals that of the single row of panels drawn inside, so both change together.
    layout.block(
        57,
        [](Sheet& s, int y) {
            const DoorColumn* c = kDoorGrid;
            DoorPanel(s, "StaticText4",
                      "Перегородки, состав заполнения: коробка, наличники с двух сторон (с учетом нормальной "
                      "толщины коробок):",
                      c[0].x, y, c[0].w, 57, "CheckBox3");
            ThickPartitionPanel(s, y);
        },
        true);
    layout.preOiled();
    layout.result(
        {{"Label13", "Площадь окрашиваемой поверхности"},
         {"Label24", "заполнения дверных проемов - "},
         {"Label25", "обрамление открытого проема:"}},
        115, "Площадь окрашиваемой поверхности заполнения дверных проемов - обрамление открытого проема:");
    layout.finish();

    d.tabOrder = {"Edit2", "Button1", "Button2", "Edit4", "CheckBox4", "CheckBox3", "CheckBox6"};
    // Holds the same fields as the tab order without the two buttons; a new input belongs in both
    // lists.
    d.resetOrder = {"Edit2", "Edit4", "CheckBox3", "CheckBox6", "CheckBox4"};
    return d;
}

}  // namespace paintcalc::units
