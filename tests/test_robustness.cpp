// A seeded random run over the real windows: typing (also non-ASCII), pasting junk through
// the context-menu path, ticking, "Расчитать", "Сброс", "Выход" and the launcher. After every
// press exactly one of: the result fields written, one input-error box, one error box; never a
// crash, a hang, or a box left open. PAINTCALC_SEED=<n> replays one seed.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <random>

#include "app/forms.h"
#include "app/prob02.h"
#include "support.h"
#include "widgets/calculatorform.h"

using paintcalc::BoxKind;
using paintcalc::CalculatorForm;
using paintcalc::Outcome;
using testing_support::BoxRecorder;

namespace {

using Rng = std::mt19937;

// The distribution includes both its ends, so the draw is 0 to n - 1. n must be at least 1; the
// callers that draw from a list of widgets return first when the list is empty.
int Pick(Rng& rng, int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
}

// length counts UTF-16 units, not characters, and a length of 0 gives an empty text. The result is
// one unit shorter when the last draw is the first half of a surrogate pair, so callers can't
// count on the exact length.
QString RandomText(Rng& rng, int length) {
    static const QString pool = QStringLiteral("0123456789,,,.. -+eE\tабвЖ٣１€😀\u00a0x'\"%;");
    QString s;
    s.reserve(length);
    while (s.size() < length) s += pool.at(Pick(rng, pool.size()));
    // Keep the text valid UTF-16: the pool's astral character is two units.
    if (!s.isEmpty() && s.back().isHighSurrogate()) s.chop(1);
    return s;
}

// The model of the fields' key filter: digits 0 to 9 and the comma go in as they are, a dot goes
// in as a comma, anything else is refused. The range test is on ASCII digits, so the Arabic-Indic
// digits in the pool count as refused.
QString Typed(QChar ch) {
    if ((ch >= '0' && ch <= '9') || ch == ',') return QString(ch);
    if (ch == '.') return QStringLiteral(",");
    return {};
}

// Keeps its own idea of which calculator is open in current_: null before the first launch and
// after an exit. Every choice is drawn from rng_, so the seed alone decides the sequence of
// events.
class Driver {
  public:
    explicit Driver(unsigned seed) : rng_(seed) {}

    int events = 0;
    int presses = 0;

    void step() {
        ++events;
        // Shares out of 100: launch 8, type 32, paste 6, tick 12, press 34, reset 5, exit 3. With
        // no window open each draw becomes a launch, which lets the other actions use current_
        // without a null test.
        const int action = Pick(rng_, 100);
        if (action < 8 || !current_) return launch();
        if (action < 40) return type();
        if (action < 46) return paste();
        if (action < 58) return tick();
        if (action < 92) return press();
        if (action < 97) return reset();
        return exit();
    }

  private:
    QList<QLineEdit*> edits() const { return current_->findChildren<QLineEdit*>(); }

    void launch() {
        // Launcher button k belongs to window k + 1: Button1 opens window 2 and Button26 opens
        // window 27. The loop below then requires that window to be the only visible one of the
        // 26.
        const int k = 1 + Pick(rng_, 26);
        Form1->findChild<QPushButton*>(QStringLiteral("Button%1").arg(k))->click();
        current_ = CalculatorWindow(k + 1);
        for (int n = 2; n <= 27; ++n) QCOMPARE(CalculatorWindow(n)->isVisible(), n == k + 1);
    }

    void type() {
        QList<QLineEdit*> all = edits();
        if (all.isEmpty()) return;
        QLineEdit* e = all.at(Pick(rng_, all.size()));
        const QString keys = RandomText(rng_, 1 + Pick(rng_, 6));
        // One key event per UTF-16 unit, so an astral character arrives as two separate halves. A
        // refused key, or any key in a field already at its maximum length, must leave the text as
        // it was; an accepted one must lengthen it by exactly one.
        for (const QChar ch : keys) {
            const QString before = e->text();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(e, &press);
            const int grown = e->text().size() - before.size();
            const QString want = Typed(ch);
            if (want.isEmpty() || before.size() >= e->maxLength())
                QCOMPARE(e->text(), before);
            else
                QCOMPARE(grown, 1);
        }
    }

    void paste() {
        QList<QLineEdit*> all = edits();
        if (all.isEmpty()) return;
        QLineEdit* e = all.at(Pick(rng_, all.size()));
        // One paste in twenty is drawn from lengths up to about a million units, the rest stay
        // below 40. Nothing is checked here: whatever the field now holds is judged by the next
        // press.
        const int length = Pick(rng_, 20) == 0 ? Pick(rng_, 1 << 20) : Pick(rng_, 40);
        QApplication::clipboard()->setText(RandomText(rng_, length));
        if (Pick(rng_, 2) == 0) e->clear();
        e->paste();
    }

    void tick() {
        QList<QCheckBox*> boxes = current_->findChildren<QCheckBox*>();
        if (boxes.isEmpty()) return;
        boxes.at(Pick(rng_, boxes.size()))->click();
    }

    QStringList texts() const {
        QStringList t;
        for (QLineEdit* e : edits()) t << e->objectName() + '=' + e->text();
        return t;
    }

