// What only the windows do: the key filter on real fields, focus, the boxes, Reset, "Выход",
// the launcher and the main window.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

#include "app/forms.h"
#include "app/prob02.h"
#include "support.h"
#include "widgets/calculatorform.h"

using paintcalc::BoxKind;
using paintcalc::CalculatorForm;
using testing_support::BoxRecorder;
using testing_support::ShowActive;

namespace {

// A window with one input test, for the path of ShowInputError: empty Edit2 fails with the
// focus on Edit2; a ticked CheckBox1 fails without moving the focus.
paintcalc::CalculatorDef& CheckedWindow() {
    // Built once, on the first call, and then shared by the tests that construct their own
    // CalculatorForm from it. Being static, the definition outlives those forms, and the returned
    // reference stays valid until the program ends.
    static paintcalc::CalculatorDef def = [] {
        paintcalc::CalculatorDef d;
        // Outside the places of the launcher's calculators, whose windows are Form2 to Form27, so
        // the object name cannot clash with one of them.
        d.place = 97;  // the window Form99
        d.unit = "checked";
        d.caption = "checked";
        d.height = 200;
        paintcalc::Sheet s(d);
        s.edit("Edit2", 10, 10, "input");
        s.edit("Edit3", 10, 40, "second");
        s.check("CheckBox1", 10, 70, "tick");
        s.button("Button1", "Расчитать", 10, 100);
        s.button("Button2", "Сброс", 100, 100);
        s.edit("Edit4", 10, 140, "result");
        // Edit3 comes first on purpose: the window opens with the focus there, so a move to Edit2
        // by a failed input test can be seen.
        d.tabOrder = {"Edit3", "Edit2", "CheckBox1", "Button1", "Button2", "Edit4"};
        d.resetOrder = {"Edit2", "Edit3", "Edit4", "CheckBox1"};
        d.resultFields = {"Edit4"};
        // The field emptied once the box of a failed input test has closed. The tests put a "5" in
        // it beforehand to see that happen.
        d.errorField = "Edit4";
        // The tests run in this order and the first failure ends the press. The tick is therefore
        // looked at only when Edit2 holds some text, and the conversion is reached only with Edit2
        // filled and CheckBox1 clear, as with ",," in realBoxesLookRight.
        d.rule = [](paintcalc::Press& p) {
            if (p.empty("Edit2")) return p.fail("Edit2", "Введите !");
            if (p.ticked("CheckBox1")) return p.fail("", "Поставьте галочку !");
            paintcalc::Term v;
            if (p.number("Edit2", v)) p.show("Edit4", v, 2);
        };
        return d;
    }();
    return def;
}

// Types each character as a key press carrying that text (also characters no keyboard key maps).
void Type(QWidget* target, const QString& text) {
    // Goes through the string one UTF-16 unit at a time, which is one press per character for the
    // strings used here. Events are sent straight to the target and handled before sendEvent
    // returns, so the text can be checked at once and the stack-allocated events are not used
    // afterwards.
    for (const QChar ch : text) {
        // With Key_unknown and no modifier, the text is the only thing the field can judge by. A
        // control character such as \x16 thus arrives as typed text, not as the shortcut Ctrl+V,
        // which keyFilterBlocksShortcutPaste covers.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &release);
    }
}

}  // namespace

// Tests work on two kinds of window: the application's own, reached through Form1 and form(n) and
// set up anew around each test, and local forms built from CheckedWindow(), which vanish with the
// test function.
class TestWindows : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    // Qt Test pairs this with keyFilterTyping by the _data suffix and runs that test once per row.
    // The same holds for launcherButtons_data.
    void keyFilterTyping_data();
    void keyFilterTyping();
    void keyFilterEditingKeys();
    void keyFilterBlocksShortcutPaste();
    void contextPasteReachesTheConversion();

    void firstFocusAndTabOrder();
    void resultAndKeptTextOnErrors();
    void inputErrorFocusBoxThenEmpty();
    void realBoxesLookRight();
    void resetEmptiesWithoutMovingFocus();
    void exitHidesAndKeepsTexts();
    void windowStyle();

    void launcherShowsOneAndPlacesIt();
    void launcherKeepsTextsAcrossReopen();
    void mainWindow();
    void launcherButtons_data();
    void launcherButtons();

  private:
    // Takes the window number, 2 to 27, not the button number: button k opens form(k + 1). The
    // launcher itself is number 1 and is reached through Form1.
    CalculatorForm* form(int n) { return CalculatorWindow(n); }
};

