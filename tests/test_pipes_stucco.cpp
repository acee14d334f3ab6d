// The pipe and stucco calculators: pipes without fittings, steel and cast-iron pipelines,
// stucco ceilings and stucco items. Their rules as outcome lines, then what their windows do:
// first focus and tab order, which field a row writes, where the focus is when a box appears.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <map>
#include <memory>

#include "support.h"
#include "widgets/calculatorform.h"

using paintcalc::CalculatorForm;
using testing_support::BoxRecorder;
using testing_support::PressLine;
using testing_support::ShowActive;
using testing_support::TabWalk;
using testing_support::Window;

namespace {

// The outcome line of the pipe window: the total, then the nine rows' areas in row order,
// every row not named showing 0.
QString Pipes(const char* total, const std::map<int, const char*>& rows = {}) {
    // Row n takes the name at index n - 1. The field numbers do not run in step with the rows:
    // rows 1 to 6 use Edit19 to Edit24, rows 7 to 9 use Edit11, Edit18 and Edit27.
    static const char* const areaField[9] = {"Edit19", "Edit20", "Edit21", "Edit22", "Edit23",
                                             "Edit24", "Edit11", "Edit18", "Edit27"};
    // The finished line is compared as one string, so the order of the fields, the single spaces
    // and the decimal comma are all part of the expectation.
    QString line = QStringLiteral("RESULT Edit28=") + total;
    for (int row = 1; row <= 9; ++row) {
        // Keys count from 1 to 9. A row missing from the map becomes "0", so a test names just the
        // rows it fills: {{6, "1,249"}} gives Edit24=1,249 and 0 for the other eight.
        const auto it = rows.find(row);
        line += QStringLiteral(" %1=%2").arg(areaField[row - 1], it == rows.end() ? "0" : it->second);
    }
    return line;
}

// For the two pipeline windows, trubisfason and chuguntrubi, which show their one result in Edit1.
QString Result(const char* text) {
    return QStringLiteral("RESULT Edit1=") + text;
}
// For leppotolok and lepizdeliya, whose result field is Edit4. There Edit1 is no result: in
// leppotolok it is the share in percent.
QString Stucco(const char* text) {
    return QStringLiteral("RESULT Edit4=") + text;
}

// Adds one row for press(). The three values are streamed in the order in which press_data()
// declares its columns. The row's name holds the unit, the input and the expected line, so a
// failure can be read without looking up the table.
void AddPress(const char* unit, const QStringList& settings, const QString& line) {
    const QString input = settings.isEmpty() ? QStringLiteral("(empty)") : settings.join(' ');
    QTest::addRow("%s %s -> %s", unit, qPrintable(input), qPrintable(line)) << unit << settings << line;
}

// Two decimal commas make this text unconvertible. Where two fields are bad, the other one holds a
// different text, so the quoted text in the message shows which field was converted first.
const QString kConvert123 = "CONVERT_ERROR '1,2,3' is not a valid floating point value.";
// Expected for inputs such as 1E17 or 1E18, which are valid numbers well within a double's range:
// the press must end in this error, not in a conversion error.
const QString kFpError = "FP_ERROR Invalid floating point operation.";

}  // namespace

// Qt Test runs the private slots as tests in the order of declaration. A slot ending in _data is
// not a test itself: it fills the table for the slot of the same name, which then runs once per
// row.
class TestPipesStucco : public QObject {
    Q_OBJECT
  private slots:
    void press_data();
    void press();

    void firstFocusAndTabOrder_data();
    void firstFocusAndTabOrder();
    void pipeRowsWriteTheirOwnLine();
    void pipeFailedConversionChangesNoField();
    void pipeResetEmptiesAllFields();
    void ceilingFocusOnEachTest();
    void itemTickTestsMoveNoFocus();
    void itemResetEmptiesAndUnticks();
};

