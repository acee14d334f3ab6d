// The painted area of the fillings of door openings with glazed leaves: stone walls (with
// their casings) or partitions (normal or 140-160 mm) and pre-oiled parts choose the factor.
#include "calculators/units.h"
#include "frame/doors.h"

namespace paintcalc::units {

namespace {

// Every test returns at the first failure, so one press reports one problem, and nothing is
// converted until all the ticks agree. After the tests exactly one kind of wall is ticked, and a
// casing or thickness box can only stand with the wall it belongs to. The rule table relies on
// this.
void Button1Click(Press& p) {
    if (p.empty("Edit2")) return p.fail("Edit2", kDoorAreaMessage);
    if (p.ticked("CheckBox1") && p.ticked("CheckBox3")) return p.fail("", kOnlyOneTickMessage);
    // This comes before the test for a missing wall, so both casing boxes ticked with no wall
    // still give the casing message.
    if (p.ticked("CheckBox5") && p.ticked("CheckBox7")) return p.fail("", kDoorOnlyOneCasingMessage);
    if (!p.ticked("CheckBox1") && !p.ticked("CheckBox3")) return p.fail("", kPutTickMessage);
    // From here on exactly one of CheckBox1 and CheckBox3 is ticked, so a casing box without
    // CheckBox1 means that it was ticked for a partition.
    if (p.ticked("CheckBox5") && !p.ticked("CheckBox1")) return p.fail("", kTicksWrongMessage);
    if (p.ticked("CheckBox7") && !p.ticked("CheckBox1")) return p.fail("", kTicksWrongMessage);
    if (p.ticked("CheckBox6") && !p.ticked("CheckBox3")) return p.fail("", kTicksWrongMessage);

    // Stone walls, then partitions; where a plain rule and its modifier's rule both match,
    // the later one stands. Pre-oiled parts leave stone walls unchanged (1.0).
    static const std::vector<DoorRule> rules = {
        {{"CheckBox1"}, {"CheckBox4"}, {{1.8_x, kDoorStone}}},
        {{"CheckBox1", "CheckBox5"}, {"CheckBox4"}, {{2.0_x, kDoorStoneOneSide}}},
        {{"CheckBox1", "CheckBox7"}, {"CheckBox4"}, {{2.2_x, kDoorStoneTwoSides}}},
        {{"CheckBox1", "CheckBox4"}, {}, {{1.8_x, kDoorStone}, {1.0_x, kDoorPreOiled}}},
        {{"CheckBox1", "CheckBox5", "CheckBox4"}, {}, {{2.0_x, kDoorStoneOneSide}, {1.0_x, kDoorPreOiled}}},
        {{"CheckBox1", "CheckBox7", "CheckBox4"}, {}, {{2.2_x, kDoorStoneTwoSides}, {1.0_x, kDoorPreOiled}}},
        {{"CheckBox3"}, {"CheckBox4"}, {{2.1_x, kDoorPartition}}},
        {{"CheckBox3", "CheckBox6"}, {"CheckBox4"}, {{2.3_x, kDoorThickPartition}}},
        {{"CheckBox3", "CheckBox4"}, {}, {{2.1_x, kDoorPartition}, {0.3_x, kDoorPreOiled}}},
        {{"CheckBox3", "CheckBox6", "CheckBox4"}, {}, {{2.3_x, kDoorThickPartition}, {0.3_x, kDoorPreOiled}}},
    };
    // With an area of 10 and CheckBox3, CheckBox6 and CheckBox4 ticked, the last two rules match
    // and the last one stands: 10 * 2.3 * 0.3 = 6.9.
    Term area;
    if (!p.number("Edit2", area)) return;
    ApplyDoorRules(p, area, rules);
}

}  // namespace

// The names given to the controls here are the same strings that the rule and the two order lists
// use, so a renamed box has to change in all of them.
CalculatorDef dveriosteklenie() {
    CalculatorDef d;
    d.unit = "dveriosteklenie";
    d.caption = "Калькулятор окраски дверных проемов с остекленными дверными полотнами";
    d.launcherText = "Площадь окраски дверных проемов с остекленными полотнами";
    d.element = "Дверные проемы с остекленными полотнами";
    d.group = CalculatorGroup::Doors;
    d.width = 492;
    d.height = 639;
    d.rule = Button1Click;

    DoorLayout layout(d);
    layout.heading({{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАШИВАЕМОЙ ПОВЕРХНОСТИ "},
                    {"Label6", "ЗАПОЛНЕНИЯ ДВЕРНЫХ ПРОЕМОВ С ОСТЕКЛЕННЫМИ ДВЕРНЫМИ ПОЛОТНАМИ:"}});
    layout.areaPrompt(161, 161);
    layout.instruction("Label9", "Поставьте галочку там, где условие выполняется:");
    // The height given for the block has to equal what the function draws: two rows of 57, 114 in
    // all.
    layout.block(
        2 * 57,
        [](Sheet& s, int y) {
            // Both rows take their positions from the same grid, so the partition panel stands
            // exactly under the stone-wall panel.
            const DoorColumn* c = kDoorGrid;
            DoorPanel(s, "StaticText3", "Стены каменные, состав заполнения: коробка, полотно:", c[0].x, y,
                      c[0].w, 57, "CheckBox1");
            DoorPanel(s, "StaticText6", "С наличниками с одной стороны проема:", c[1].x, y, c[1].w, 57,
                      "CheckBox5");
            DoorPanel(s, "StaticText1", "С наличниками с двух сторон проема:", c[2].x, y, c[2].w, 57,
                      "CheckBox7");
            y += 57;
            DoorPanel(s, "StaticText4",
                      "Перегородки, состав заполнения: коробка, полотно, с наличниками с двух сторон (с "
                      "учетом нормальной толщины коробок):",
                      c[0].x, y, c[0].w, 57, "CheckBox3");
            ThickPartitionPanel(s, y);
        },
        true);
    layout.preOiled();
    layout.result(
        {{"Label13", "Площадь окрашиваемой поверхности"},
         {"Label24", "заполнения дверных проемов "},
         {"Label25", "с остекленными дверными полотнами:"}},
        115,
        "Площадь окрашиваемой поверхности заполнения дверных проемов с остекленными дверными полотнами:");
    layout.finish();

    // The order is not the one on the screen: CheckBox4 follows CheckBox1 at once, ahead of the
    // casing boxes.
    d.tabOrder = {"Edit2",     "Button1",   "Button2",   "Edit4",     "CheckBox1",
                  "CheckBox4", "CheckBox5", "CheckBox7", "CheckBox3", "CheckBox6"};
    // Holds the fields and boxes but not the buttons.
    d.resetOrder = {"Edit2",     "Edit4",     "CheckBox1", "CheckBox3",
                    "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7"};
    return d;
}

}  // namespace paintcalc::units