    void press() {
        ++presses;
        const paintcalc::CalculatorDef& def = current_->def();
        if (!def.rule) return;
        // The expected outcome is worked out before the click, from the same inputs, because the
        // click may write results into the fields that gather() and texts() read.
        const Outcome expected = paintcalc::Calculate(def.rule, current_->gather());
        const QStringList before = texts();
        BoxRecorder boxes;
        QElapsedTimer clock;
        clock.start();
        current_->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        QVERIFY2(clock.elapsed() < 1000, "a press took a second or more");
        QVERIFY(!QApplication::activeModalWidget());
        switch (expected.kind) {
            case Outcome::Kind::Result:
                QCOMPARE(boxes.boxes.size(), 0);
                for (const auto& [field, text] : expected.results)
                    QCOMPARE(current_->edit(QString::fromStdString(field))->text(),
                             QString::fromStdString(text));
                break;
            case Outcome::Kind::InputError:
                QCOMPARE(boxes.boxes.size(), 1);
                QCOMPARE(boxes.boxes[0].kind, BoxKind::Plain);
                QCOMPARE(boxes.boxes[0].text, QString::fromStdString(expected.message));
                QCOMPARE(current_->edit(QString::fromStdString(def.errorField))->text(), QString());
                break;
            case Outcome::Kind::ConvertError:
            case Outcome::Kind::FpError:
                QCOMPARE(boxes.boxes.size(), 1);
                QCOMPARE(boxes.boxes[0].kind, BoxKind::Error);
                QCOMPARE(boxes.boxes[0].text,
                         paintcalc::ShortenedForBox(QString::fromStdString(expected.message)));
                // After a conversion or arithmetic error every field must still hold what it held
                // before the press; the input-error case above differs, as it empties the field
                // named by errorField.
                QCOMPARE(texts(), before);
                break;
        }
    }

    void reset() {
        current_->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
        // resetOrder mixes field names and tick-box names, so each name is looked up both ways and
        // the lookup that finds a widget is checked.
        for (const std::string& name : current_->def().resetOrder) {
            if (QLineEdit* e = current_->edit(QString::fromStdString(name))) QVERIFY(e->text().isEmpty());
            if (QCheckBox* b = current_->box(QString::fromStdString(name))) QVERIFY(!b->isChecked());
        }
    }

    void exit() {
        current_->findChild<QAction*>(QStringLiteral("N2"))->trigger();
        QVERIFY(!current_->isVisible());
        // The next step sees null and launches a window again.
        current_ = nullptr;
    }

    Rng rng_;
    CalculatorForm* current_ = nullptr;
};

}  // namespace

class TestRobustness : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls init and cleanup around each data row, so every seed starts with newly created
    // windows.
    void init() { CreateWindows(); }
    void cleanup() { DestroyWindows(); }
    void randomRun_data();
    void randomRun();
    void megabytePasteGivesAShortBoxQuickly();
};

void TestRobustness::randomRun_data() {
    QTest::addColumn<unsigned>("seed");
    const QByteArray fixed = qgetenv("PAINTCALC_SEED");
    if (!fixed.isEmpty()) {
        QTest::newRow(fixed.constData()) << fixed.toUInt();
        return;
    }
    for (unsigned seed : {1u, 20261217u, 4242u}) QTest::addRow("seed %u", seed) << seed;
}

void TestRobustness::randomRun() {
    QFETCH(unsigned, seed);
    Form1->show();
    Driver driver(seed);
    while (driver.events < 4000 && !QTest::currentTestFailed()) driver.step();
    // A failed QCOMPARE inside Driver returns only from that Driver method. The loop above
    // therefore asks currentTestFailed after each step, and this line ends the test itself.
    QVERIFY(!QTest::currentTestFailed());
    qInfo("seed %u: %d events, %d presses", seed, driver.events, driver.presses);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestRobustness::megabytePasteGivesAShortBoxQuickly() {
    CalculatorForm* w = CalculatorWindow(5);
    Form1->show();
    Form1->ButtonClick(4);
    // 1 048 576 sevens with a single letter in the middle: the text can't be converted, and the
    // message would be a megabyte long if it were not shortened.
    QString junk(1 << 20, QLatin1Char('7'));
    junk[500000] = QLatin1Char('x');
    QApplication::clipboard()->setText(junk);
    w->edit("Edit2")->clear();
    w->edit("Edit2")->paste();
    QVERIFY(!w->edit("Edit2")->text().isEmpty());

    // Through the real box, closed by a timer armed before the press.
    QRect boxGeometry;
    QString shown;
    // Button1Click does not return while the modal box is open, so the closing has to be queued
    // first; the timer fires inside the box's own event loop. Text and geometry are copied there,
    // while the box still exists. If no box appears, shown stays empty and the checks below fail.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        boxGeometry = box->frameGeometry();
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QElapsedTimer clock;
    clock.start();
    w->Button1Click();
    QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed()) + " ms"));
    QVERIFY(shown.startsWith("'7777") && shown.endsWith("' is not a valid floating point value."));
    // U+2026 is the ellipsis that stands for the part cut out of the quoted text.
    QVERIFY(shown.contains(QChar(0x2026)));
    QVERIFY(shown.size() < 100);
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    QVERIFY(boxGeometry.width() <= screen.width() && boxGeometry.height() <= screen.height());
}

PAINTCALC_WIDGET_TEST_MAIN(TestRobustness)
#include "test_robustness.moc"