void TestWindows::init() {
    // Qt Test calls this before each test function and again before each data row, so texts,
    // positions and visibility left by one run do not reach the next.
    CreateWindows();
}

void TestWindows::cleanup() {
    // Tests fetch their windows again through form() or Form1; a pointer kept from an earlier test
    // must not be used after this.
    DestroyWindows();
}

void TestWindows::keyFilterTyping_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    // A point is not dropped but turned into the decimal comma.
    QTest::newRow("2.5 -> 2,5") << "2.5"
                                << "2,5";
    // The filter looks at single characters, not at the number as a whole, so a second comma gets
    // in. The conversion refuses such text later, as resultAndKeptTextOnErrors shows with the same
    // string.
    QTest::newRow("1,2,3 -> 1,2,3") << "1,2,3"
                                    << "1,2,3";
    // Signs and the exponent letter are barred too, so text such as 1E17 can get into a field only
    // by a way other than typing.
    QTest::newRow("letters, space, signs -> nothing") << "a b-+E="
                                                      << "";
    QTest::newRow("12a3 -> 123") << "12a3"
                                 << "123";
    // The first two letters sit on the comma and point keys of the usual Russian layout, yet give
    // no separator. The other two are an Arabic-Indic three and a full-width one: Unicode counts
    // them as digits, but the filter takes only 0 to 9.
    QTest::newRow("cyrillic, other digits -> nothing") << "юб\u0663\uFF11"
                                                       << "";
    // These are the characters that Ctrl+A, C, V, X and Z, Return and Escape produce as text.
    QTest::newRow("control characters -> nothing") << "\x01\x03\x16\x18\x1a\r\x1b"
                                                   << "";
}

void TestWindows::keyFilterTyping() {
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    CalculatorForm* w = form(5);
    ShowActive(w);
    QLineEdit* e = w->edit("Edit2");
    e->setFocus();
    Type(e, keys);
    QCOMPARE(e->text(), shown);
}

void TestWindows::keyFilterEditingKeys() {
    CalculatorForm* w = form(5);
    ShowActive(w);
    QLineEdit* e = w->edit("Edit2");
    e->setFocus();
    QTest::keyClicks(e, "1234");
    // The text runs 1234, then 123 after Backspace, then 23 after Home and Delete: the filter must
    // let editing keys through although they carry no digit.
    QTest::keyClick(e, Qt::Key_Backspace);
    QCOMPARE(e->text(), QString("123"));
    QTest::keyClick(e, Qt::Key_Home);
    QTest::keyClick(e, Qt::Key_Delete);
    QCOMPARE(e->text(), QString("23"));
    QTest::keyClick(e, Qt::Key_End);
    QTest::keyClick(e, Qt::Key_Left);
    // The cursor stands between 2 and 3 here, so the converted comma has to go in at the cursor
    // and not at the end.
    QTest::keyClick(e, Qt::Key_Period);
    QCOMPARE(e->text(), QString("2,3"));
    // Return must not press a button and Escape must not close the window; the text and the
    // visibility are checked after both.
    QTest::keyClick(e, Qt::Key_Return);
    QTest::keyClick(e, Qt::Key_Escape);
    QCOMPARE(e->text(), QString("2,3"));
    QVERIFY(w->isVisible());
    // Tab still moves on: Edit2 -> Button1.
    QTest::keyClick(e, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("Button1"));
}

void TestWindows::keyFilterBlocksShortcutPaste() {
    CalculatorForm* w = form(6);
    ShowActive(w);
    QLineEdit* e = w->edit("Edit2");
    e->setFocus();
    // Something recognisable has to be on the clipboard: if either paste shortcut worked, the
    // field would hold more than the typed 12.
    QApplication::clipboard()->setText("99");
    QTest::keyClicks(e, "12");
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(e->text(), QString("12"));
    e->selectAll();
    QTest::keyClick(e, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e->text(), QString("12"));
}

// Text pasted through the context menu passes no filter; the conversion deals with it.
void TestWindows::contextPasteReachesTheConversion() {
    BoxRecorder boxes;
    CalculatorForm* w = form(5);
    QApplication::clipboard()->setText("abc");
    // Calls the field's paste slot directly, as the context menu does, so no key event occurs and
    // the letters arrive unfiltered.
    w->edit("Edit2")->paste();
    QCOMPARE(w->edit("Edit2")->text(), QString("abc"));
    // Stands for an earlier result. A failed conversion must leave it alone, unlike a failed input
    // test, which empties the error field.
    w->edit("Edit1")->setText("7");
    w->Button1Click();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, BoxKind::Error);
    QCOMPARE(boxes.boxes[0].text, QString("'abc' is not a valid floating point value."));
    QCOMPARE(w->edit("Edit1")->text(), QString("7"));
}

