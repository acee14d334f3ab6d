// The schedule window's files and links: the row a calculator may replace (named, followed, gone
// with its row), formulas handed to a calculator as values, recovery bookkeeping no file can
// forge and no link can redirect, saves that notice another save, a declined recovery kept, names
// that are not UTF-8, and reasons in Russian for what fails.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QFile>
#include <QFileIconProvider>
#include <QMenu>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QUndoStack>
#include <limits>

#include "app/schedulelink.h"
#include "support.h"
#include "widgets/questions.h"
#include "window/dialogwords.h"
#include "window/fileio.h"
#include "window/recovery.h"
#include "window/schedulemodel.h"
#include "window/schedules.h"
#include "window/schedulewindow.h"
#include "window/statedir.h"

using namespace paintcalc;

namespace {

// An empty mark makes a row look like one sent back from a calculator: the tests pass "" there and
// then check that the stored row has kept its own mark.
ScheduleRow Row(const char* unit, std::vector<std::pair<std::string, std::string>> fields, const char* mark) {
    ScheduleRow r;
    r.unit = unit;
    r.fields = std::move(fields);
    r.mark = mark;
    return r;
}

// ReadPrivateFile is tried first, and a file it refuses is read with plain open and read calls. So
// one helper serves the recovery copies as well as the users' schedules, the links' target and the
// exported PDF.
QByteArray ReadAll(const QByteArray& path) {
    QFile f(QFile::decodeName(path));
    const Expected<std::string> own = ReadPrivateFile(path, 1 << 24);
    std::string bytes = own ? *own : std::string();
    if (!own) {
        // Not private (a user's file): read it plainly.
        const int fd = ::open(path.constData(), O_RDONLY);
        // A file that cannot be opened gives the same empty result as an empty file, so a check on
        // the result should look for content that is really there.
        if (fd < 0) return QByteArray();
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
    }
    // The bytes are taken over by length, so a NUL in binary content such as a PDF does not cut
    // them short.
    return QByteArray::fromStdString(bytes);
}

// A failed check in here returns from this helper alone. The calling test is marked as failed but
// runs on.
void WriteBytes(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    // One write call has to take all the bytes; a short write fails the comparison instead of
    // being continued.
    QCOMPARE(::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

// The bytes come from the program's own writer, so the test files follow its format without a copy
// of that format here.
QByteArray ScheduleBytes(const std::vector<ScheduleRow>& rows) {
    Schedule s;
    s.rows = rows;
    return QByteArray::fromStdString(WriteSchedule(s));
}

// Rows count from 0 here, while the texts shown to the user count from 1.
QString Mark(ScheduleWindow* w, int row) {
    return QString::fromStdString(w->model()->row(row).mark);
}

// QDir::System also lists entries that are no regular files, such as dangling links, so a leftover
// of that kind would be seen too.
QStringList RecoveryCopies() {
    return QDir(RecoveryFolder()).entryList({"*.paintcalc"}, QDir::Files | QDir::System);
}

// A closed window that still waits for its deferred delete is a top-level widget as well, so send
// those events before relying on this list.
QList<ScheduleWindow*> Windows() {
    QList<ScheduleWindow*> list;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* w = dynamic_cast<ScheduleWindow*>(t)) list << w;
    return list;
}

// What a crash leaves: the window's copy and its record under a name no window owns.
void LeaveAsCrashed(ScheduleWindow* w, const QByteArray& name) {
    // The window must have called writeRecovery() before, or this name is empty. Call this before
    // closing the window too: after a close with Discard its own copy is gone, as
    // declinedRecoveryIsKept checks.
    const QByteArray copy = QFile::encodeName(w->recoveryFile());
    QVERIFY(!copy.isEmpty());
    const QByteArray left = RecoveryFolderNative() + '/' + name + ".paintcalc";
    // QFile::copy does not overwrite, so a name used twice in the same recovery folder fails here.
    QVERIFY(QFile::copy(w->recoveryFile(), QFile::decodeName(left)));
    // The record's path is derived from the copy's path, so the second copy needs its record under
    // its own name. A copy without a record is left as it is.
    if (QFile::exists(QFile::decodeName(RecoveryRecordPath(copy))))
        QVERIFY(QFile::copy(QFile::decodeName(RecoveryRecordPath(copy)),
                            QFile::decodeName(RecoveryRecordPath(left))));
}

}  // namespace

// The program's side of the seam, as the schedule sees it: the rows and replace items it would
// show in calculator windows, recorded.
class RecordingHost final : public ScheduleHost {
  public:
    std::vector<ScheduleRow> opened;  // rows handed to a calculator
    // The last text told for a unit wins, and an empty text means the item is taken away. Reading
    // an unknown unit with [] gives an empty text too.
    std::map<std::string, QString> items;
    void openInCalculator(const ScheduleRow& row) override { opened.push_back(row); }
    void showReplaceItem(const std::string& unit, const QString& text) override { items[unit] = text; }
};

// The module as a calculator window sees it: the rows its replace item hands over and the units
// of the calculators whose closing it is told.
class RecordingModule final : public ScheduleModuleApi {
  public:
    std::vector<ScheduleRow> replaced;
    std::vector<std::string> closed;
    // Only replaceRow and calculatorClosed record something. The other calls have no effect, so
    // the menu test needs neither a schedule window nor a host.
    void setHost(ScheduleHost&) override {}
    void showSchedule() override {}
    void openScheduleDialog() override {}
    void openSchedule(const QByteArray&) override {}
    void addRow(ScheduleRow) override {}
    void replaceRow(ScheduleRow row) override { replaced.push_back(std::move(row)); }
    void calculatorClosed(const std::string& unit) override { closed.push_back(unit); }
    void offerRecovery() override {}
    bool closeAll() override { return true; }
    int exportPdf(const char*, const char*) override { return 1; }
};

// The tests share one temporary folder, one host and one question handler. cleanup() runs after
// each test and empties the recorded lists, but files on disk stay, which is why the tests use
// different file names.
class TestScheduleFilesWindow : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void replaceNamesAndFollowsItsRow();
    void calculatorMenuShowsTheReplaceItem();
    void formulasGoToTheCalculatorAsValues();
    void recoveryOriginCannotBeForged();
    void recoveryNeverFollowsLinks();
    void saveNoticesAnotherSave();
    void recoveryOfAFileSavedSince();
    void declinedRecoveryIsKept();
    void nameThatIsNotUtf8();
    void reasonsInRussian_data();
    void reasonsInRussian();
    void exportsSayWhereAndStartBesideTheSchedule();
    void pdfExportShowsProgressAndCancels();
    void fileDialogSaysFolderInRussian();

