// The painted area of window openings of industrial buildings, separate sashes in stone walls:
// a condition table of two rows, windows of up to 4 m2 and of more than 4 m2. The row captions
// are never compared with the entered area; the tick alone chooses the row.
#include "calculators/units.h"
#include "frame/opening.h"

namespace paintcalc::units {

namespace {

// The condition table: columns kind of filling, composition, row box.
constexpr int kKindW = 105, kCompositionW = 233, kBoxColumnW = 22;
constexpr int kTableX = 14;
constexpr int kCompositionX = kTableX + kKindW;
constexpr int kRowBoxX = kCompositionX + kCompositionW + (kBoxColumnW - 17) / 2;
constexpr int kHeaderH = 34, kRowH = 46;
constexpr int kTableH = kHeaderH + 2 * kRowH;

const char* const kComposition =
    "Стены каменные, состав заполнения: коробка, переплет, раскладки, монтажные подоконные доски";

void Conditions(Sheet& s, int top) {
    s.cell("StaticText1", "Характеристика заполнения", kTableX, top, kKindW, kHeaderH);
    s.cell("StaticText2", "", kCompositionX, top, kCompositionW + kBoxColumnW, kHeaderH);
    struct Row {
        const char *kindCell, *kind, *compositionCell, *box;
    };
    const Row rows[] = {
        {"StaticText4", "Площадью до 4 м2 с раздельными переплетами", "StaticText3", "CheckBox1"},
        {"StaticText5", "Площадью более 4 м2 с раздельными переплетами", "StaticText6", "CheckBox2"},
    };
    int y = top + kHeaderH;
    for (const Row& r : rows) {
        s.cell(r.kindCell, r.kind, kTableX, y, kKindW, kRowH);
        s.cell(r.compositionCell, kComposition, kCompositionX, y, kCompositionW, kRowH);
        s.check(r.box, kRowBoxX, y + (kRowH - 17) / 2, std::string(r.kind) + " — " + kComposition);
        y += kRowH;
    }
}

// Exactly one of the two rows.
void TickTestsOf(const OpeningTicks& t) {
    t.exactlyOneOf({"CheckBox1", "CheckBox2"});
}

// Row, glazing; N = 1, N = 2, N = 1 pre-oiled, N = 2 pre-oiled.
const std::vector<OpeningRow>& Factors() {
    constexpr std::string_view kSmall1 = "площадью до 4 м2 с раздельными переплетами; 1 переплет";
    constexpr std::string_view kSmall2 = "площадью до 4 м2 с раздельными переплетами; 2 переплета";
    constexpr std::string_view kLarge1 = "площадью более 4 м2 с раздельными переплетами; 1 переплет";
    constexpr std::string_view kLarge2 = "площадью более 4 м2 с раздельными переплетами; 2 переплета";
    constexpr std::string_view kOiled = kOpeningPreOiled;
    static const std::vector<OpeningRow> rows = {
        {"CheckBox1",
         "",
         false,
         {{2.1_x, kSmall1}},
         {{3.2_x, kSmall2}},  //
         {{2.1_x, kSmall1}, {0.3_x, kOiled}},
         {{3.2_x, kSmall2}, {0.3_x, kOiled}}},
        {"CheckBox2",
         "",
         false,
         {{1.7_x, kLarge1}},
         {{2.6_x, kLarge2}},  //
         {{1.7_x, kLarge1}, {0.2_x, kOiled}},
         {{2.6_x, kLarge2}, {0.2_x, kOiled}}},
    };
    return rows;
}

}  // namespace

CalculatorDef oknapromish() {
    CalculatorDef d;
    d.unit = "oknapromish";
    d.caption = "Калькулятор окраски оконных проемов промышленных зданий";
    d.launcherText = "Площадь окраски оконных проемов промышленных зданий";
    d.element = "Оконные проемы промышленных зданий";
    d.group = CalculatorGroup::Windows;
    d.height = 599;
    d.rule = [](Press& p) { OpeningRule(p, TickTestsOf, Factors()); };

    OpeningWindow w;
    w.heading = {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАШИВАЕМОЙ ПОВЕРХНОСТИ "},
                 {"Label6", "ЗАПОЛНЕНИЯ  ОКОННЫХ ПРОЕМОВ ПРОМЫШЛЕННЫХ ЗДАНИЙ"}};
    w.headingFont = FontRole::LabelSmall;
    w.pictureWidth = 73;
    w.pictureHeight = 153;
    w.picturePlace = OpeningWindow::PicturePlace::BelowHeading;
    w.promptsCentred = false;
    w.conditionsHeight = kTableH;
    w.conditions = Conditions;
    w.modifierBoxX = kRowBoxX;
    w.resultLastLine = "промышленных зданий:";
    return OpeningCalculator(d, w);
}

}  // namespace paintcalc::units