void TestWindows::firstFocusAndTabOrder() {
    CalculatorForm* w = form(13);
    ShowActive(w);
    QCOMPARE(QApplication::focusWidget(), w->edit("Edit1"));
    QStringList seen;
    // Four steps for four controls: the last Tab must come back to Edit1, which shows the ring is
    // closed and holds nothing else.
    for (int i = 0; i < 4; ++i) {
        // The focused widget is asked for afresh on each pass, since the key has to go to
        // whichever control the previous Tab reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, (QStringList{"Edit2", "Button1", "Button2", "Edit1"}));
}

void TestWindows::resultAndKeptTextOnErrors() {
    BoxRecorder boxes;
    CalculatorForm* w = form(14);
    w->edit("Edit2")->setText("12,5");
    w->edit("Edit1")->setText("999");  // typed by hand, never read
    QTest::mouseClick(w->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    // The 999 is overwritten, so Edit1 serves purely as output here. This 13,12 is also the old
    // result that the two failing presses below must keep.
    QCOMPARE(w->edit("Edit1")->text(), QString("13,12"));
    QVERIFY(boxes.boxes.isEmpty());

    w->edit("Edit2")->setText("1,2,3");
    w->Button1Click();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, BoxKind::Error);
    QCOMPARE(boxes.boxes[0].title, QString("Velmori Калькулятор окраски"));
    QCOMPARE(boxes.boxes[0].text, QString("'1,2,3' is not a valid floating point value."));
    QCOMPARE(w->edit("Edit1")->text(), QString("13,12"));
    QCOMPARE(w->edit("Edit2")->text(), QString("1,2,3"));

    // This text does convert, so the message differs from the one for 1,2,3: the failure comes
    // after the conversion. It is set directly because the key filter would drop the E.
    w->edit("Edit2")->setText("1E17");
    w->Button1Click();
    QCOMPARE(boxes.boxes.size(), 2);
    QCOMPARE(boxes.boxes[1].kind, BoxKind::Error);
    QCOMPARE(boxes.boxes[1].text, QString("Invalid floating point operation."));
    QCOMPARE(w->edit("Edit1")->text(), QString("13,12"));

    // An empty field counts as zero in this calculator and is no error: the result becomes 0 and
    // the number of recorded boxes stays at two.
    w->edit("Edit2")->clear();
    w->Button1Click();
    QCOMPARE(w->edit("Edit1")->text(), QString("0"));
    QCOMPARE(boxes.boxes.size(), 2);
}

void TestWindows::inputErrorFocusBoxThenEmpty() {
    BoxRecorder boxes;
    // A form of its own, apart from the application's windows, because its definition has the
    // input tests this case needs.
    CalculatorForm w(CheckedWindow());
    ShowActive(&w);
    QCOMPARE(QApplication::focusWidget(), w.edit("Edit3"));
    // An old result, put there so that its removal after the box can be seen.
    w.edit("Edit4")->setText("5");
    w.Button1Click();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, BoxKind::Plain);
    QCOMPARE(boxes.boxes[0].text, QString("Введите !"));
    QCOMPARE(boxes.focusAtBox[0], QString("Edit2"));  // the focus moved before the box
    QCOMPARE(w.edit("Edit4")->text(), QString());     // and the result was emptied after it

    // A tick test keeps the focus where it is.
    w.edit("Edit2")->setText("2");
    // Edit2 was filled first, as otherwise the rule would stop at its empty test and never reach
    // the tick.
    w.box("CheckBox1")->setChecked(true);
    w.edit("Edit3")->setFocus();
    w.edit("Edit4")->setText("5");
    w.Button1Click();
    QCOMPARE(boxes.focusAtBox[1], QString("Edit3"));
    QCOMPARE(QApplication::focusWidget(), w.edit("Edit3"));
    QCOMPARE(w.edit("Edit4")->text(), QString());
    QCOMPARE(w.edit("Edit2")->text(), QString("2"));
    QVERIFY(w.box("CheckBox1")->isChecked());
}

