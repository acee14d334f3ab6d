// The schedule window: rows from the calculator windows, the row editor, undo and redo, the live
// totals, saving and reopening, the recovery of a schedule a crash left unsaved, the message for a
// damaged file and the question on closing with unsaved changes.
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>

#include "app/schedulelink.h"
#include "calculators/registry.h"
#include "schedule/export.h"
#include "support.h"
#include "widgets/questions.h"
#include "window/recovery.h"
#include "window/roweditor.h"
#include "window/schedulemodel.h"
#include "window/schedules.h"
#include "window/schedulewindow.h"
#include "window/statedir.h"

using namespace paintcalc;
using testing_support::BoxRecorder;

namespace {

// The path of "Добавить в ведомость" in the program, without the module's loading.
void AddThroughSchedule(CalculatorForm& w) {
    // Copies the unit, the field texts and the ticks and nothing else, so whatever else the
    // window's row carries stays at its default in the schedule. The mark therefore starts as a
    // new row's mark does, ready to be typed.
    const ScheduleRow r = RowOfWindow(w);
    ScheduleRow row;
    row.unit = r.unit;
    row.fields = r.fields;
    row.ticks = r.ticks;
    AddRowToSchedule(std::move(row));
}

// Builds a schedule row by hand, without any calculator window. Fields are pairs of control name
// and typed text, ticks are the names of the boxes that are on. Nothing is checked here, so a test
// can pass an unknown unit or a text that is no number. The two C strings are assigned to strings
// of the row and must not be null.
ScheduleRow Row(const char* unit, std::vector<std::pair<std::string, std::string>> fields,
                std::vector<std::string> ticks = {}, const char* mark = "") {
    ScheduleRow r;
    r.unit = unit;
    r.fields = std::move(fields);
    r.ticks = std::move(ticks);
    r.mark = mark;
    return r;
}

// Reads the display text, that is what the table paints, which may be shorter than what the row
// holds. A cell with no data reads as an empty string.
QString Cell(ScheduleWindow* w, int row, int column) {
    return w->model()->index(row, column).data().toString();
}

// A file that can't be opened gives the same empty array as an empty file, so callers compare the
// bytes with something known or look for a text in them.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Qt Test runs each private slot as a test of its own: initTestCase once at the start, cleanup
// after each test and each data row, and a slot ending in _data as the source of rows for its
// namesake. The tests share the temporary folder, the prepared answer and the list of questions
// asked, so a test sets answer_ before it does anything that may ask. Windows don't carry over,
// because cleanup closes them.
class TestScheduleWindow : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void addFromCalculator();
    void copyResult();
    void editorUpdatesRowAndTotals_data();
    void editorUpdatesRowAndTotals();
    void editorIsMadeFromTheDescription();
    void typingInOneFieldIsOneUndoStep();
    void rowOperationsUndoAndRedo();
    void totalsByGroupAndLeftOut();
    void screenReaderHearsTheFigures();
    void undoInAFieldIsTheWindowsUndo();
    void keysActOnTheHighlightedRows();
    void editorNeverScrollsSideways();
    void bulkChangesAreOneModelOperation();
    void longTextsAreKeptAndShownInTime();
    void statusBarAndEmptyHint();
    void layoutFitsTheScreen();
    void copyRowsAsTsvAndHtml();
    void saveAndReopen();
    void exportsHoldEveryRowsFactors();
    void recoveryAfterCrash();
    void damagedFileMessage_data();
    void damagedFileMessage();
    void closingAsks();

  private:
    // Lives as long as the test object and is shared by all tests, so files of one test are still
    // there in the next. The tests use different file names for that reason.
    QTemporaryDir dir_;
    // What the question handler replies to a question that isn't an error. It is read at the
    // moment of asking, so changing it affects the next question.
    Answer answer_ = Answer::Cancel;
    // The texts of the questions and error messages, in the order they were asked. Cleared after
    // each test, so a count taken in a test covers that test alone.
    QStringList questions_;
};

// Runs once, before any schedule window exists. The folder comes first, as the paths set below lie
// inside it.
void TestScheduleWindow::initTestCase() {
    QVERIFY(dir_.isValid());
    // State and settings go into the temporary folder, so that recovery files and preferences of
    // whoever runs the tests are neither read nor changed. The variables must be set before code
    // that looks them up.
    qputenv("XDG_STATE_HOME", dir_.filePath("state").toUtf8());
    qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toUtf8());
    // Replaces the modal questions, which would otherwise wait for a click. Each text is recorded;
    // an error message gets Ok whatever answer_ says, since it has nothing to choose. The handler
    // keeps a pointer to this object.
    SetQuestionHandler([this](const QuestionRequest& q) {
        questions_ << q.text;
        return q.error ? Answer::Ok : answer_;
    });
    // Connects the calculators' add action to the schedule. Without an adder, addFromCalculator
    // would have no route from the action to a schedule window.
    SetScheduleAdder(&AddThroughSchedule);
}

// Closes what the test left open. The answer is set to Discard first, because a Cancel left by a
// test would keep a modified window open and fail the check.
void TestScheduleWindow::cleanup() {
    answer_ = Answer::Discard;
    QVERIFY(CloseAllSchedules());
    // A window closed with deleteLater is destroyed only when its deferred delete event is
    // handled, and no event loop is running here. Sending those events now keeps a dying window
    // from being found by the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Comes last, as closing modified schedules above asks questions too.
    questions_.clear();
}

// Follows a row from the calculator's fields through the action to the table. No schedule is open
// at the start, so the first press has to create the window and the second has to find it again.
void TestScheduleWindow::addFromCalculator() {
    BoxRecorder boxes;
    auto calc = testing_support::Window("oknarazdvizh");
    calc->show();
    calc->edit("Edit2")->setText("1,5");
    calc->edit("Edit3")->setText("2");
    calc->box("CheckBox1")->setChecked(true);
    auto* add = calc->findChild<QAction*>("AddToSchedule");
    QVERIFY(add);
    QCOMPARE(add->text(), QString("Добавить в ведомость"));
    add->trigger();
    ScheduleWindow* w = LastScheduleWindow();
    QVERIFY(w);
    QCOMPARE(w->model()->size(), 1);
    const ScheduleRow& row = w->model()->row(0);
    QCOMPARE(row.unit, std::string("oknarazdvizh"));
    // The text is kept as typed, with its comma, and not as a number turned back into text.
    QCOMPARE(QString::fromStdString(std::string(row.field("Edit2"))), QString("1,5"));
    QVERIFY(row.ticked("CheckBox1"));
    // The area is the calculator's own for the same texts and ticks.
    calc->Button1Click();
    QCOMPARE(Cell(w, 0, ScheduleModel::Area),
             calc->edit(QString::fromStdString(calc->def().resultFields.front()))->text());
    // The mark is open for typing.
    QCOMPARE(w->table()->currentIndex().column(), int(ScheduleModel::Mark));
    // An open cell editor is a line edit placed on the table's viewport, so finding one there
    // proves that the cell is being edited and not merely current.
    QVERIFY(w->table()->viewport()->findChild<QLineEdit*>());
    QVERIFY(boxes.boxes.isEmpty());
    // A second press adds a second row to the same schedule.
    add->trigger();
    QCOMPARE(w->model()->size(), 2);
    QCOMPARE(Cell(w, 1, ScheduleModel::Number), QString("2"));
}

// The copy is the bare figure, without a unit of measure or label: 2,5 in this calculator gives
// 2,5 × 2 = 5.
void TestScheduleWindow::copyResult() {
    auto calc = testing_support::Window("moika");
    calc->edit("Edit2")->setText("2,5");
    // Computes before copying, so the field holds the result of the text just set.
    calc->Button1Click();
    auto* copy = calc->findChild<QAction*>("CopyResult");
    QVERIFY(copy);
    QCOMPARE(copy->text(), QString("Копировать результат"));
    copy->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QString("5"));
}

