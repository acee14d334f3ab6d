// The import of openings in the schedule window: the dialog's column roles and size convention
// drive what is read, a choice per mark reaches every row of the mark (several marks at once),
// a mark without one comes in flagged and out of the totals, the rows go in all at once as one
// undo step or not at all, a confirmed mapping is proposed for the next file of the same layout,
// and a dropped file is imported.
#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QUrl>

#include "schedule/compute.h"
#include "support.h"
#include "widgets/questions.h"
#include "window/importdialog.h"
#include "window/schedulemodel.h"
#include "window/schedules.h"
#include "window/schedulewindow.h"

using namespace paintcalc;

namespace {

// A BIM office's opening schedule: mark, name, size (width×height, mm), count; a totals row.
const char kTable[] =
    "Марка;Наименование;Размер проема, мм;Всего, шт.;Примечание\n"
    "ОК-1;Окно ПВХ;1460х1470;12;\n"
    "ОК-2;Окно ПВХ;870х1470;4;кухня\n"
    "Д-1;Дверь деревянная;900х2100;3;\n"
    "Итого;;;19;\n";

// The same layout, other data.
const char kSameLayout[] =
    "Марка;Наименование;Размер проема, мм;Всего, шт.;Примечание\n"
    "ОК-1;Окно ПВХ;1460х1470;2;\n"
    "ОК-7;Окно ПВХ;600х600;1;\n";

QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return QString();
    return path;
}

int LineOf(ImportDialog& d, const QString& mark) {
    for (int r = 0; r < d.marksTable()->rowCount(); ++r)
        if (d.marksTable()->item(r, 0)->text() == mark) return r;
    return -1;
}

void SelectMarks(ImportDialog& d, const QStringList& marks) {
    QTableWidget* t = d.marksTable();
    t->clearSelection();
    QItemSelection s;
    for (const QString& m : marks) {
        const int r = LineOf(d, m);
        s.select(t->model()->index(r, 0), t->model()->index(r, t->columnCount() - 1));
    }
    t->selectionModel()->setCurrentIndex(s.first().topLeft(), QItemSelectionModel::NoUpdate);
    t->selectionModel()->select(s, QItemSelectionModel::ClearAndSelect);
}

void Choose(QComboBox* box, const QString& data) {
    const int k = box->findData(data);
    QVERIFY2(k >= 0, qPrintable(data));
    box->setCurrentIndex(k);
}

int RoleColumn(ImportDialog& d, ColumnRole role) {
    for (int c = 0; d.roleBox(c); ++c)
        if (d.roleBox(c)->currentText() == QString::fromUtf8(ColumnRoleTitle(role))) return c;
    return -1;
}

}  // namespace

class TestImportWindow : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void mappingChangesPropagate();
    void choicesPerMarkAndFlaggedMarks();
    void allOrNothingAsOneUndoStep();
    void unreadableFileAddsNothing();
    void confirmedMappingIsProposedNextTime();
    void droppedFileIsImported();
    void keyboardAlone();
    void dialogFitsTheScreen();

  private:
    QTemporaryDir dir_;
    QStringList told_;
};

void TestImportWindow::initTestCase() {
    QVERIFY(dir_.isValid());
    qputenv("XDG_STATE_HOME", dir_.filePath("state").toUtf8());
    qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toUtf8());
    SetQuestionHandler([this](const QuestionRequest& q) {
        told_ << q.text;
        return q.error ? Answer::Ok : Answer::Discard;
    });
}

void TestImportWindow::cleanup() {
    ImportDialog::runner() = nullptr;
    QVERIFY(CloseAllSchedules());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    told_.clear();
    QDir(QFile::decodeName(ImportMappingsFolderNative())).removeRecursively();
}