// The column names and types must match the QFETCH calls in press(), and their order must match
// the streaming in AddPress().
void TestPipesStucco::press_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("line");

    // Pipes without fittings: the lateral surface of each run, the total of the unrounded areas.
    AddPress("kalkulyat61", {}, Pipes("0"));
    // Diameter in mm, length in m: 3.14159 x 0.057 x 10 = 1.7907. The row shows three decimals
    // (1,791), the total two (1,79).
    AddPress("kalkulyat61", {"Edit3=57", "Edit1=10"}, Pipes("1,79", {{1, "1,791"}}));
    AddPress("kalkulyat61", {"Edit3=100", "Edit1=10"}, Pipes("3,14", {{1, "3,142"}}));
    // Row 6, with a fractional length: 3.14159 x 0.159 x 2.5 = 1.24878, shown as 1,249 in the row
    // and 1,25 in the total.
    AddPress("kalkulyat61", {"Edit8=159", "Edit15=2,5"}, Pipes("1,25", {{6, "1,249"}}));
    AddPress("kalkulyat61", {"Edit9=57", "Edit10=10"}, Pipes("1,79", {{7, "1,791"}}));
    AddPress("kalkulyat61", {"Edit16=57", "Edit17=10"}, Pipes("1,79", {{8, "1,791"}}));
    AddPress("kalkulyat61", {"Edit25=100", "Edit26=10"}, Pipes("3,14", {{9, "3,142"}}));
    // Exponent notation is accepted as input, while the result is written out in full, without
    // exponent or digit grouping.
    AddPress("kalkulyat61", {"Edit3=1E10", "Edit1=1"}, Pipes("31415926,54", {{1, "31415926,536"}}));
    // A half-filled row is zero and no error; a row of spaces is not empty and must convert.
    AddPress("kalkulyat61", {"Edit3=57"}, Pipes("0"));
    AddPress("kalkulyat61", {"Edit1=10"}, Pipes("0"));
    // The length is empty, so the row counts as half filled and the space is not converted; the
    // next case fills the length and gets the error.
    AddPress("kalkulyat61", {"Edit3= "}, Pipes("0"));
    AddPress("kalkulyat61", {"Edit3= ", "Edit1=10"},
             "CONVERT_ERROR ' ' is not a valid floating point value.");
    // Nine rows of 0,000549...: each shows 0,001, their unrounded sum 0,0049... rounds to 0.
    AddPress("kalkulyat61",
             {"Edit3=1", "Edit1=0,175", "Edit4=1", "Edit2=0,175", "Edit5=1", "Edit12=0,175", "Edit6=1",
              "Edit13=0,175", "Edit7=1", "Edit14=0,175", "Edit8=1", "Edit15=0,175", "Edit9=1", "Edit10=0,175",
              "Edit16=1", "Edit17=0,175", "Edit25=1", "Edit26=0,175"},
             Pipes("0", {{1, "0,001"},
                         {2, "0,001"},
                         {3, "0,001"},
                         {4, "0,001"},
                         {5, "0,001"},
                         {6, "0,001"},
                         {7, "0,001"},
                         {8, "0,001"},
                         {9, "0,001"}}));
    // Each row is 0.001599 and shows 0,002. The unrounded sum 0.0048 rounds to 0, whereas adding
    // the shown values would give 0.006 and so 0,01.
    AddPress("kalkulyat61", {"Edit3=1", "Edit1=0,509", "Edit4=1", "Edit2=0,509", "Edit5=1", "Edit12=0,509"},
             Pipes("0", {{1, "0,002"}, {2, "0,002"}, {3, "0,002"}}));
    // Rows 1 to 8 convert the length first, row 9 the diameter first; a bad row after good ones
    // still ends the press.
    AddPress("kalkulyat61", {"Edit3=5,7,", "Edit1=1,2,3"}, kConvert123);
    AddPress("kalkulyat61", {"Edit16=5,7,", "Edit17=1,2,3"}, kConvert123);
    AddPress("kalkulyat61", {"Edit25=5,7,", "Edit26=1,2,3"},
             "CONVERT_ERROR '5,7,' is not a valid floating point value.");
    AddPress("kalkulyat61", {"Edit3=57", "Edit1=10", "Edit25=abc", "Edit26=1"},
             "CONVERT_ERROR 'abc' is not a valid floating point value.");
    AddPress("kalkulyat61", {"Edit3=1E15", "Edit1=1E5"}, kFpError);
    // A result field's text is never read.
    AddPress("kalkulyat61", {"Edit3=57", "Edit1=10", "Edit19=1,2,3", "Edit28=5"},
             Pipes("1,79", {{1, "1,791"}}));

    // Steel pipelines: 10 m in each row finds its own per-metre area.
    AddPress("trubisfason", {}, Result("0"));
    // 1,1 for 10 m means 0.11 per metre. The rows that follow give 0.13, 0.16, 0.18, 0.21, 0.26,
    // 0.31, 0.36 and 0.46 in the same way.
    AddPress("trubisfason", {"Edit3=10"}, Result("1,1"));
    AddPress("trubisfason", {"Edit2=10"}, Result("1,3"));
    AddPress("trubisfason", {"Edit4=10"}, Result("1,6"));
    AddPress("trubisfason", {"Edit5=10"}, Result("1,8"));
    AddPress("trubisfason", {"Edit6=10"}, Result("2,1"));
    AddPress("trubisfason", {"Edit7=10"}, Result("2,6"));
    AddPress("trubisfason", {"Edit8=10"}, Result("3,1"));
    AddPress("trubisfason", {"Edit9=10"}, Result("3,6"));
    AddPress("trubisfason", {"Edit10=10"}, Result("4,6"));
    // Rows add up: 10 x 0.11 + 5 x 0.46 = 1.1 + 2.3 = 3.4.
    AddPress("trubisfason", {"Edit3=10", "Edit10=5"}, Result("3,4"));
    // One metre in each of the nine rows gives the sum of all the per-metre areas, 2.18, so a row
    // left out or counted twice would show.
    AddPress(
        "trubisfason",
        {"Edit3=1", "Edit2=1", "Edit4=1", "Edit5=1", "Edit6=1", "Edit7=1", "Edit8=1", "Edit9=1", "Edit10=1"},
        Result("2,18"));
    // 12.5 x 0.26 + 3.2 x 0.31 = 3.25 + 0.992 = 4.242, rounded to 4,24.
    AddPress("trubisfason", {"Edit7=12,5", "Edit8=3,2"}, Result("4,24"));
    // 0.04 x 0.11 = 0.0044 rounds down to 0, although the row is filled.
    AddPress("trubisfason", {"Edit3=0,04"}, Result("0"));
    // Edit1 is the result field here, so unconvertible text in it does not disturb the press.
    AddPress("trubisfason", {"Edit3=10", "Edit1=1,2,3"}, Result("1,1"));
    // Rows convert from 15 mm (Edit3) down to 100 mm, not in field-number order.
    AddPress("trubisfason", {"Edit2=abc", "Edit3=1,2,3"}, kConvert123);
    // A bad last row ends the press even though the first row is good; no partial sum is shown.
    AddPress("trubisfason", {"Edit3=1", "Edit10=1,2,3"}, kConvert123);
    AddPress("trubisfason", {"Edit10=1E18"}, kFpError);

    // Cast-iron pipelines.
    AddPress("chuguntrubi", {}, Result("0"));
    // Per metre the five rows give 0.28, 0.37, 0.48, 0.59 and 0.72, which makes the 2.44 expected
    // below for one metre of each.
    AddPress("chuguntrubi", {"Edit3=10"}, Result("2,8"));
    AddPress("chuguntrubi", {"Edit2=10"}, Result("3,7"));
    AddPress("chuguntrubi", {"Edit4=10"}, Result("4,8"));
    AddPress("chuguntrubi", {"Edit5=10"}, Result("5,9"));
    AddPress("chuguntrubi", {"Edit6=10"}, Result("7,2"));
    AddPress("chuguntrubi", {"Edit3=1", "Edit2=1", "Edit4=1", "Edit5=1", "Edit6=1"}, Result("2,44"));
    // 3 x 0.59 + 2 x 0.72 = 1.77 + 1.44 = 3.21.
    AddPress("chuguntrubi", {"Edit5=3", "Edit6=2"}, Result("3,21"));
    // 0.02 x 0.28 = 0.0056 rounds up to 0,01.
    AddPress("chuguntrubi", {"Edit3=0,02"}, Result("0,01"));
    // Edit3 is converted before Edit2, as in the steel window, so its text is the one quoted.
    AddPress("chuguntrubi", {"Edit2=abc", "Edit3=1,2,3"}, kConvert123);
    AddPress("chuguntrubi", {"Edit6=1E18"}, kFpError);

    // Stucco ceilings: the tests in order, then the five bands and their limits.
    const QString noCeiling = "INPUT_ERROR Edit2 Введите площадь горизонтальной проекции лепных потолков !";
    const QString noShare =
        "INPUT_ERROR Edit1 Введите площадь горизонтальной проекции лепных изделий в % от площади потолков !";
    // The box for a share above 100 comes with the focus on the result field Edit4, not on the
    // share in Edit1.
    const QString over100 = "INPUT_ERROR Edit4 Не более 100%";
    AddPress("leppotolok", {}, noCeiling);
    // The area is asked for first, even when the share is already filled in.
    AddPress("leppotolok", {"Edit1=5"}, noCeiling);
    AddPress("leppotolok", {"Edit2=10"}, noShare);
    // A share of 0 is a filled field, so it passes the empty test and falls into the lowest band,
    // factor 1.
    AddPress("leppotolok", {"Edit2=10", "Edit1=0"}, Stucco("10"));
    AddPress("leppotolok", {"Edit2=10", "Edit1=2"}, Stucco("10"));
    AddPress("leppotolok", {"Edit2=10", "Edit1=2,04"}, Stucco("10"));
    // The factor goes from 1 to 1.1 between 2,04 and 2,05, not right above 2. The later limits
    // behave alike: 10,05 gives 1.5, 40,05 gives 2.1 and 70,05 gives 2.8.
    AddPress("leppotolok", {"Edit2=10", "Edit1=2,05"}, Stucco("11"));
    // The same share as 2,05 written with an exponent must land in the same band.
    AddPress("leppotolok", {"Edit2=10", "Edit1=205E-2"}, Stucco("11"));
    AddPress("leppotolok", {"Edit2=10", "Edit1=10,04"}, Stucco("11"));
    AddPress("leppotolok", {"Edit2=10", "Edit1=10,05"}, Stucco("15"));
    // 12.5 x 1.5 = 18.75, a value from the middle of the third band.
    AddPress("leppotolok", {"Edit2=12,5", "Edit1=35"}, Stucco("18,75"));
    AddPress("leppotolok", {"Edit2=10", "Edit1=40,04"}, Stucco("15"));
    AddPress("leppotolok", {"Edit2=10", "Edit1=40,05"}, Stucco("21"));
    AddPress("leppotolok", {"Edit2=10", "Edit1=70,04"}, Stucco("21"));
    AddPress("leppotolok", {"Edit2=10", "Edit1=70,05"}, Stucco("28"));
    AddPress("leppotolok", {"Edit2=10", "Edit1=100"}, Stucco("28"));
    // Unlike the band limits, this one has no margin: 100 is still computed, 100,01 is refused.
    AddPress("leppotolok", {"Edit2=10", "Edit1=100,01"}, over100);
    AddPress("leppotolok", {"Edit2=0", "Edit1=50"}, Stucco("0"));
    // A negative share is not refused; it is computed with the lowest band's factor 1.
    AddPress("leppotolok", {"Edit2=10", "Edit1=-5"}, Stucco("10"));
    AddPress("leppotolok", {"Edit2=2,345", "Edit1=1"}, Stucco("2,35"));
    // The share converts first; both convert before the limit of 100 is tested.
    AddPress("leppotolok", {"Edit2=abc", "Edit1=1,2,3"}, kConvert123);
    AddPress("leppotolok", {"Edit2=1,2,3", "Edit1=200"}, kConvert123);
    AddPress("leppotolok", {"Edit2=1E17", "Edit1=1"}, kFpError);

    // Stucco items: field tests, tick tests, then the factor by pattern and relief height.
    const QString noBase = "INPUT_ERROR Edit2 Введите площадь основания лепных изделий !";
    const QString noHeight = "INPUT_ERROR Edit3 Введите высоту рельефа лепных изделий в мм !";
    // The dash stands where other lines name a field: the tick tests do not move the focus.
    const QString bothTicked = "INPUT_ERROR - Оставьте только одну галочку !";
    const QString noTick = "INPUT_ERROR - Поставьте галочку !";
    AddPress("lepizdeliya", {}, noBase);
    AddPress("lepizdeliya", {"Edit3=30", "CheckBox1=1", "CheckBox2=1"}, noBase);
    AddPress("lepizdeliya", {"Edit2=2"}, noHeight);
    // An empty height is reported before the two ticks are looked at.
    AddPress("lepizdeliya", {"Edit2=2", "CheckBox1=1", "CheckBox2=1"}, noHeight);
    AddPress("lepizdeliya", {"Edit2=2", "Edit3=30", "CheckBox1=1", "CheckBox2=1"}, bothTicked);
    AddPress("lepizdeliya", {"Edit2=2", "Edit3=30"}, noTick);
    // Neither number could be converted, yet the missing tick is reported: the ticks are tested
    // before any conversion.
    AddPress("lepizdeliya", {"Edit2=1,2,3", "Edit3=abc"}, noTick);
    // CheckBox1 has factor 1.5 up to a height of 30 and 3 above it, so 2 becomes 3 here and 6 at
    // 30,01.
    AddPress("lepizdeliya", {"Edit2=2", "Edit3=30", "CheckBox1=1"}, Stucco("3"));
    AddPress("lepizdeliya", {"Edit2=2", "Edit3=30,01", "CheckBox1=1"}, Stucco("6"));
    AddPress("lepizdeliya", {"Edit2=2", "Edit3=0", "CheckBox1=1"}, Stucco("3"));
    // CheckBox2 has factor 3 up to a height of 30 and 5 above it, so 2 becomes 6 here and 10 at a
    // height of 40.
    AddPress("lepizdeliya", {"Edit2=2", "Edit3=30", "CheckBox2=1"}, Stucco("6"));
    AddPress("lepizdeliya", {"Edit2=2", "Edit3=25", "CheckBox2=1"}, Stucco("6"));
    AddPress("lepizdeliya", {"Edit2=2", "Edit3=40", "CheckBox2=1"}, Stucco("10"));
    AddPress("lepizdeliya", {"Edit2=0,35", "Edit3=45", "CheckBox2=1"}, Stucco("1,75"));
    // 0.083 x 1.5 = 0.1245, rounded to 0,12.
    AddPress("lepizdeliya", {"Edit2=0,083", "Edit3=10", "CheckBox1=1"}, Stucco("0,12"));
    // Both fields are bad, and the base area in Edit2 is the one quoted, so it converts before the
    // height.
    AddPress("lepizdeliya", {"Edit2=1,2,3", "Edit3=abc", "CheckBox1=1"}, kConvert123);
    AddPress("lepizdeliya", {"Edit2=1", "Edit3=1,2,3", "CheckBox1=1"}, kConvert123);
    AddPress("lepizdeliya", {"Edit2=1E17", "Edit3=1", "CheckBox2=1"}, kFpError);
}

