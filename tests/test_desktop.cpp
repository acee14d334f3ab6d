// The program on a user's desktop: Enter on focused buttons, the focus frame at start-up, where
// the launcher starts and how high it is, where calculators and the schedule go beside it, message
// boxes as wide as their title, Qt's own texts in Russian.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOption>
#include <QTest>
#include <memory>

#include "app/forms.h"
#include "app/prob02.h"
#include "support.h"
#include "widgets/boxes.h"
#include "widgets/placement.h"
#include "widgets/qttranslations.h"

using testing_support::BoxRecorder;
using testing_support::ShowActive;

class DesktopTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { CreateWindows(); }
    void cleanupTestCase() { DestroyWindows(); }

    // Enter or Return on the focused launcher button opens its calculator, as Space does.
    void enterOnLauncherButton_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("form");
        QTest::newRow("Button1, Return -> Form2 shown") << 1 << int(Qt::Key_Return) << 2;
        QTest::newRow("Button4, Enter on the keypad -> Form5 shown") << 4 << int(Qt::Key_Enter) << 5;
        QTest::newRow("Button26, Return -> Form27 shown") << 26 << int(Qt::Key_Return) << 27;
    }
    void enterOnLauncherButton() {
        QFETCH(int, button);
        QFETCH(int, key);
        QFETCH(int, form);
        ShowActive(Form1);
        auto* b = Form1->findChild<QPushButton*>(QStringLiteral("Button%1").arg(button));
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QVERIFY(CalculatorWindow(form)->isVisible());
        for (int n = 2; n <= 27; ++n)
            if (n != form) QVERIFY2(!CalculatorWindow(n)->isVisible(), qPrintable(QString::number(n)));
        CalculatorWindow(form)->close();
    }

    // Enter on "Расчитать" and "Сброс" in a calculator does what a click does.
    void enterOnCalculatorButtons_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("input");
        QTest::newRow("moika Edit2=2,5, Return on Расчитать -> Edit1 5") << "moika"
                                                                         << "2,5"
                                                                         << "Button1"
                                                                         << "5"
                                                                         << "2,5";
        QTest::newRow("moika Edit2=2,5, Return on Сброс -> both empty") << "moika"
                                                                        << "2,5"
                                                                        << "Button2"
                                                                        << ""
                                                                        << "";
    }
    void enterOnCalculatorButtons() {
        QFETCH(QString, unit);
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QString, result);
        QFETCH(QString, input);
        BoxRecorder boxes;
        auto w = testing_support::Window(qPrintable(unit));
        ShowActive(w.get());
        w->edit("Edit2")->setText(typed);
        auto* b = w->findChild<QPushButton*>(button);
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(w->edit("Edit1")->text(), result);
        QCOMPARE(w->edit("Edit2")->text(), input);
        QCOMPARE(boxes.boxes.size(), 0);
    }

    // Enter with Ctrl or Alt held, and Enter on a field, press nothing.
    void enterWithModifierPressesNothing() {
        BoxRecorder boxes;
        auto w = testing_support::Window("moika");
        ShowActive(w.get());
        w->edit("Edit2")->setText("2,5");
        auto* b = w->findChild<QPushButton*>(QStringLiteral("Button1"));
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(b, Qt::Key_Return, Qt::AltModifier);
        QTest::keyClick(w->edit("Edit2"), Qt::Key_Return);
        QCOMPARE(w->edit("Edit1")->text(), QString());
    }

    // Button1 has the focus at start-up and shows its focus frame before any key is pressed.
    void focusFrameFromTheStart() {
        auto* launcher = Form1;
        auto* b = launcher->findChild<QPushButton*>(QStringLiteral("Button1"));
        b->setFocus(Qt::OtherFocusReason);
        ShowActive(launcher);
        QStyleOption option;
        option.initFrom(b);
        QVERIFY(option.state & QStyle::State_HasFocus);
        QVERIFY(option.state & QStyle::State_KeyboardFocusChange);
    }

    // The launcher's frame starts centred within the available area, never above or left of it.
    void launcherStart_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("start");
        QTest::newRow("1280x1024 -> centred (434,140)") << QRect(0, 0, 1280, 1024) << QPoint(434, 140);
        QTest::newRow("panel above, 1280x994 at y 30 -> (434,155)")
            << QRect(0, 30, 1280, 994) << QPoint(434, 155);
        QTest::newRow("scale 1.5 on 1280x1000, 853x666 -> (220,0)")
            << QRect(0, 0, 853, 666) << QPoint(220, 0);
        QTest::newRow("second screen 300x600 at (1280,40) -> (1280,40)")
            << QRect(1280, 40, 300, 600) << QPoint(1280, 40);
    }
    void launcherStart() {
        QFETCH(QRect, available);
        QFETCH(QPoint, start);
        QCOMPARE(TForm1::StartPosition(available, QSize(412, 743)), start);
    }

    // The launcher's height: all of it where the screen has room, else what the screen's available
    // height leaves beside the frame, its column of buttons scrolling; a few buttons at least.
    void launcherHeight_data() {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("height");
        QTest::newRow("768 high, 25 of frame -> whole, 697 and the menu") << 768 << 25 << 697 + 21;
        QTest::newRow("743 high -> whole, just") << 743 << 25 << 697 + 21;
        QTest::newRow("728 high (a panel) -> 703") << 728 << 25 << 703;
        QTest::newRow("scale 1.5 on 768: 512 high, 17 of frame -> 495") << 512 << 17 << 495;
        QTest::newRow("100 high -> a few buttons, 118") << 100 << 25 << 21 + 25 + 3 * 24;
    }
    void launcherHeight() {
        QFETCH(int, available);
        QFETCH(int, frame);
        QFETCH(int, height);
        QCOMPARE(TForm1::HeightOnScreen(available, frame, 21), height);
    }

    // A calculator's frame beside the launcher's: against its right edge where the screen has room,
    // else its left edge, else whole on the screen overlapping the launcher least.
    void calculatorPlace_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("launcher");
        QTest::addColumn<QSize>("calculator");
        QTest::addColumn<QPoint>("place");
        const QRect hd(0, 0, 1920, 1080), small(0, 0, 1366, 768);
        const QSize calc(500, 531);
        QTest::newRow("1920x1080, launcher centred -> its right edge")
            << hd << QRect(754, 170, 412, 743) << calc << QPoint(1166, 170);
        QTest::newRow("1366x768, launcher centred, 477 each side -> the screen's right edge, 23 over")
            << small << QRect(477, 12, 412, 743) << calc << QPoint(866, 12);
        QTest::newRow("1366x768, launcher at the right edge -> its left edge")
            << small << QRect(954, 12, 412, 743) << calc << QPoint(454, 12);
        QTest::newRow("1366x768, 354 right of the launcher, 600 left -> its left edge")
            << small << QRect(600, 12, 412, 743) << calc << QPoint(100, 12);
        QTest::newRow("800 wide beside 254 and 700 -> the screen's left edge, 100 over, not 412")
            << small << QRect(700, 12, 412, 743) << QSize(800, 400) << QPoint(0, 12);
        QTest::newRow("taller than the room below the launcher's top -> moved up")
            << small << QRect(0, 200, 412, 560) << QSize(500, 600) << QPoint(412, 168);
        QTest::newRow("taller than the screen -> at its top")
            << QRect(0, 0, 910, 512) << QRect(245, 0, 420, 512) << QSize(500, 606) << QPoint(410, 0);
        QTest::newRow("panel above, 1366x738 at y 30 -> never above it")
            << QRect(0, 30, 1366, 738) << QRect(0, 30, 412, 738) << QSize(500, 760) << QPoint(412, 30);
        QTest::newRow("wider than the screen -> its left edge")
            << QRect(0, 0, 910, 512) << QRect(245, 0, 420, 512) << QSize(1000, 400) << QPoint(0, 0);
        QTest::newRow("second screen at x 1920, no room either side -> its right edge")
            << QRect(1920, 0, 1280, 1024) << QRect(2354, 140, 412, 743) << calc << QPoint(2700, 140);
    }
    void calculatorPlace() {
        QFETCH(QRect, available);
        QFETCH(QRect, launcher);
        QFETCH(QSize, calculator);
        QFETCH(QPoint, place);
        QCOMPARE(paintcalc::CalculatorPlace(available, launcher, calculator), place);
    }

    // The schedule beside the launcher: as wide as the screen allows beside it, up to its own
    // width; the launcher slides towards the screen's edge only as far as that needs.
    void scheduleBesideLauncher_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("launcher");
        QTest::addColumn<QSize>("schedule");
        QTest::addColumn<QRect>("launcherAfter");
        QTest::addColumn<QRect>("scheduleAt");
        QTest::newRow("1366x768, centred -> launcher to the left edge, schedule 960 wide right of it")
            << QRect(0, 0, 1366, 768) << QRect(477, 14, 406, 736) << QSize(1237, 677)
            << QRect(0, 14, 406, 736) << QRect(406, 14, 960, 677);
        QTest::newRow("1920x1080, centred -> launcher to the left edge, schedule up 33 to stay whole")
            << QRect(0, 0, 1920, 1080) << QRect(754, 170, 406, 736) << QSize(1568, 943)
            << QRect(0, 170, 406, 736) << QRect(406, 137, 1514, 943);
        QTest::newRow("2560x1440, centred -> launcher slides 494, schedule at its own width")
            << QRect(0, 0, 2560, 1440) << QRect(1074, 348, 412, 743) << QSize(1568, 968)
            << QRect(580, 348, 412, 743) << QRect(992, 348, 1568, 968);
        QTest::newRow("launcher at the left edge -> stays, schedule right of it")
            << QRect(0, 0, 1920, 1080) << QRect(0, 100, 406, 736) << QSize(1568, 943)
            << QRect(0, 100, 406, 736) << QRect(406, 100, 1514, 943);
        QTest::newRow("launcher at the right edge -> stays, schedule left of it")
            << QRect(0, 0, 1920, 1080) << QRect(1514, 100, 406, 736) << QSize(1568, 943)
            << QRect(1514, 100, 406, 736) << QRect(0, 100, 1514, 943);
        QTest::newRow("more room left of the launcher -> it slides right, schedule left of it")
            << QRect(0, 0, 1366, 768) << QRect(800, 14, 406, 736) << QSize(1237, 677)
            << QRect(960, 14, 406, 736) << QRect(0, 14, 960, 677);
        QTest::newRow("panel at the left, 48 wide -> the launcher against it")
            << QRect(48, 0, 1872, 1080) << QRect(781, 170, 406, 736) << QSize(1568, 943)
            << QRect(48, 170, 406, 736) << QRect(454, 137, 1466, 943);
        QTest::newRow("scale 1.5 on 1366x768 -> 640 wide at the screen's right edge, over the launcher")
            << QRect(0, 0, 910, 512) << QRect(245, 0, 420, 512) << QSize(827, 435) << QRect(0, 0, 420, 512)
            << QRect(270, 0, 640, 435);
    }
    void scheduleBesideLauncher() {
        QFETCH(QRect, available);
        QFETCH(QRect, launcher);
        QFETCH(QSize, schedule);
        QFETCH(QRect, launcherAfter);
        QFETCH(QRect, scheduleAt);
        const paintcalc::SideBySide placed = paintcalc::ScheduleBesideLauncher(available, launcher, schedule);
        QCOMPARE(placed.launcher, launcherAfter);
        QCOMPARE(placed.schedule, scheduleAt);
    }

    // The box is wide enough for the whole title beside the title bar's icon and buttons, in the
    // fonts this machine has; a long text keeps the box's own wrapping. A one-character text is
    // narrower than the row of buttons in any font.
    void boxAsWideAsItsTitle_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("one character, narrower than the buttons -> title fits") << "!";
        QTest::newRow("short message -> title fits") << "Введите !";
        QTest::newRow("the About text -> title fits") << TForm1::AboutText();
        QTest::newRow("long text -> title fits, text wrapped") << QString(300, QChar(0x0416));
    }
    void boxAsWideAsItsTitle() {
        QFETCH(QString, text);
        QMessageBox box(QMessageBox::NoIcon, paintcalc::ApplicationTitle(), text, QMessageBox::Ok);
        paintcalc::FitBoxToTitle(box);
        box.setWindowModality(Qt::NonModal);  // measured, not answered: the watchdog closes modal boxes
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY2(
            box.width() >= paintcalc::TitleBarWidth(box.windowTitle()),
            qPrintable(
                QStringLiteral("%1 < %2").arg(box.width()).arg(paintcalc::TitleBarWidth(box.windowTitle()))));
        QVERIFY(box.width() <= 1000);
        box.close();
    }

    // Under a Russian locale Qt's catalogue is loaded: the fields' context menu speaks Russian.
    void qtTextsInRussian() {
        QCOMPARE(QLocale().name(), QStringLiteral("ru_RU"));
        QVERIFY(paintcalc::InstallQtTranslations(QLocale()));
        QLineEdit field;
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (const QAction* a : menu->actions())
            if (!a->isSeparator()) texts << a->text().section(QLatin1Char('\t'), 0, 0);
        QCOMPARE(texts, QStringList({"&Отменить действие", "&Повторить действие", "&Вырезать", "&Копировать",
                                     "В&ставить", "Удалить", "Выделить всё"}));
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's locale is Russian (Qt reads it from the environment).
    qputenv("LC_ALL", "ru_RU.UTF-8");
    qputenv("LANG", "ru_RU.UTF-8");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    testing_support::ArmModalWatchdog();
    DesktopTest tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "test_desktop.moc"
