// The painted area of balcony doors: separate or paired leaves, triple glazing of paired
// leaves and the sash count (the text "1" or "2") choose the factor. Pre-oiled parts get
// no factor here; the window says so in a fixed notice.
#include "calculators/units.h"
#include "frame/doors.h"
#include "frame/opening.h"

namespace paintcalc::units {

namespace {

// Refuses contradictory ticks first, then picks factors by leaf kind, glazing and sash count, and
// applies them to the opening area; dveribalkon() lays out the window and installs this as its
// rule. The shared area and sash check can end the press itself, so its outcome is tested before
// going on. The checks run in a fixed order, and the first that fails decides the message.
void Button1Click(Press& p) {
    CheckAreaAndSashCount(p, kDoorAreaMessage);
    if (p.ended()) return;
    // Triple glazing has a row for two sashes alone. Without this check, paired leaves with one
    // sash would match the plain 1.0 row and the glazing tick would be silently ignored.
    if (p.ticked("CheckBox2") && p.ticked("CheckBox6") && p.text("Edit3") != "2")
        return p.fail("", kTripleGlazingMessage);
    // If both leaf kinds got through, rows of both would match and the paired one, being later,
    // would win unnoticed. Together with the next check this leaves exactly one kind ticked.
    if (p.ticked("CheckBox1") && p.ticked("CheckBox2")) return p.fail("", kOnlyOneTickMessage);
    if (!p.ticked("CheckBox1") && !p.ticked("CheckBox2")) return p.fail("", kPutTickMessage);
    // At this point the condition means separate leaves with triple glazing, a pair no row covers.
    if (p.ticked("CheckBox6") && !p.ticked("CheckBox2")) return p.fail("", kTicksWrongMessage);

    // Separate leaves, paired leaves, paired leaves with triple glazing: with triple glazing
    // the paired-leaf value is overwritten by (A x 2.6) x 1.5.
    static const std::vector<DoorRule> rules = {
        {{"CheckBox1"}, {}, {{2.1_x, "раздельные полотна; 1 переплет"}}, 1},
        {{"CheckBox1"}, {}, {{3.5_x, "раздельные полотна; 2 переплета"}}, 2},
        {{"CheckBox2"}, {}, {{1.0_x, "спаренные полотна; 1 переплет"}}, 1},
        {{"CheckBox2"}, {}, {{2.6_x, "спаренные полотна; 2 переплета"}}, 2},
        {{"CheckBox2", "CheckBox6"},
         {},
         {{2.6_x, "спаренные полотна; 2 переплета"}, {1.5_x, "с тройным остеклением"}},
         2},
    };
    Term area, sashes;
    // The area is read first, and if that fails the sash count is not read at all. The count
    // selects rows and is not itself a factor.
    if (!p.number("Edit2", area) || !p.number("Edit3", sashes)) return;
    ApplyDoorRules(p, area, rules, sashes.value());
}

}  // namespace

CalculatorDef dveribalkon() {
    CalculatorDef d;
    d.unit = "dveribalkon";
    d.caption = "Калькулятор окраски балконных дверей";
    d.launcherText = "Площадь окраски балконных дверей";
    d.element = "Балконные двери";
    d.group = CalculatorGroup::Doors;
    d.width = 492;
    d.height = 563;
    d.rule = Button1Click;

    DoorLayout layout(d);
    layout.heading({{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАШИВАЕМОЙ ПОВЕРХНОСТИ "},
                    {"Label6", "ЗАПОЛНЕНИЯ ДВЕРНЫХ ПРОЕМОВ -"},
                    {"Label16", "БАЛКОННЫЕ ДВЕРИ"}});
    layout.prompts(97, 161,
                   {{{{"Label3", "Введите площадь дверных проемов по наружному обводу коробок:"}},
                     "Edit2",
                     "Введите площадь дверных проемов по наружному обводу коробок:",
                     {"Label5", "м2"}},
                    {{{"Label8", "Введите количество переплетов (1 или 2):"}},
                     "Edit3",
                     "Введите количество переплетов (1 или 2):",
                     {"Label4", "шт."}}});
    layout.instruction("Label9", "Поставьте галочку там, где условие выполняется:");
    layout.block(
        3 * 33,
        [](Sheet& s, int y) {
            // Leaves, composition with its box, triple glazing with its box.
            const DoorColumn c[3] = {{8, 112}, {122, 206}, {356, 106}};
            const std::string composition = "Стены каменные, состав заполнения: коробка, дверное полотно";
            s.cell("StaticText1", "Характеристика заполнения", c[0].x, y, c[0].w, 33);
            // The heading cell runs from the second column to the end of the third, gap included:
            // 462 - 122 = 340.
            s.cell("StaticText2", "", c[1].x, y, c[2].right() - c[1].x, 33);
            y += 33;
            s.cell("StaticText4", "Раздельные полотна", c[0].x, y, c[0].w, 33);
            s.cell("StaticText3", composition, c[1].x, y, c[1].w, 33);
            // Both leaf kinds share the same composition text, so the box text is prefixed with
            // the kind to tell the two apart.
            s.check("CheckBox1", c[1].right() + 5, y + 8, "Раздельные полотна: " + composition);
            // Left blank because triple glazing is not offered for separate leaves, in line with
            // the check in the rule.
            s.cell("StaticText6", "", c[2].x, y, c[2].w, 33);
            y += 33;
            s.cell("StaticText8", "Спаренные полотна", c[0].x, y, c[0].w, 33);
            s.cell("StaticText5", composition, c[1].x, y, c[1].w, 33);
            s.check("CheckBox2", c[1].right() + 5, y + 8, "Спаренные полотна: " + composition);
            s.cell("StaticText7", "С тройным остеклением", c[2].x, y, c[2].w, 33);
            s.check("CheckBox6", c[2].right() + 5, y + 8, "С тройным остеклением");
        },
        true);
    layout.instruction("Label26", "На детали проолифленные коэффициент не начисляется");
    layout.result({{"Label13", "Площадь окрашиваемой поверхности"},
                   {"Label24", "заполнения дверных проемов -"},
                   {"Label25", "балконных дверей:"}},
                  121, "Площадь окрашиваемой поверхности заполнения дверных проемов - балконных дверей:");
    layout.finish();

    d.tabOrder = {"Edit2", "Button1", "Button2", "Edit4", "CheckBox1", "Edit3", "CheckBox2", "CheckBox6"};
    // Covers the same inputs as the tab order, minus the buttons.
    d.resetOrder = {"Edit3", "Edit2", "Edit4", "CheckBox1", "CheckBox2", "CheckBox6"};
    return d;
}

}  // namespace paintcalc::units