// Runs once per row. Results, messages and focus targets are all encoded in the line, so a single
// string comparison checks each kind of outcome.
void TestPipesStucco::press() {
    QFETCH(QString, unit);
    QFETCH(QStringList, settings);
    QFETCH(QString, line);
    QCOMPARE(PressLine(unit, settings), line);
}

void TestPipesStucco::firstFocusAndTabOrder_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("order");  // from the first focus once round
    // All 28 fields and both buttons are in the chain, result fields included. Rows 1 to 6 are
    // walked column by column, then comes the total Edit28, then rows 7 to 9 one row at a time.
    QTest::newRow("kalkulyat61 -> Button1 first")
        << "kalkulyat61"
        << QStringList{"Button1", "Button2", "Edit3",  "Edit4",  "Edit5",  "Edit6",  "Edit7",  "Edit8",
                       "Edit1",   "Edit2",   "Edit12", "Edit13", "Edit14", "Edit15", "Edit19", "Edit20",
                       "Edit21",  "Edit22",  "Edit23", "Edit24", "Edit28", "Edit9",  "Edit10", "Edit11",
                       "Edit16",  "Edit17",  "Edit18", "Edit25", "Edit26", "Edit27"};
    // The first focus is on the result field, and the inputs follow in the order of conversion,
    // Edit3 before Edit2.
    QTest::newRow("trubisfason -> Edit1 first")
        << "trubisfason" << QStringList{"Edit1", "Button1", "Button2", "Edit3", "Edit2", "Edit4",
                                        "Edit5", "Edit6",   "Edit7",   "Edit8", "Edit9", "Edit10"};
    QTest::newRow("chuguntrubi -> Edit1 first")
        << "chuguntrubi"
        << QStringList{"Edit1", "Button1", "Button2", "Edit3", "Edit2", "Edit4", "Edit5", "Edit6"};
    // The share Edit1 comes before the area Edit2 here, although a press asks for the area first.
    QTest::newRow("leppotolok -> Edit1 first")
        << "leppotolok" << QStringList{"Edit1", "Edit2", "Button1", "Button2", "Edit4"};
    QTest::newRow("lepizdeliya -> Edit2 first")
        << "lepizdeliya"
        << QStringList{"Edit2", "Button1", "Button2", "Edit4", "CheckBox1", "Edit3", "CheckBox2"};
}