// A role changed in its box is read at once: the preview's title says it, the openings and the
// marks follow, and a mapping that cannot be applied shows its fault and adds nothing.
void TestImportWindow::mappingChangesPropagate() {
    const QString path = Write(dir_, "okna.csv", kTable);
    ImportDialog d;
    QVERIFY2(d.loadFile(path), qPrintable(d.problem()));
    QVERIFY(!d.isModel());
    QCOMPARE(d.marksTable()->rowCount(), 3);
    QCOMPARE(d.rows().size(), std::size_t(3));
    QVERIFY(d.addButton()->isEnabled());
    // The totals row is skipped and listed.
    QCOMPARE(d.skippedList()->count(), 1);
    QVERIFY2(d.skippedList()->item(0)->text().contains("5"), qPrintable(d.skippedList()->item(0)->text()));
    // Sizes as width×height in millimetres, in metres in the formula.
    QCOMPARE(d.conventionBox()->currentText(),
             QString::fromUtf8(SizeConventionTitle(SizeConvention::SizeColumnMm)));
    QCOMPARE(QString::fromStdString(std::string(d.rows()[0].field(kOpeningAreaField))),
             QString("1,46*1,47*12"));

    const int size = RoleColumn(d, ColumnRole::Size);
    QCOMPARE(size, 2);
    d.roleBox(size)->setCurrentIndex(0);  // «не читать»
    QVERIFY(d.preview()->horizontalHeaderItem(size)->text().endsWith(
        QString::fromUtf8(ColumnRoleTitle(ColumnRole::Ignore))));
    QVERIFY(!d.applyError().isEmpty());
    QVERIFY2(d.applyError().contains("okna.csv"), qPrintable(d.applyError()));
    QVERIFY(!d.addButton()->isEnabled());
    QVERIFY(d.rows().empty());
    QCOMPARE(d.marksTable()->rowCount(), 0);

    // Back: everything as before.
    d.roleBox(size)->setCurrentText(QString::fromUtf8(ColumnRoleTitle(ColumnRole::Size)));
    QVERIFY2(d.applyError().isEmpty(), qPrintable(d.applyError()));
    QCOMPARE(d.rows().size(), std::size_t(3));
    QVERIFY(d.addButton()->isEnabled());

    // The count column ignored: the mark's count comes from elsewhere or not at all, but the
    // marks table always shows what the rows will hold.
    const int count = RoleColumn(d, ColumnRole::Count);
    QVERIFY(count >= 0);
    d.roleBox(count)->setCurrentText(QString::fromUtf8(ColumnRoleTitle(ColumnRole::Note)));
    long long shown = 0;
    for (int r = 0; r < d.marksTable()->rowCount(); ++r)
        shown += d.marksTable()->item(r, 2)->text().toLongLong();
    long long read = 0;
    for (const ImportedOpening& o : d.openings().openings) read += o.count;
    QCOMPARE(shown, read);
}

