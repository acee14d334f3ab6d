// The thirteen single-factor calculators: each factor, the empty field, the rounding edges,
// and the failures, as the outcome lines the windows and the headless tool share.
#include <QTest>

#include "calculators/registry.h"
#include "support.h"

using testing_support::PressLine;

// Runs two table-driven Qt tests over the same thirteen units. QTest pairs each slot with the one
// named after it plus _data: the data slot fills a table once, then the test slot runs once per
// row and fetches the columns by name. One pair feeds a text into Edit2 and compares the whole
// outcome line, while the other looks the unit up in the registry and checks its window
// description. The rows share no state, so a failing row does not stop the ones after it.
class TestSingleFactor : public QObject {
    Q_OBJECT
  private slots:
    void press_data();
    void press();
    void windows_data();
    void windows();
};

void TestSingleFactor::press_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("input");  // the text of Edit2; "(empty)" for none
    QTest::addColumn<QString>("line");
    // Plain pointers to string literals keep the table below free of conversions; they become
    // QString only when the rows are added.
    struct Row {
        const char* unit;
        const char* input;
        const char* line;
    };
    // The expected texts pin how binary values round, not decimal arithmetic. An exact half goes
    // down here: 0,5 times 1,75 is 0,875 and gives 0,87, where half up or half to even would give
    // 0,88. A decimal half with no exact binary form can go either way: 2,345 times 1 gives 2,35
    // but 2,675 times 1 gives 2,67. The failures also separate two stages: 1E5000 is refused at
    // conversion, while 1E4000, already beyond the range of a double, converts and fails only
    // afterwards.
    const Row rows[] = {
        // One measurement of 10 through every factor.
        {"moika", "10", "RESULT Edit1=20"},
        {"vanna", "10", "RESULT Edit1=30"},
        {"smivbachok", "10", "RESULT Edit1=7"},
        {"chugunradiator", "10", "RESULT Edit1=2,44"},
        {"chugunradiatori", "10", "RESULT Edit1=2,08"},
        {"kessonpotolok", "10", "RESULT Edit1=17,5"},
        {"rebristperekritiya", "10", "RESULT Edit1=16"},
        {"vagonka", "10", "RESULT Edit1=12"},
        {"brevno", "10", "RESULT Edit1=10,5"},
        {"prostreshetki", "10", "RESULT Edit1=5"},
        {"sredniereshetki", "10", "RESULT Edit1=10"},
        {"slozhniereshetki", "10", "RESULT Edit1=25"},
        {"volnistlisti", "10", "RESULT Edit1=12"},
        // Rounding edges where the product lands on or near a half hundredth.
        {"moika", "1,3375", "RESULT Edit1=2,67"},
        {"moika", "0,0625", "RESULT Edit1=0,12"},
        {"moika", "0,0025", "RESULT Edit1=0,01"},
        {"vanna", "0,375", "RESULT Edit1=1,12"},
        {"vanna", "1,5", "RESULT Edit1=4,5"},
        {"smivbachok", "3", "RESULT Edit1=2,1"},
        {"chugunradiator", "12", "RESULT Edit1=2,93"},
        {"chugunradiatori", "12", "RESULT Edit1=2,5"},
        {"kessonpotolok", "0,5", "RESULT Edit1=0,87"},
        {"brevno", "12,5", "RESULT Edit1=13,12"},
        {"prostreshetki", "0,25", "RESULT Edit1=0,12"},
        {"slozhniereshetki", "0,05", "RESULT Edit1=0,12"},
        {"sredniereshetki", "2,345", "RESULT Edit1=2,35"},
        {"sredniereshetki", "2,675", "RESULT Edit1=2,67"},
        {"volnistlisti", "0,3", "RESULT Edit1=0,36"},
        {"rebristperekritiya", "1,3", "RESULT Edit1=2,08"},
        // Counts are not tested: fractions and zero compute like any number.
        {"smivbachok", "0", "RESULT Edit1=0"},
        {"chugunradiator", "0,5", "RESULT Edit1=0,12"},
        // Empty is no error, "," alone is zero, the field's other forms.
        {"vagonka", "(empty)", "RESULT Edit1=0"},
        {"vagonka", ",", "RESULT Edit1=0"},
        {"moika", "  1,5 ", "RESULT Edit1=3"},
        {"moika", "-1,234", "RESULT Edit1=-2,47"},
        {"moika", "5E14", "RESULT Edit1=1E15"},
        // Failures: the conversion box names the text; too large for rounding.
        {"brevno", "1,2,3", "CONVERT_ERROR '1,2,3' is not a valid floating point value."},
        {"brevno", " ", "CONVERT_ERROR ' ' is not a valid floating point value."},
        {"brevno", "1E5000", "CONVERT_ERROR '1E5000' is not a valid floating point value."},
        {"moika", "5E16", "FP_ERROR Invalid floating point operation."},
        {"kessonpotolok", "1E4000", "FP_ERROR Invalid floating point operation."},
    };
    // The values must be streamed in the order the columns were added. The row name carries unit,
    // input and expected line, so a failure can be traced to its entry without counting rows.
    for (const Row& r : rows)
        QTest::addRow("%s %s -> %s", r.unit, r.input, r.line)
            << r.unit << QString::fromUtf8(r.input) << r.line;
}

