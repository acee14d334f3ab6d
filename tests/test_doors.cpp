// The door-opening calculators: balcony doors, solid and glazed leaves, closet doors and the
// framing of open openings. Their rules as outcome lines, then what their windows do: first
// focus and tab order, where the focus is when a box appears, what a failed press leaves in
// the result field, Reset, and a layout without overlaps.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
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

// Drives five calculator windows by unit name and checks what a press on the calculate button
// leaves behind. The large table goes through PressLine, which turns a unit and its settings into
// one outcome line: a result in Edit4, a refused input or a failed calculation. The focus, failure
// and layout tests hold a window themselves, so that they can look at fields and focus between
// presses. Where they expect boxes, a BoxRecorder is created before the first press, because it
// notes the boxes and the focus as they appear. Tests that read the focus show and activate their
// window first.
QString Result(const char* text) {
    return QStringLiteral("RESULT Edit4=") + text;
}

// Adds one row to press_data. The settings are "Name=value" strings, and the row's name is built
// from the inputs and the expected line, so a failure can be read without looking up the table.
// The three streamed values must stay in the order of the columns added in press_data.
void AddPress(const char* unit, const QStringList& settings, const QString& line) {
    const QString input = settings.isEmpty() ? QStringLiteral("(empty)") : settings.join(' ');
    QTest::addRow("%s %s -> %s", unit, qPrintable(input), qPrintable(line)) << unit << settings << line;
}

// The second word of an INPUT_ERROR line is the field that the failed test focuses, or "-" where
// the test leaves the focus alone, as the tick tests do. The texts are compared character by
// character, including the space before an exclamation mark.
const QString kNoArea = "INPUT_ERROR Edit2 Введите площадь дверных проемов !";
const QString kOnlyOne = "INPUT_ERROR - Оставьте только одну галочку !";
const QString kOnlyOneCasing = "INPUT_ERROR - Оставьте только одну галочку для наличников!";
const QString kPutTick = "INPUT_ERROR - Поставьте галочку !";
const QString kWrong = "INPUT_ERROR - Галочки расставлены неверно!";
// The conversion message quotes the typed text, so this constant fits only rows whose area is
// "1,2,3".
const QString kConvert123 = "CONVERT_ERROR '1,2,3' is not a valid floating point value.";
const QString kFpError = "FP_ERROR Invalid floating point operation.";

}  // namespace

class TestDoors : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test pairs the slots by name: a slot ending in _data fills the table, and the slot
    // without that ending then runs once for each row. Renaming one of a pair without the other
    // breaks the link.
    void press_data();
    void press();

    void firstFocusAndTabOrder_data();
    void firstFocusAndTabOrder();
    void balconyFocusOnFieldTestsOnly();
    void doorFocusOnAreaTestOnly_data();
    void doorFocusOnAreaTestOnly();
    void failedConversionKeepsResult();
    void resetEmptiesAndUnticks_data();
    void resetEmptiesAndUnticks();
    void layout_data();
    void layout();
};

