// The painted area of window openings with separate sashes in residential and public buildings:
// three condition rows of labels, each closed by a line of underscores.
#include "calculators/units.h"
#include "frame/opening.h"

namespace paintcalc::units {

namespace {

constexpr int kRowsX = 119;          // left edge of the condition rows, centred on the separators
constexpr int kBoxX = kRowsX + 236;  // the column of the row boxes and of CheckBox4
constexpr int kLine = 16;
const char* const kSeparator = "_______________________________________";  // 39 underscores

struct ConditionRow {
    const char* box;
    std::vector<NamedText> lines;
    const char* separator;
};

const std::vector<ConditionRow>& Rows() {
    static const std::vector<ConditionRow> rows = {
        {"CheckBox1",
         {{"Label12", "Стены каменные, состав заполнения: "},
          {"Label11", "коробка, переплет, подоконная доска:"}},
         "Label15"},
        {"CheckBox2",
         {{"Label17", "Стены каменные, состав заполнения: "},
          {"Label18", "коробка, переплет, без подоконной доски:"}},
         "Label19"},
        {"CheckBox3",
         {{"Label20", "Стены деревянные, состав заполнения: "},
          {"Label21", "коробка, переплет, подоконная доска,"},
          {"Label22", "наличники с двух сторон:"}},
         "Label23"},
    };
    return rows;
}

// The lines of a row, its separator under them and a little space before the next row.
constexpr int RowHeight(int lines) {
    return (lines + 1) * kLine + 4;
}

// Each row: its lines, the box at the right end of the last line, then the separator.
void Conditions(Sheet& s, int top) {
    int y = top;
    for (const ConditionRow& row : Rows()) {
        std::string describe;
        for (const auto& [name, text] : row.lines) {
            s.label(name, text, kRowsX, y);
            if (!describe.empty() && describe.back() != ' ') describe += ' ';
            describe += text;
            y += kLine;
        }
        s.check(row.box, kBoxX, y - kLine - 1, describe);
        s.label(row.separator, kSeparator, kRowsX, y);
        y += kLine + 4;
    }
}

// Exactly one of the three rows.
void TickTestsOf(const OpeningTicks& t) {
    t.exactlyOneOf({"CheckBox1", "CheckBox2", "CheckBox3"});
}

// Row, glazing; N = 1, N = 2, N = 1 pre-oiled, N = 2 pre-oiled.
const std::vector<OpeningRow>& Factors() {
    static const std::vector<OpeningRow> rows = {
        {"CheckBox1", "", false, {1.5L}, {2.8L}, {1.5L, 0.3L}, {2.8L, 0.3L}},  // stone walls, sill board
        {"CheckBox2", "", false, {1.2L}, {2.5L}, {1.2L, 1.0L}, {2.5L, 1.0L}},  // stone walls, no sill board
        {"CheckBox3", "", false, {2.2L}, {3.5L}, {2.2L, 0.6L}, {3.5L, 0.5L}},  // wooden walls, casings
    };
    return rows;
}

}  // namespace

const CalculatorDef& oknarazdvizh() {
    static const CalculatorDef def = [] {
        OpeningWindow w;
        w.form = 20;
        w.unit = "oknarazdvizh";
        w.caption = "Калькулятор окраски оконных проемов с раздельными переплетами";
        w.height = 635;
        w.heading = {{"Label2", "ОПРЕДЕЛЕНИЕ ПЛОЩАДИ ОКРАШИВАЕМОЙ ПОВЕРХНОСТИ"},
                     {"Label6", "ЗАПОЛНЕНИЯ ОКОННЫХ ПРОЕМОВ"},
                     {"Label10", "ЖИЛЫХ И ОБЩЕСТВЕННЫХ ЗДАНИЙ"},
                     {"Label16", "С РАЗДЕЛЬНЫМИ ПЕРЕПЛЕТАМИ"}};
        w.pictureWidth = 41;
        w.pictureHeight = 113;
        w.picturePlace = OpeningWindow::PicturePlace::BesideHeading;
        w.promptsCentred = true;
        w.conditionsHeight = RowHeight(2) + RowHeight(2) + RowHeight(3);
        w.conditions = Conditions;
        w.modifierBoxX = kBoxX;
        w.resultLastLine = "с раздельными переплетами:";
        return OpeningCalculator(w, [](Press& p) { OpeningRule(p, TickTestsOf, Factors()); });
    }();
    return def;
}

}  // namespace paintcalc::units