void TestSingleFactor::press() {
    QFETCH(QString, unit);
    QFETCH(QString, input);
    QFETCH(QString, line);
    // "(empty)" passes no setting at all, rather than an "Edit2=" with nothing after it. Any other
    // text goes in unchanged, so the spaces in "  1,5 " and " " reach the code under test.
    const QStringList settings = input == "(empty)" ? QStringList{} : QStringList{"Edit2=" + input};
    QCOMPARE(PressLine(unit, settings), line);
}

// The window descriptions: caption, client height, picture box, tab and Reset order.
void TestSingleFactor::windows_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("height");
    QTest::addColumn<QSize>("picture");
    QTest::newRow("moika") << "moika" << 5 << "Калькулятор окраски моек и раковин" << 523 << QSize(169, 201);
    // The space at the end of this caption is part of the expected text, as captions are compared
    // exactly.
    QTest::newRow("vanna") << "vanna" << 6 << "Калькулятор окраски ванн " << 488 << QSize(160, 105);
    QTest::newRow("smivbachok") << "smivbachok" << 7 << "Калькулятор окраски смывного бачка" << 528
                                << QSize(147, 225);
    QTest::newRow("chugunradiator") << "chugunradiator" << 8
                                    << "Калькулятор окраски чугунных радиаторов МС-140 500" << 524
                                    << QSize(225, 225);
    QTest::newRow("chugunradiatori") << "chugunradiatori" << 9
                                     << "Калькулятор окраски чугунных радиаторов МС-140 300" << 525
                                     << QSize(252, 233);
    QTest::newRow("kessonpotolok") << "kessonpotolok" << 11 << "Калькулятор окраски кесонных потолков" << 433
                                   << QSize(449, 97);
    QTest::newRow("rebristperekritiya")
        << "rebristperekritiya" << 12 << "Калькулятор окраски потолков ребристых перекрытий" << 461
        << QSize(157, 97);
    QTest::newRow("vagonka") << "vagonka" << 13 << "Калькулятор окраски вагонки" << 469 << QSize(157, 97);
    QTest::newRow("brevno") << "brevno" << 14 << "Калькулятор окраски бревенчатых стен" << 491
                            << QSize(156, 97);
    QTest::newRow("prostreshetki") << "prostreshetki" << 16 << "Калькулятор окраски стальных решеток" << 504
                                   << QSize(161, 161);
    // This caption is the same for three units, so only the unit and the form number tell these
    // windows apart.
    QTest::newRow("sredniereshetki") << "sredniereshetki" << 17 << "Калькулятор окраски стальных решеток"
                                     << 500 << QSize(148, 161);
    QTest::newRow("slozhniereshetki")
        << "slozhniereshetki" << 18 << "Калькулятор окраски стальных решеток" << 438 << QSize(148, 73);
    QTest::newRow("volnistlisti") << "volnistlisti" << 19 << "Калькулятор окраски волнистых поверхностей"
                                  << 483 << QSize(161, 161);
}

void TestSingleFactor::windows() {
    QFETCH(QString, unit);
    QFETCH(int, form);
    QFETCH(QString, caption);
    QFETCH(int, height);
    QFETCH(QSize, picture);
    const paintcalc::CalculatorDef* def = paintcalc::FindCalculator(unit.toStdString());
    // A failed QVERIFY returns from the slot, which keeps the lines below from dereferencing a
    // null pointer for an unknown unit.
    QVERIFY(def);
    QCOMPARE(def->formNumber(), form);
    QCOMPARE(QString::fromStdString(def->caption), caption);
    // All thirteen windows share this width, so it is a constant here and not a column like the
    // height.
    QCOMPARE(def->width, 492);
    QCOMPARE(def->height, height);
    const paintcalc::Control* image = def->find("Image1");
    QVERIFY(image);
    QCOMPARE(QSize(image->w, image->h), picture);
    // The right edge may touch the window's edge: the widest picture, 449, leaves x between 0 and
    // 43.
    QVERIFY(image->x >= 0 && image->x + image->w <= def->width);
    // Comparing whole vectors checks length as well as order, so an added control fails too. The
    // outer parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(def->tabOrder, (std::vector<std::string>{"Edit1", "Edit2", "Button1", "Button2"}));
    QCOMPARE(def->resetOrder, (std::vector<std::string>{"Edit1", "Edit2"}));
    // Every control lies inside the client area.
    for (const paintcalc::Control& c : def->controls) {
        QVERIFY2(c.y >= 0 && c.y + c.h <= def->height, c.name.c_str());
        // A control whose width is not positive skips the horizontal check, but its vertical
        // bounds were still checked above.
        if (c.w > 0) QVERIFY2(c.x >= 0 && c.x + c.w <= def->width, c.name.c_str());
    }
}

// The main made here creates no application object, so tests added to this class cannot rely on
// widgets or an event loop.
QTEST_APPLESS_MAIN(TestSingleFactor)
#include "test_singlefactor.moc"
