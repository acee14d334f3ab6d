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
    constexpr std::string_view kSill1 = "стены каменные, подоконная доска; 1 переплет";
    constexpr std::string_view kSill2 = "стены каменные, подоконная доска; 2 переплета";
    constexpr std::string_view kNoSill1 = "стены каменные, без подоконной доски; 1 переплет";
    constexpr std::string_view kNoSill2 = "стены каменные, без подоконной доски; 2 переплета";
    constexpr std::string_view kWooden1 =
        "стены деревянные, подоконная доска, наличники с двух сторон; 1 переплет";
    constexpr std::string_view kWooden2 =
        "стены деревянные, подоконная доска, наличники с двух сторон; 2 переплета";
    constexpr std::string_view kOiled = kOpeningPreOiled;
    static const std::vector<OpeningRow> rows = {
        {"CheckBox1",
         "",
         false,
         {{1.5_x, kSill1}},
         {{2.8_x, kSill2}},  //
         {{1.5_x, kSill1}, {0.3_x, kOiled}},
         {{2.8_x, kSill2}, {0.3_x, kOiled}}},
        {"CheckBox2",
         "",
         false,
         {{1.2_x, kNoSill1}},
         {{2.5_x, kNoSill2}},  //
         {{1.2_x, kNoSill1}, {1.0_x, kOiled}},
         {{2.5_x, kNoSill2}, {1.0_x, kOiled}}},
        {"CheckBox3",
         "",
         false,
         {{2.2_x, kWooden1}},
         {{3.5_x, kWooden2}},  //
         {{2.2_x, kWooden1}, {0.6_x, kOiled}},
         {{3.5_x, kWooden2}, {0.5_x, kOiled}}},
    };
    return rows;
}

}  // namespace

CalculatorDef oknarazdvizh() {
    CalculatorDef d;
    d.unit = "oknarazdvizh";
    d.caption = "Калькулятор окраски оконных проемов с раздельными переплетами";
    d.launcherText = "Площадь окраски оконных проемов с раздельными переплетами";
    d.element = "Оконные проемы с раздельными переплетами";
    d.group = CalculatorGroup::Windows;
    d.height = 635;
    d.rule = [](Press& p) { OpeningRule(p, TickTestsOf, Factors()); };

    OpeningWindow w;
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
    return OpeningCalculator(d, w);
}

}  // namespace paintcalc::units
