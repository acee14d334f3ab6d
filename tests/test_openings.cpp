// The window-opening calculators: separate sashes, paired sashes and industrial buildings.
// Their rules as outcome lines (the pattern's checks, the tick tests in their order, every
// cell of the factor tables), then what their windows do: first focus and tab order, where
// the focus is when a box appears, what a failed press leaves in the result field, Reset,
// clicks beside the boxes, and a layout without overlaps.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <iterator>
#include <memory>

#include "calculators/registry.h"
#include "support.h"
#include "widgets/calculatorform.h"
#include "widgets/fonts.h"

using paintcalc::CalculatorForm;
using testing_support::BoxRecorder;
using testing_support::PressLine;
using testing_support::ShowActive;
using testing_support::TabWalk;
using testing_support::Window;

namespace {

const QString kNoArea = "INPUT_ERROR Edit2 Введите площадь оконных проемов !";
const QString kNoSashes = "INPUT_ERROR Edit3 Введите количество переплетов !";
const QString kSashesOneOrTwo = "INPUT_ERROR Edit3 Введите количество переплетов 1 или 2!";
const QString kOnlyOne = "INPUT_ERROR - Оставьте только одну галочку !";
const QString kPutTick = "INPUT_ERROR - Поставьте галочку !";
const QString kWrong = "INPUT_ERROR - Галочки расставлены неверно!";
const QString kTripleNeedsTwo = "INPUT_ERROR - При тройном остеклении количество переплетов должно быть 2!";

const char* const kUnits[] = {"oknarazdvizh", "oknasparen", "oknapromish"};

QString Result(const char* text) {
    return QStringLiteral("RESULT Edit4=") + QString::fromUtf8(text);
}

void AddPress(const char* unit, const QStringList& settings, const QString& line) {
    const QString input = settings.isEmpty() ? QStringLiteral("(empty)") : settings.join(' ');
    QTest::addRow("%s %s -> %s", unit, qPrintable(input), qPrintable(line)) << unit << settings << line;
}

// Ticks as settings: "CheckBox1 CheckBox5" -> {"CheckBox1=1", "CheckBox5=1"}.
QStringList Ticks(const QString& boxes) {
    QStringList s;
    for (const QString& b : boxes.split(' ', Qt::SkipEmptyParts)) s << b + "=1";
    return s;
}

QStringList Boxes(const paintcalc::CalculatorDef& def) {
    QStringList boxes;
    for (const paintcalc::Control& c : def.controls)
        if (c.kind == paintcalc::ControlKind::CheckBox) boxes << QString::fromStdString(c.name);
    return boxes;
}

}  // namespace

class TestOpenings : public QObject {
    Q_OBJECT
  private slots:
    void pattern_data();
    void pattern();
    void tickTests_data();
    void tickTests();
    void factorCells_data();
    void factorCells();
    void everyTickCombinationGivesOneOutcome_data();
    void everyTickCombinationGivesOneOutcome();
    void windows_data();
    void windows();

    void firstFocusAndTabOrder_data();
    void firstFocusAndTabOrder();
    void focusOnFieldTestsOnly_data();
    void focusOnFieldTestsOnly();
    void failedConversionKeepsResult();
    void resetEmptiesAndUnticks_data();
    void resetEmptiesAndUnticks();
    void clickBesideABoxTicksNothing_data();
    void clickBesideABoxTicksNothing();
    void layout_data();
    void layout();
};

