// The painted area of closet doors: partitions with frame, leaf and casings on one side,
// the factor 2.1, times 0.3 for pre-oiled parts.
#include "calculators/units.h"
#include "frame/doors.h"

namespace paintcalc::units {

namespace {

// An empty area field is answered first, with its own message, before the text is read as a
// number.
void Button1Click(Press& p) {
    if (p.empty("Edit2")) return p.fail("Edit2", kDoorAreaMessage);

    constexpr std::string_view kCloset = "перегородки, коробка, полотно, наличники с одной стороны";
    // CheckBox4 stands on opposite sides of the two rules, so exactly one fits a press. For 10 м2
    // the clear box gives 10 × 2.1 = 21 м2, the ticked one 10 × 2.1 × 0.3 = 6.3 м2. The list is
    // static, built once and shared by later presses.
    static const std::vector<DoorRule> rules = {
        {{}, {"CheckBox4"}, {{2.1_x, kCloset}}},
        {{"CheckBox4"}, {}, {{2.1_x, kCloset}, {0.3_x, kDoorPreOiled}}},
    };
    Term area;
    // A text that cannot be read as a number ends the press here, so the rules are not applied to
    // an area that was never read.
    if (!p.number("Edit2", area)) return;
    ApplyDoorRules(p, area, rules);
}

}  // namespace

CalculatorDef shkafniedveri() {
    CalculatorDef d;
    d.unit = "shkafniedveri";
    d.caption = "Калькулятор окраски дверных проемов - шкафные двери";
    d.launcherText = "Площадь окраски шкафных дверей";
    d.element = "Шкафные двери";
    d.group = CalculatorGroup::Doors;
    d.width = 492;
    d.height = 513;
    d.rule = Button1Click;

    DoorLayout layout(d);
    layout.heading({{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАШИВАЕМОЙ ПОВЕРХНОСТИ "},
                    {"Label6", "ЗАПОЛНЕНИЯ ДВЕРНЫХ ПРОЕМОВ - ШКАФНЫЕ ДВЕРИ:"}});
    layout.areaPrompt(113, 161);
    const int width = d.width;
    // Captures a copy of the width, so the block does not depend on `d`. The panel is centred:
    // (492 - 433) / 2 = 29 in whole pixels.
    layout.block(25, [width](Sheet& s, int y) {
        DoorPanel(s, "StaticText4",
                  "Перегородки, состав заполнения: коробка, полотно, наличники с одной стороны",
                  (width - 433) / 2, y, 433, 25);
    });
    layout.preOiled();
    layout.result({{"Label13", "Площадь окрашиваемой поверхности"},
                   {"Label24", "заполнения дверных проемов - "},
                   {"Label25", "шкафные двери:"}},
                  115, "Площадь окрашиваемой поверхности заполнения дверных проемов - шкафные двери:");
    layout.finish();

    // Edit2 and CheckBox4 are the names Button1Click reads, so a renamed control must change there
    // too. The buttons take part in the tab order but have nothing to reset.
    d.tabOrder = {"Edit2", "Button1", "Button2", "Edit4", "CheckBox4"};
    d.resetOrder = {"Edit2", "Edit4", "CheckBox4"};
    return d;
}

}  // namespace paintcalc::units