void TestDoors::press_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("line");

    // Balcony doors: the area and sash-count checks, then the tick tests in their order.
    const QString noSashes = "INPUT_ERROR Edit3 Введите количество переплетов !";
    // The sash count is matched as text, not as a number: "01", "1,0", "2," and " 1" are refused
    // although they look like 1 or 2. Only the exact strings "1" and "2" pass.
    const QString badSashes = "INPUT_ERROR Edit3 Введите количество переплетов 1 или 2!";
    const QString triple = "INPUT_ERROR - При тройном остеклении количество переплетов должно быть 2!";
    AddPress("dveribalkon", {}, kNoArea);
    // The area is tested before everything else: the sash count and the tick are in order here,
    // and the box still asks for the area.
    AddPress("dveribalkon", {"Edit3=1", "CheckBox1=1"}, kNoArea);
    AddPress("dveribalkon", {"Edit2=10", "CheckBox1=1"}, noSashes);
    // Both leaf boxes are ticked on purpose. Getting the sash message instead of the "only one
    // tick" message proves that the count is checked before the ticks.
    for (const char* sashes : {"3", "0", "1,5", "1,0", "01", "2,", " 1"})
        AddPress("dveribalkon", {"Edit2=10", QStringLiteral("Edit3=") + sashes, "CheckBox1=1", "CheckBox2=1"},
                 badSashes);
    AddPress("dveribalkon", {"Edit2=10", "Edit3=1", "CheckBox2=1", "CheckBox6=1"}, triple);
    // Three rules are broken or nearly so: two leaves ticked, triple glazing and one sash. The
    // triple glazing message wins, so that test comes before the "only one tick" test; with two
    // sashes, in the next row, the other message appears.
    AddPress("dveribalkon", {"Edit2=10", "Edit3=1", "CheckBox1=1", "CheckBox2=1", "CheckBox6=1"}, triple);
    AddPress("dveribalkon", {"Edit2=10", "Edit3=2", "CheckBox1=1", "CheckBox2=1", "CheckBox6=1"}, kOnlyOne);
    AddPress("dveribalkon", {"Edit2=10", "Edit3=2", "CheckBox1=1", "CheckBox2=1"}, kOnlyOne);
    AddPress("dveribalkon", {"Edit2=10", "Edit3=2"}, kPutTick);
    AddPress("dveribalkon", {"Edit2=10", "Edit3=2", "CheckBox6=1"}, kPutTick);
    // Triple glazing goes only with CheckBox2. With CheckBox1 the ticks are called wrong for
    // either sash count, so the message about two sashes needs CheckBox2 and CheckBox6 together.
    AddPress("dveribalkon", {"Edit2=10", "Edit3=2", "CheckBox1=1", "CheckBox6=1"}, kWrong);
    AddPress("dveribalkon", {"Edit2=10", "Edit3=1", "CheckBox1=1", "CheckBox6=1"}, kWrong);
    // The factor by leaves and sash count; triple glazing is (A x 2.6) x 1.5 from A.
    AddPress("dveribalkon", {"Edit2=10", "Edit3=1", "CheckBox1=1"}, Result("21"));
    // With an area of 10 the factor can be read off the result: CheckBox1 gives 2.1 for one sash
    // and 3.5 for two, CheckBox2 gives 1.0 and 2.6.
    AddPress("dveribalkon", {"Edit2=10", "Edit3=2", "CheckBox1=1"}, Result("35"));
    AddPress("dveribalkon", {"Edit2=10", "Edit3=1", "CheckBox2=1"}, Result("10"));
    AddPress("dveribalkon", {"Edit2=10", "Edit3=2", "CheckBox2=1"}, Result("26"));
    AddPress("dveribalkon", {"Edit2=10", "Edit3=2", "CheckBox2=1", "CheckBox6=1"}, Result("39"));
    // Shows that the product is rounded once, at the end: 1.0019 x 2.6 = 2.60494, and x 1.5 =
    // 3.90741, shown as 3,91. Rounding the first product to 2.60 would give 3,90.
    AddPress("dveribalkon", {"Edit2=1,0019", "Edit3=2", "CheckBox2=1", "CheckBox6=1"}, Result("3,91"));
    AddPress("dveribalkon", {"Edit2=1,234", "Edit3=1", "CheckBox2=1"}, Result("1,23"));
    // A tie goes to the even digit: 1.125 is exact in binary and lies halfway between 1.12 and
    // 1.13, and 1,12 is expected. Rounding halves up would break this row.
    AddPress("dveribalkon", {"Edit2=1,125", "Edit3=1", "CheckBox2=1"}, Result("1,12"));
    // A lone comma is not an empty field, so it passes the area test, and it then counts as zero.
    AddPress("dveribalkon", {"Edit2=,", "Edit3=2", "CheckBox1=1"}, Result("0"));
    AddPress("dveribalkon", {"Edit2=1,2,3", "Edit3=2", "CheckBox1=1"}, kConvert123);
    // The text is converted only after the tick tests: the same bad area that gives a conversion
    // error in the row above gives the missing tick message here.
    AddPress("dveribalkon", {"Edit2=1,2,3", "Edit3=2"}, kPutTick);
    // The factor makes this 2.1E17, too large to round to two decimals, so the press ends in an
    // error and not in a result.
    AddPress("dveribalkon", {"Edit2=1E17", "Edit3=1", "CheckBox1=1"}, kFpError);

    // Solid leaves: seven tests, then the wall kind, its modifier and pre-oiled parts.
    AddPress("dverigluhie", {"CheckBox1=1", "CheckBox2=1", "CheckBox5=1", "CheckBox7=1"}, kNoArea);
    // CheckBox1, CheckBox2 and CheckBox3 exclude one another, and these four rows cover three
    // ticks and different pairs. The last one also ticks both casing boxes, to show that this test
    // runs before the casing test.
    AddPress("dverigluhie", {"Edit2=10", "CheckBox1=1", "CheckBox2=1", "CheckBox3=1"}, kOnlyOne);
    AddPress("dverigluhie", {"Edit2=10", "CheckBox1=1", "CheckBox2=1"}, kOnlyOne);
    AddPress("dverigluhie", {"Edit2=10", "CheckBox2=1", "CheckBox3=1"}, kOnlyOne);
    AddPress("dverigluhie", {"Edit2=10", "CheckBox1=1", "CheckBox3=1", "CheckBox5=1", "CheckBox7=1"},
             kOnlyOne);
    // The casing test runs even with no wall kind ticked, so it comes before the test for a
    // missing tick.
    AddPress("dverigluhie", {"Edit2=10", "CheckBox5=1", "CheckBox7=1"}, kOnlyOneCasing);
    AddPress("dverigluhie", {"Edit2=10", "CheckBox1=1", "CheckBox5=1", "CheckBox7=1"}, kOnlyOneCasing);
    // CheckBox4 and CheckBox6 only modify a wall kind. Alone they do not count as a choice, and
    // the missing tick message appears.
    AddPress("dverigluhie", {"Edit2=10", "CheckBox4=1"}, kPutTick);
    AddPress("dverigluhie", {"Edit2=10", "CheckBox6=1"}, kPutTick);
    // Modifiers belong to certain wall kinds: CheckBox5 and CheckBox7 go with CheckBox1, CheckBox6
    // goes with CheckBox3. These four rows pair them wrongly.
    AddPress("dverigluhie", {"Edit2=10", "CheckBox2=1", "CheckBox5=1"}, kWrong);
    AddPress("dverigluhie", {"Edit2=10", "CheckBox3=1", "CheckBox7=1"}, kWrong);
    AddPress("dverigluhie", {"Edit2=10", "CheckBox1=1", "CheckBox6=1"}, kWrong);
    AddPress("dverigluhie", {"Edit2=10", "CheckBox2=1", "CheckBox6=1"}, kWrong);
    AddPress("dverigluhie", {"Edit2=10", "CheckBox1=1"}, Result("24"));
    AddPress("dverigluhie", {"Edit2=10", "CheckBox1=1", "CheckBox5=1"}, Result("26"));
    AddPress("dverigluhie", {"Edit2=10", "CheckBox1=1", "CheckBox7=1"}, Result("28"));
    // CheckBox4 changes nothing beside CheckBox1, with or without a casing box: 24, 26 and 28 stay
    // as they are. Beside CheckBox2 or CheckBox3 it multiplies by 0.3, as in 27 x 0.3 = 8.1.
    AddPress("dverigluhie", {"Edit2=10", "CheckBox1=1", "CheckBox4=1"}, Result("24"));
    AddPress("dverigluhie", {"Edit2=10", "CheckBox1=1", "CheckBox5=1", "CheckBox4=1"}, Result("26"));
    AddPress("dverigluhie", {"Edit2=10", "CheckBox1=1", "CheckBox7=1", "CheckBox4=1"}, Result("28"));
    AddPress("dverigluhie", {"Edit2=10", "CheckBox2=1"}, Result("27"));
    AddPress("dverigluhie", {"Edit2=10", "CheckBox2=1", "CheckBox4=1"}, Result("8,1"));
    AddPress("dverigluhie", {"Edit2=10", "CheckBox3=1"}, Result("27"));
    AddPress("dverigluhie", {"Edit2=10", "CheckBox3=1", "CheckBox4=1"}, Result("8,1"));
    AddPress("dverigluhie", {"Edit2=10", "CheckBox3=1", "CheckBox6=1"}, Result("29"));
    // The modifier is applied before the reduction: CheckBox6 raises the factor from 2.7 to 2.9,
    // and 10 x 2.9 x 0.3 = 8.7.
    AddPress("dverigluhie", {"Edit2=10", "CheckBox3=1", "CheckBox6=1", "CheckBox4=1"}, Result("8,7"));
    AddPress("dverigluhie", {"Edit2=0", "CheckBox1=1"}, Result("0"));
    AddPress("dverigluhie", {"Edit2=,", "CheckBox2=1"}, Result("0"));
    AddPress("dverigluhie", {"Edit2=1,2,3", "CheckBox2=1"}, kConvert123);
    AddPress("dverigluhie", {"Edit2=1,2,3"}, kPutTick);
    AddPress("dverigluhie", {"Edit2=1E17", "CheckBox1=1"}, kFpError);
    // A pre-oiled value small enough to show is shown: the rules without pre-oiled parts,
    // whose product would be too large to round, do not run.
    AddPress("dverigluhie", {"Edit2=5E16", "CheckBox3=1", "CheckBox4=1"}, Result("4,05E16"));

    // Glazed leaves: no wooden walls, lower factors.
    AddPress("dveriosteklenie", {"CheckBox1=1", "CheckBox3=1", "CheckBox5=1", "CheckBox7=1"}, kNoArea);
    // Four ticks break two rules at once, and the wall kind message comes before the casing
    // message, as for solid leaves.
    AddPress("dveriosteklenie", {"Edit2=10", "CheckBox1=1", "CheckBox3=1", "CheckBox5=1", "CheckBox7=1"},
             kOnlyOne);
    AddPress("dveriosteklenie", {"Edit2=10", "CheckBox5=1", "CheckBox7=1"}, kOnlyOneCasing);
    AddPress("dveriosteklenie", {"Edit2=10", "CheckBox4=1"}, kPutTick);
    AddPress("dveriosteklenie", {"Edit2=10", "CheckBox3=1", "CheckBox5=1"}, kWrong);
    AddPress("dveriosteklenie", {"Edit2=10", "CheckBox3=1", "CheckBox7=1"}, kWrong);
    AddPress("dveriosteklenie", {"Edit2=10", "CheckBox1=1", "CheckBox6=1"}, kWrong);
    AddPress("dveriosteklenie", {"Edit2=10", "CheckBox1=1"}, Result("18"));
    AddPress("dveriosteklenie", {"Edit2=10", "CheckBox1=1", "CheckBox5=1"}, Result("20"));
    AddPress("dveriosteklenie", {"Edit2=10", "CheckBox1=1", "CheckBox7=1"}, Result("22"));
    // CheckBox4 again has no effect beside CheckBox1. It counts with CheckBox3, where 10 x 2.1 x
    // 0.3 = 6.3, or 6.9 with CheckBox6 and its factor of 2.3.
    AddPress("dveriosteklenie", {"Edit2=10", "CheckBox1=1", "CheckBox4=1"}, Result("18"));
    AddPress("dveriosteklenie", {"Edit2=10", "CheckBox1=1", "CheckBox7=1", "CheckBox4=1"}, Result("22"));
    AddPress("dveriosteklenie", {"Edit2=10", "CheckBox3=1"}, Result("21"));
    AddPress("dveriosteklenie", {"Edit2=10", "CheckBox3=1", "CheckBox4=1"}, Result("6,3"));
    AddPress("dveriosteklenie", {"Edit2=10", "CheckBox3=1", "CheckBox6=1"}, Result("23"));
    AddPress("dveriosteklenie", {"Edit2=10", "CheckBox3=1", "CheckBox6=1", "CheckBox4=1"}, Result("6,9"));
    AddPress("dveriosteklenie", {"Edit2=2,5", "CheckBox1=1", "CheckBox7=1"}, Result("5,5"));
    AddPress("dveriosteklenie", {"Edit2=,", "CheckBox3=1"}, Result("0"));
    AddPress("dveriosteklenie", {"Edit2=1,2,3", "CheckBox3=1"}, kConvert123);

    // Closet doors: one test, factor 2.1, pre-oiled 0.3.
    AddPress("shkafniedveri", {}, kNoArea);
    AddPress("shkafniedveri", {"CheckBox4=1"}, kNoArea);
    AddPress("shkafniedveri", {"Edit2=10"}, Result("21"));
    AddPress("shkafniedveri", {"Edit2=10", "CheckBox4=1"}, Result("6,3"));
    AddPress("shkafniedveri", {"Edit2=0"}, Result("0"));
    AddPress("shkafniedveri", {"Edit2=,"}, Result("0"));
    AddPress("shkafniedveri", {"Edit2=1,2,3"}, kConvert123);
    AddPress("shkafniedveri", {"Edit2=1E17"}, kFpError);

    // Open framing: the composition must be ticked; pre-oiled parts 0.4.
    const QString noComposition = "INPUT_ERROR - Поставьте галочку для состава заполнения!";
    AddPress("arka", {}, kNoArea);
    AddPress("arka", {"CheckBox3=1"}, kNoArea);
    AddPress("arka", {"Edit2=10"}, noComposition);
    // Neither modifier stands in for the composition tick, CheckBox3. The bad area two rows below
    // gives the same message, since this test too runs before the conversion.
    AddPress("arka", {"Edit2=10", "CheckBox6=1"}, noComposition);
    AddPress("arka", {"Edit2=10", "CheckBox4=1"}, noComposition);
    AddPress("arka", {"Edit2=1,2,3", "CheckBox6=1"}, noComposition);
    AddPress("arka", {"Edit2=10", "CheckBox3=1"}, Result("9"));
    AddPress("arka", {"Edit2=10", "CheckBox3=1", "CheckBox6=1"}, Result("11"));
    AddPress("arka", {"Edit2=10", "CheckBox3=1", "CheckBox4=1"}, Result("3,6"));
    // Both modifiers together: CheckBox6 lifts the factor from 0.9 to 1.1, then CheckBox4 takes
    // 0.4 of it, so 10 x 1.1 x 0.4 = 4.4.
    AddPress("arka", {"Edit2=10", "CheckBox3=1", "CheckBox6=1", "CheckBox4=1"}, Result("4,4"));
    AddPress("arka", {"Edit2=2,5", "CheckBox3=1"}, Result("2,25"));
    AddPress("arka", {"Edit2=1", "CheckBox3=1", "CheckBox6=1", "CheckBox4=1"}, Result("0,44"));
    // 0.01 x 0.9 x 0.4 = 0.0036 rounds to nothing and is written "0", without decimals.
    AddPress("arka", {"Edit2=0,01", "CheckBox3=1", "CheckBox4=1"}, Result("0"));
    AddPress("arka", {"Edit2=,", "CheckBox3=1"}, Result("0"));
    AddPress("arka", {"Edit2=1,2,3", "CheckBox3=1"}, kConvert123);
}