// The checks of area and sash count, which come before any tick test, and the conversions.
void TestOpenings::pattern_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("line");
    for (const char* unit : kUnits) {
        const QStringList badTicks = Ticks("CheckBox1 CheckBox2");
        AddPress(unit, {}, kNoArea);
        AddPress(unit, QStringList{"Edit3=1"} + badTicks, kNoArea);
        AddPress(unit, QStringList{"Edit2=10"} + badTicks, kNoSashes);
        // The sash count is compared as text: only "1" and "2" pass, whatever the ticks.
        for (const char* sashes : {"3", "0", "1,0", "01", "2,", ",", " 1", "1 ", "+1", "1E0"})
            AddPress(unit, QStringList{"Edit2=10", QString("Edit3=") + sashes} + badTicks, kSashesOneOrTwo);
        // Conversions of the area: spaces are not empty, "," is zero, no range test.
        AddPress(unit, {"Edit2=1,2,3", "Edit3=1", "CheckBox1=1"},
                 "CONVERT_ERROR '1,2,3' is not a valid floating point value.");
        AddPress(unit, {"Edit2= ", "Edit3=2", "CheckBox1=1"},
                 "CONVERT_ERROR ' ' is not a valid floating point value.");
        AddPress(unit, {"Edit2=,", "Edit3=1", "CheckBox1=1"}, Result("0"));
        AddPress(unit, {"Edit2=0", "Edit3=2", "CheckBox2=1"}, Result("0"));
        AddPress(unit, {"Edit2=1E17", "Edit3=1", "CheckBox1=1"},
                 "FP_ERROR Invalid floating point operation.");
    }
    AddPress("oknasparen", Ticks("CheckBox1 CheckBox5") << "Edit2=10", kNoSashes);
    // Exact ties at the third decimal go down under the rounding rule; others as their doubles lie.
    AddPress("oknarazdvizh", {"Edit2=0,75", "Edit3=1", "CheckBox1=1"}, Result("1,12"));
    AddPress("oknarazdvizh", {"Edit2=1,7", "Edit3=1", "CheckBox1=1"}, Result("2,55"));
    AddPress("oknasparen", {"Edit2=10", "Edit3=1", "CheckBox7=1", "CheckBox4=1"}, Result("7,87"));
    AddPress("oknasparen", {"Edit2=1,125", "Edit3=1", "CheckBox2=1"}, Result("1,12"));
    AddPress("oknapromish", {"Edit2=2", "Edit3=1", "CheckBox2=1"}, Result("3,4"));
    AddPress("oknapromish", {"Edit2=  1,5 ", "Edit3=2", "CheckBox1=1"}, Result("4,8"));
}

void TestOpenings::pattern() {
    QFETCH(QString, unit);
    QFETCH(QStringList, settings);
    QFETCH(QString, line);
    QCOMPARE(PressLine(unit, settings), line);
}

