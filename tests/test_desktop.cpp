// The program on a user's desktop: Enter on focused buttons, the focus frame at start-up, where
// the launcher starts, message boxes as wide as their title, Qt's own texts in Russian.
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
#include "frame/boxes.h"
#include "frame/qttranslations.h"
#include "support.h"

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
        QCOMPARE(TForm1::StartPosition(available), start);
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