void TestPipesStucco::firstFocusAndTabOrder() {
    QFETCH(QString, unit);
    QFETCH(QStringList, order);
    auto w = Window(qPrintable(unit));
    // Qt gives keyboard focus only to widgets of the active window, so the window must be active
    // before the walk starts.
    ShowActive(w.get());
    // The walk reports one name more than the list holds. Ending on the first name again proves
    // that the chain closes without skipping or adding a control.
    QCOMPARE(TabWalk(order.size()), order + QStringList{order.first()});
}

// Every row's three fields stand on one line, the rows from top to bottom, and a press puts a
// row's area into the field on its line.
void TestPipesStucco::pipeRowsWriteTheirOwnLine() {
    // Diameter, length and area field of each row, from top to bottom.
    const char* const rows[9][3] = {
        {"Edit3", "Edit1", "Edit19"},  {"Edit4", "Edit2", "Edit20"},   {"Edit5", "Edit12", "Edit21"},
        {"Edit6", "Edit13", "Edit22"}, {"Edit7", "Edit14", "Edit23"},  {"Edit8", "Edit15", "Edit24"},
        {"Edit9", "Edit10", "Edit11"}, {"Edit16", "Edit17", "Edit18"}, {"Edit25", "Edit26", "Edit27"},
    };
    // Created before the press so that the boxes it raises are recorded; the test later relies on
    // this list being empty.
    BoxRecorder boxes;
    auto w = Window("kalkulyat61");
    int previousY = -1;
    for (const auto& row : rows) {
        const int y = w->edit(row[0])->y();
        QVERIFY2(y > previousY, row[0]);
        QVERIFY2(w->edit(row[0])->x() < w->edit(row[1])->x() && w->edit(row[1])->x() < w->edit(row[2])->x(),
                 row[0]);
        QCOMPARE(w->edit(row[1])->y(), y);
        QCOMPARE(w->edit(row[2])->y(), y);
        previousY = y;
    }
    // The total stands below the last row.
    QVERIFY(w->edit("Edit28")->y() > previousY);

    // Row n gets a diameter of n*100 mm and 10 m, so each area tells its row.
    for (int n = 0; n < 9; ++n) {
        // Row 1 gets 100 mm and row 9 gets 900 mm. With 10 m each, row 1 gives 3.14159 x 0.1 x 10
        // = 3.142 and row 9 gives 28.274, so swapped fields cannot go unnoticed.
        w->edit(rows[n][0])->setText(QString::number((n + 1) * 100));
        w->edit(rows[n][1])->setText("10");
    }
    w->Button1Click();
    QVERIFY(boxes.boxes.isEmpty());
    // Row 6 is 18.8496, which rounds to 18.850 and is shown without the trailing zero.
    const char* const areas[9] = {"3,142", "6,283",  "9,425",  "12,566", "15,708",
                                  "18,85", "21,991", "25,133", "28,274"};
    for (int n = 0; n < 9; ++n) QCOMPARE(w->edit(rows[n][2])->text(), QString(areas[n]));
    // The diameters add up to 4.5 m, so the total is 3.14159 x 4.5 x 10 = 141.372, shown with two
    // decimals.
    QCOMPARE(w->edit("Edit28")->text(), QString("141,37"));
}