void TestDoors::press() {
    QFETCH(QString, unit);
    QFETCH(QStringList, settings);
    QFETCH(QString, line);
    QCOMPARE(PressLine(unit, settings), line);
}

void TestDoors::firstFocusAndTabOrder_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("order");  // from the first focus once round
    QTest::newRow("dveribalkon -> Edit3 after CheckBox1")
        << "dveribalkon" << QStringList{"Edit2",     "Button1", "Button2",   "Edit4",
                                        "CheckBox1", "Edit3",   "CheckBox2", "CheckBox6"};
    QTest::newRow("dverigluhie -> boxes 1 4 5 7 2 3 6")
        << "dverigluhie"
        << QStringList{"Edit2",     "Button1",   "Button2",   "Edit4",     "CheckBox1", "CheckBox4",
                       "CheckBox5", "CheckBox7", "CheckBox2", "CheckBox3", "CheckBox6"};
    QTest::newRow("dveriosteklenie -> boxes 1 4 5 7 3 6")
        << "dveriosteklenie" << QStringList{"Edit2",     "Button1",   "Button2",   "Edit4",     "CheckBox1",
                                            "CheckBox4", "CheckBox5", "CheckBox7", "CheckBox3", "CheckBox6"};
    QTest::newRow("shkafniedveri -> CheckBox4 last")
        << "shkafniedveri" << QStringList{"Edit2", "Button1", "Button2", "Edit4", "CheckBox4"};
    QTest::newRow("arka -> boxes 4 3 6")
        << "arka"
        << QStringList{"Edit2", "Button1", "Button2", "Edit4", "CheckBox4", "CheckBox3", "CheckBox6"};
}