// The tick tests of each window, in its order; none moves the focus ("-").
void TestOpenings::tickTests_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("line");
    struct Row {
        const char* unit;
        const char* ticks;
        const char* sashes;
        const QString& line;
    };
    const Row rows[] = {
        {"oknarazdvizh", "CheckBox1 CheckBox2", "1", kOnlyOne},
        {"oknarazdvizh", "CheckBox1 CheckBox3", "2", kOnlyOne},
        {"oknarazdvizh", "CheckBox2 CheckBox3 CheckBox4", "1", kOnlyOne},
        {"oknarazdvizh", "CheckBox1 CheckBox2 CheckBox3", "2", kOnlyOne},
        {"oknarazdvizh", "", "1", kPutTick},
        {"oknarazdvizh", "CheckBox4", "2", kPutTick},
        // The telling cases of the paired-sash window.
        {"oknasparen", "CheckBox1 CheckBox5 CheckBox2", "1", kTripleNeedsTwo},
        {"oknasparen", "CheckBox1 CheckBox5 CheckBox2", "2", kOnlyOne},
        {"oknasparen", "CheckBox1 CheckBox5 CheckBox6", "2", kOnlyOne},
        {"oknasparen", "CheckBox5 CheckBox6", "1", kOnlyOne},
        {"oknasparen", "CheckBox5 CheckBox6", "2", kOnlyOne},
        {"oknasparen", "CheckBox5", "1", kPutTick},
        {"oknasparen", "CheckBox5", "2", kPutTick},
        {"oknasparen", "CheckBox6", "1", kPutTick},
        {"oknasparen", "CheckBox6", "2", kPutTick},
        {"oknasparen", "CheckBox2 CheckBox5", "1", kWrong},
        {"oknasparen", "CheckBox2 CheckBox5", "2", kWrong},
        {"oknasparen", "CheckBox3 CheckBox5", "1", kWrong},
        {"oknasparen", "CheckBox3 CheckBox5", "2", kWrong},
        {"oknasparen", "CheckBox3 CheckBox6", "1", kWrong},
        {"oknasparen", "CheckBox3 CheckBox6", "2", kWrong},
        {"oknasparen", "CheckBox7 CheckBox5", "1", kWrong},
        {"oknasparen", "CheckBox7 CheckBox5", "2", kWrong},
        {"oknasparen", "CheckBox7 CheckBox6", "1", kWrong},
        {"oknasparen", "CheckBox7 CheckBox6", "2", kWrong},
        // Each test of the paired-sash window where the ones before it pass.
        {"oknasparen", "CheckBox1 CheckBox5", "1", kTripleNeedsTwo},
        {"oknasparen", "CheckBox2 CheckBox6 CheckBox4", "1", kTripleNeedsTwo},
        {"oknasparen", "CheckBox2 CheckBox6 CheckBox1 CheckBox5", "1", kTripleNeedsTwo},
        {"oknasparen", "CheckBox3 CheckBox7", "2", kOnlyOne},
        {"oknasparen", "CheckBox1 CheckBox2 CheckBox3 CheckBox7", "1", kOnlyOne},
        {"oknasparen", "CheckBox2 CheckBox5 CheckBox6", "2", kOnlyOne},
        {"oknasparen", "", "2", kPutTick},
        {"oknasparen", "CheckBox4", "1", kPutTick},
        {"oknasparen", "CheckBox1 CheckBox6", "2", kWrong},
        {"oknasparen", "CheckBox1 CheckBox6", "1", kWrong},
        {"oknapromish", "CheckBox1 CheckBox2", "1", kOnlyOne},
        {"oknapromish", "CheckBox1 CheckBox2 CheckBox4", "2", kOnlyOne},
        {"oknapromish", "", "2", kPutTick},
        {"oknapromish", "CheckBox4", "1", kPutTick},
    };
    for (const Row& r : rows)
        AddPress(r.unit, QStringList{"Edit2=10", QString("Edit3=") + r.sashes} + Ticks(r.ticks), r.line);
}

void TestOpenings::tickTests() {
    pattern();
}

// Every cell of the three factor tables, with the area 10: the shown value carries the whole
// product (at most three decimals), so a wrong factor in any cell shows.
void TestOpenings::factorCells_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("line");
    struct Row {
        const char* unit;
        const char* ticks;     // the row's boxes
        const char* cells[4];  // N = 1, N = 2, N = 1 with CheckBox4, N = 2 with CheckBox4; "" ruled out
    };
    const Row rows[] = {
        {"oknarazdvizh", "CheckBox1", {"15", "28", "4,5", "8,4"}},
        {"oknarazdvizh", "CheckBox2", {"12", "25", "12", "25"}},
        {"oknarazdvizh", "CheckBox3", {"22", "35", "13,2", "17,5"}},
        {"oknasparen", "CheckBox1", {"10", "25", "10", "7,5"}},
        {"oknasparen", "CheckBox1 CheckBox5", {"", "37,5", "", "11,25"}},
        {"oknasparen", "CheckBox2", {"10", "22", "10", "22"}},
        {"oknasparen", "CheckBox2 CheckBox6", {"", "33", "", "33"}},
        {"oknasparen", "CheckBox3", {"16", "10", "11,2", "10"}},
        {"oknasparen", "CheckBox7", {"17,5", "35", "7,87", "31,5"}},
        {"oknapromish", "CheckBox1", {"21", "32", "6,3", "9,6"}},
        {"oknapromish", "CheckBox2", {"17", "26", "3,4", "5,2"}},
    };
    for (const Row& r : rows)
        for (int i = 0; i < 4; ++i) {
            if (!*r.cells[i]) continue;
            QStringList s = QStringList{"Edit2=10", i % 2 == 0 ? "Edit3=1" : "Edit3=2"} + Ticks(r.ticks);
            if (i >= 2) s << "CheckBox4=1";
            AddPress(r.unit, s, Result(r.cells[i]));
        }
}