// All nine rows are computed before any is shown: a bad last row leaves every field as it was.
void TestPipesStucco::pipeFailedConversionChangesNoField() {
    BoxRecorder boxes;
    auto w = Window("kalkulyat61");
    w->edit("Edit3")->setText("57");
    w->edit("Edit1")->setText("10");
    // Marker values that no calculation here produces. They cover rows 1, 6, 7 and 9 and the
    // total, so writing any of them before row 9 is converted would be seen.
    for (const char* result : {"Edit19", "Edit24", "Edit11", "Edit27", "Edit28"})
        w->edit(result)->setText("7");
    w->edit("Edit25")->setText("5,7,");
    w->edit("Edit26")->setText("1");
    w->Button1Click();
    // The count is compared first because a failed QCOMPARE leaves the function, which keeps the
    // index below within the list.
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, paintcalc::BoxKind::Error);
    QCOMPARE(boxes.boxes[0].text, QString("'5,7,' is not a valid floating point value."));
    for (const char* result : {"Edit19", "Edit24", "Edit11", "Edit27", "Edit28"})
        QCOMPARE(w->edit(result)->text(), QString("7"));
    // Row 2 had no marker and must still be empty, not "0".
    QCOMPARE(w->edit("Edit20")->text(), QString());
}

void TestPipesStucco::pipeResetEmptiesAllFields() {
    auto w = Window("kalkulyat61");
    // Fills inputs and results alike, so the reset must reach all 28 fields.
    for (int n = 1; n <= 28; ++n) w->edit(QStringLiteral("Edit%1").arg(n))->setText("5");
    w->Button2Click();
    for (int n = 1; n <= 28; ++n) QCOMPARE(w->edit(QStringLiteral("Edit%1").arg(n))->text(), QString());
}