void TestDoors::firstFocusAndTabOrder() {
    QFETCH(QString, unit);
    QFETCH(QStringList, order);
    auto w = Window(qPrintable(unit));
    ShowActive(w.get());
    // The walk gives one name more than there are controls. The last must be the first again,
    // which proves that the order closes and that no control outside the list takes the focus.
    QCOMPARE(TabWalk(order.size()), order + QStringList{order.first()});
}

// The area and sash-count tests focus their field before the box; the tick tests leave the
// focus where it was. Every failed test empties the result field.
void TestDoors::balconyFocusOnFieldTestsOnly() {
    BoxRecorder boxes;
    auto w = Window("dveribalkon");
    ShowActive(w.get());
    // The focus is put on Button2 before these presses, a control that no test in the form picks,
    // so a box that finds it elsewhere proves that the form moved it.
    w->findChild<QPushButton*>("Button2")->setFocus();
    w->Button1Click();
    w->edit("Edit2")->setText("10");
    w->findChild<QPushButton*>("Button2")->setFocus();
    w->Button1Click();
    w->edit("Edit3")->setText("2,");
    w->findChild<QPushButton*>("Button2")->setFocus();
    w->Button1Click();
    w->edit("Edit3")->setText("1");
    w->box("CheckBox2")->setChecked(true);
    w->box("CheckBox6")->setChecked(true);
    w->findChild<QPushButton*>("Button2")->setFocus();
    // A planted value makes the later check for an empty field mean something, since Edit4 would
    // be empty anyway after the earlier failures.
    w->edit("Edit4")->setText("9");
    w->Button1Click();
    QCOMPARE(boxes.focusAtBox, (QStringList{"Edit2", "Edit3", "Edit3", "Button2"}));
    QCOMPARE(boxes.boxes[3].kind, paintcalc::BoxKind::Plain);
    QCOMPARE(boxes.boxes[3].text, QString("При тройном остеклении количество переплетов должно быть 2!"));
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("Button2"));
    QCOMPARE(w->edit("Edit4")->text(), QString());

    // Changing only the sash count cures the refusal: 10 x 2.6 x 1.5 = 39, and the number of boxes
    // stays at four.
    w->edit("Edit3")->setText("2");
    w->Button1Click();
    QCOMPARE(w->edit("Edit4")->text(), QString("39"));
    QCOMPARE(boxes.boxes.size(), 4);
}