void TestOpenings::factorCells() {
    pattern();
}

// Every combination of ticks with either sash count ends in a result or in a tick message:
// the tick tests leave no combination without its cell of the factor table.
void TestOpenings::everyTickCombinationGivesOneOutcome_data() {
    QTest::addColumn<QString>("unit");
    for (const char* unit : kUnits) QTest::newRow(unit) << unit;
}

void TestOpenings::everyTickCombinationGivesOneOutcome() {
    QFETCH(QString, unit);
    const QStringList boxes = Boxes(*paintcalc::FindCalculator(unit.toStdString()));
    const QStringList tickMessages{kOnlyOne, kPutTick, kWrong, kTripleNeedsTwo};
    int results = 0;
    for (int mask = 0; mask < (1 << boxes.size()); ++mask)
        for (const char* sashes : {"1", "2"}) {
            QStringList s{"Edit2=10", QString("Edit3=") + sashes};
            for (int b = 0; b < boxes.size(); ++b) s << boxes[b] + (mask & (1 << b) ? "=1" : "=0");
            const QString line = PressLine(unit, s);
            const bool result =
                line.startsWith("RESULT Edit4=") && line.size() > 13 && line.indexOf(' ', 7) < 0;
            QVERIFY2(result || tickMessages.contains(line), qPrintable(s.join(' ') + " -> " + line));
            if (result) ++results;
        }
    // Both sash counts, with and without CheckBox4, for each row alone; and two sashes with
    // triple glazing beside rows 1 and 2 of the paired-sash window.
    const int expected = unit == "oknasparen" ? 4 * 4 + 2 * 2 : (boxes.size() - 1) * 4;
    QCOMPARE(results, expected);
}

// The window descriptions: caption, client size, picture box, heading type, tab and Reset order.
void TestOpenings::windows_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("height");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("headingPixels");
    QTest::addColumn<QStringList>("reset");
    QTest::newRow("oknarazdvizh") << "oknarazdvizh" << 20
                                  << "Калькулятор окраски оконных проемов с раздельными переплетами" << 635
                                  << QSize(41, 113) << 13
                                  << QStringList{"Edit3",     "Edit2",     "Edit4",    "CheckBox1",
                                                 "CheckBox2", "CheckBox3", "CheckBox4"};
    QTest::newRow("oknasparen") << "oknasparen" << 21
                                << "Калькулятор окраски оконных проемов со спаренными переплетами" << 617
                                << QSize(73, 153) << 11
                                << QStringList{"Edit3",     "Edit2",     "Edit4",     "CheckBox1",
                                               "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5",
                                               "CheckBox6", "CheckBox7"};
    QTest::newRow("oknapromish") << "oknapromish" << 22
                                 << "Калькулятор окраски оконных проемов промышленных зданий" << 599
                                 << QSize(73, 153) << 11
                                 << QStringList{"Edit3",     "Edit2",     "Edit4",
                                                "CheckBox1", "CheckBox2", "CheckBox4"};
}