// A choice made once for a mark reaches all its rows; several marks take one choice together; a
// mark left without one comes in flagged «не выбран вид» and stays out of the totals; a chosen row
// computes as the same row typed by hand.
void TestImportWindow::choicesPerMarkAndFlaggedMarks() {
    const QString path = Write(dir_, "okna.csv", kTable);
    ScheduleWindow* w = NewScheduleWindow();
    w->show();
    ImportDialog::runner() = [](ImportDialog& d) {
        SelectMarks(d, {"ОК-1", "ОК-2"});
        Choose(d.kindBox(), "oknarazdvizh");
        [&] { QVERIFY(!d.sashesBox()->isHidden()); }();
        Choose(d.sashesBox(), "2");
        d.tickBox("CheckBox1")->setChecked(true);
        // The marks' lines show the choice and the area they will give.
        for (const char* m : {"ОК-1", "ОК-2"}) {
            const int line = LineOf(d, m);
            if (d.marksTable()->item(line, 1)->text() != "Оконные проемы с раздельными переплетами") return 0;
            if (!d.marksTable()->item(line, 5)->text().endsWith("м²")) return 0;
        }
        if (d.marksTable()->item(LineOf(d, "Д-1"), 1)->text() != QString::fromUtf8(kNoKindMessage)) return 0;
        if (!d.summary()->text().contains("без выбранного вида: 1")) return 0;
        return int(QDialog::Accepted);
    };
    w->importOpenings(path);
    QCOMPARE(w->model()->size(), 3);
    for (int r : {0, 1}) {
        const ScheduleRow& row = w->model()->row(r);
        QCOMPARE(row.unit, std::string("oknarazdvizh"));
        QVERIFY(row.ticked("CheckBox1"));
        QCOMPARE(std::string(row.field("Edit3")), std::string("2"));
        QCOMPARE(row.source.file, std::string("okna.csv"));
        QVERIFY(w->model()->result(r).counted());
    }
    QCOMPARE(std::string(w->model()->row(1).field(kOpeningAreaField)), std::string("0,87*1,47*4"));
    // The door: flagged and left out.
    const ScheduleRow& door = w->model()->row(2);
    QVERIFY(door.unit.empty());
    QCOMPARE(w->model()->result(2).state, RowResult::State::NoKind);
    QVERIFY(!w->model()->result(2).counted());
    QVERIFY(w->model()->cellText(2, ScheduleModel::Message).contains(QString::fromUtf8(kNoKindMessage)));
    QCOMPARE(w->model()->computed().totals.overall().rows, 2);
    // The same as a row typed by hand.
    ScheduleRow typed;
    typed.unit = "oknarazdvizh";
    typed.fields = {{"Edit2", "1,46*1,47*12"}, {"Edit3", "2"}};
    typed.ticks = {"CheckBox1"};
    const RowResult byHand = ComputeRow(typed);
    QVERIFY(byHand.counted());
    QCOMPARE(w->model()->result(0).area, byHand.area);
    QCOMPARE(w->model()->result(0).outcome.results, byHand.outcome.results);
    QVERIFY(w->statusBar()->currentMessage().contains("Без выбранного вида: 1"));

    // The kind chosen afterwards for the highlighted rows: the flagged door goes to its calculator,
    // a row of another element is left as it is, and one undo step takes the choice back.
    ScheduleRow sink;
    sink.unit = "moika";
    sink.fields = {{"Edit2", "2"}};
    w->appendRow(sink);
    w->table()->selectAll();
    const int steps = w->undoStack()->index();
    QCOMPARE(w->setOpeningKind("dverigluhie"), 3);
    QCOMPARE(w->model()->row(3).unit, std::string("moika"));
    QCOMPARE(w->model()->row(0).unit, std::string("dverigluhie"));
    QVERIFY(w->model()->row(0).ticked("CheckBox1"));  // a box the door calculator has too
    QVERIFY(w->model()->row(0).field("Edit3").empty());
    QVERIFY(w->model()->result(0).counted());
    // The door has no conditions ticked yet: its calculator's own message asks for them.
    QCOMPARE(w->model()->result(2).state, RowResult::State::Failed);
    QCOMPARE(std::string(w->model()->row(2).field(kOpeningAreaField)), std::string("0,9*2,1*3"));
    QCOMPARE(w->undoStack()->index(), steps + 1);
    w->undoStack()->undo();
    QCOMPARE(w->model()->result(2).state, RowResult::State::NoKind);
    QCOMPARE(w->model()->row(0).unit, std::string("oknarazdvizh"));
}