  private:
    QTemporaryDir dir_;
    QList<Answer> answers_;  // the next answers to questions, in order; Cancel/No/Ok when none
    QStringList questions_;
    RecordingHost host_;
    // host_ must stay declared above these two references: members are initialised in the order of
    // declaration, and the references bind to its containers.
    std::vector<ScheduleRow>& opened_ = host_.opened;  // rows handed to a calculator
    std::map<std::string, QString>& items_ = host_.items;
    QByteArray path(const char* name) const { return QFile::encodeName(dir_.filePath(name)); }
};

void TestScheduleFilesWindow::initTestCase() {
    QVERIFY(dir_.isValid());
    // Both variables have to be set before anything looks up the state or settings folder. Code
    // that follows them then works inside the temporary folder and not in the home of whoever runs
    // the tests.
    qputenv("XDG_STATE_HOME", dir_.filePath("state").toUtf8());
    qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toUtf8());
    // Stands in for the message boxes, which would otherwise wait for a user. The text is recorded
    // before the answer is chosen, so a test can check both the wording and the number of
    // questions.
    SetQuestionHandler([this](const QuestionRequest& q) {
        questions_ << q.text;
        // An error takes no entry from answers_. With answers_ = {Yes}, an error followed by a
        // question gives Ok and then Yes.
        if (q.error) return Answer::Ok;
        return answers_.isEmpty() ? q.answers.last() : answers_.takeFirst();
    });
    SetScheduleHost(&host_);
}

// Closing comes first and clearing last, because closing a schedule asks questions and tells the
// host about its replace items. Cleared earlier, those records would leak into the next test.
void TestScheduleFilesWindow::cleanup() {
    answers_.clear();
    // Enough Discards for 20 questions. Once they run out the handler gives a question's last
    // answer, and the check below fails if that stops the closing.
    for (int i = 0; i < 20; ++i) answers_ << Answer::Discard;
    QVERIFY(CloseAllSchedules());
    // Windows closed with deleteLater() go away only when this event is delivered, and no event
    // loop runs between the tests to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    answers_.clear();
    questions_.clear();
    opened_.clear();
    items_.clear();
}