void TestOpenings::windows() {
    QFETCH(QString, unit);
    QFETCH(int, form);
    QFETCH(QString, caption);
    QFETCH(int, height);
    QFETCH(QSize, picture);
    QFETCH(int, headingPixels);
    QFETCH(QStringList, reset);
    auto w = Window(qPrintable(unit));
    QCOMPARE(w->objectName(), QString("Form%1").arg(form));
    QCOMPARE(w->windowTitle(), caption);
    QWidget* client = w->centralWidget();
    QCOMPARE(client->size(), QSize(492, height));
    auto* image = client->findChild<paintcalc::PictureBox*>("Image1");
    QVERIFY(image);
    QCOMPARE(image->size(), picture);
    QCOMPARE(QString::fromStdString(w->def().find("Image1")->picture), unit);
    QCOMPARE(client->findChild<QLabel*>("Label2")->font().pixelSize(), headingPixels);
    QCOMPARE(client->findChild<QLabel*>("Label3")->font().pixelSize(), 13);
    QVERIFY(client->findChild<QLabel*>("Label9")->font().italic());
    QVERIFY(client->findChild<QLabel*>("Label26")->font().italic());
    QStringList resetOrder;
    for (const std::string& name : w->def().resetOrder) resetOrder << QString::fromStdString(name);
    QCOMPARE(resetOrder, reset);
    QCOMPARE(w->def().errorField, std::string("Edit4"));
}

void TestOpenings::firstFocusAndTabOrder_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("order");  // from the first focus once round
    const QStringList start{"Edit2", "Button1", "Button2", "Edit4", "CheckBox1", "Edit3", "CheckBox2"};
    QTest::newRow("oknarazdvizh -> boxes 2 3 4")
        << "oknarazdvizh" << start + QStringList{"CheckBox3", "CheckBox4"};
    QTest::newRow("oknasparen -> boxes 2 3 4 5 6 7")
        << "oknasparen"
        << start + QStringList{"CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7"};
    QTest::newRow("oknapromish -> boxes 2 4") << "oknapromish" << start + QStringList{"CheckBox4"};
}

void TestOpenings::firstFocusAndTabOrder() {
    QFETCH(QString, unit);
    QFETCH(QStringList, order);
    auto w = Window(qPrintable(unit));
    ShowActive(w.get());
    QCOMPARE(TabWalk(order.size()), order + QStringList{order.first()});
}

void TestOpenings::focusOnFieldTestsOnly_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("badTicks");  // ticks that fail a tick test with the sash count "1"
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("goodTicks");  // and ticks that pass with "1"
    QTest::addColumn<QString>("result");         // the area 10 through them
    QTest::newRow("oknarazdvizh") << "oknarazdvizh" << QStringList{"CheckBox1", "CheckBox3"}
                                  << "Оставьте только одну галочку !" << QStringList{"CheckBox3", "CheckBox4"}
                                  << "13,2";
    QTest::newRow("oknasparen") << "oknasparen" << QStringList{"CheckBox1", "CheckBox5"}
                                << "При тройном остеклении количество переплетов должно быть 2!"
                                << QStringList{"CheckBox7"} << "17,5";
    QTest::newRow("oknapromish") << "oknapromish" << QStringList{"CheckBox4"} << "Поставьте галочку !"
                                 << QStringList{"CheckBox2", "CheckBox4"} << "3,4";
}

// The area and sash-count tests focus their field before the box; the tick tests leave the
// focus where it was. Every failed test empties the result field and keeps texts and ticks.
void TestOpenings::focusOnFieldTestsOnly() {
    QFETCH(QString, unit);
    QFETCH(QStringList, badTicks);
    QFETCH(QString, message);
    QFETCH(QStringList, goodTicks);
    QFETCH(QString, result);
    BoxRecorder boxes;
    auto w = Window(qPrintable(unit));
    ShowActive(w.get());
    QWidget* button2 = w->findChild<QPushButton*>("Button2");
    auto press = [&] {
        button2->setFocus();
        w->edit("Edit4")->setText("9");
        w->Button1Click();
        QCOMPARE(w->edit("Edit4")->text(), QString());
    };
    for (const QString& b : badTicks) w->box(b)->setChecked(true);
    press();
    w->edit("Edit2")->setText("10");
    press();
    w->edit("Edit3")->setText("1,0");
    press();
    w->edit("Edit3")->setText("1");
    press();
    QCOMPARE(boxes.focusAtBox, (QStringList{"Edit2", "Edit3", "Edit3", "Button2"}));
    QCOMPARE(boxes.boxes.size(), 4);
    QCOMPARE(boxes.boxes[0].kind, paintcalc::BoxKind::Plain);
    QCOMPARE(boxes.boxes[0].text, QString("Введите площадь оконных проемов !"));
    QCOMPARE(boxes.boxes[1].text, QString("Введите количество переплетов !"));
    QCOMPARE(boxes.boxes[2].text, QString("Введите количество переплетов 1 или 2!"));
    QCOMPARE(boxes.boxes[3].kind, paintcalc::BoxKind::Plain);
    QCOMPARE(boxes.boxes[3].text, message);
    QCOMPARE(QApplication::focusWidget(), button2);
    QCOMPARE(w->edit("Edit2")->text(), QString("10"));
    QCOMPARE(w->edit("Edit3")->text(), QString("1"));
    for (const QString& b : badTicks) QVERIFY(w->box(b)->isChecked());

    for (const QString& b : badTicks) w->box(b)->setChecked(false);
    for (const QString& b : goodTicks) w->box(b)->setChecked(true);
    w->Button1Click();
    QCOMPARE(w->edit("Edit4")->text(), result);
    QCOMPARE(boxes.boxes.size(), 4);
}

