// Shared helpers of the test programs: presses by name, a recorder of message boxes, and
// a watchdog that fails a widget test (instead of hanging it) when a real modal box opens.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QList>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <string>

#include "calculators/registry.h"
#include "frame/form.h"
#include "widgets/boxes.h"
#include "widgets/calculatorform.h"

namespace testing_support {

// One press of a calculator's rule: settings are "Control=text", boxes "CheckBoxN=1".
// Returns the outcome line of the headless tool.
inline QString PressLine(const QString& unit, const QStringList& settings) {
    const paintcalc::CalculatorDef* def = paintcalc::FindCalculator(unit.toStdString());
    if (!def || !def->rule) return QStringLiteral("no calculator ") + unit;
    paintcalc::Inputs in;
    for (const QString& s : settings) {
        const int eq = s.indexOf(QLatin1Char('='));
        const std::string name = s.left(eq).toStdString();
        const std::string value = s.mid(eq + 1).toStdString();
        const paintcalc::Control* c = def->find(name);
        if (!c) return QStringLiteral("no control ") + s.left(eq);
        if (c->kind == paintcalc::ControlKind::CheckBox)
            in.setTick(name, value == "1");
        else
            in.setText(name, value);
    }
    return QString::fromStdString(paintcalc::OutcomeLine(paintcalc::Calculate(def->rule, in)));
}

// Records every box instead of showing it, for as long as it lives.
class BoxRecorder {
  public:
    BoxRecorder() {
        paintcalc::SetBoxHandler([this](const paintcalc::BoxRequest& r) {
            boxes.append(r);
            focusAtBox.append(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                          : QString());
        });
    }
    ~BoxRecorder() { paintcalc::SetBoxHandler({}); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;
    QList<paintcalc::BoxRequest> boxes;
    QStringList focusAtBox;  // the focused control when each box appeared
};

// A calculator window of its own, built from the unit's description.
inline std::unique_ptr<paintcalc::CalculatorForm> Window(const char* unit) {
    return std::make_unique<paintcalc::CalculatorForm>(*paintcalc::FindCalculator(unit));
}

inline void ShowActive(QWidget* w) {
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// The path of the focus: the focused control, then the one after each of `presses` Tab presses.
inline QStringList TabWalk(int presses) {
    QStringList seen{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    return seen;
}

// "Сброс" on a window whose fields and boxes are all filled: every listed field is emptied, every
// listed box unticked (they must be all the window has), and the focus stays where it was.
inline void CheckResetEmptiesAndUnticks(const QString& unit, const QStringList& fields,
                                        const QStringList& boxes) {
    auto w = Window(qPrintable(unit));
    ShowActive(w.get());
    QCOMPARE(w->findChildren<QLineEdit*>().size(), fields.size());
    QCOMPARE(w->findChildren<QCheckBox*>().size(), boxes.size());
    for (const QString& f : fields) w->edit(f)->setText("5");
    for (const QString& b : boxes) w->box(b)->setChecked(true);
    w->box(boxes.last())->setFocus();
    w->Button2Click();
    for (const QString& f : fields) QCOMPARE(w->edit(f)->text(), QString());
    for (const QString& b : boxes) QVERIFY2(!w->box(b)->isChecked(), qPrintable(b));
    QCOMPARE(QApplication::focusWidget(), w->box(boxes.last()));
}

// Closes any modal box left open and reports it, so that a widget test never hangs on one.
inline void ArmModalWatchdog() {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            std::fprintf(stderr, "FAIL: unexpected modal box '%s'\n", qPrintable(modal->windowTitle()));
            modal->close();
            QCoreApplication::exit(1);
            std::_Exit(1);
        }
    });
    timer->start(200);
}

}  // namespace testing_support

// main() of a widget test: offscreen, with the modal watchdog armed.
#define PAINTCALC_WIDGET_TEST_MAIN(TestClass)           \
    int main(int argc, char** argv) {                   \
        qputenv("QT_QPA_PLATFORM", "offscreen");        \
        QApplication app(argc, argv);                   \
        QApplication::setQuitOnLastWindowClosed(false); \
        testing_support::ArmModalWatchdog();            \
        TestClass tc;                                   \
        return QTest::qExec(&tc, argc, argv);           \
    }