// Each row gives the typed text and what four places must then show: the area cell, the editor's
// outcome line, the first line of the totals and the measurement cell. Positions in the error
// texts count characters from 1.
void TestScheduleWindow::editorUpdatesRowAndTotals_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("measurement");
    const QString label = "площадь горизонтальной проекции моек и раковин";
    // The totals when the single row has failed. A failed row adds nothing to the area and isn't
    // among the counted rows; it is counted apart, hence 0 rows and 1 left out.
    const QString leftOut = "Итого: 0,00 м² = 0,0000 × 100 м², строк 0, не учтено строк с ошибкой: 1";
    // 2,5 × 2 = 5. The row shows the area in its shortest form, the totals with two decimals and
    // then in hundreds of square metres with four: 5 / 100 = 0,0500. A plain number appears in the
    // measurement just as typed.
    QTest::newRow("2,5 -> 5") << "2,5"
                              << "5"
                              << "Площадь окраски: 5 м²"
                              << "Итого: 5,00 м² = 0,0500 × 100 м², строк 1"
                              << "2,5";
    // 1,5 × 2 + 0,25 = 3,25, and twice that is 6,5. Since the text is an expression, the
    // measurement cell adds its value after an equals sign, before the calculator's factor is
    // applied.
    QTest::newRow("1,5*2+0,25 -> 6,5") << "1,5*2+0,25"
                                       << "6,5"
                                       << "Площадь окраски: 6,5 м²"
                                       << "Итого: 6,50 м² = 0,0650 × 100 м², строк 1"
                                       << "1,5*2+0,25 = 3,25";
    // The position is that of the bracket left open, the third character, and not the end of the
    // text where the closing one was missed. The measurement stays as typed, with no value after
    // it.
    QTest::newRow("2*(3 -> formula error")
        << "2*(3"
        << "не учтено"
        << "Ошибка: " + label + ": не закрыта скобка, позиция 3" << leftOut << "2*(3";
    // The calculators' conversion and overflow boxes speak in their own words; the schedule in its own.
    QTest::newRow("1,5*/2 -> a stray sign, in Russian")
        << "1,5*/2"
        << "не учтено"
        << "Ошибка: " + label + ": «1,5*/2» — не число: знак «*» без числа после него, позиция 4" << leftOut
        << "1,5*/2";
    // Characters are 1, comma, 2, comma, 3, so the second comma is at position 4.
    QTest::newRow("1,2,3 -> the second comma")
        << "1,2,3"
        << "не учтено"
        << "Ошибка: " + label + ": «1,2,3» — не число: вторая запятая, позиция 4" << leftOut << "1,2,3";
    // The point is the second character. The comma is the one decimal sign accepted, and the
    // message says so instead of reading 1.5 as a number.
    QTest::newRow("1.5 -> a point for a comma")
        << "1.5"
        << "не учтено"
        << "Ошибка: " + label + ": «1.5» — не число: дробная часть отделяется запятой, а не точкой, позиция 2"
        << leftOut << "1.5";
    // The space at position 2 isn't skipped: joining the digits would silently turn two numbers
    // into 12.
    QTest::newRow("1 2 -> a space inside")
        << "1 2"
        << "не учтено"
        << "Ошибка: " + label + ": «1 2» — не число: пробел внутри числа, позиция 2" << leftOut << "1 2";
    // Written correctly but too large to be read as a number, so the message speaks of the range
    // and gives no position. The next case, 1e400, gets past this stage and fails later.
    QTest::newRow("1E5000 -> out of range")
        << "1E5000"
        << "не учтено"
        << "Ошибка: " + label +
               ": «1E5000» — не число: число вне диапазона, который программа может вычислить"
        << leftOut << "1E5000";
    // Accepted as a number, refused as a result. The fault is then in no single character, so the
    // message names the field to check and repeats its text.
    QTest::newRow("1e400 -> overflow")
        << "1e400"
        << "не учтено"
        << "Ошибка: результат слишком велик для расчета и округления: проверьте поле «" + label +
               "» («1e400»)"
        << leftOut << "1e400";
    // The same answer without an exponent. A value near 1E20 is far inside the range of a double,
    // so the limit met here is that of the calculation and rounding and not of the number type.
    QTest::newRow("99999999999999999999 -> overflow")
        << "99999999999999999999"
        << "не учтено"
        << "Ошибка: результат слишком велик для расчета и округления: проверьте поле «" + label +
               "» («99999999999999999999»)"
        << leftOut << "99999999999999999999";
}

// Types into the editor as a user would and reads each place that shows the result. No Enter is
// pressed and no button clicked, so the row, the outcome and the totals have to follow the
// keystrokes themselves. Half-typed texts such as "2*(" pass through on the way and must not raise
// a box either.
void TestScheduleWindow::editorUpdatesRowAndTotals() {
    QFETCH(QString, typed);
    QFETCH(QString, area);
    QFETCH(QString, outcome);
    QFETCH(QString, total);
    QFETCH(QString, measurement);
    BoxRecorder boxes;
    ScheduleWindow* w = NewScheduleWindow();
    w->show();
    // The new row becomes the one the editor shows, which is why its field can be fetched on the
    // next line.
    w->insertRow("moika");
    QLineEdit* field = w->editor()->field("Edit2");
    QVERIFY(field);
    QTest::keyClicks(field, typed);
    QCOMPARE(Cell(w, 0, ScheduleModel::Area), area);
    // The measurement as typed in the table; with its field's label in the tooltip and in a copy.
    QCOMPARE(Cell(w, 0, ScheduleModel::Measurement), measurement);
    // The cell shows the measurement alone to save width; the tooltip and the copied text put the
    // field's label before it.
    const QString labelled = "площадь горизонтальной проекции моек и раковин: " + measurement;
    QCOMPARE(w->model()->index(0, ScheduleModel::Measurement).data(Qt::ToolTipRole).toString(), labelled);
    QCOMPARE(w->model()->cellText(0, ScheduleModel::Measurement), labelled);
    QCOMPARE(w->editor()->findChild<QLabel*>("outcome")->text(), outcome);
    // The first line of the totals is the grand total; the lines for the groups come after it.
    QCOMPARE(w->totalsText().section('\n', 0, 0), total);
    QCOMPARE(w->totals()->text(), w->totalsText());
    QVERIFY(boxes.boxes.isEmpty());  // errors inline, never a box
    // Nothing of the calculators' English reaches the row, its message or its exports.
    const QString message = Cell(w, 0, ScheduleModel::Message);
    QVERIFY2(!message.contains("floating") && !outcome.contains("floating"), qPrintable(message));
    // The words in the area cell tell a failed row from a counted one, so the data rows need no
    // flag of their own.
    if (area == "не учтено") {
        QCOMPARE("Ошибка: " + message, outcome);
        // The field the fault is in is marked beside its label and named to a screen reader.
        QCOMPARE(field->accessibleDescription(), message);
        // The rows and their computed results are passed separately, both from the model, so the
        // message is looked for in an export of what this window holds.
        const QString csv =
            QString::fromStdString(ScheduleCsv(w->model()->schedule(), w->model()->tracedAll()));
        QVERIFY2(csv.contains(message) && !csv.contains("floating"), qPrintable(csv));
    }
}