void TestDoors::doorFocusOnAreaTestOnly_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("badTick");  // a tick that fails a tick test once the area is given
    QTest::newRow("dverigluhie") << "dverigluhie"
                                 << "CheckBox5";
    QTest::newRow("dveriosteklenie") << "dveriosteklenie"
                                     << "CheckBox7";
    QTest::newRow("arka") << "arka"
                          << "CheckBox6";
}

// Only the area test moves the focus; a tick test leaves it, and both empty the result field.
void TestDoors::doorFocusOnAreaTestOnly() {
    QFETCH(QString, unit);
    QFETCH(QString, badTick);
    BoxRecorder boxes;
    auto w = Window(qPrintable(unit));
    ShowActive(w.get());
    // The bad tick is set before the first press, while the area is still missing, so that press
    // also shows the area test coming first.
    w->box(badTick)->setChecked(true);
    w->findChild<QPushButton*>("Button1")->setFocus();
    w->edit("Edit4")->setText("9");
    w->Button1Click();
    QCOMPARE(w->edit("Edit4")->text(), QString());
    w->edit("Edit2")->setText("10");
    // The first press moved the focus to Edit2, so it has to be put back before the second press
    // can show that a tick test leaves it alone.
    w->findChild<QPushButton*>("Button1")->setFocus();
    w->edit("Edit4")->setText("9");
    w->Button1Click();
    QCOMPARE(boxes.focusAtBox, (QStringList{"Edit2", "Button1"}));
    QCOMPARE(boxes.boxes[0].text, QString("Введите площадь дверных проемов !"));
    QCOMPARE(w->edit("Edit4")->text(), QString());
}