// A text that does not convert shows the error box and leaves the last result standing.
void TestOpenings::failedConversionKeepsResult() {
    BoxRecorder boxes;
    auto w = Window("oknarazdvizh");
    w->edit("Edit2")->setText("10");
    w->edit("Edit3")->setText("2");
    w->box("CheckBox1")->setChecked(true);
    w->Button1Click();
    QCOMPARE(w->edit("Edit4")->text(), QString("28"));
    w->edit("Edit2")->setText("1,2,3");
    w->Button1Click();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, paintcalc::BoxKind::Error);
    QCOMPARE(boxes.boxes[0].text, QString("'1,2,3' is not a valid floating point value."));
    QCOMPARE(w->edit("Edit4")->text(), QString("28"));
}

void TestOpenings::resetEmptiesAndUnticks_data() {
    QTest::addColumn<QString>("unit");
    for (const char* unit : kUnits) QTest::newRow(unit) << unit;
}

// "Сброс" empties the three fields and unticks every box of the window, and moves no focus.
void TestOpenings::resetEmptiesAndUnticks() {
    QFETCH(QString, unit);
    const QStringList boxes = Boxes(*paintcalc::FindCalculator(unit.toStdString()));
    testing_support::CheckResetEmptiesAndUnticks(unit, {"Edit2", "Edit3", "Edit4"}, boxes);
}

void TestOpenings::clickBesideABoxTicksNothing_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("beside");  // the labels and cells that name the boxes
    QTest::newRow("oknarazdvizh") << "oknarazdvizh"
                                  << QStringList{"Label11", "Label12", "Label18", "Label22", "Label1"};
    QTest::newRow("oknasparen") << "oknasparen"
                                << QStringList{"StaticText3", "StaticText5", "StaticText6",  "StaticText7",
                                               "StaticText8", "StaticText9", "StaticText11", "Label1"};
    QTest::newRow("oknapromish") << "oknapromish"
                                 << QStringList{"StaticText3", "StaticText4", "StaticText5", "StaticText6",
                                                "Label1"};
}

// The boxes have no captions: a click on the text beside one ticks nothing and takes no focus.
void TestOpenings::clickBesideABoxTicksNothing() {
    QFETCH(QString, unit);
    QFETCH(QStringList, beside);
    auto w = Window(qPrintable(unit));
    ShowActive(w.get());
    QWidget* focused = QApplication::focusWidget();
    for (const QString& name : beside) {
        auto* label = w->centralWidget()->findChild<QLabel*>(name);
        QVERIFY2(label, qPrintable(name));
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }
    for (QCheckBox* box : w->findChildren<QCheckBox*>()) {
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
        QVERIFY(box->text().isEmpty());
    }
    QCOMPARE(QApplication::focusWidget(), focused);
}