void TestScheduleWindow::editorIsMadeFromTheDescription() {
    // Every input field and box of every calculator, with its label text, and none of its result fields.
    ScheduleWindow* w = NewScheduleWindow();
    // The rows pile up in one window. Each insertion rebuilds the editor for the new row, so the
    // lookups below apply to the calculator just inserted.
    for (const CalculatorDef* def : Calculators()) {
        w->insertRow(def->unit);
        for (const Control& c : def->controls) {
            // A name may occur more than once among a calculator's controls, while the editor is
            // asked for it by name. Only the control that find returns is checked; a later one
            // with the same name could have another label.
            if (def->find(c.name) != &c) continue;
            const QString name = QString::fromStdString(c.name);
            const bool result = std::find(def->resultFields.begin(), def->resultFields.end(), c.name) !=
                                def->resultFields.end();
            // Input fields must be in the editor and result fields must not: a result typed by
            // hand would compete with the computed one.
            if (c.kind == ControlKind::Edit && !result) {
                QVERIFY2(w->editor()->field(name),
                         qPrintable(QString::fromStdString(def->unit) + " " + name));
                QCOMPARE(w->editor()->field(name)->accessibleName(), QString::fromStdString(c.describe));
            } else if (c.kind == ControlKind::Edit) {
                QVERIFY(!w->editor()->field(name));
            } else if (c.kind == ControlKind::CheckBox) {
                QVERIFY2(w->editor()->box(name), qPrintable(QString::fromStdString(def->unit) + " " + name));
                QCOMPARE(w->editor()->box(name)->text(), QString::fromStdString(c.describe));
            }
        }
    }
}

// Keystrokes in one field merge into one step, and moving to another field starts a new one. Undo
// and redo have to bring the editor's fields along with the row.
void TestScheduleWindow::typingInOneFieldIsOneUndoStep() {
    ScheduleWindow* w = NewScheduleWindow();
    w->show();
    w->insertRow("moika");
    QTest::keyClicks(w->editor()->field("Edit2"), "12,5");
    QTest::keyClicks(w->editor()->markField(), "M-1");
    // Seven characters are typed, four in the field and three in the mark, yet the stack holds
    // just three steps.
    QCOMPARE(w->undoStack()->count(), 3);  // the insertion, the field, the mark
    QCOMPARE(Cell(w, 0, ScheduleModel::Area), QString("25"));
    // Takes back the mark alone. The area stays at 12,5 × 2 = 25, as the field belongs to the step
    // before.
    w->undoStack()->undo();
    QCOMPARE(Cell(w, 0, ScheduleModel::Mark), QString());
    QCOMPARE(w->editor()->markField()->text(), QString());
    QCOMPARE(Cell(w, 0, ScheduleModel::Area), QString("25"));
    // Removes the whole "12,5" at once, back to the empty text the row was inserted with.
    w->undoStack()->undo();
    QCOMPARE(Cell(w, 0, ScheduleModel::Area), QString("0"));  // the window's own answer to an empty field
    QCOMPARE(w->editor()->field("Edit2")->text(), QString());
    // One redo brings back the field; the mark's step is still undone.
    w->undoStack()->redo();
    QCOMPARE(Cell(w, 0, ScheduleModel::Area), QString("25"));
    QCOMPARE(w->editor()->field("Edit2")->text(), QString("12,5"));
    QCOMPARE(w->totalsText().section('\n', 0, 0), QString("Итого: 25,00 м² = 0,2500 × 100 м², строк 1"));
}