// A text that does not convert shows the error box and leaves the last result standing.
void TestDoors::failedConversionKeepsResult() {
    BoxRecorder boxes;
    auto w = Window("shkafniedveri");
    w->edit("Edit2")->setText("10");
    w->Button1Click();
    QCOMPARE(w->edit("Edit4")->text(), QString("21"));
    w->edit("Edit2")->setText("1,2,3");
    // A refused input empties Edit4, but a failed conversion must not touch it: the 21 from the
    // first press is still there after the error box.
    w->Button1Click();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, paintcalc::BoxKind::Error);
    QCOMPARE(boxes.boxes[0].text, QString("'1,2,3' is not a valid floating point value."));
    QCOMPARE(w->edit("Edit4")->text(), QString("21"));
}

void TestDoors::resetEmptiesAndUnticks_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("dveribalkon") << "dveribalkon" << QStringList{"Edit2", "Edit3", "Edit4"}
                                 << QStringList{"CheckBox1", "CheckBox2", "CheckBox6"};
    QTest::newRow("dverigluhie") << "dverigluhie" << QStringList{"Edit2", "Edit4"}
                                 << QStringList{"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4",
                                                "CheckBox5", "CheckBox6", "CheckBox7"};
    QTest::newRow("dveriosteklenie") << "dveriosteklenie" << QStringList{"Edit2", "Edit4"}
                                     << QStringList{"CheckBox1", "CheckBox3", "CheckBox4",
                                                    "CheckBox5", "CheckBox6", "CheckBox7"};
    QTest::newRow("shkafniedveri") << "shkafniedveri" << QStringList{"Edit2", "Edit4"}
                                   << QStringList{"CheckBox4"};
    QTest::newRow("arka") << "arka" << QStringList{"Edit2", "Edit4"}
                          << QStringList{"CheckBox3", "CheckBox4", "CheckBox6"};
}

