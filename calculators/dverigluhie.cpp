// The painted area of the fillings of door openings with solid leaves: the wall kind
// (stone, wooden, partitions), the casings of stone walls, the 140-160 mm partitions and
// pre-oiled parts choose the factor.
#include "calculators/units.h"
#include "frame/doors.h"

namespace paintcalc::units {

namespace {

// Validates the ticks, then finds the factors for the wall kind and its modifiers and applies them
// to the opening area; dverigluhie() builds the matching window. CheckBox1, CheckBox2 and
// CheckBox3 are the wall kinds, and exactly one must be ticked. CheckBox5 and CheckBox7 refine the
// first, CheckBox6 refines the third, and CheckBox4 goes with any of them. The checks come before
// the table because its rows would accept a contradictory set and give a plausible number.
void Button1Click(Press& p) {
    if (p.empty("Edit2")) return p.fail("Edit2", kDoorAreaMessage);
    if (CountTicked(p, {"CheckBox1", "CheckBox2", "CheckBox3"}) >= 2) return p.fail("", kOnlyOneTickMessage);
    // With both casings ticked, the 2.6 and 2.8 rows would both match and the later 2.8 would win
    // without a word. This is tested before the missing wall kind, so two casings with no wall get
    // the casing message.
    if (p.ticked("CheckBox5") && p.ticked("CheckBox7")) return p.fail("", kDoorOnlyOneCasingMessage);
    if (CountTicked(p, {"CheckBox1", "CheckBox2", "CheckBox3"}) == 0) return p.fail("", kPutTickMessage);
    // A modifier without its own wall kind appears in no row, so without these three checks it
    // would be dropped silently and the plain factor used.
    if (p.ticked("CheckBox5") && !p.ticked("CheckBox1")) return p.fail("", kTicksWrongMessage);
    if (p.ticked("CheckBox7") && !p.ticked("CheckBox1")) return p.fail("", kTicksWrongMessage);
    if (p.ticked("CheckBox6") && !p.ticked("CheckBox3")) return p.fail("", kTicksWrongMessage);

    // Stone walls, wooden walls, partitions; where a plain rule and its modifier's rule both
    // match, the later one stands. Pre-oiled parts leave stone walls unchanged (1.0).
    constexpr std::string_view kWooden = "стены деревянные, коробка, полотно, с наличниками с двух сторон";
    // The rows with CheckBox4 in the second list and those with it in the first exclude each
    // other, so a press uses one half or the other. For area 10 with CheckBox3, CheckBox6 and
    // CheckBox4, the plain partition row gives 10 x 2.7 x 0.3 = 8.1 and the thick one 10 x 2.9 x
    // 0.3 = 8.7, which stands. Keep each modifier's row below its plain row. The 1.0 step leaves
    // the stone result as it is: 10 x 2.4 x 1.0 = 24.
    static const std::vector<DoorRule> rules = {
        {{"CheckBox1"}, {"CheckBox4"}, {{2.4_x, kDoorStone}}},
        {{"CheckBox1", "CheckBox5"}, {"CheckBox4"}, {{2.6_x, kDoorStoneOneSide}}},
        {{"CheckBox1", "CheckBox7"}, {"CheckBox4"}, {{2.8_x, kDoorStoneTwoSides}}},
        {{"CheckBox1", "CheckBox4"}, {}, {{2.4_x, kDoorStone}, {1.0_x, kDoorPreOiled}}},
        {{"CheckBox1", "CheckBox5", "CheckBox4"}, {}, {{2.6_x, kDoorStoneOneSide}, {1.0_x, kDoorPreOiled}}},
        {{"CheckBox1", "CheckBox7", "CheckBox4"}, {}, {{2.8_x, kDoorStoneTwoSides}, {1.0_x, kDoorPreOiled}}},
        {{"CheckBox2"}, {"CheckBox4"}, {{2.7_x, kWooden}}},
        {{"CheckBox2", "CheckBox4"}, {}, {{2.7_x, kWooden}, {0.3_x, kDoorPreOiled}}},
        {{"CheckBox3"}, {"CheckBox4"}, {{2.7_x, kDoorPartition}}},
        {{"CheckBox3", "CheckBox6"}, {"CheckBox4"}, {{2.9_x, kDoorThickPartition}}},
        {{"CheckBox3", "CheckBox4"}, {}, {{2.7_x, kDoorPartition}, {0.3_x, kDoorPreOiled}}},
        {{"CheckBox3", "CheckBox6", "CheckBox4"}, {}, {{2.9_x, kDoorThickPartition}, {0.3_x, kDoorPreOiled}}},
    };
    Term area;
    // An area that cannot be read ends the press before any factor is applied.
    if (!p.number("Edit2", area)) return;
    ApplyDoorRules(p, area, rules);
}

}  // namespace

CalculatorDef dverigluhie() {
    CalculatorDef d;
    d.unit = "dverigluhie";
    d.caption = "Калькулятор окраски дверных проемов с глухими дверными полотнами";
    d.launcherText = "Площадь окраски дверных проемов с глухими полотнами";
    d.element = "Дверные проемы с глухими полотнами";
    d.group = CalculatorGroup::Doors;
    d.width = 492;
    d.height = 675;
    d.rule = Button1Click;

    DoorLayout layout(d);
    layout.heading({{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАШИВАЕМОЙ ПОВЕРХНОСТИ "},
                    {"Label6", "ЗАПОЛНЕНИЯ ДВЕРНЫХ ПРОЕМОВ С ГЛУХИМИ ДВЕРНЫМИ ПОЛОТНАМИ:"}});
    layout.areaPrompt(145, 153);
    layout.instruction("Label9", "Поставьте галочку там, где условие выполняется:");
    // Three rows of 57, matching the two steps of y inside and the panel heights; adding a row
    // means changing all of these.
    layout.block(
        3 * 57,
        [](Sheet& s, int y) {
            const DoorColumn* c = kDoorGrid;
            // Width of the second and third columns together with the gap between them, for the
            // row that has no modifiers.
            const int span = c[2].right() - c[1].x;
            DoorPanel(s, "StaticText3", "Стены каменные, состав заполнения: коробка, полотно:", c[0].x, y,
                      c[0].w, 57, "CheckBox1");
            DoorPanel(s, "StaticText6", "С наличниками с одной стороны проема:", c[1].x, y, c[1].w, 57,
                      "CheckBox5");
            DoorPanel(s, "StaticText1", "С наличниками с двух сторон проема:", c[2].x, y, c[2].w, 57,
                      "CheckBox7");
            y += 57;
            DoorPanel(s, "StaticText2",
                      "Стены деревянные, состав заполнения: коробка, полотно, с наличниками с двух сторон:",
                      c[0].x, y, c[0].w, 57, "CheckBox2");
            // Wooden walls have no casing or thickness choice, so one empty panel fills the rest
            // of the row.
            DoorPanel(s, "StaticText8", "", c[1].x, y, span, 57);
            y += 57;
            DoorPanel(s, "StaticText4",
                      "Перегородки, состав заполнения: коробка, полотно, с наличниками с двух сторон (с "
                      "учетом нормальной толщины коробок):",
                      c[0].x, y, c[0].w, 57, "CheckBox3");
            // Uses the same y as the partition panel, which puts the thick variant beside the wall
            // kind it modifies.
            ThickPartitionPanel(s, y);
        },
        true);
    layout.preOiled();
    layout.result(
        {{"Label13", "Площадь окрашиваемой поверхности"},
         {"Label24", "заполнения дверных проемов "},
         {"Label25", "с глухими дверными полотнами:"}},
        115, "Площадь окрашиваемой поверхности заполнения дверных проемов с глухими дверными полотнами:");
    layout.finish();

    // CheckBox4 comes straight after CheckBox1 here, while the reset list runs by number; apart
    // from the two buttons both hold the same controls.
    d.tabOrder = {"Edit2",     "Button1",   "Button2",   "Edit4",     "CheckBox1", "CheckBox4",
                  "CheckBox5", "CheckBox7", "CheckBox2", "CheckBox3", "CheckBox6"};
    d.resetOrder = {"Edit2",     "Edit4",     "CheckBox1", "CheckBox2", "CheckBox3",
                    "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7"};
    return d;
}

}  // namespace paintcalc::units