// Goes through duplicate, move and delete by keyboard, then back and forward along the undo stack,
// comparing the whole table after each stage. A wrong order, stale number or lost area shows at
// once.
void TestScheduleWindow::rowOperationsUndoAndRedo() {
    ScheduleWindow* w = NewScheduleWindow();
    // The keys tested are shortcuts, which Qt delivers only in the active window, so showing it
    // isn't enough.
    testing_support::ShowActive(w);
    w->appendRow(Row("moika", {{"Edit2", "1"}}, {}, "A"));
    w->appendRow(Row("moika", {{"Edit2", "2"}}, {}, "B"));
    w->appendRow(Row("moika", {{"Edit2", "3"}}, {}, "C"));
    // Sums up the table in one line: "2B=4" is row number 2, mark B, area 4. The number is that of
    // the present place, so it changes as rows move.
    auto marks = [w] {
        QStringList m;
        for (int i = 0; i < w->model()->size(); ++i)
            m << Cell(w, i, ScheduleModel::Number) + Cell(w, i, ScheduleModel::Mark) + "=" +
                     Cell(w, i, ScheduleModel::Area);
        return m.join(' ');
    };
    QCOMPARE(marks(), QString("1A=2 2B=4 3C=6"));
    w->table()->setFocus();
    // Sets the current cell and highlights its whole row together, as a click on a row would.
    w->table()->selectionModel()->setCurrentIndex(
        w->model()->index(0, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The copy goes directly below its original and becomes the current row. The next key shows
    // the latter: moving the original down instead would give the order A, A, B, C again.
    QTest::keyClick(w->table(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(marks(), QString("1A=2 2A=2 3B=4 4C=6"));
    QTest::keyClick(w->table(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(marks(), QString("1A=2 2B=4 3A=2 4C=6"));
    QCOMPARE(w->table()->currentIndex().row(), 2);
    // Deletes the copy that has just been moved to the third place, and the numbers close up. The
    // total is 2 + 4 + 6 = 12.
    QTest::keyClick(w->table(), Qt::Key_Delete);
    QCOMPARE(marks(), QString("1A=2 2B=4 3C=6"));
    QCOMPARE(w->totalsText().section('\n', 0, 0), QString("Итого: 12,00 м² = 0,1200 × 100 м², строк 3"));
    // The deleted row returns to its old place, not to the end, and its area of 2 is counted
    // again.
    QTest::keyClick(w->table(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(marks(), QString("1A=2 2B=4 3A=2 4C=6"));
    QCOMPARE(w->totalsText().section('\n', 0, 0), QString("Итого: 14,00 м² = 0,1400 × 100 м², строк 4"));
    w->undoStack()->undo();  // the move
    QCOMPARE(marks(), QString("1A=2 2A=2 3B=4 4C=6"));
    w->undoStack()->undo();  // the duplicate
    QCOMPARE(marks(), QString("1A=2 2B=4 3C=6"));
    // Three redos repeat the duplicate, the move and the delete, in that order.
    for (int k = 0; k < 3; ++k) w->undoStack()->redo();
    QCOMPARE(marks(), QString("1A=2 2B=4 3C=6"));
    // Index equal to count means that nothing is left to redo.
    QCOMPARE(w->undoStack()->index(), w->undoStack()->count());
    // Typing over the mark in the table is a change like any other.
    QVERIFY(w->model()->setData(w->model()->index(1, ScheduleModel::Mark), "ОК-1, кухня", Qt::EditRole));
    QCOMPARE(marks(), QString("1A=2 2ОК-1, кухня=4 3C=6"));
    w->undoStack()->undo();
    QCOMPARE(marks(), QString("1A=2 2B=4 3C=6"));
}

// 2,5 × 2 + 1,25 × 2 = 5 + 2,5 = 7,50, which is 0,0750 hundreds. Two rows fail: one has a text
// that is no number, the other names no known calculator.
void TestScheduleWindow::totalsByGroupAndLeftOut() {
    ScheduleWindow* w = NewScheduleWindow();
    w->appendRow(Row("moika", {{"Edit2", "2,5"}}));
    w->appendRow(Row("moika", {{"Edit2", "1,25"}}));
    w->appendRow(Row("moika", {{"Edit2", "abc"}}));
    w->appendRow(Row("nosuchunit", {{"Edit2", "1"}}));
    // The grand total leaves out two rows and the group just one. The row "abc" belongs to a known
    // calculator and so to its group, while an unknown unit has no group to be counted in.
    QCOMPARE(w->totalsText(),
             QString("Итого: 7,50 м² = 0,0750 × 100 м², строк 2, не учтено строк с ошибкой: 2\n"
                     "    Санитарные приборы и радиаторы: 7,50 м² = 0,0750 × 100 м², строк 2, "
                     "не учтено строк с ошибкой: 1"));
    QCOMPARE(Cell(w, 3, ScheduleModel::Message), QString("неизвестный калькулятор «nosuchunit»"));
    QCOMPARE(w->table()->accessibleName(), QString("Строки ведомости"));
    QCOMPARE(w->editor()->accessibleName(), QString("Строка ведомости"));
}

// A screen reader hears the figures, not only what the label is: the totals, a row's outcome, and
// a failed row's state with its number (through the accessibility interface, as a reader asks).
void TestScheduleWindow::screenReaderHearsTheFigures() {
    ScheduleWindow* w = NewScheduleWindow();
    w->show();
    w->appendRow(Row("moika", {{"Edit2", "2,5"}}));
    w->appendRow(Row("moika", {{"Edit2", "1,2,3"}}));
    auto hear = [](QObject* o, QAccessible::Text t) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
        return a ? a->text(t) : QString("<none>");
    };
    // The name is the figures themselves, and what the label is for goes to the description. The
    // other way round, a reader that speaks only names would never say the total.
    QCOMPARE(hear(w->totals(), QAccessible::Name), w->totalsText());
    QVERIFY(w->totalsText().startsWith("Итого: 5,00 м²"));
    QCOMPARE(hear(w->totals(), QAccessible::Description), QString("Итоги ведомости"));
    // The outcome belongs to the current row, so the good row is made current before it is read:
    // 2,5 × 2 = 5.
    w->table()->selectionModel()->setCurrentIndex(
        w->model()->index(0, ScheduleModel::Mark),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(hear(w->editor()->outcome(), QAccessible::Name), QString("Площадь окраски: 5 м²"));
    QCOMPARE(hear(w->editor()->outcome(), QAccessible::Description), QString("Результат строки"));
    // The failed row's state in the row itself: its number cell says it, tinted and marked by an icon.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(w->table());
    QVERIFY(table && table->tableInterface());
    // Row 1 holds "1,2,3" and has failed. Cells here count from 0 while the spoken number starts
    // at 1, hence the "2" expected below.
    QAccessibleInterface* number = table->tableInterface()->cellAt(1, ScheduleModel::Number);
    QVERIFY(number);
    QVERIFY2(number->text(QAccessible::Name).startsWith("2, ошибка: площадь горизонтальной проекции"),
             qPrintable(number->text(QAccessible::Name)));
    // The icon is on the number cell, the tint on the other cells as well. The last check, on the
    // good row, shows that the tint marks a failure and isn't the table's normal background.
    QVERIFY(!w->model()->index(1, ScheduleModel::Number).data(Qt::DecorationRole).isNull());
    QVERIFY(!w->model()->index(1, ScheduleModel::Mark).data(Qt::BackgroundRole).isNull());
    QVERIFY(w->model()->index(0, ScheduleModel::Mark).data(Qt::BackgroundRole).isNull());
}

// Ctrl+Z in an editor's field undoes the window's step, not the field's own history: the row, the
// field and the menu stay one story, and the step can be redone.
void TestScheduleWindow::undoInAFieldIsTheWindowsUndo() {
    ScheduleWindow* w = NewScheduleWindow();
    testing_support::ShowActive(w);
    w->insertRow("moika");
    QLineEdit* field = w->editor()->field("Edit2");
    field->setFocus();
    QTest::keyClicks(field, "12,5");
    QCOMPARE(Cell(w, 0, ScheduleModel::Area), QString("25"));
    auto* undo = w->findChild<QAction*>("undo");
    auto* redo = w->findChild<QAction*>("redo");
    // The place on the stack after the insertion and the merged typing. The checks below measure
    // each undo and redo against it.
    const int steps = w->undoStack()->index();
    // The key goes to the focused field, which as a line edit has an undo of its own. If the field
    // handled it, its text would change without the stack's index moving.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w->undoStack()->index(), steps - 1);
    QCOMPARE(field->text(), QString());
    QCOMPARE(Cell(w, 0, ScheduleModel::Area), QString("0"));
    QVERIFY(redo->isEnabled());
    // The step keeps its name and the row's number when it passes from undo to redo, and undo then
    // names the step before it, the insertion.
    QCOMPARE(redo->text(), QString("&Повторить правку строки 1"));
    QCOMPARE(undo->text(), QString("&Отменить вставку строки"));
    // Ctrl+Shift+Z redoes, and so does Ctrl+Y a few lines down. Both have to be caught in the
    // field.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(field->text(), QString("12,5"));
    QCOMPARE(Cell(w, 0, ScheduleModel::Area), QString("25"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(field->text(), QString("12,5"));
    QCOMPARE(w->undoStack()->index(), steps);
    // The header's fields share the same history.
    QLineEdit* object = w->findChild<QLineEdit*>("object");
    object->setFocus();
    // The three letters merge into one step, so a single Ctrl+Z empties the field and the index is
    // back where it was before typing.
    QTest::keyClicks(object, "Dom");
    QTest::keyClick(object, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(object->text(), QString());
    QCOMPARE(w->undoStack()->index(), steps);
    // The field's menu offers no undo of its own.
    QStringList items;
    // Set before the menu is asked for, because the menu runs an event loop of its own inside the
    // handler and the timer has to fire within it. It notes the entries and closes the menu;
    // without that, the call below wouldn't return.
    QTimer::singleShot(0, [&items] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions()) items << a->text();
            menu->close();
        }
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(2, 2), field->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(field, &menuEvent);
    // The paste entry and the minimum size prove that the list was really read. An empty list
    // would satisfy the checks for missing undo and redo entries by itself.
    QVERIFY2(items.size() > 3 && items.filter("Ctrl+V").size() == 1, qPrintable(items.join('|')));
    QVERIFY2(items.filter("Ctrl+Z").isEmpty() && items.filter("Ctrl+Y").isEmpty(),
             qPrintable(items.join('|')));
}

// Ctrl+Home/End move the highlight with the current row, so that the editor, Del, Ctrl+D, Alt+arrows
// and Ctrl+E all act on the rows seen highlighted.
void TestScheduleWindow::keysActOnTheHighlightedRows() {
    ScheduleWindow* w = NewScheduleWindow();
    testing_support::ShowActive(w);
    for (const char* mark : {"A", "B", "C", "D"}) w->appendRow(Row("moika", {{"Edit2", "1"}}, {}, mark));
    auto marks = [w] {
        QStringList m;
        for (int i = 0; i < w->model()->size(); ++i) m << Cell(w, i, ScheduleModel::Mark);
        return m.join("");
    };
    // Collects the marks of the highlighted rows. They are sorted because the selection gives them
    // in no promised order, so "BD" says which rows are highlighted and not how they lie in the
    // table.
    auto highlighted = [w] {
        QStringList m;
        for (const QModelIndex& i : w->table()->selectionModel()->selectedRows(ScheduleModel::Mark))
            m << i.data().toString();
        m.sort();
        return m.join("");
    };
    w->table()->setFocus();
    // Starts from C, in the middle, so that both Ctrl+Home and Ctrl+End really have to move.
    w->table()->selectionModel()->setCurrentIndex(
        w->model()->index(2, ScheduleModel::Mark),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The highlight and the editor must both follow the current row; if just the current cell
    // moved, Del would act on a row other than the one seen.
    QTest::keyClick(w->table(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(highlighted(), QString("A"));
    QCOMPARE(w->editor()->markField()->text(), QString("A"));
    QTest::keyClick(w->table(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(highlighted(), QString("D"));
    QCOMPARE(w->editor()->markField()->text(), QString("D"));
    // D passes over C: ABCD becomes ABDC, and the highlight travels with the row.
    QTest::keyClick(w->table(), Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(marks(), QString("ABDC"));
    QCOMPARE(highlighted(), QString("D"));
    // Two rows highlighted move together, and the current row is one of them.
    QTest::keyClick(w->table(), Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(highlighted(), QString("BD"));
    // B and D move as a block over A, so ABDC becomes BDAC with their own order unchanged.
    QTest::keyClick(w->table(), Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(marks(), QString("BDAC"));
    QCOMPARE(highlighted(), QString("BD"));
    QVERIFY(w->table()->selectionModel()->isRowSelected(w->table()->currentIndex().row(), QModelIndex()));
    // Both rows go in one step, so the first undo restores the pair and the second takes back the
    // joint move.
    QTest::keyClick(w->table(), Qt::Key_Delete);
    QCOMPARE(marks(), QString("AC"));
    w->undoStack()->undo();
    QCOMPARE(marks(), QString("BDAC"));
    w->undoStack()->undo();
    QCOMPARE(marks(), QString("ABDC"));
    // A Ctrl+click that unhighlights the current row hands the current place to a highlighted row.
    w->table()->selectionModel()->select(w->model()->index(3, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Makes the last row current while taking its highlight away, which is what a Ctrl+click on a
    // highlighted row does. The window then has to move the current place to a row that is still
    // highlighted, or the editor would show a row the keys don't act on.
    w->table()->selectionModel()->setCurrentIndex(w->model()->index(3, ScheduleModel::Mark),
                                                  QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    QVERIFY(w->table()->selectionModel()->isRowSelected(w->table()->currentIndex().row(), QModelIndex()));
    QCOMPARE(w->editor()->markField()->text(),
             Cell(w, w->table()->currentIndex().row(), ScheduleModel::Mark));
}

// A box or a field taking the focus never shifts the editor's pane sideways: nothing in the editor is
// wider than its pane, the long condition texts wrap.
void TestScheduleWindow::editorNeverScrollsSideways() {
    ScheduleWindow* w = NewScheduleWindow();
    // Narrow on purpose: a long condition text on one line wouldn't fit in the editor's pane at
    // this width.
    w->resize(1000, 640);
    testing_support::ShowActive(w);
    for (const char* unit : {"kalkulyat61", "oknasparen", "dverigluhie", "oknarazdvizh"}) {
        w->insertRow(unit);
        auto* pane = w->findChild<QScrollArea*>();
        QVERIFY(pane);
        // The layout of the new row's fields is settled by events; widths read before that would
        // be those of the previous editor.
        QApplication::processEvents();
        QVERIFY2(w->editor()->width() <= pane->viewport()->width(),
                 qPrintable(QString("%1: editor %2 > pane %3")
                                .arg(unit)
                                .arg(w->editor()->width())
                                .arg(pane->viewport()->width())));
        // Goes through the visible boxes and line edits, the controls that can take the focus
        // here, and checks both the scroll position and the control's own right edge. The edge is
        // measured in the editor's coordinates, which match the pane's as long as nothing is
        // scrolled.
        for (QWidget* child : w->editor()->findChildren<QWidget*>()) {
            if (!child->isVisible() || !(qobject_cast<QCheckBox*>(child) || qobject_cast<QLineEdit*>(child)))
                continue;
            child->setFocus();
            QApplication::processEvents();
            QCOMPARE(pane->horizontalScrollBar()->value(), 0);
            const QRect r(child->mapTo(w->editor(), QPoint(0, 0)), child->size());
            QVERIFY2(r.right() < pane->viewport()->width(), qPrintable(child->objectName()));
        }
        // A box's text wraps to lines rather than running past the pane, and a click on its text ticks it.
        QCheckBox* box = w->editor()->box("CheckBox1");
        // Checked only where the text is wider than the box, as a short one may rightly stay on
        // one line. Not each unit need have this box, hence the test for null.
        if (box && box->fontMetrics().horizontalAdvance(box->text()) > box->width())
            QVERIFY(box->height() > 2 * box->fontMetrics().height());
    }
    // The editor still shows the last unit of the loop, which has this box.
    QCheckBox* box = w->editor()->box("CheckBox1");
    const bool was = box->isChecked();
    // The click lands 4 pixels from the right edge, far from the tick square, so the wrapped text
    // has to respond as well as the square.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
    QCOMPARE(box->isChecked(), !was);
}

// Bulk changes of many rows are one change of the model and of the selection (10,000 rows selected
// once, not one by one), and putting deleted rows back recomputes none of them.
void TestScheduleWindow::bulkChangesAreOneModelOperation() {
    const QString path = dir_.filePath("bulk.paintcalc");
    Schedule s;
    // Each row gives 1,5 × 1,2 = 1,8 by the factor 2,8, which is 5,04. Ten thousand rows make
    // 50400, and twice as many make the 100800 expected after the duplication.
    for (int i = 0; i < 10000; ++i)
        s.rows.push_back(Row("oknarazdvizh", {{"Edit2", "1,5*1,2"}, {"Edit3", "2"}}, {"CheckBox1"}, "ОК"));
    {
        // The file is in a block of its own so that it is flushed and closed before the window
        // reads it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(WriteSchedule(s)));
    }
    ScheduleWindow* w = OpenScheduleFile(path);
    QVERIFY(w);
    testing_support::ShowActive(w);
    const QString total = w->totalsText();
    // The spies are created after the file is open, so the rows it brought in aren't counted.
    QSignalSpy inserted(w->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy selection(w->table()->selectionModel(), &QItemSelectionModel::selectionChanged);
    w->table()->setFocus();
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(w->table(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w->table(), Qt::Key_D, Qt::ControlModifier);
    QApplication::processEvents();
    // restart returns the time passed and begins the next measurement. The times are only logged;
    // what the test checks is the number of signals, which doesn't depend on the machine's speed.
    const qint64 duplicate = clock.restart();
    qInfo("10,000 rows: Ctrl+A Ctrl+D %lld ms", duplicate);
    QCOMPARE(w->model()->size(), 20000);
    QCOMPARE(inserted.size(), 1);
    // Selecting all and then moving the highlight to the copies may take a few signals, while
    // highlighting row by row would send thousands.
    QVERIFY2(selection.size() <= 3, qPrintable(QString::number(selection.size())));
    QCOMPARE(w->table()->selectionModel()->selectedRows().size(), 10000);
    // The copies are highlighted and the originals aren't. They start at row 10000, so the whole
    // block went below the originals instead of each copy below its own row.
    QCOMPARE(w->table()->selectionModel()->selectedRows().first().row(), 10000);
    QVERIFY(w->totalsText().startsWith("Итого: 100800,00 м²"));
    QSignalSpy removed(w->model(), &QAbstractItemModel::rowsRemoved);
    // Removes the highlighted copies, which must be one removal signal and leave the total as it
    // was when the file was opened.
    QTest::keyClick(w->table(), Qt::Key_Delete);
    QApplication::processEvents();
    const qint64 remove = clock.restart();
    qInfo("10,000 rows: Del %lld ms", remove);
    QCOMPARE(w->model()->size(), 10000);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(w->totalsText(), total);
    // Every other row deleted: one change however spread the rows are; undo puts each back in its place.
    QItemSelection spread;
    // One cell in each even row, 5000 separate ranges; the Rows flag on the next statement widens
    // them to whole rows.
    for (int r = 0; r < 10000; r += 2) spread.select(w->model()->index(r, 0), w->model()->index(r, 0));
    w->table()->selectionModel()->select(spread,
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Marks a row that stays, to follow it: row 1 becomes row 0 when the even rows go, and has to
    // be row 1 again after the undo.
    w->model()->setData(w->model()->index(1, ScheduleModel::Mark), "second", Qt::EditRole);
    clock.restart();
    w->deleteRows();
    const qint64 spreadRemove = clock.restart();
    QCOMPARE(w->model()->size(), 5000);
    QCOMPARE(Cell(w, 0, ScheduleModel::Mark), QString("second"));
    w->undoStack()->undo();
    const qint64 spreadUndo = clock.restart();
    QCOMPARE(w->model()->size(), 10000);
    QCOMPARE(Cell(w, 1, ScheduleModel::Mark), QString("second"));
    QCOMPARE(Cell(w, 2, ScheduleModel::Mark), QString("ОК"));
    QCOMPARE(w->totalsText(), total);
    qInfo("10,000 rows: every other row deleted %lld ms, put back %lld ms", spreadRemove, spreadUndo);
}

// A mark longer than a line edit's default limit is neither cut by an edit in the window nor by the
// table's own editor; a text of megabytes (a file's) is shown cut, kept whole, and the window paints
// it at once.
void TestScheduleWindow::longTextsAreKeptAndShownInTime() {
    ScheduleWindow* w = NewScheduleWindow();
    testing_support::ShowActive(w);
    // A line edit holds 32767 characters by default, so 40003 would be cut if that limit were left
    // in place.
    const std::string mark(40003, 'M');
    w->appendRow(Row("moika", {{"Edit2", "1"}}, {}, ""));
    // Adding a row may leave the cell editor open on the mark. It is cancelled and its deferred
    // deletion carried out, so that the line edit found later is the one this test opens.
    if (auto* opened = w->table()->viewport()->findChild<QLineEdit*>())  // the mark open for typing
        QTest::keyClick(opened, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w->table()->viewport()->findChild<QLineEdit*>());
    w->model()->setData(w->model()->index(0, ScheduleModel::Mark), QString::fromStdString(mark),
                        Qt::EditRole);
    QCOMPARE(w->editor()->markField()->text().size(), 40003);
    w->editor()->markField()->setFocus();
    // Puts the cursor at the end without selecting, so the letter is added and doesn't replace the
    // text.
    w->editor()->markField()->end(false);
    QTest::keyClicks(w->editor()->markField(), "X");
    QCOMPARE(w->model()->row(0).mark, mark + "X");
    // The table's own editor of the mark takes it whole too.
    w->table()->edit(w->model()->index(0, ScheduleModel::Mark));
    auto* cellEditor = w->table()->viewport()->findChild<QLineEdit*>();
    QVERIFY(cellEditor);
    QCOMPARE(cellEditor->text().size(), 40004);
    cellEditor->end(false);
    QTest::keyClicks(cellEditor, "Y");
    QCOMPARE(cellEditor->text().size(), 40005);
    QTest::keyClick(cellEditor, Qt::Key_Return);
    QApplication::processEvents();  // the delegate commits a moment later
    QCOMPARE(w->model()->row(0).mark.size(), mark.size() + 2);
    // The last two of the original characters and then the two typed: X came through the editor's
    // field, Y through the table's own. Neither was lost or put elsewhere.
    QCOMPARE(w->model()->row(0).mark.substr(mark.size() - 2), std::string("MMXY"));

    // Megabytes in a mark and in a measurement that is no number: painted in a moment, kept whole.
    const std::string huge(20 * 1000 * 1000, 'H');
    // A million nested brackets around one digit. A reader that calls itself for each bracket
    // could run out of stack, so this checks depth as well as length.
    const std::string deep = std::string(1000000, '(') + "1" + std::string(1000000, ')');
    QElapsedTimer clock;
    clock.start();
    w->appendRow(Row("moika", {{"Edit2", deep}}, {}, huge.c_str()));
    // Paints at once instead of waiting for a paint event, so the painting falls within the
    // measured time.
    w->repaint();
    QApplication::processEvents();
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // The limits apply to what is shown. The full texts are compared with the stored row further
    // down.
    QVERIFY(Cell(w, 1, ScheduleModel::Mark).size() < 1000);
    QVERIFY(Cell(w, 1, ScheduleModel::Measurement).size() < 1000);
    QVERIFY(Cell(w, 1, ScheduleModel::Message).size() < 1000);
    QVERIFY(w->editor()->outcomeText().size() < 3000);
    QVERIFY(w->editor()->traceText().size() < 3000);
    // A mark too long to be shown whole is closed to typing here, and the missing editable flag
    // below does the same in the table. An edit that began from the cut text would lose the rest.
    QVERIFY(w->editor()->markField()->isReadOnly());
    QCOMPARE(w->model()->row(1).mark.size(), huge.size());
    QCOMPARE(std::string(w->model()->row(1).field("Edit2")), deep);
    QVERIFY(!(w->model()->flags(w->model()->index(1, ScheduleModel::Mark)) & Qt::ItemIsEditable));
    // A file's unknown unit of megabytes: its element and message cut as well, the row kept.
    w->appendRow(Row(huge.c_str(), {{"Edit2", "1"}}));
    QVERIFY(Cell(w, 2, ScheduleModel::Element).size() < 1000);
    QVERIFY(Cell(w, 2, ScheduleModel::Message).startsWith("неизвестный калькулятор «HHH"));
    QVERIFY(Cell(w, 2, ScheduleModel::Message).size() < 1000);
    QCOMPARE(w->model()->row(2).unit.size(), huge.size());
}

// The row count stays in the status bar whatever a menu says there; an empty schedule says how to
// add a row; the insert menu names each element whole.
void TestScheduleWindow::statusBarAndEmptyHint() {
    ScheduleWindow* w = NewScheduleWindow();
    testing_support::ShowActive(w);
    // The hint is visible while the schedule has no rows and goes when the first is added.
    QVERIFY(w->editor()->hint()->isVisible());
    QVERIFY(w->editor()->hint()->text().contains("Добавить в ведомость"));
    w->appendRow(Row("moika", {{"Edit2", "1"}}));
    QVERIFY(!w->editor()->hint()->isVisible());
    // A temporary message hides the ordinary widgets of a status bar but not the permanent ones,
    // so the count must be among the latter to stay visible.
    w->statusBar()->showMessage("Подсказка пункта меню");
    auto* count = w->statusBar()->findChild<QLabel*>("rowCount");
    QVERIFY(count);
    QVERIFY(count->isVisible());
    QCOMPARE(count->text(), QString("Строк: 1"));
    QMenu* insert = nullptr;
    // The title is compared with its ampersand, the mark of the shortcut letter, so moving that
    // letter means changing it here too.
    for (QMenu* m : w->findChildren<QMenu*>())
        if (m->title() == "&Вставить строку") insert = m;
    QVERIFY(insert);
    QStringList names;
    for (QAction* a : insert->actions()) names << a->text();
    // The exact number of entries, to be changed together with the menu. The names below are
    // compared whole, so an entry shortened to fit would fail.
    QCOMPARE(names.size(), 26);
    QVERIFY(names.contains("Трубы без фасонных частей"));
    QVERIFY(names.contains("Оконные проемы с раздельными переплетами"));
    QVERIFY(names.contains("Стальные решетки с заполнением более 30 %"));
}

// The window on a real screen under a window manager (tests/schedule_layout_xvfb_test.sh runs this at
// 1366x768, 1280x1024 and 1920x1080): the mark, the element, the measurement as typed, the factors and
// the area seen together without scrolling sideways, the area and its title whole; the editor's texts
// wrapped inside its pane, never cut on the right.
void TestScheduleWindow::layoutFitsTheScreen() {
    // Needs a window manager and a known screen size, so an ordinary run skips it and the script
    // sets the variable.
    if (qEnvironmentVariableIsEmpty("PAINTCALC_LAYOUT_TEST"))
        QSKIP("run under Xvfb by schedule_layout_xvfb_test.sh");
    ScheduleWindow* w =
        OpenScheduleFile(QStringLiteral(PAINTCALC_SOURCE_DIR "/docs/example-house.paintcalc"));
    QVERIFY(w);
    testing_support::ShowActive(w);
    // The window manager places and resizes the window in its own time, after it is shown.
    QTest::qWait(300);
    const QRect screen = w->screen()->availableGeometry();
    const QString screenSize =
        QString("%1x%2").arg(w->screen()->size().width()).arg(w->screen()->size().height());
    // The frame is included, so a title bar or border beyond the free part of the screen fails
    // too.
    QVERIFY2(screen.contains(w->frameGeometry()), qPrintable(screenSize));
    // As opened, then as narrow as it is beside the launcher on this screen (the launcher's column
    // takes about 410 px), resized after it was first laid out.
    for (const int width : {w->width(), screen.width() - 410}) {
        // On the first pass the width is the window's own and nothing is resized, so the layout is
        // checked as it was opened.
        if (width != w->width()) {
            w->resize(width, w->height());
            QTest::qWait(300);
        }
        const QString size = QString("%1 at %2 px").arg(screenSize).arg(w->width());
        QTableView* table = w->table();
        QHeaderView* header = table->horizontalHeader();
        const int viewport = table->viewport()->width();
        // A column is whole when it starts at 0 or later and ends within the viewport. The columns
        // not listed may lie beyond the right edge.
        for (int c : {ScheduleModel::Number, ScheduleModel::Mark, ScheduleModel::Element,
                      ScheduleModel::Measurement, ScheduleModel::Factors, ScheduleModel::Area}) {
            const int right = header->sectionViewportPosition(c) + header->sectionSize(c);
            QVERIFY2(
                header->sectionViewportPosition(c) >= 0 && right <= viewport,
                qPrintable(
                    QString("%1: column %2 ends at %3 of %4").arg(size).arg(c).arg(right).arg(viewport)));
        }
        QCOMPARE(table->horizontalScrollBar()->value(), 0);
        // The area and its title whole; the measurement of the first rows as typed, whole.
        const QFontMetrics fm = table->fontMetrics();
        QVERIFY2(header->sectionSizeHint(ScheduleModel::Area) <= header->sectionSize(ScheduleModel::Area),
                 qPrintable(size));
        for (int r = 0; r < 3; ++r) {
            // The space a cell keeps on both sides of its text: the style's focus margin and one
            // pixel more, twice. Without it a text could seem to fit and still be painted cut.
            const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
            for (int c : {ScheduleModel::Area, ScheduleModel::Measurement}) {
                const QString text = Cell(w, r, c);
                QVERIFY2(
                    fm.horizontalAdvance(text) + margins <= header->sectionSize(c),
                    qPrintable(QString("%1: «%2» in %3 px").arg(size, text).arg(header->sectionSize(c))));
            }
        }
        QCOMPARE(Cell(w, 0, ScheduleModel::Area), QString("30,24"));
        // The editor: nothing beyond its pane's right edge, no sideways scrolling, the trace wrapped.
        auto* pane = w->findChild<QScrollArea*>();
        QVERIFY(pane);
        QVERIFY(!pane->horizontalScrollBar()->isVisible());
        for (QWidget* child : w->editor()->findChildren<QWidget*>()) {
            if (!child->isVisible() || child->parentWidget() == nullptr || qobject_cast<QScrollBar*>(child))
                continue;
            // Limited to the widgets that show text. Containers and the inner parts of the text
            // box may reach further without anything being cut.
            if (!(qobject_cast<QLabel*>(child) || qobject_cast<QCheckBox*>(child) ||
                  qobject_cast<QLineEdit*>(child) || qobject_cast<QPlainTextEdit*>(child)))
                continue;
            const QRect r(child->mapTo(w->editor(), QPoint(0, 0)), child->size());
            QVERIFY2(r.right() < pane->viewport()->width(),
                     qPrintable(QString("%1: %2 «%3» ends at %4 of %5")
                                    .arg(size, child->metaObject()->className(), child->objectName())
                                    .arg(r.right())
                                    .arg(pane->viewport()->width())));
        }
        auto* trace = w->editor()->findChild<QPlainTextEdit*>("trace");
        QVERIFY(!trace->horizontalScrollBar()->isVisible());
        // The header's eight fields on two lines, each wide enough for a short text and within the window.
        int headerBottom = 0;
        for (const char* name : {"object", "number", "date", "headerNote", "estimator", "estimatorPosition",
                                 "checker", "checkerPosition"}) {
            auto* e = w->findChild<QLineEdit*>(name);
            QVERIFY2(e && e->isVisible(), name);
            const QRect r(e->mapTo(w, QPoint(0, 0)), e->size());
            // Twelve average characters is the least usable width. The width is checked besides
            // the position, as a layout short of room could keep a field inside the window by
            // squeezing it.
            QVERIFY2(r.right() < w->width() && e->width() >= fm.averageCharWidth() * 12,
                     qPrintable(QString("%1: %2 is %3 px at %4").arg(size, name).arg(e->width()).arg(r.x())));
            headerBottom = std::max(headerBottom, r.bottom());
        }
        QVERIFY(headerBottom < table->mapTo(w, QPoint(0, 0)).y());
        qInfo("%s: window %dx%d, table %d px, editor %d px, columns %d/%d/%d/%d/%d/%d", qPrintable(size),
              w->width(), w->height(), table->width(), pane->width(), header->sectionSize(0),
              header->sectionSize(1), header->sectionSize(2), header->sectionSize(3), header->sectionSize(4),
              header->sectionSize(5));
    }
}

void TestScheduleWindow::copyRowsAsTsvAndHtml() {
    ScheduleWindow* w = NewScheduleWindow();
    w->appendRow(Row("moika", {{"Edit2", "2,5"}}, {}, "M<1>"));
    // Copying takes the highlighted rows, so they are selected first.
    w->table()->selectAll();
    w->copyRows();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // One line per row with a tab between cells. The empty cells after the area keep their tabs,
    // so a pasted row has the same columns as the table.
    QCOMPARE(
        mime->text(),
        QString(
            "1\tM<1>\tМойки и раковины\tплощадь горизонтальной проекции моек и раковин: 2,5\t×2\t5\t\t\t\n"));
    // The mark has angle brackets: they stay as they are in the plain text and must be escaped in
    // the HTML, where "<1>" would be taken for a tag.
    QVERIFY(mime->html().startsWith("<table><tr><td>1</td><td>M&lt;1&gt;</td>"));
}

void TestScheduleWindow::saveAndReopen() {
    BoxRecorder boxes;
    ScheduleWindow* w = NewScheduleWindow();
    // One row with an expression and one with a ticked box, so that both have to survive the file.
    w->appendRow(Row("moika", {{"Edit2", "1,5*2"}}, {}, "М-1"));
    w->appendRow(Row("oknarazdvizh", {{"Edit2", "1,5"}}, {"CheckBox1"}, "ОК-1"));
    QVERIFY(w->isModified());
    const QString path = dir_.filePath("house.paintcalc");
    QVERIFY(w->saveTo(path));
    QVERIFY(!w->isModified());
    // Once saved there is nothing to recover, so the window no longer names a recovery file.
    QVERIFY(w->recoveryFile().isEmpty());
    // Takes each cell of both rows, computed ones included, to compare with what the reopened file
    // gives.
    QStringList before;
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < ScheduleModel::ColumnCount; ++c) before << Cell(w, i, c);
    const QString totals = w->totalsText();
    w->close();
    // The old window is really destroyed before the file is opened again, so that what is compared
    // comes from the file and not from the window that wrote it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ScheduleWindow* again = OpenScheduleFile(path);
    QVERIFY(again);
    QStringList after;
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < ScheduleModel::ColumnCount; ++c) after << Cell(again, i, c);
    QCOMPARE(after, before);
    QCOMPARE(again->totalsText(), totals);
    QVERIFY(!again->isModified());
    QVERIFY(again->windowTitle().startsWith("house.paintcalc"));
    QVERIFY(boxes.boxes.isEmpty());
}

void TestScheduleWindow::exportsHoldEveryRowsFactors() {
    // A file's rows are traced only when shown; the exports still show each row's factors.
    const QString path = dir_.filePath("many.paintcalc");
    Schedule s;
    for (int i = 0; i < 300; ++i)
        s.rows.push_back(Row("oknarazdvizh", {{"Edit2", "1,5"}, {"Edit3", "2"}}, {"CheckBox1"}));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(WriteSchedule(s)));
    }
    ScheduleWindow* w = OpenScheduleFile(path);
    QVERIFY(w);
    QVERIFY(w->exportCsv(dir_.filePath("many.csv")));
    // The window's export must equal, byte for byte, the one made from the same rows computed
    // afresh with all their factors.
    QCOMPARE(ReadAll(dir_.filePath("many.csv")),
             QByteArray::fromStdString(ScheduleCsv(s, ComputeSchedule(s))));
    // The factor has to appear at least once for each of the 300 rows, including those the table
    // has never shown.
    QVERIFY(ReadAll(dir_.filePath("many.csv")).count("×2,8") >= 300);
    QVERIFY(w->exportXlsx(dir_.filePath("many.xlsx")));
    // A workbook is a ZIP archive and begins with these two letters. The cells inside aren't read
    // here.
    QVERIFY(ReadAll(dir_.filePath("many.xlsx")).startsWith("PK"));
}

void TestScheduleWindow::recoveryAfterCrash() {
    const QString path = dir_.filePath("crashed.paintcalc");
    ScheduleWindow* w = NewScheduleWindow();
    w->appendRow(Row("moika", {{"Edit2", "2"}}, {}, "first"));
    QVERIFY(w->saveTo(path));
    // The file now holds one row and the window two, which later tells the recovered schedule from
    // the saved one.
    w->appendRow(Row("moika", {{"Edit2", "3"}}, {}, "unsaved"));
    // The recovery file is written on a timer, so the check is repeated while events run, until it
    // holds or the macro's time is up.
    QTRY_VERIFY(!w->recoveryFile().isEmpty() && QFile::exists(w->recoveryFile()));  // the autosave
    // The program "crashes": its recovery file stays behind without a living owner.
    const QString left = RecoveryFolder() + "/left-by-a-crash.paintcalc";
    // Copied while the window is still alive, because closing it below removes its own recovery
    // file. The copy has a name that no window knows, as after a crash.
    QVERIFY(QFile::copy(w->recoveryFile(), left));
    // Its record of the schedule's file goes with it.
    QVERIFY(QFile::copy(QFile::decodeName(RecoveryRecordPath(QFile::encodeName(w->recoveryFile()))),
                        QFile::decodeName(RecoveryRecordPath(QFile::encodeName(left)))));
    // The bytes before recovery, to prove later that the recovery itself leaves the user's file
    // alone.
    const QByteArray saved = ReadAll(path);
    answer_ = Answer::Discard;
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window took away its own recovery file and left the other one.
    QCOMPARE(QDir(RecoveryFolder()).entryList({"*.paintcalc"}), QStringList{"left-by-a-crash.paintcalc"});

    // The next start offers it back.
    answer_ = Answer::Yes;
    OfferRecovery();
    // The first question was asked on closing the modified window, the second is the offer. It
    // names the original file, known from the record copied along, and counts the two rows.
    QCOMPARE(questions_.size(), 2);
    QVERIFY2(questions_.last().contains("«crashed.paintcalc»") && questions_.last().contains("строк: 2"),
             qPrintable(questions_.last()));
    ScheduleWindow* back = LastScheduleWindow();
    QVERIFY(back);
    QCOMPARE(back->model()->size(), 2);
    QCOMPARE(Cell(back, 1, ScheduleModel::Mark), QString("unsaved"));
    QVERIFY(back->isModified());
    QCOMPARE(back->filePath(), QFileInfo(path).absoluteFilePath());
    QCOMPARE(ReadAll(path), saved);  // nothing written to the file before the user saves
    // Saving to the original path ends the recovery: the file gets the second row and the recovery
    // folder is emptied.
    QVERIFY(back->saveTo(back->filePath()));
    QVERIFY(QDir(RecoveryFolder()).entryList({"*.paintcalc"}).isEmpty());
    QVERIFY(ReadAll(path).contains("unsaved"));

    // A file left and refused leaves the recovery folder for its "declined" subfolder.
    QVERIFY(QFile::copy(path, left));
    answer_ = Answer::No;
    OfferRecovery();
    QVERIFY(!QFile::exists(left));
    QCOMPARE(QDir(QFile::decodeName(DeclinedRecoveryFolder())).entryList({"*.paintcalc"}).size(), 1);
}

// Each row gives the bytes of a file and a piece of text the message must contain. The three cases
// fail at different stages: reading the JSON, checking the version, recognising the format.
void TestScheduleWindow::damagedFileMessage_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    // The brace that can't follow the open bracket is on the third line: a space, seven characters
    // of name, a colon, a space, the bracket, a space, and then the brace as the twelfth.
    QTest::newRow("damaged JSON -> line and column")
        << QByteArray("{\"format\": \"paintcalc-schedule\",\n \"version\": 1,\n \"rows\": [ }\n")
        << "строка 3, столбец 12";
    // Well-formed but of a version not known here. The message has to give the number, so that the
    // user can see why the file is refused.
    QTest::newRow("newer version -> refused")
        << QByteArray("{\"format\": \"paintcalc-schedule\", \"version\": 99, \"rows\": []}") << "99";
    QTest::newRow("foreign file -> refused") << QByteArray("{\"hello\": 1}") << "";
}

void TestScheduleWindow::damagedFileMessage() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    const QString path = dir_.filePath("bad.paintcalc");
    {
        QFile f(path);
        // The rows share one file name, so the content of the previous case is cut off first.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A refused file gives no window, and the caller learns it from the null pointer. The reason
    // goes to the user as one message, which the handler records and answers with Ok.
    QVERIFY(!OpenScheduleFile(path));
    QCOMPARE(questions_.size(), 1);
    const QString text = questions_.first();
    QVERIFY2(text.startsWith(QString("Ведомость «%1» не открыта: ").arg(path)), qPrintable(text));
    QVERIFY2(text.contains(problem), qPrintable(text));
    // Refusing a file must leave it as it was, and the check after this one makes sure that no
    // empty window was left behind either.
    QCOMPARE(ReadAll(path), bytes);
    QVERIFY(!LastScheduleWindow());
}

// Cancel keeps the window and its rows, Discard lets it go.
void TestScheduleWindow::closingAsks() {
    ScheduleWindow* w = NewScheduleWindow();
    w->show();
    w->appendRow(Row("moika", {{"Edit2", "2"}}));
    answer_ = Answer::Cancel;
    // close returns false when the window declines, and a schedule with an unsaved row has to
    // decline on Cancel.
    QVERIFY(!w->close());
    // Exactly one question, with the placeholder title, since this schedule has no file name yet.
    QCOMPARE(questions_, QStringList{"Сохранить изменения в ведомости «Новая ведомость»?"});
    QVERIFY(w->isVisible());
    answer_ = Answer::Discard;
    QVERIFY(w->close());
}

// Supplies the program's main. The include after it brings in the meta-object code, which is
// needed here because the class with Q_OBJECT is declared in a source file and not in a header.
PAINTCALC_WIDGET_TEST_MAIN(TestScheduleWindow)
#include "test_schedule_window.moc"