// Each test of the ceiling window focuses its own field before the box; over 100 % it is the
// result field, which is emptied once the box is closed.
void TestPipesStucco::ceilingFocusOnEachTest() {
    BoxRecorder boxes;
    auto w = Window("leppotolok");
    ShowActive(w.get());
    w->edit("Edit4")->setText("5");
    w->Button1Click();
    w->edit("Edit2")->setText("10");
    w->Button1Click();
    w->edit("Edit1")->setText("100,01");
    // Filled again just before the third press, so that the empty field checked below is the work
    // of the over-100 test and not of an earlier press.
    w->edit("Edit4")->setText("5");
    w->Button1Click();
    // The names were taken while each box was open, which shows that the focus moves before the
    // box and not after it.
    QCOMPARE(boxes.focusAtBox, (QStringList{"Edit2", "Edit1", "Edit4"}));
    QCOMPARE(boxes.boxes.size(), 3);
    QCOMPARE(boxes.boxes[2].kind, paintcalc::BoxKind::Plain);
    QCOMPARE(boxes.boxes[2].text, QString("Не более 100%"));
    QCOMPARE(QApplication::focusWidget(), w->edit("Edit4"));
    QCOMPARE(w->edit("Edit4")->text(), QString());
    // The refused share stays in its field; only the result is emptied.
    QCOMPARE(w->edit("Edit1")->text(), QString("100,01"));

    // The same window computes normally after three refusals: 12.5 x 1.5 = 18.75, with no further
    // box.
    w->edit("Edit1")->setText("35");
    w->edit("Edit2")->setText("12,5");
    w->Button1Click();
    QCOMPARE(w->edit("Edit4")->text(), QString("18,75"));
    QCOMPARE(boxes.boxes.size(), 3);
}