// Through the real modal boxes, with a closer armed before the press.
void TestWindows::realBoxesLookRight() {
    CalculatorForm w(CheckedWindow());
    ShowActive(&w);
    struct Seen {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
    };
    // Must be called before the press: a modal box runs its own event loop inside Button1Click,
    // which returns only once the box is closed. The zero timer fires in that loop, notes what the
    // box shows and clicks OK. The Seen object is written through a pointer, so it has to live
    // until then.
    auto closeNext = [](Seen* seen) {
        QTimer::singleShot(0, [seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A failure here leaves only this callback, not the test function. The Seen object
            // then keeps its blank title and text, and the comparisons after the press fail too.
            QVERIFY(box);
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->icon = box->icon();
            for (QAbstractButton* b : box->buttons()) seen->buttons << b->text();
            box->button(QMessageBox::Ok)->click();
        });
    };
    Seen input;
    closeNext(&input);
    w.Button1Click();
    QCOMPARE(input.title, QString("Velmori Калькулятор окраски"));
    QCOMPARE(input.text, QString("Введите !"));
    QCOMPARE(input.icon, QMessageBox::NoIcon);
    QCOMPARE(input.buttons, QStringList{"OK"});

    Seen convert;
    closeNext(&convert);
    // Two commas are text, so the empty test passes and, with CheckBox1 clear, the press gets as
    // far as the conversion. That gives the critical box instead of the plain one.
    w.edit("Edit2")->setText(",,");
    w.Button1Click();
    QCOMPARE(convert.title, QString("Velmori Калькулятор окраски"));
    QCOMPARE(convert.text, QString("',,' is not a valid floating point value."));
    QCOMPARE(convert.icon, QMessageBox::Critical);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestWindows::resetEmptiesWithoutMovingFocus() {
    CalculatorForm w(CheckedWindow());
    ShowActive(&w);
    w.edit("Edit2")->setText("1");
    w.edit("Edit3")->setText("2");
    w.edit("Edit4")->setText("3");
    w.box("CheckBox1")->setChecked(true);
    w.edit("Edit2")->setFocus();
    // The handler is called directly rather than by a mouse click, so that the focus could move
    // only through what Reset itself does.
    w.Button2Click();
    QVERIFY(w.edit("Edit2")->text().isEmpty() && w.edit("Edit3")->text().isEmpty());
    QVERIFY(w.edit("Edit4")->text().isEmpty());
    QVERIFY(!w.box("CheckBox1")->isChecked());
    QCOMPARE(QApplication::focusWidget(), w.edit("Edit2"));

    CalculatorForm* single = form(9);
    single->edit("Edit1")->setText("1");
    single->edit("Edit2")->setText("2");
    single->Button2Click();
    QVERIFY(single->edit("Edit1")->text().isEmpty() && single->edit("Edit2")->text().isEmpty());
    // After Reset both fields are empty, and a press then gives 0, the same treatment of empty
    // input as in form 14.
    single->Button1Click();
    QCOMPARE(single->edit("Edit1")->text(), QString("0"));
}

void TestWindows::exitHidesAndKeepsTexts() {
    CalculatorForm* w = form(16);
    w->show();
    w->edit("Edit2")->setText("4,5");
    auto* exit = w->findChild<QAction*>("N2");
    QVERIFY(exit);
    QCOMPARE(exit->text(), QString("Выход"));
    exit->trigger();
    QVERIFY(!w->isVisible());
    // "Выход" in a calculator closes just that window; the launcher still exists and the same form
    // can be shown again.
    QVERIFY(Form1 != nullptr);
    w->show();
    QCOMPARE(w->edit("Edit2")->text(), QString("4,5"));
}

void TestWindows::windowStyle() {
    CalculatorForm* w = form(5);
    QCOMPARE(w->windowTitle(), QString("Калькулятор окраски моек и раковин"));
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    // Equal minimum and maximum sizes fix the window's size, which goes with the missing maximize
    // button.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QCOMPARE(w->centralWidget()->size(), QSize(492, 523));
    QCOMPARE(w->centralWidget()->palette().color(QPalette::Window), QColor(192, 192, 192));
    QCOMPARE(w->menuBar()->actions().size(), 1);
    QCOMPARE(w->menuBar()->actions().at(0)->text(), QString("&Файл"));
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) QCOMPARE(e->size(), QSize(121, 21));
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
        QCOMPARE(b->size(), QSize(75, 25));
        // A default or auto-default button could react to Return. Ruling out both goes with
        // keyFilterEditingKeys, where Return in a field changes nothing.
        QVERIFY(!b->isDefault() && !b->autoDefault());
    }
    QCOMPARE(w->findChild<QPushButton*>("Button1")->text(), QString("Расчитать"));
    QCOMPARE(w->findChild<QPushButton*>("Button2")->text(), QString("Сброс"));
    // The size is set in pixels, so it does not depend on the screen's resolution; pixelSize()
    // would give -1 for a font set in points.
    QCOMPARE(w->findChild<QLabel*>("Label2")->font().pixelSize(), 13);
    // family() gives the name that was asked for, so this holds even where the font is not
    // installed.
    QCOMPARE(w->findChild<QLabel*>("Label2")->font().family(), QString("Times New Roman"));
}