void TestOpenings::layout_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QList<int>>("columns");    // the widths of the condition table's text columns
    QTest::addColumn<QString>("pictureLevel");  // the heading line level with the picture's top
    QTest::newRow("oknarazdvizh") << "oknarazdvizh" << QList<int>{} << "Label2";
    QTest::newRow("oknasparen") << "oknasparen" << QList<int>{89, 233, 97} << "Label16";
    QTest::newRow("oknapromish") << "oknapromish" << QList<int>{105, 233} << "";
}

// Every control lies inside the client area and none overlaps another; the blocks run from top
// to bottom in their order; the condition table has its column widths.
void TestOpenings::layout() {
    QFETCH(QString, unit);
    QFETCH(QList<int>, columns);
    QFETCH(QString, pictureLevel);
    auto w = Window(qPrintable(unit));
    ShowActive(w.get());
    QWidget* client = w->centralWidget();
    const QList<QWidget*> controls = client->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* c : controls) {
        QVERIFY2(client->rect().contains(c->geometry()), qPrintable(c->objectName()));
        for (QWidget* other : controls)
            if (other != c)
                QVERIFY2(!c->geometry().intersects(other->geometry()),
                         qPrintable(c->objectName() + " overlaps " + other->objectName()));
    }
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) QCOMPARE(e->size(), QSize(121, 21));
    for (QPushButton* b : w->findChildren<QPushButton*>()) QCOMPARE(b->size(), QSize(75, 25));

    auto at = [&](const char* name) { return client->findChild<QWidget*>(name)->geometry(); };
    const char* order[] = {"Label2",    "Label3",  "Edit2",     "Label8",  "Edit3",   "Label9", "CheckBox1",
                           "CheckBox2", "Label26", "CheckBox4", "Button1", "Label13", "Edit4",  "Button2"};
    for (size_t i = 1; i < std::size(order); ++i)
        QVERIFY2(at(order[i - 1]).top() < at(order[i]).top(), order[i]);
    // The picture at the right: beside the heading, or below it.
    QVERIFY(at("Image1").left() > client->width() / 2);
    if (pictureLevel.isEmpty())
        QVERIFY(at("Image1").top() > at("Label6").bottom());
    else
        QCOMPARE(at("Image1").top(), at(qPrintable(pictureLevel)).top());
    QVERIFY(at("Label1").right() < at("CheckBox4").left());

    if (columns.isEmpty()) {
        // Rows of labels, each box at the right end of its row's last line, closed by a line of 39
        // underscores.
        for (const char* sep : {"Label15", "Label19", "Label23"})
            QCOMPARE(client->findChild<QLabel*>(sep)->text(), QString(39, QLatin1Char('_')));
        QVERIFY(at("Label11").right() < at("CheckBox1").left());
        QCOMPARE(at("CheckBox1").center().y(), at("Label11").center().y());
        QCOMPARE(at("CheckBox3").center().y(), at("Label22").center().y());
        QVERIFY(at("CheckBox3").right() <= at("Label23").right());
    } else {
        // A table of sunken, centred, word-wrapped cells in the window font.
        QCOMPARE(at("StaticText1").width(), columns[0]);
        QCOMPARE(at("StaticText3").width(), columns[1]);
        QCOMPARE(at("StaticText1").left(), at("StaticText4").left());
        QCOMPARE(at("StaticText3").left(), at("StaticText1").right() + 1);
        if (columns.size() > 2) QCOMPARE(at("StaticText6").width(), columns[2]);
        for (QLabel* cell : client->findChildren<QLabel*>(QRegularExpression("^StaticText"))) {
            QCOMPARE(cell->frameShadow(), QFrame::Sunken);
            QVERIFY(cell->wordWrap());
            QCOMPARE(cell->alignment(), Qt::AlignCenter);
            QCOMPARE(cell->font().family(), paintcalc::WindowFont().family());
        }
        QVERIFY(at("StaticText3").right() < at("CheckBox1").left());
    }
}

PAINTCALC_WIDGET_TEST_MAIN(TestOpenings)
#include "test_openings.moc"