// The field tests move the focus; the tick tests leave it where it was and empty the result.
void TestPipesStucco::itemTickTestsMoveNoFocus() {
    BoxRecorder boxes;
    auto w = Window("lepizdeliya");
    ShowActive(w.get());
    w->Button1Click();
    w->edit("Edit2")->setText("2");
    w->Button1Click();
    QCOMPARE(boxes.focusAtBox, (QStringList{"Edit2", "Edit3"}));

    w->edit("Edit3")->setText("30");
    w->box("CheckBox1")->setChecked(true);
    w->box("CheckBox2")->setChecked(true);
    // Puts the focus on a control that no test of this window focuses, so a moved focus would be
    // visible.
    w->findChild<QPushButton*>("Button2")->setFocus();
    w->edit("Edit4")->setText("9");
    w->Button1Click();
    w->box("CheckBox1")->setChecked(false);
    w->box("CheckBox2")->setChecked(false);
    // Filled again so that the final check on Edit4 belongs to the press without a tick.
    w->edit("Edit4")->setText("9");
    w->Button1Click();
    QCOMPARE(boxes.focusAtBox, (QStringList{"Edit2", "Edit3", "Button2", "Button2"}));
    QCOMPARE(boxes.boxes[2].text, QString("Оставьте только одну галочку !"));
    QCOMPARE(boxes.boxes[3].text, QString("Поставьте галочку !"));
    // The focus is still on the button after both boxes are closed, not only while they were open.
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("Button2"));
    QCOMPARE(w->edit("Edit4")->text(), QString());

    // With one tick left, the values entered earlier are computed: 2 at height 30 with factor 3
    // gives 6.
    w->box("CheckBox2")->setChecked(true);
    w->Button1Click();
    QCOMPARE(w->edit("Edit4")->text(), QString("6"));
    QCOMPARE(boxes.boxes.size(), 4);
}

// Both boxes can be ticked at once, since they are no exclusive group; the reset has to clear both
// along with the three fields.
void TestPipesStucco::itemResetEmptiesAndUnticks() {
    auto w = Window("lepizdeliya");
    for (const char* field : {"Edit2", "Edit3", "Edit4"}) w->edit(field)->setText("5");
    w->box("CheckBox1")->setChecked(true);
    w->box("CheckBox2")->setChecked(true);
    w->Button2Click();
    for (const char* field : {"Edit2", "Edit3", "Edit4"}) QCOMPARE(w->edit(field)->text(), QString());
    QVERIFY(!w->box("CheckBox1")->isChecked());
    QVERIFY(!w->box("CheckBox2")->isChecked());
}

// The class with Q_OBJECT is defined in this .cpp file, so the moc output must be included after
// it, as the last line does.
PAINTCALC_WIDGET_TEST_MAIN(TestPipesStucco)
#include "test_pipes_stucco.moc"
