// What a screen reader hears: every input field, result field and check box of every window is
// named by the text of the labels that name it, and the launcher buttons by their captions.
// The names change nothing that can be seen.
#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "app/forms.h"
#include "app/prob02.h"
#include "support.h"
#include "widgets/calculatorform.h"

namespace {

// The name an assistive technology reads for a widget.
QString SpokenName(QWidget* w) {
    // The returned interface is owned by Qt's accessibility cache, so it must not be deleted here.
    // It is null when Qt has no interface for the widget; the name then reads as empty and the
    // comparisons below fail instead of crashing.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs this pair around every test function and, for spokenNames, around every data
    // row, so each row starts from newly created windows.
    void init() { CreateWindows(); }
    void cleanup() { DestroyWindows(); }

    void spokenNames_data();
    void spokenNames();
    void everyFieldAndBoxIsNamedByItsLabels();
    void launcherButtonsAreNamedByTheirCaptions();
};

// Each row gives a window number, an object name and the full expected name. The column names and
// types must match the QFETCH lines in spokenNames.
void TestAccessibility::spokenNames_data() {
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("Form20 Edit2 -> the area prompt")
        << 20 << "Edit2"
        << "Введите площадь оконных проемов по наружному обводу коробок:";
    QTest::newRow("Form20 Edit3 -> the sash prompt") << 20 << "Edit3"
                                                     << "Введите количество переплетов (1 или 2):";
    QTest::newRow("Form20 CheckBox2 -> its condition")
        << 20 << "CheckBox2"
        << "Стены каменные, состав заполнения: коробка, переплет, без подоконной доски:";
    QTest::newRow("Form20 CheckBox4 -> pre-oiled") << 20 << "CheckBox4"
                                                   << "Детали проолифленные:";
    QTest::newRow("Form20 Edit4 -> the result label")
        << 20 << "Edit4"
        << "Площадь окрашиваемой поверхности заполнения оконных проемов с раздельными переплетами:";
    QTest::newRow("Form5 Edit2 -> both prompt lines")
        << 5 << "Edit2"
        << "Введите площадь горизонтальной проекции моек и раковин:";
    // A name may join several labels: here the column heading keeps its colon and the row's own
    // text follows after a space.
    QTest::newRow("Form2 Edit4 -> column heading and row") << 2 << "Edit4"
                                                           << "Введите наружный диаметр труб в мм: (труба 2)";
    QTest::newRow("Form3 Edit10 -> prompt and diameter")
        << 3 << "Edit10"
        << "Введите м.п. стальных трубопроводов при диаметре труб, мм: 100:";
    QTest::newRow("Form15 CheckBox2 -> dense pattern") << 15 << "CheckBox2"
                                                       << "Рисунок густой:";
}

void TestAccessibility::spokenNames() {
    QFETCH(int, form);
    QFETCH(QString, control);
    QFETCH(QString, name);
    paintcalc::CalculatorForm* w = CalculatorWindow(form);
    QVERIFY(w);
    // Looked up as a plain QWidget because the rows name both line edits and check boxes.
    auto* c = w->findChild<QWidget*>(control);
    QVERIFY(c);
    QCOMPARE(SpokenName(c), name);
}

// Each name begins with the text of a label of its own window (a closing colon aside), and a check box still
// shows no caption of its own.
void TestAccessibility::everyFieldAndBoxIsNamedByItsLabels() {
    // Window 1 is the launcher, which has its own test below.
    for (int n = 2; n <= 27; ++n) {
        paintcalc::CalculatorForm* w = CalculatorWindow(n);
        QVERIFY(w);
        QStringList labels;
        // Empty labels are dropped because every string starts with the empty string, so one of
        // them would let any name pass.
        for (QLabel* l : w->findChildren<QLabel*>())
            if (QString t = l->text(); !t.isEmpty()) labels << (t.endsWith(':') ? t.chopped(1) : t);
        QList<QWidget*> named;
        for (QLineEdit* e : w->findChildren<QLineEdit*>()) named << e;
        for (QCheckBox* b : w->findChildren<QCheckBox*>()) {
            // With no caption on the box itself, its spoken name has to come from somewhere else.
            QVERIFY2(b->text().isEmpty(), qPrintable(w->objectName() + " " + b->objectName()));
            named << b;
        }
        // Without this, a window in which no controls were found would pass the loop below
        // unchecked.
        QVERIFY(!named.isEmpty());
        for (QWidget* c : named) {
            const QString spoken = SpokenName(c);
            const QString where = w->objectName() + " " + c->objectName() + ": '" + spoken + "'";
            // Only the beginning is compared, so a name joined from several labels passes on its
            // first one; spokenNames checks whole names for chosen controls.
            const bool fromLabel = std::any_of(labels.begin(), labels.end(),
                                               [&](const QString& l) { return spoken.startsWith(l); });
            QVERIFY2(fromLabel, qPrintable(where));
        }
    }
}

void TestAccessibility::launcherButtonsAreNamedByTheirCaptions() {
    QVERIFY(Form1);
    for (int k = 1; k <= 26; ++k) {
        auto* b = Form1->findChild<QPushButton*>(QStringLiteral("Button%1").arg(k));
        QVERIFY(b);
        // This also rules out an empty caption, which would make the next comparison pass on two
        // empty strings.
        QVERIFY(b->text().startsWith(QStringLiteral("Площадь окраски")));
        QCOMPARE(SpokenName(b), b->text());
    }
}

PAINTCALC_WIDGET_TEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