// "Сброс" empties every field and unticks every box of the window, and moves no focus.
void TestDoors::resetEmptiesAndUnticks() {
    QFETCH(QString, unit);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, boxes);
    // The lists name the fields and boxes to check, result field included. A control added to a
    // window has to be added to its row as well, or Reset is not checked for it.
    testing_support::CheckResetEmptiesAndUnticks(unit, fields, boxes);
}

void TestDoors::layout_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("resultWidth");
    QTest::addColumn<int>("rowHeight");  // of the condition panels
    QTest::newRow("dveribalkon") << "dveribalkon" << QSize(97, 161) << 121 << 33;
    QTest::newRow("dverigluhie") << "dverigluhie" << QSize(145, 153) << 115 << 57;
    QTest::newRow("dveriosteklenie") << "dveriosteklenie" << QSize(161, 161) << 115 << 57;
    QTest::newRow("shkafniedveri") << "shkafniedveri" << QSize(113, 161) << 115 << 25;
    QTest::newRow("arka") << "arka" << QSize(145, 161) << 115 << 57;
}

// Every control lies inside the client area and none overlaps another; the sizes the window
// states hold; its blocks run from top to bottom in their order.
void TestDoors::layout() {
    QFETCH(QString, unit);
    QFETCH(QSize, picture);
    QFETCH(int, resultWidth);
    QFETCH(int, rowHeight);
    auto w = Window(qPrintable(unit));
    ShowActive(w.get());
    QWidget* client = w->centralWidget();
    // Only direct children are compared. A widget nested in another lies inside its parent by
    // nature and would be reported as an overlap.
    const QList<QWidget*> controls = client->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* c : controls) {
        // Controls may touch the edge of the client area, and neighbours may share a border,
        // because integer rectangles that merely adjoin do not intersect.
        QVERIFY2(client->rect().contains(c->geometry()), qPrintable(c->objectName()));
        for (QWidget* other : controls)
            if (other != c)
                QVERIFY2(!c->geometry().intersects(other->geometry()),
                         qPrintable(c->objectName() + " overlaps " + other->objectName()));
    }
    QCOMPARE(client->findChild<QWidget*>("Image1")->size(), picture);
    QCOMPARE(w->edit("Edit4")->size(), QSize(resultWidth, 21));
    QCOMPARE(w->edit("Edit2")->size(), QSize(121, 21));
    QCOMPARE(client->findChild<QLabel*>("StaticText4")->height(), rowHeight);

    // The position is relative to the widget's own parent, so the comparisons below hold only
    // while these controls share one. They form two chains, Label2 above Image1 and Edit2 down to
    // Button2, with no order required between the two.
    auto top = [&](const char* name) { return client->findChild<QWidget*>(name)->y(); };
    QVERIFY(top("Label2") < top("Image1"));
    QVERIFY(top("Edit2") < top("StaticText4"));
    QVERIFY(top("StaticText4") < top("Button1"));
    QVERIFY(top("Button1") < top("Label13"));
    QVERIFY(top("Label13") < top("Edit4"));
    QVERIFY(top("Edit4") < top("Button2"));
}

PAINTCALC_WIDGET_TEST_MAIN(TestDoors)
#include "test_doors.moc"