void TestWindows::launcherShowsOneAndPlacesIt() {
    ShowActive(Form1);
    Form1->move(40, 30);
    auto* b4 = Form1->findChild<QPushButton*>("Button4");
    QTest::mouseClick(b4, Qt::LeftButton);
    for (int n = 2; n <= 27; ++n) QCOMPARE(form(n)->isVisible(), n == 5);
    // The test's screen, 800 pixels wide, has no room for a calculator (492 pixels and its frame)
    // beside the launcher (404): the calculator keeps whole against the screen's right edge, tops
    // level.
    QCOMPARE(Form1->screen()->availableGeometry().width(), 800);
    // With the launcher at x = 40 and at least 404 wide, no more than 356 pixels remain beside it,
    // too few for 492. The frame's width is read after the window is shown; with no frame at all,
    // the left edge would be 800 - 492 = 308.
    const int right = 800 - form(5)->frameGeometry().width();
    QCOMPARE(form(5)->frameGeometry().topLeft(), QPoint(right, 30));

    // Another button closes the open calculator; the main window moved, the new one follows it.
    Form1->move(100, 60);
    Form1->ButtonClick(20);
    for (int n = 2; n <= 27; ++n) QCOMPARE(form(n)->isVisible(), n == 21);
    // The x value is reused from form 5, so this also relies on both calculators being equally
    // wide. Only the top follows the launcher, from 30 to 60.
    QCOMPARE(form(21)->frameGeometry().topLeft(), QPoint(right, 60));

    // The same button again: still open, moved back beside the main window.
    form(21)->move(500, 400);
    Form1->ButtonClick(20);
    QVERIFY(form(21)->isVisible());
    QCOMPARE(form(21)->frameGeometry().topLeft(), QPoint(right, 60));
}

void TestWindows::launcherKeepsTextsAcrossReopen() {
    Form1->show();
    Form1->ButtonClick(5);
    form(6)->edit("Edit2")->setText("3,5");
    // Set by hand, with no calculation, so finding the same text later shows that reopening
    // neither clears the result nor works it out again.
    form(6)->edit("Edit1")->setText("10,5");
    // Opening form 5 is what hides form 6; the next ButtonClick(5) brings the same window back.
    Form1->ButtonClick(4);
    QVERIFY(!form(6)->isVisible());
    Form1->ButtonClick(5);
    QCOMPARE(form(6)->edit("Edit2")->text(), QString("3,5"));
    QCOMPARE(form(6)->edit("Edit1")->text(), QString("10,5"));
}

void TestWindows::mainWindow() {
    BoxRecorder boxes;
    QCOMPARE(Form1->windowTitle(), QString("Velmori Калькулятор окраски"));
    QCOMPARE(Form1->centralWidget()->width(), 404);
    // The two heights are checked as a sum, and the next check fixes the status bar at 25, which
    // leaves 672 for the central widget.
    QCOMPARE(Form1->centralWidget()->height() + Form1->statusBar()->height(), 697);
    QCOMPARE(Form1->statusBar()->height(), 25);
    QCOMPARE(Form1->findChild<QLabel*>("Label1")->text(), QString("Калькуляторы площади окраски"));
    QVERIFY(Form1->findChild<QLabel*>("Label1")->font().bold());
    for (int k = 1; k <= 26; ++k) {
        auto* b = Form1->findChild<QPushButton*>(QString("Button%1").arg(k));
        QVERIFY(b);
        // The step of 24 is one less than the height of 25, so neighbours overlap by one pixel.
        // Button1 starts at 32, Button2 at 56 and Button26 at 632, ending at 657, within the
        // central widget's height.
        QCOMPARE(b->geometry(), QRect(17, 32 + 24 * (k - 1), 369, 25));
    }
    QCOMPARE(Form1->findChild<QPushButton*>("Button1")->text(),
             QString("Площадь окраски труб без фасонных частей..."));
    QCOMPARE(Form1->findChild<QPushButton*>("Button26")->text(),
             QString("Площадь окраски обрамлений дверных проемов (арка)"));
    Form1->findChild<QAction*>("N4")->trigger();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, BoxKind::Plain);
    QCOMPARE(boxes.boxes[0].title, QString("Velmori Калькулятор окраски"));
    // Every calculator exists from start-up, hidden, named after its class.
    for (int n = 2; n <= 27; ++n) {
        QVERIFY(form(n));
        QCOMPARE(form(n)->objectName(), QString("Form%1").arg(n));
        QVERIFY(!form(n)->isVisible());
    }
}