// Cancel adds nothing; acceptance adds every row in one undo step, undone and redone whole; a
// mapping with a fault adds nothing even when the dialog is ended with acceptance.
void TestImportWindow::allOrNothingAsOneUndoStep() {
    const QString path = Write(dir_, "okna.csv", kTable);
    ScheduleWindow* w = NewScheduleWindow();
    w->show();
    ScheduleRow own;
    own.unit = "moika";
    own.fields = {{"Edit2", "2"}};
    w->appendRow(own);
    const int steps = w->undoStack()->count();

    ImportDialog::runner() = [](ImportDialog&) { return int(QDialog::Rejected); };
    w->importOpenings(path);
    QCOMPARE(w->model()->size(), 1);
    QCOMPARE(w->undoStack()->count(), steps);

    ImportDialog::runner() = [](ImportDialog& d) {
        d.roleBox(2)->setCurrentIndex(0);  // the size column not read: a fault
        return d.addButton()->isEnabled() ? 0 : int(QDialog::Accepted);
    };
    w->importOpenings(path);
    QCOMPARE(w->model()->size(), 1);
    QCOMPARE(w->undoStack()->count(), steps);

    ImportDialog::runner() = [](ImportDialog&) { return int(QDialog::Accepted); };
    w->importOpenings(path);
    QCOMPARE(w->model()->size(), 4);
    QCOMPARE(w->undoStack()->count(), steps + 1);
    QVERIFY(w->undoStack()->undoText().contains("okna.csv"));
    QCOMPARE(w->model()->row(0).unit, std::string("moika"));
    w->undoStack()->undo();
    QCOMPARE(w->model()->size(), 1);
    w->undoStack()->redo();
    QCOMPARE(w->model()->size(), 4);
    QCOMPARE(w->model()->row(3).mark.rfind("Д-1", 0), std::size_t(0));
}

// A file that cannot be read is told by name with its place, and the dialog never opens.
void TestImportWindow::unreadableFileAddsNothing() {
    const QString path = Write(dir_, "broken.csv", "Марка;Размер\n\"ОК-1;1460х1470\n");
    ScheduleWindow* w = NewScheduleWindow();
    w->show();
    bool opened = false;
    ImportDialog::runner() = [&opened](ImportDialog&) {
        opened = true;
        return int(QDialog::Accepted);
    };
    w->importOpenings(path);
    QVERIFY(!opened);
    QCOMPARE(w->model()->size(), 0);
    QCOMPARE(told_.size(), 1);
    QVERIFY2(told_[0].contains("broken.csv") && told_[0].contains("строка"), qPrintable(told_[0]));
    w->importOpenings(dir_.filePath("missing.csv"));
    QCOMPARE(told_.size(), 2);
    QVERIFY2(told_[1].contains("missing.csv"), qPrintable(told_[1]));
    QCOMPARE(w->model()->size(), 0);
}

// The mapping and choices the user confirmed come back for the next file of the same layout.
void TestImportWindow::confirmedMappingIsProposedNextTime() {
    const QString first = Write(dir_, "okna.csv", kTable);
    const QString second = Write(dir_, "okna-2.csv", kSameLayout);
    ScheduleWindow* w = NewScheduleWindow();
    w->show();
    ImportDialog::runner() = [](ImportDialog& d) {
        d.roleBox(4)->setCurrentText(QString::fromUtf8(ColumnRoleTitle(ColumnRole::Ignore)));
        SelectMarks(d, {"ОК-1"});
        Choose(d.kindBox(), "oknasparen");
        Choose(d.sashesBox(), "1");
        return int(QDialog::Accepted);
    };
    w->importOpenings(first);
    QCOMPARE(w->model()->size(), 3);

    ImportDialog d;
    QVERIFY(d.loadFile(second));
    QCOMPARE(d.roleBox(4)->currentText(), QString::fromUtf8(ColumnRoleTitle(ColumnRole::Ignore)));
    const std::vector<ScheduleRow> rows = d.rows();
    QCOMPARE(rows.size(), std::size_t(2));
    QCOMPARE(rows[0].unit, std::string("oknasparen"));
    QCOMPARE(std::string(rows[0].field("Edit3")), std::string("1"));
    QVERIFY(rows[1].unit.empty());  // a mark not seen before has no choice
}

