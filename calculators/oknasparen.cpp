// The painted area of window openings with paired sashes in residential and public buildings:
// a condition table of four rows, two of them with a triple-glazing box; triple glazing
// only with two sashes.
#include "calculators/units.h"
#include "frame/opening.h"

namespace paintcalc::units {

namespace {

// The condition table: columns kind of filling, composition, row box, triple glazing, its box.
constexpr int kKindW = 89, kCompositionW = 233, kBoxColumnW = 22, kGlazingW = 97;
// 89 + 233 + 22 + 97 + 22 = 463 pixels.
constexpr int kTableW = kKindW + kCompositionW + kBoxColumnW + kGlazingW + kBoxColumnW;
// Centres the table in a width of 492: (492 - 463) / 2 = 14 in whole pixels. The 492 is written
// out here and does not follow d.width.
constexpr int kTableX = (492 - kTableW) / 2;
constexpr int kCompositionX = kTableX + kKindW;
// Centres a box 17 pixels wide in its 22-pixel column: 103 + 233 + 2 = 338.
constexpr int kRowBoxX = kCompositionX + kCompositionW + (kBoxColumnW - 17) / 2;
constexpr int kGlazingX = kCompositionX + kCompositionW + kBoxColumnW;
constexpr int kGlazingBoxX = kGlazingX + kGlazingW + (kBoxColumnW - 17) / 2;
constexpr int kRowH = 34;
// The header and four condition rows, 170 pixels. A further row in Conditions needs this count
// raised too, since the window reserves this height.
constexpr int kTableH = 5 * kRowH;

const char* const kTriple = "С тройным остеклением";

// Draws from the top down in two passes: first the header, the spanning cells and the four rows,
// then the glazing cells of the first two rows.
void Conditions(Sheet& s, int top) {
    s.cell("StaticText1", "Характеристика заполнения", kTableX, top, kKindW, kRowH);
    // One empty header cell covers all the columns to the right of the first.
    s.cell("StaticText2", "", kCompositionX, top, kTableW - kKindW, kRowH);

    // A null kindCell marks a row whose first column is already covered by a spanning cell.
    struct Row {
        const char *kindCell, *kind, *compositionCell, *composition, *box;
    };
    // The order matters: the spanning cells assume the two stone-wall rows come first, and the
    // glazing boxes below take their descriptions from rows[0] and rows[1].
    const Row rows[] = {
        {nullptr, "", "StaticText3", "Стены каменные, состав заполнения: коробка, переплет, подоконная доска",
         "CheckBox1"},
        {nullptr, "", "StaticText5",
         "Стены каменные, состав заполнения: коробка, переплет, без подоконной доски", "CheckBox2"},
        {"StaticText8", "Фрамуги", "StaticText9",
         "Перегородки, состав заполнения: переплет, наличники с двух сторон", "CheckBox3"},
        {"StaticText10", "Витринное деревянное", "StaticText11",
         "Стены каменные, состав заполнения: коробка, переплет", "CheckBox7"},
    };
    int y = top + kRowH;
    // The kind cell of the two stone-wall rows and the glazing cell of the last two rows span two rows.
    s.cell("StaticText4", "", kTableX, y, kKindW, 2 * kRowH);
    s.cell("StaticText12", "", kGlazingX, y + 2 * kRowH, kGlazingW, 2 * kRowH);
    for (const Row& r : rows) {
        if (r.kindCell) s.cell(r.kindCell, r.kind, kTableX, y, kKindW, kRowH);
        s.cell(r.compositionCell, r.composition, kCompositionX, y, kCompositionW, kRowH);
        // The description of a box joins kind and composition with a dash; rows without a kind
        // cell of their own give the composition alone.
        const std::string kind = r.kindCell ? std::string(r.kind) + " — " : std::string();
        s.check(r.box, kRowBoxX, y + (kRowH - 17) / 2, kind + r.composition);
        y += kRowH;
    }
    // The triple-glazing cells and boxes of the two stone-wall rows.
    y = top + kRowH;
    // y is back at the first condition row, so these cells line up with the rows drawn above.
    s.cell("StaticText6", kTriple, kGlazingX, y, kGlazingW, kRowH);
    s.check("CheckBox5", kGlazingBoxX, y + (kRowH - 17) / 2,
            std::string(rows[0].composition) + " — " + kTriple);
    y += kRowH;
    s.cell("StaticText7", kTriple, kGlazingX, y, kGlazingW, kRowH);
    s.check("CheckBox6", kGlazingBoxX, y + (kRowH - 17) / 2,
            std::string(rows[1].composition) + " — " + kTriple);
}

// Triple glazing needs two sashes and its own row; exactly one row, at most one glazing box.
void TickTestsOf(const OpeningTicks& t) {
    // The glazing tests run first, so a wrong sash count is reported even when several rows are
    // ticked as well. The count is compared as text and has to be exactly "2".
    if (t.ticked("CheckBox1") && t.ticked("CheckBox5") && t.sashes() != "2")
        return t.fail(kTripleGlazingMessage);
    if (t.ticked("CheckBox2") && t.ticked("CheckBox6") && t.sashes() != "2")
        return t.fail(kTripleGlazingMessage);
    // Only the row boxes are counted; the glazing boxes are tested on their own.
    const int rows = t.count({"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox7"});
    if (rows >= 2) return t.fail(kOnlyOneTickMessage);
    // Stands before the test for no row, so both glazing boxes without a row give the message
    // about one tick, not the one asking for a tick.
    if (t.ticked("CheckBox5") && t.ticked("CheckBox6")) return t.fail(kOnlyOneTickMessage);
    if (rows == 0) return t.fail(kPutTickMessage);
    // Exactly one row is ticked by now, so this catches a glazing box ticked beside another row,
    // such as CheckBox5 with CheckBox2.
    if (t.ticked("CheckBox5") && !t.ticked("CheckBox1")) return t.fail(kTicksWrongMessage);
    if (t.ticked("CheckBox6") && !t.ticked("CheckBox2")) return t.fail(kTicksWrongMessage);
}

// Row, glazing box, glazed; N = 1, N = 2, N = 1 pre-oiled, N = 2 pre-oiled. The one-sash cells
// of the triple-glazing rows are ruled out by the tick tests.
const std::vector<OpeningRow>& Factors() {
    constexpr std::string_view kSill1 = "стены каменные, подоконная доска; 1 переплет";
    constexpr std::string_view kSill2 = "стены каменные, подоконная доска; 2 переплета";
    constexpr std::string_view kNoSill1 = "стены каменные, без подоконной доски; 1 переплет";
    constexpr std::string_view kNoSill2 = "стены каменные, без подоконной доски; 2 переплета";
    constexpr std::string_view kTransom1 = "фрамуги, перегородки, наличники с двух сторон; 1 переплет";
    constexpr std::string_view kTransom2 = "фрамуги, перегородки, наличники с двух сторон; 2 переплета";
    constexpr std::string_view kShop1 = "витринное деревянное, стены каменные; 1 переплет";
    constexpr std::string_view kShop2 = "витринное деревянное, стены каменные; 2 переплета";
    // Inside this function kTriple is the factor's description and hides the cell caption of the
    // same name above.
    constexpr std::string_view kOiled = kOpeningPreOiled, kTriple = kOpeningTripleGlazing;
    // Built once, on the first call, and then shared by reference. The two rows for CheckBox1
    // differ in the glazed flag, as do those for CheckBox2, so box and flag together pick one row.
    // For 10 m2 with CheckBox1, CheckBox5, two sashes and pre-oiled parts the factors give 10 *
    // 2.5 * 1.5 * 0.3 = 11.25.
    static const std::vector<OpeningRow> rows = {
        {"CheckBox1",
         "CheckBox5",
         false,
         {{1.0_x, kSill1}},
         {{2.5_x, kSill2}},  //
         {{1.0_x, kSill1}, {1.0_x, kOiled}},
         {{2.5_x, kSill2}, {0.3_x, kOiled}}},
        {"CheckBox1",
         "CheckBox5",
         true,
         {},
         {{2.5_x, kSill2}, {1.5_x, kTriple}},  //
         {},
         {{2.5_x, kSill2}, {1.5_x, kTriple}, {0.3_x, kOiled}}},
        {"CheckBox2",
         "CheckBox6",
         false,
         {{1.0_x, kNoSill1}},
         {{2.2_x, kNoSill2}},  //
         {{1.0_x, kNoSill1}, {1.0_x, kOiled}},
         {{2.2_x, kNoSill2}, {1.0_x, kOiled}}},
        {"CheckBox2",
         "CheckBox6",
         true,
         {},
         {{2.2_x, kNoSill2}, {1.5_x, kTriple}},  //
         {},
         {{2.2_x, kNoSill2}, {1.5_x, kTriple}}},
        {"CheckBox3",
         "",
         false,
         {{1.6_x, kTransom1}},
         {{1.0_x, kTransom2}},  //
         {{1.6_x, kTransom1}, {0.7_x, kOiled}},
         {{1.0_x, kTransom2}, {1.0_x, kOiled}}},
        {"CheckBox7",
         "",
         false,
         {{1.75_x, kShop1}},
         {{3.5_x, kShop2}},  //
         {{1.75_x, kShop1}, {0.45_x, kOiled}},
         {{3.5_x, kShop2}, {0.9_x, kOiled}}},
    };
    return rows;
}

}  // namespace

// Ties the parts above together: the tick tests and factors go into the rule, the table drawing
// and its height into the window.
CalculatorDef oknasparen() {
    CalculatorDef d;
    d.unit = "oknasparen";
    d.caption = "Калькулятор окраски оконных проемов со спаренными переплетами";
    d.launcherText = "Площадь окраски оконных проемов со спаренными переплетами";
    d.element = "Оконные проемы со спаренными переплетами";
    d.group = CalculatorGroup::Windows;
    d.height = 617;
    // The tests and the table belong together: the empty one-sash cells are harmless only because
    // TickTestsOf refuses those ticks.
    d.rule = [](Press& p) { OpeningRule(p, TickTestsOf, Factors()); };

    OpeningWindow w;
    w.heading = {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАШИВАЕМОЙ ПОВЕРХНОСТИ ЗАПОЛНЕНИЯ"},
                 {"Label6", "ОКОННЫХ ПРОЕМОВ ЖИЛЫХ И ОБЩЕСТВЕННЫХ ЗДАНИЙ"},
                 {"Label16", "СО СПАРЕННЫМИ ПЕРЕПЛЕТАМИ"}};
    w.headingFont = FontRole::LabelSmall;
    w.pictureWidth = 73;
    w.pictureHeight = 153;
    w.picturePlace = OpeningWindow::PicturePlace::FromLastHeading;
    w.promptsCentred = false;
    // Has to stay equal to the height that Conditions really draws.
    w.conditionsHeight = kTableH;
    w.conditions = Conditions;
    // Puts the modifier box in the same column as the row boxes, at 338.
    w.modifierBoxX = kRowBoxX;
    w.resultLastLine = "со спаренными переплетами:";
    return OpeningCalculator(d, w);
}

}  // namespace paintcalc::units