// Every launcher button, in order, with its text and the calculator it opens: the window named
// after its place, captioned as its unit.
void TestWindows::launcherButtons_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unit");
    // The position in this table is the button number, counted from 1 in the loop below. Moving a
    // row therefore changes which button is expected to have that text and open that unit.
    const char* const rows[][2] = {
        {"Площадь окраски труб без фасонных частей...", "kalkulyat61"},
        {"Площадь окраски стальных труб с выступами, креплениями...", "trubisfason"},
        {"Площадь окраски чугунных труб, включая выступы, крепления...", "chuguntrubi"},
        {"Площадь окраски моек и раковин", "moika"},
        {"Площадь окраски ванн", "vanna"},
        {"Площадь окраски смывного бачка", "smivbachok"},
        {"Площадь окраски чугунного радиатора МС-140 500", "chugunradiator"},
        {"Площадь окраски чугунного радиатора МС-140 300", "chugunradiatori"},
        {"Площадь окраски лепных потолков", "leppotolok"},
        {"Площадь окраски кесонных потолков", "kessonpotolok"},
        {"Площадь окраски ребристых перекрытий", "rebristperekritiya"},
        {"Площадь окраски вагонки (евровагонки)", "vagonka"},
        {"Площадь окраски бревенчатых стен", "brevno"},
        {"Площадь окраски лепных изделий", "lepizdeliya"},
        {"Площадь окраски стальных решеток с заполнением до 20%", "prostreshetki"},
        {"Площадь окраски стальных решеток с заполнением до 30%", "sredniereshetki"},
        {"Площадь окраски стальных решеток с заполнением более 30%", "slozhniereshetki"},
        {"Площадь окраски волнистых поверхностей асболистов и стали", "volnistlisti"},
        {"Площадь окраски оконных проемов с раздельными переплетами", "oknarazdvizh"},
        {"Площадь окраски оконных проемов со спаренными переплетами", "oknasparen"},
        {"Площадь окраски оконных проемов промышленных зданий", "oknapromish"},
        {"Площадь окраски балконных дверей", "dveribalkon"},
        {"Площадь окраски дверных проемов с глухими полотнами", "dverigluhie"},
        {"Площадь окраски дверных проемов с остекленными полотнами", "dveriosteklenie"},
        {"Площадь окраски шкафных дверей", "shkafniedveri"},
        {"Площадь окраски обрамлений дверных проемов (арка)", "arka"},
    };
    int k = 0;
    for (const auto& r : rows) {
        ++k;
        // The Russian text is decoded as UTF-8 explicitly. The unit goes into the row's name, so a
        // failure tells which calculator it concerns.
        QTest::addRow("Button%d -> %s", k, r[1]) << k << QString::fromUtf8(r[0]) << QString(r[1]);
    }
}

void TestWindows::launcherButtons() {
    QFETCH(int, button);
    QFETCH(QString, text);
    QFETCH(QString, unit);
    auto* b = Form1->findChild<QPushButton*>(QString("Button%1").arg(button));
    QVERIFY(b);
    QCOMPARE(b->text(), text);
    b->click();
    // Button1 opens Form2 and Button26 opens Form27, as the launcher itself takes number 1.
    CalculatorForm* w = form(button + 1);
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->objectName(), QString("Form%1").arg(button + 1));
    // The expected caption comes from the definition found by unit, which ties the window to the
    // right calculator and not just to the right number. The result is dereferenced directly, so
    // each unit in the table has to be one FindCalculator knows.
    QCOMPARE(w->windowTitle(),
             QString::fromStdString(paintcalc::FindCalculator(unit.toStdString())->caption));
    w->close();
}

PAINTCALC_WIDGET_TEST_MAIN(TestWindows)
#include "test_windows.moc"