void TestImportWindow::droppedFileIsImported() {
    const QString path = Write(dir_, "okna.csv", kTable);
    ScheduleWindow* w = NewScheduleWindow();
    w->show();
    QVERIFY(w->acceptDrops());
    QString seen;
    ImportDialog::runner() = [&seen](ImportDialog& d) {
        seen = d.fileName();
        return int(QDialog::Accepted);
    };
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    QTRY_COMPARE(seen, QString("okna.csv"));
    QCOMPARE(w->model()->size(), 3);
}

// The menu item, then the dialog by keys alone: Alt+2 for the marks, Ctrl+A for all of them,
// Tab to the kind, a key to choose it for every mark; Enter in a table does not end the dialog.
void TestImportWindow::keyboardAlone() {
    ScheduleWindow* w = NewScheduleWindow();
    auto* item = w->findChild<QAction*>("importOpenings");
    QVERIFY(item);
    QCOMPARE(item->text(), QString("&Импорт проемов…"));

    const QString path = Write(dir_, "okna.csv", kTable);
    ImportDialog d;
    QVERIFY(d.loadFile(path));
    testing_support::ShowActive(&d);
    QCOMPARE(d.tabs()->currentIndex(), 0);
    QTest::keyClick(&d, Qt::Key_2, Qt::AltModifier);
    QCOMPARE(d.tabs()->currentIndex(), 1);
    d.marksTable()->setFocus();
    QTest::keyClick(d.marksTable(), Qt::Key_A, Qt::ControlModifier);  // every mark
    QTest::keyClick(d.marksTable(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.kindBox()));
    QTest::keyClick(d.kindBox(), Qt::Key_Down);
    QVERIFY(!d.kindBox()->currentData().toString().isEmpty());
    for (const auto& [mark, choice] : d.choices())
        QCOMPARE(choice.unit, d.kindBox()->currentData().toString().toStdString());
    // Enter does not end the dialog from the tables.
    QTest::keyClick(d.marksTable(), Qt::Key_Return);
    QVERIFY(d.isVisible());
    QVERIFY(d.addButton()->isEnabled());
}

// Under a window manager at the screen's size (tests/import_layout_xvfb_test.sh): the dialog,
// its buttons and its marks table within the screen.
void TestImportWindow::dialogFitsTheScreen() {
    if (qEnvironmentVariableIsEmpty("PAINTCALC_LAYOUT_TEST"))
        QSKIP("run under Xvfb by import_layout_xvfb_test.sh");
    const QString path = Write(dir_, "okna.csv", kTable);
    ScheduleWindow* w = NewScheduleWindow();
    testing_support::ShowActive(w);
    ImportDialog d(w);
    QVERIFY(d.loadFile(path));
    testing_support::ShowActive(&d);
    QTest::qWait(300);
    const QRect screen = d.screen()->availableGeometry();
    QVERIFY2(screen.contains(d.frameGeometry()), qPrintable(QString("%1x%2 in %3x%4")
                                                                .arg(d.frameGeometry().width())
                                                                .arg(d.frameGeometry().height())
                                                                .arg(screen.width())
                                                                .arg(screen.height())));
    for (QWidget* visible : {static_cast<QWidget*>(d.addButton()), static_cast<QWidget*>(d.summary())}) {
        const QRect r(visible->mapTo(&d, QPoint(0, 0)), visible->size());
        QVERIFY(d.rect().contains(r));
    }
    d.tabs()->setCurrentIndex(1);
    QTest::qWait(100);
    QTableWidget* marks = d.marksTable();
    const int right =
        marks->horizontalHeader()->sectionViewportPosition(1) + marks->horizontalHeader()->sectionSize(1);
    QVERIFY(right <= marks->viewport()->width());
    qInfo("dialog %dx%d on %dx%d", d.width(), d.height(), screen.width(), screen.height());
}

PAINTCALC_WIDGET_TEST_MAIN(TestImportWindow)
#include "test_import_window.moc"