// Opening a row in the calculator ties the unit to that row, and ReplaceRowFromCalculator() later
// finds it by the unit alone. The three rows have the same unit and differ in Edit2 (1,5, 1,2 and
// 0,9), so a replacement that hits the wrong row shows in the values.
void TestScheduleFilesWindow::replaceNamesAndFollowsItsRow() {
    ScheduleWindow* w = NewScheduleWindow();
    w->appendRow(Row("oknarazdvizh", {{"Edit2", "1,5"}, {"Edit3", "2"}}, "ОК-1"));
    w->appendRow(Row("oknarazdvizh", {{"Edit2", "1,2"}, {"Edit3", "2"}}, "ОК-2"));
    w->appendRow(Row("oknarazdvizh", {{"Edit2", "0,9"}, {"Edit3", "2"}}, "ОК-3, мансарда"));
    w->table()->setCurrentIndex(w->model()->index(2, ScheduleModel::Mark));
    w->openCurrentInCalculator();
    QCOMPARE(opened_.size(), std::size_t(1));
    QCOMPARE(items_["oknarazdvizh"], QString("Заменить строку 3 «ОК-3, мансарда»"));

    // "Добавить в ведомость" adds a row, whatever was opened in the calculator.
    AddRowToSchedule(Row("oknarazdvizh", {{"Edit2", "7"}, {"Edit3", "2"}}, ""));
    // A fourth row, and the opened row still holds 0,9: adding did not touch it although the unit
    // is the same.
    QCOMPARE(w->model()->size(), 4);
    QCOMPARE(QString::fromStdString(std::string(w->model()->row(2).field("Edit2"))), QString("0,9"));

    // The row moves up: the item follows it, and so does the replacement.
    w->table()->setCurrentIndex(w->model()->index(2, ScheduleModel::Mark));
    // Index 2 becomes 1, so the order is now ОК-1, ОК-3, ОК-2 and the added row.
    w->moveCurrent(-1);
    // Pending events run before the text is read, so an update that was posted and not made at
    // once counts as well.
    QCoreApplication::processEvents();
    QCOMPARE(items_["oknarazdvizh"], QString("Заменить строку 2 «ОК-3, мансарда»"));
    QVERIFY(ReplaceRowFromCalculator(Row("oknarazdvizh", {{"Edit2", "3"}, {"Edit3", "2"}}, "")));
    // The calculator sent an empty mark, and the row keeps the one it had. The checks below cover
    // both neighbours: 1,5 above, and 1,2 below, which the move pushed down to index 2.
    QCOMPARE(Mark(w, 1), QString("ОК-3, мансарда"));
    QCOMPARE(QString::fromStdString(std::string(w->model()->row(1).field("Edit2"))), QString("3"));
    QCOMPARE(QString::fromStdString(std::string(w->model()->row(0).field("Edit2"))), QString("1,5"));
    QCOMPARE(QString::fromStdString(std::string(w->model()->row(2).field("Edit2"))), QString("1,2"));
    QCOMPARE(w->model()->size(), 4);

    // A renamed row is named anew; a deleted one is no longer offered and never replaced.
    w->undoStack()->undo();  // the replacement
    // One undo takes back the replacement and not the move before it: the row is still at index 1,
    // with 0,9 again instead of 3.
    QCOMPARE(QString::fromStdString(std::string(w->model()->row(1).field("Edit2"))), QString("0,9"));
    w->table()->setCurrentIndex(w->model()->index(1, ScheduleModel::Mark));
    // Selects row 1 alone across its columns, whatever the view had selected before, so that
    // deleteRows() takes one row and leaves three.
    w->table()->selectionModel()->select(w->model()->index(1, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    w->deleteRows();
    QCoreApplication::processEvents();
    QCOMPARE(items_["oknarazdvizh"], QString());
    QVERIFY(!ReplaceRowFromCalculator(Row("oknarazdvizh", {{"Edit2", "5"}}, "")));
    QCOMPARE(w->model()->size(), 3);
    // The refused value 5 must not have landed in a neighbour that moved into the deleted row's
    // place.
    for (int r = 0; r < 3; ++r) QVERIFY(w->model()->row(r).field("Edit2") != "5");
    QVERIFY(questions_.last().contains("больше нет"));

    // Closing the calculator takes the item away.
    w->table()->setCurrentIndex(w->model()->index(0, ScheduleModel::Mark));
    w->openCurrentInCalculator();
    QCOMPARE(items_["oknarazdvizh"], QString("Заменить строку 1 «ОК-1»"));
    CalculatorClosed("oknarazdvizh");
    QCOMPARE(items_["oknarazdvizh"], QString());
    // Checked from both sides: the host was told an empty text, and the schedule itself has none
    // for the unit any more.
    QCOMPARE(ReplaceItemText("oknarazdvizh"), QString());
    // So does closing the schedule.
    w->openCurrentInCalculator();
    QCOMPARE(items_["oknarazdvizh"], QString("Заменить строку 1 «ОК-1»"));
    // The window has unsaved rows, so closing it asks. Without this answer the handler would give
    // the question's last one.
    answers_ = {Answer::Discard};
    QVERIFY(w->close());
    // processEvents() alone does not carry out deferred deletes here, so they are sent first. The
    // call after it then runs whatever the deletion has posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCOMPARE(items_["oknarazdvizh"], QString());
}

// The other side of the seam: a real calculator window with a recorded module. It shows that the
// item sits in the menu, hands over the fields and goes away again.
void TestScheduleFilesWindow::calculatorMenuShowsTheReplaceItem() {
    auto calc = testing_support::Window("oknarazdvizh");
    RecordingModule module;
    UseScheduleModule(&module);
    // A failed check returns early, so the reset cannot stand at the end of the test. The guard is
    // declared after module and calc and thus runs before both are destroyed, and nothing can
    // reach the module once it is gone.
    const auto forget = qScopeGuard([] { UseScheduleModule(nullptr); });
    auto* menu = calc->findChild<QMenu*>("N1");
    QVERIFY(menu);
    const int before = menu->actions().size();
    // The ampersand arrives doubled, as menu texts need it; a single one would be taken as the
    // mark of a shortcut letter.
    ShowReplaceItem(*calc, "Заменить строку 3 «ОК-3 && Ко»");
    auto* item = calc->findChild<QAction*>("ReplaceInSchedule");
    QVERIFY(item);
    // The first text creates the item, so the menu grows by one. The next check places it directly
    // below "Добавить в ведомость".
    QCOMPARE(menu->actions().size(), before + 1);
    QCOMPARE(menu->actions().indexOf(item),
             menu->actions().indexOf(calc->findChild<QAction*>("AddToSchedule")) + 1);
    QVERIFY(item->isVisible());
    // "Добавить в ведомость" keeps its text and shortcut.
    QCOMPARE(calc->findChild<QAction*>("AddToSchedule")->text(), QString("Добавить в ведомость"));
    // Set after the item was shown: the row handed over must carry 2,5, so the fields have to be
    // read when the item is triggered.
    calc->edit("Edit2")->setText("2,5");
    item->trigger();
    QCOMPARE(module.replaced.size(), std::size_t(1));
    QCOMPARE(module.replaced[0].unit, std::string("oknarazdvizh"));
    QCOMPARE(QString::fromStdString(std::string(module.replaced[0].field("Edit2"))), QString("2,5"));
    calc->show();
    calc->N2Click();  // "Выход"
    // Comparing with the whole vector also fails if the closing is told twice.
    QCOMPARE(module.closed, std::vector<std::string>{"oknarazdvizh"});
    // An empty text hides the item and does not delete it, so the pointer found earlier can still
    // be used.
    ShowReplaceItem(*calc, QString());
    QVERIFY(!item->isVisible());
}

void TestScheduleFilesWindow::formulasGoToTheCalculatorAsValues() {
    ScheduleWindow* w = NewScheduleWindow();
    // 0,9*1,2 is 1,08, and times 2 gives 2,16, the value expected below.
    w->appendRow(Row("oknarazdvizh", {{"Edit2", "0,9*1,2*2"}, {"Edit3", "2"}}, "ОК-1"));
    w->table()->setCurrentIndex(w->model()->index(0, ScheduleModel::Mark));
    w->openCurrentInCalculator();
    QCOMPARE(opened_.size(), std::size_t(1));
    // The calculator gets the formula's exact value, never the formula.
    QCOMPARE(std::string(opened_.back().field("Edit2")), std::string("2,16"));
    QCOMPARE(std::string(opened_.back().field("Edit3")), std::string("2"));
    QVERIFY2(w->statusBar()->currentMessage().contains("0,9*1,2*2 = 2,16"),
             qPrintable(w->statusBar()->currentMessage()));
    // Sent back with the value unchanged, the formula stays; a changed field takes its number.
    QVERIFY(ReplaceRowFromCalculator(Row("oknarazdvizh", {{"Edit2", "2,16"}, {"Edit3", "3"}}, "")));
    // Edit2 came back as 2,16, which is what the formula gives, so the formula text stays. Edit3
    // went from 2 to 3 and takes the new number.
    QCOMPARE(std::string(w->model()->row(0).field("Edit2")), std::string("0,9*1,2*2"));
    QCOMPARE(std::string(w->model()->row(0).field("Edit3")), std::string("3"));
    QVERIFY(ReplaceRowFromCalculator(Row("oknarazdvizh", {{"Edit2", "2,5"}, {"Edit3", "3"}}, "")));
    // 2,5 differs from the formula's 2,16, so the number replaces the formula.
    QCOMPARE(std::string(w->model()->row(0).field("Edit2")), std::string("2,5"));

    // A formula with a fault is not handed over: the row stays, and the user is told why.
    w->appendRow(Row("oknarazdvizh", {{"Edit2", "0,9*"}, {"Edit3", "2"}}, "ОК-2"));
    w->table()->setCurrentIndex(w->model()->index(1, ScheduleModel::Mark));
    w->openCurrentInCalculator();
    // Still the one row from the first opening: the refused row was not handed over, not even with
    // its good Edit3.
    QCOMPARE(opened_.size(), std::size_t(1));
    QVERIFY(questions_.last().startsWith("Строка 2 не открыта в калькуляторе"));
    QVERIFY2(questions_.last().contains("«0,9*»"), qPrintable(questions_.last()));
    // So is a text that is neither a number nor a formula.
    w->appendRow(Row("oknarazdvizh", {{"Edit2", "1,5 м"}, {"Edit3", "2"}}, "ОК-3"));
    w->table()->setCurrentIndex(w->model()->index(2, ScheduleModel::Mark));
    w->openCurrentInCalculator();
    QCOMPARE(opened_.size(), std::size_t(1));
    QVERIFY2(questions_.last().startsWith("Строка 3 не открыта в калькуляторе"),
             qPrintable(questions_.last()));
    QCOMPARE(std::string(w->model()->row(1).field("Edit2")), std::string("0,9*"));
}

// A schedule file that claims in its own text to be a recovery of another file must not steer a
// save to that file. Two leftovers are offered: one with a record written by the program, and one
// merely dropped into the folder.
void TestScheduleFilesWindow::recoveryOriginCannotBeForged() {
    const QByteArray victim = path("victim.paintcalc");
    const QByteArray hostile = path("hostile.paintcalc");
    WriteBytes(victim,
               ScheduleBytes({Row("moika", {{"Edit2", "1"}}, "V1"), Row("moika", {{"Edit2", "2"}}, "V2")}));
    QByteArray bytes = ScheduleBytes({Row("moika", {{"Edit2", "3"}}, "H")});
    // The forged key goes directly behind the opening brace. Its trailing comma is valid because
    // the object already has members after it.
    bytes.insert(bytes.indexOf('{') + 1, "\"paintcalcRecoveryOf\": \"" + victim + "\",\n");
    WriteBytes(hostile, bytes);
    const QByteArray victimBefore = ReadAll(victim);

    ScheduleWindow* w = OpenScheduleFile(hostile);
    QVERIFY(w);
    w->appendRow(Row("moika", {{"Edit2", "4"}}, "edit"));
    // The window writes its copy and record here, and they are duplicated before it closes.
    w->writeRecovery();
    LeaveAsCrashed(w, "crashed-hostile");
    answers_ = {Answer::Discard};
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The hostile file dropped into the folder itself has no record: a new schedule.
    QVERIFY(QFile::copy(QFile::decodeName(hostile), RecoveryFolder() + "/dropped.paintcalc"));

    questions_.clear();
    answers_ = {Answer::Yes, Answer::Yes};
    OfferRecovery();
    QCOMPARE(questions_.size(), 2);
    // Neither question may name the victim. The copy with a record is offered under
    // hostile.paintcalc, and the dropped one as a new schedule.
    for (const QString& q : questions_) QVERIFY2(!q.contains("victim"), qPrintable(q));
    QVERIFY(questions_.join('\n').contains("«hostile.paintcalc»"));
    QVERIFY(questions_.join('\n').contains("«Новая ведомость»"));
    bool sawHostile = false;
    for (ScheduleWindow* back : Windows()) {
        // The dropped copy came back as a new schedule without a path, so there is no target to
        // check.
        if (back->filePath().isEmpty()) continue;
        QCOMPARE(back->nativePath(), hostile);
        // The save is really made, so a wrong target would show in the victim's bytes, compared
        // below.
        QVERIFY(back->save());
        sawHostile = true;
    }
    // Without this the loop could find no window with a path and pass without checking anything.
    QVERIFY(sawHostile);
    QCOMPARE(ReadAll(victim), victimBefore);
    QVERIFY(ReadAll(hostile).contains("edit"));
}

void TestScheduleFilesWindow::recoveryNeverFollowsLinks() {
    const QByteArray victim = path("linked-victim.txt");
    WriteBytes(victim, "do not touch");
    ScheduleWindow* w = NewScheduleWindow();
    w->appendRow(Row("moika", {{"Edit2", "2"}}, "first"));
    w->writeRecovery();
    const QByteArray copy = QFile::encodeName(w->recoveryFile());
    struct stat st {};
    // lstat looks at the name itself and does not follow a link, so a link would show its own
    // mode. Masking with 0777 leaves the permission bits and drops the file type.
    QCOMPARE(::lstat(RecoveryFolderNative().constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0700);
    QCOMPARE(::lstat(copy.constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);
    QCOMPARE(::lstat(RecoveryRecordPath(copy).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);

    // The copy and its record replaced by links to another file: the next autosave replaces the
    // links, the file they point to stays as it was.
    for (const QByteArray& p : {copy, RecoveryRecordPath(copy)}) {
        // symlink() fails on a name that exists, so the real file has to go first.
        QCOMPARE(::unlink(p.constData()), 0);
        QCOMPARE(::symlink(victim.constData(), p.constData()), 0);
    }
    w->appendRow(Row("moika", {{"Edit2", "3"}}, "second"));
    w->writeRecovery();
    // Writing through either link would have changed this text. The checks below show that the
    // copy is a regular file again and holds the new row.
    QCOMPARE(ReadAll(victim), QByteArray("do not touch"));
    QCOMPARE(::lstat(copy.constData(), &st), 0);
    QVERIFY(S_ISREG(st.st_mode));
    QVERIFY(ReadAll(copy).contains("second"));

    // A recovery folder that is a link is not used.
    answers_ = {Answer::Discard};
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QByteArray folder = RecoveryFolderNative();
    // The real folder must be gone before a link can take its name. The first window is closed by
    // now, so it cannot write there in between.
    QVERIFY(QDir(QFile::decodeName(folder)).removeRecursively());
    const QByteArray elsewhere = path("elsewhere");
    QCOMPARE(::mkdir(elsewhere.constData(), 0755), 0);
    QCOMPARE(::symlink(elsewhere.constData(), folder.constData()), 0);
    ScheduleWindow* v = NewScheduleWindow();
    v->appendRow(Row("moika", {{"Edit2", "2"}}, "x"));
    v->writeRecovery();
    // Three signs that the link was refused: the window has no copy, no file appeared in the
    // link's target, and the status bar says so.
    QVERIFY(v->recoveryFile().isEmpty());
    QVERIFY(QDir(QFile::decodeName(elsewhere)).entryList(QDir::Files).isEmpty());
    QVERIFY2(v->statusBar()->currentMessage().startsWith("Резервная копия не записана"),
             qPrintable(v->statusBar()->currentMessage()));
    // unlink removes the link and not the folder behind it, so later tests can have a real
    // recovery folder under this name.
    QCOMPARE(::unlink(folder.constData()), 0);
}

// Two windows in one process stand for two running programs. Both read the file in the same state,
// so the first save makes the second window's knowledge of it out of date.
void TestScheduleFilesWindow::saveNoticesAnotherSave() {
    const QByteArray file = path("shared.paintcalc");
    WriteBytes(file, ScheduleBytes({Row("moika", {{"Edit2", "1"}}, "start")}));
    auto* a = new ScheduleWindow;
    auto* b = new ScheduleWindow;
    QVERIFY(a->openNative(file) && b->openNative(file));
    a->appendRow(Row("moika", {{"Edit2", "2"}}, "from A"));
    QVERIFY(a->save());
    QVERIFY(questions_.isEmpty());
    b->appendRow(Row("moika", {{"Edit2", "3"}}, "from B"));
    answers_ = {Answer::Cancel};
    // Cancel makes save() return false, and the file keeps what A wrote.
    QVERIFY(!b->save());
    QCOMPARE(questions_.size(), 1);
    QVERIFY2(questions_.first().contains("изменен на диске"), qPrintable(questions_.first()));
    QVERIFY(ReadAll(file).contains("from A") && !ReadAll(file).contains("from B"));
    answers_ = {Answer::Overwrite};
    QVERIFY(b->save());
    QVERIFY(ReadAll(file).contains("from B"));
    // Its own save is no change from elsewhere.
    b->appendRow(Row("moika", {{"Edit2", "4"}}, "again"));
    QVERIFY(b->save());
    // Still the two questions from before, one cancelled and one answered with Overwrite: the last
    // save asked nothing.
    QCOMPARE(questions_.size(), 2);
    // A link to the file is saved through: the file changes, the link stays.
    const QByteArray link = path("shared-link.paintcalc");
    QCOMPARE(::symlink(file.constData(), link.constData()), 0);
    QVERIFY(b->saveNative(link));
    struct stat st {};
    // stat would follow the link and report the file; lstat shows whether the link itself survived
    // the save.
    QCOMPARE(::lstat(link.constData(), &st), 0);
    QVERIFY(S_ISLNK(st.st_mode));
    delete a;
    delete b;
}

// The copy is made first, then the file is saved by another window, so the record describes an
// older state of the file than the one on disk.
void TestScheduleFilesWindow::recoveryOfAFileSavedSince() {
    const QByteArray file = path("saved-since.paintcalc");
    WriteBytes(file, ScheduleBytes({Row("moika", {{"Edit2", "1"}}, "start")}));
    ScheduleWindow* w = OpenScheduleFile(file);
    QVERIFY(w);
    w->appendRow(Row("moika", {{"Edit2", "2"}}, "crashed edit"));
    w->writeRecovery();
    LeaveAsCrashed(w, "crashed-saved-since");
    answers_ = {Answer::Discard};
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Another instance saved the file after the copy was made.
    auto* other = new ScheduleWindow;
    QVERIFY(other->openNative(file));
    other->appendRow(Row("moika", {{"Edit2", "3"}}, "other instance"));
    QVERIFY(other->save());
    // Deleted before the recovery, so this window is not among those open when the copy comes
    // back.
    delete other;

    questions_.clear();
    answers_ = {Answer::Yes};
    OfferRecovery();
    QCOMPARE(questions_.size(), 1);
    QVERIFY2(questions_.first().contains("сохранен после того, как сделана копия"),
             qPrintable(questions_.first()));
    ScheduleWindow* back = LastScheduleWindow();
    QVERIFY(back && back->isModified());
    answers_ = {Answer::Cancel};
    // Accepting the recovery does not settle the conflict: the recovered window still takes the
    // file as changed and asks before writing over it. Cancel keeps the other instance's row.
    QVERIFY(!back->save());
    QVERIFY(questions_.last().contains("изменен на диске"));
    QVERIFY(ReadAll(file).contains("other instance"));
}

void TestScheduleFilesWindow::declinedRecoveryIsKept() {
    ScheduleWindow* w = NewScheduleWindow();
    w->appendRow(Row("moika", {{"Edit2", "2"}}, "keep me"));
    w->writeRecovery();
    LeaveAsCrashed(w, "crashed-declined");
    answers_ = {Answer::Discard};
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window's own copy went away with the Discard, so the one offered below is surely the
    // crashed one.
    QCOMPARE(RecoveryCopies(), QStringList{"crashed-declined.paintcalc"});

    answers_ = {Answer::No};
    OfferRecovery();
    QVERIFY2(questions_.last().contains("declined"), qPrintable(questions_.last()));
    // Together with the check on kept, this shows a move: the recovery folder is empty and the
    // declined copy lies in its own folder.
    QVERIFY(RecoveryCopies().isEmpty());
    const QStringList kept =
        QDir(QFile::decodeName(DeclinedRecoveryFolder())).entryList({"*.paintcalc"}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    // The schedule never had a file, so the kept copy is named after a new schedule.
    QVERIFY2(kept.first().startsWith("Новая ведомость (копия "), qPrintable(kept.first()));
    // Not offered again, and it opens as a schedule.
    questions_.clear();
    OfferRecovery();
    QVERIFY(questions_.isEmpty());
    ScheduleWindow* back =
        OpenScheduleFile(QDir(QFile::decodeName(DeclinedRecoveryFolder())).filePath(kept.first()));
    QVERIFY(back);
    QCOMPARE(Mark(back, 0), QString("keep me"));
}

void TestScheduleFilesWindow::nameThatIsNotUtf8() {
    // "Проект" in a single-byte Cyrillic code page: not UTF-8.
    const QByteArray file = path("") + "\xcf\xf0\xee\xe5\xea\xf2.paintcalc";
    // Everything below must carry the name as bytes. Passed through a QString it would come out as
    // a different name.
    WriteBytes(file, ScheduleBytes({Row("moika", {{"Edit2", "1"}}, "start")}));
    ScheduleWindow* w = OpenScheduleFile(file);
    QVERIFY2(w, qPrintable(questions_.join('\n')));
    QCOMPARE(w->nativePath(), file);
    w->appendRow(Row("moika", {{"Edit2", "2"}}, "edited"));
    w->writeRecovery();
    const Expected<RecoveryRecord> record = ReadRecoveryRecord(QFile::encodeName(w->recoveryFile()));
    QVERIFY(record);
    // The record holds the origin byte for byte, so a recovery finds the same file again.
    QCOMPARE(record->origin, file);
    QVERIFY(w->save());
    QVERIFY(ReadAll(file).contains("edited"));
    // No second file under the name as decoded.
    QVERIFY(QFile::encodeName(QFile::decodeName(file)) != file);
    // The check above proves that decoding and encoding changes this name, so this looks at a
    // different path, where nothing may have been created.
    QVERIFY(!StampOf(QFile::encodeName(QFile::decodeName(file))).exists);
    // The file last used comes back by its bytes.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ScheduleWindow* again = ShowSchedule();
    QCOMPARE(again->nativePath(), file);
}

// The start of a name decides what reasonsInRussian() creates under it: a folder, a FIFO, or
// nothing for the missing file.
void TestScheduleFilesWindow::reasonsInRussian_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QByteArray("missing.paintcalc") << "такого файла или папки нет";
    QTest::newRow("a folder") << QByteArray("a-folder.paintcalc") << "это папка, а не файл";
    QTest::newRow("a FIFO") << QByteArray("a-fifo.paintcalc") << "это не обычный файл";
}

void TestScheduleFilesWindow::reasonsInRussian() {
    QFETCH(QByteArray, name);
    QFETCH(QString, reason);
    const QByteArray file = path("") + name;
    if (name.startsWith("a-folder")) QCOMPARE(::mkdir(file.constData(), 0755), 0);
    if (name.startsWith("a-fifo")) QCOMPARE(::mkfifo(file.constData(), 0644), 0);
    QVERIFY(!OpenScheduleFile(file));  // returns: a FIFO is never opened for reading
    QCOMPARE(questions_.size(), 1);
    QCOMPARE(questions_.first(),
             QString("Ведомость «%1» не открыта: %2").arg(QFile::decodeName(file), reason));

    // A save that fails says why, names the file, and keeps the changes.
    ScheduleWindow* w = NewScheduleWindow();
    w->appendRow(Row("moika", {{"Edit2", "2"}}, "x"));
    // The folder does not exist, so in all three data rows the save fails for the same reason,
    // whatever the file name is.
    const QString target = dir_.filePath("no-such-folder/") + QString::fromLatin1(name);
    QVERIFY(!w->saveTo(target));
    QVERIFY2(questions_.last().startsWith(
                 QString("Ведомость «%1» не сохранена: такого файла или папки нет").arg(target)),
             qPrintable(questions_.last()));
    QVERIFY(w->isModified());
}

void TestScheduleFilesWindow::exportsSayWhereAndStartBesideTheSchedule() {
    const QByteArray file = path("beside.paintcalc");
    WriteBytes(file, ScheduleBytes({Row("moika", {{"Edit2", "1"}}, "a")}));
    ScheduleWindow* w = OpenScheduleFile(file);
    QVERIFY(w);
    // The suggestion takes the schedule's folder and base name and swaps the ending:
    // beside.paintcalc gives beside.xlsx.
    QCOMPARE(w->exportStart(".xlsx"), dir_.filePath("beside.xlsx"));
    const QString csv = dir_.filePath("beside.csv");
    QVERIFY(w->exportCsv(csv));
    QCOMPARE(w->statusBar()->currentMessage(), QString("Экспорт в CSV записан: %1").arg(csv));
    const QString xlsx = dir_.filePath("beside.xlsx");
    QVERIFY(w->exportXlsx(xlsx));
    QCOMPARE(w->statusBar()->currentMessage(), QString("Экспорт в XLSX записан: %1").arg(xlsx));
    ScheduleWindow* fresh = NewScheduleWindow();
    // A schedule without a file still needs a base name: the ending alone would give a hidden file
    // called .pdf. The path must be absolute too, so that it does not depend on the working
    // directory.
    QVERIFY(!QFileInfo(fresh->exportStart(".pdf")).fileName().startsWith('.'));
    QVERIFY(QFileInfo(fresh->exportStart(".pdf")).isAbsolute());
}

void TestScheduleFilesWindow::pdfExportShowsProgressAndCancels() {
    ScheduleWindow* w = NewScheduleWindow();
    for (int i = 0; i < 60; ++i) w->appendRow(Row("moika", {{"Edit2", "2"}}, "row"));
    const QString pdf = dir_.filePath("progress.pdf");
    int steps = 0;
    // The box is answered here, never shown (a slow build would show it after its delay).
    ScheduleWindow::progressWatcher() = [&](QProgressDialog& box) {
        // The first step puts the delay out of reach, so the box never appears by itself while the
        // test runs.
        if (++steps == 1) box.setMinimumDuration(std::numeric_limits<int>::max());
        // Cancelled at the fifth step; the count checked below must not reach six.
        if (steps == 5) box.cancel();
    };
    QVERIFY(!w->exportPdf(pdf));
    QCOMPARE(steps, 5);  // nothing painted after the cancel
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(w->statusBar()->currentMessage(),
             QString("Экспорт в PDF отменен: файл «%1» не записан.").arg(pdf));
    // Cancelling is the user's own choice, so it is told in the status bar and not as an error.
    QVERIFY(questions_.isEmpty());

    steps = 0;
    ScheduleWindow::progressWatcher() = [&](QProgressDialog& box) {
        if (++steps == 1) box.setMinimumDuration(std::numeric_limits<int>::max());
        QVERIFY(box.windowModality() == Qt::ApplicationModal);
    };
    QVERIFY(w->exportPdf(pdf));
    // The watcher outlives this function but refers to its local steps, so it is emptied before
    // the test ends.
    ScheduleWindow::progressWatcher() = {};
    QVERIFY(steps >= 60);  // at least once a row
    // A PDF starts with these four characters, so the export wrote a real document and not just an
    // empty file.
    QVERIFY(ReadAll(QFile::encodeName(pdf)).startsWith("%PDF"));
    QCOMPARE(w->statusBar()->currentMessage(), QString("Экспорт в PDF записан: %1").arg(pdf));
}

void TestScheduleFilesWindow::fileDialogSaysFolderInRussian() {
    // Qt's own file dialog types each folder through the icon provider.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    InstallFileDialogWords();
    QCOMPARE(QFileIconProvider().type(QFileInfo(dir_.path())), QString("Папка"));
    // The default locale holds for the whole process, so it is put back for whatever runs next.
    QLocale::setDefault(QLocale::c());
}

// The class with Q_OBJECT is defined in this .cpp file, so the moc result has to be included here
// as well, or its meta-object would be missing at link time.
PAINTCALC_WIDGET_TEST_MAIN(TestScheduleFilesWindow)
#include "test_schedule_files_window.moc"
