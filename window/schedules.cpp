/*
 * Manages the program's schedule windows and the links between schedule rows and the calculators
 * they are open in. Windows sit in a list of weak pointers, the last used first, from which
 * showing, opening and adding a row pick their target. OpenRowInCalculator records a link under
 * the calculator's unit, the model's signals keep the host's replace item in step with the row,
 * and ReplaceRowFromCalculator finds the row again through that link. OfferRecovery goes through
 * the copies left in the recovery folder and turns them, by the user's answer, into windows or
 * declined copies. All this state is static and unlocked, so the calls belong on the GUI thread.
 */
#include "window/schedules.h"

#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QLockFile>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSettings>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <map>

#include "widgets/boxes.h"
#include "widgets/questions.h"
#include "window/dialogwords.h"
#include "window/fileio.h"
#include "window/moduleapi.h"
#include "window/recovery.h"
#include "window/schedulemodel.h"
#include "window/schedulewindow.h"
#include "window/statedir.h"

namespace paintcalc {

namespace {

// A destroyed window leaves a null entry and not a dangling one. Code that reads the list without
// a null check has to call Prune first.
QList<QPointer<ScheduleWindow>>& Windows() {
    static QList<QPointer<ScheduleWindow>> windows;  // the last used first
    return windows;
}

// Not owned here, and null until SetScheduleHost is called, so the uses below test it.
ScheduleHost* host = nullptr;

// The row of a schedule open in a calculator window: a persistent index follows it through moves,
// inserts and deletes above it, and turns invalid when the row itself is deleted.
struct CalculatorLink {
    QPointer<ScheduleWindow> window;
    QPersistentModelIndex row;
    // The formulas whose values the calculator was given, compared again when the row comes back.
    std::vector<FormulaPassed> passed;
};
std::map<std::string, CalculatorLink>& Links() {
    static std::map<std::string, CalculatorLink> links;  // by the calculator's unit
    return links;
}

// The linked row's place now, or -1 when it is gone.
int LinkedRow(const std::string& unit) {
    const auto it = Links().find(unit);
    if (it == Links().end() || !it->second.window || !it->second.row.isValid()) return -1;
    const int row = it->second.row.row();
    ScheduleModel* model = it->second.window->model();
    // The row at that place may carry another unit by now; then it is no longer the one this
    // calculator was opened for, and the link counts as gone.
    if (row < 0 || row >= model->size() || model->row(row).unit != unit) return -1;
    return row;
}

// unit must not be a reference to the key inside the map: erase destroys that key before the host
// is told. Without a link nothing is sent.
void DropLink(const std::string& unit) {
    if (Links().erase(unit) && host) host->showReplaceItem(unit, QString());
}

// Every calculator's replace item told its text again (a row moved, was renamed or deleted).
void RefreshLinks() {
    // The keys are copied first because DropLink erases entries, which would invalidate the
    // iterator of a loop over the map itself.
    std::vector<std::string> units;
    for (const auto& link : Links()) units.push_back(link.first);
    for (const std::string& unit : units) {
        if (LinkedRow(unit) < 0)
            DropLink(unit);
        else if (host)
            host->showReplaceItem(unit, ReplaceItemText(unit));
    }
}

// QSettings can be neither copied nor moved; this works because the returned temporary is built
// directly in the caller's place.
QSettings Settings() {
    return QSettings(QStringLiteral("paintcalc"), QStringLiteral("paintcalc"));
}

void Prune() {
    auto& w = Windows();
    w.erase(std::remove_if(w.begin(), w.end(), [](const QPointer<ScheduleWindow>& p) { return p.isNull(); }),
            w.end());
}

}  // namespace

// The new window goes to the end of the list, so it becomes the next target only once
// MarkScheduleWindowUsed moves it to the front.
ScheduleWindow* NewScheduleWindow() {
    InstallFileDialogWords();
    auto* w = new ScheduleWindow;
    Windows().append(w);
    return w;
}

ScheduleWindow* LastScheduleWindow() {
    Prune();
    return Windows().isEmpty() ? nullptr : Windows().first().data();
}

// Also takes in a window that is not in the list yet.
void MarkScheduleWindowUsed(ScheduleWindow* w) {
    Prune();
    auto& list = Windows();
    const auto it = std::find(list.begin(), list.end(), w);
    if (it != list.end()) list.erase(it);
    list.prepend(w);
}

void RememberScheduleFile(const QByteArray& path) {
    // The name's bytes, so that a name that is not UTF-8 comes back whole.
    Settings().setValue(QStringLiteral("schedule/last"), path);
}

namespace {
QByteArray LastScheduleFile() {
    const QVariant v = Settings().value(QStringLiteral("schedule/last"));
    // A value stored as bytes is used as it is; any other is read as text and encoded as a file
    // name. With nothing stored this gives an empty array, which the callers test for.
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QFile::encodeName(v.toString());
}
}  // namespace

// Tries the window last used, then the last file if it still exists, then an empty window. A file
// that fails to open returns null and so also ends in the empty window.
ScheduleWindow* ShowSchedule() {
    ScheduleWindow* w = LastScheduleWindow();
    if (!w) {
        const QByteArray last = LastScheduleFile();
        if (!last.isEmpty() && StampOf(last).exists) w = OpenScheduleFile(last);
    }
    if (!w) w = NewScheduleWindow();
    w->show();
    w->raise();
    w->activateWindow();
    MarkScheduleWindowUsed(w);
    return w;
}

ScheduleWindow* OpenScheduleFile(const QString& path) {
    return OpenScheduleFile(QFile::encodeName(path));
}

// A file already open in a window is brought forward and not opened twice. Otherwise the first
// empty untitled window in the list takes it, or a new one. Returns null when the file does not
// open.
ScheduleWindow* OpenScheduleFile(const QByteArray& path) {
    Prune();
    const QByteArray absolute = AbsoluteNative(path);
    ScheduleWindow* target = nullptr;
    for (const auto& w : Windows()) {
        if (w->nativePath() == absolute) {
            w->show();
            w->raise();
            w->activateWindow();
            return w;
        }
        if (!target && w->isEmptyUntitled()) target = w;
    }
    const bool fresh = !target;
    if (fresh) target = new ScheduleWindow;
    if (!target->openNative(path)) {
        // Just the window made here is deleted; a reused one belongs to the list and stays. A
        // fresh window joins the list after a successful open, so a failure leaves no entry
        // behind.
        if (fresh) delete target;
        return nullptr;
    }
    if (fresh) Windows().append(target);
    target->show();
    target->raise();
    target->activateWindow();
    MarkScheduleWindowUsed(target);
    return target;
}

void OpenScheduleDialog(QWidget* parent) {
    InstallFileDialogWords();
    // Where the schedules are: beside the one in use, else the one last used.
    QString folder;
    if (ScheduleWindow* w = LastScheduleWindow(); w && !w->filePath().isEmpty())
        folder = QFileInfo(w->filePath()).absolutePath();
    else if (const QByteArray last = LastScheduleFile(); !last.isEmpty())
        folder = QFileInfo(QFile::decodeName(last)).absolutePath();
    // The folder may have been deleted or unmounted since; the dialog then picks its own starting
    // place.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) folder.clear();
    const QString path =
        QFileDialog::getOpenFileName(parent, QStringLiteral("Открыть ведомость"), folder,
                                     QStringLiteral("Ведомости окраски (*.paintcalc);;Все файлы (*)"));
    if (!path.isEmpty()) OpenScheduleFile(path);
}

void AddRowToSchedule(ScheduleRow row) {
    ScheduleWindow* w = LastScheduleWindow();
    // ShowSchedule may open the last file, so the row can land in that schedule and not in an
    // empty one.
    if (!w) w = ShowSchedule();
    w->show();
    w->appendRow(std::move(row));
}

void OpenRowInCalculator(ScheduleWindow* w, int row, const ScheduleRow& contents,
                         std::vector<FormulaPassed> passed) {
    if (!host) return;
    ScheduleModel* model = w->model();
    if (!model->property("paintcalcLinked").toBool()) {
        // One watch per window: the items follow the rows' numbers and marks.
        model->setProperty("paintcalcLinked", true);
        // Coalesced: a change of many rows refreshes the items once.
        const auto later = [] {
            // The static belongs to the lambda's body and not to its copies, so all windows share
            // one flag and a burst of changes across several of them still ends in one refresh.
            static bool pending = false;
            if (pending) return;
            pending = true;
            // The zero timer fires once control is back in the event loop. By then the model has
            // finished its change, and a window being destroyed already reads as null, so its
            // links are dropped.
            QTimer::singleShot(0, [] {
                // Cleared before the refresh, so a change made during it schedules another one.
                pending = false;
                RefreshLinks();
            });
        };
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model, later);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model, later);
        QObject::connect(model, &QAbstractItemModel::rowsMoved, model, later);
        // A reset, as when a whole document is set, invalidates persistent indexes, so the refresh
        // drops the links into the old rows.
        QObject::connect(model, &QAbstractItemModel::modelReset, model, later);
        QObject::connect(model, &QAbstractItemModel::dataChanged, model, later);
        QObject::connect(w, &QObject::destroyed, later);
    }
    // A unit has one link at a time: opening a row under it again starts from a clean replace item
    // and the new list of formulas.
    DropLink(contents.unit);
    Links()[contents.unit] =
        CalculatorLink{w, QPersistentModelIndex(model->index(row, 0)), std::move(passed)};
    // The link is stored by now, which ReplaceItemText needs to find the row.
    host->openInCalculator(contents);
    host->showReplaceItem(contents.unit, ReplaceItemText(contents.unit));
}

void SetScheduleHost(ScheduleHost* h) {
    host = h;
}

QString ReplaceItemText(const std::string& unit) {
    const int row = LinkedRow(unit);
    if (row < 0) return QString();
    // LinkedRow has just found the entry, so the [] lookup cannot create an empty one.
    QString mark = QString::fromStdString(Links()[unit].window->model()->row(row).mark).simplified();
    // Cut before the ampersands are doubled, so that no pair is split. A mark of 45 characters
    // becomes 39 and the ellipsis, 40 in all.
    if (mark.size() > 40) mark = mark.left(39) + QChar(0x2026);
    mark.replace(QLatin1Char('&'), QLatin1String("&&"));  // no mnemonic in a menu item
    // The mark is filled in last, so a "%1" typed in it stays as text. row + 1 is the number the
    // table shows.
    return mark.isEmpty() ? QStringLiteral("Заменить строку %1").arg(row + 1)
                          : QStringLiteral("Заменить строку %1 «%2»").arg(row + 1).arg(mark);
}

bool ReplaceRowFromCalculator(ScheduleRow row) {
    // Looked up afresh, as the row may have moved since it was opened in the calculator.
    const int at = LinkedRow(row.unit);
    if (at < 0) {
        DropLink(row.unit);
        Tell(nullptr, QStringLiteral("Строки, открытой в этом калькуляторе, в ведомости больше нет. "
                                     "«Добавить в ведомость» добавит новую строку."));
        return false;
    }
    const CalculatorLink& link = Links()[row.unit];
    const ScheduleRow& now = link.window->model()->row(at);
    // A formula stays where the calculator kept the value it was given for it.
    for (const FormulaPassed& p : link.passed)
        if (row.field(p.field) == p.value && now.field(p.field) == p.formula)
            row.setField(p.field, p.formula);
    link.window->replaceFromCalculator(at, std::move(row));
    return true;
}

void CalculatorClosed(const std::string& unit) {
    DropLink(unit);
}

// One level below the recovery folder, where the listing in OfferRecovery does not reach, so a
// declined copy is not offered again.
QByteArray DeclinedRecoveryFolder() {
    return RecoveryFolderNative() + "/declined";
}

namespace {

// The schedule's name for a question: its file's name, or "Новая ведомость".
QString ScheduleName(const QByteArray& origin) {
    // For a name without a slash lastIndexOf gives -1, and mid(0) keeps it whole.
    return origin.isEmpty() ? QStringLiteral("Новая ведомость")
                            : ShownName(origin.mid(origin.lastIndexOf('/') + 1));
}

QString When(const QDateTime& t) {
    return QLocale(QLocale::Russian).toString(t, QStringLiteral("d MMMM yyyy, HH:mm"));
}

// A declined copy, named after its schedule and its time, kept a month.
void Decline(const QByteArray& copy, const QByteArray& origin, const QDateTime& made) {
    const QByteArray folder = DeclinedRecoveryFolder();
    if (!MakePrivateFolder(folder)) return;  // the copy stays and is offered again
    QByteArray base = origin.mid(origin.lastIndexOf('/') + 1);
    if (base.endsWith(kScheduleExtension)) base.chop(static_cast<int>(qstrlen(kScheduleExtension)));
    if (base.isEmpty()) base = QStringLiteral("Новая ведомость").toUtf8();
    const QByteArray stem =
        folder + '/' + base + " (копия " + made.toString(QStringLiteral("yyyy-MM-dd HH-mm")).toUtf8();
    QByteArray target = stem + ")" + kScheduleExtension;
    // The time in the name has no seconds, so two copies of one schedule can collide; the second
    // then ends in ", 2)" before the extension, the next in ", 3)".
    for (int n = 2; ::access(target.constData(), F_OK) == 0 && n < 1000; ++n)
        target = stem + ", " + QByteArray::number(n) + ")" + kScheduleExtension;
    // The record goes only once the copy has moved. If the move fails both stay, and the copy is
    // offered next time with its origin still known.
    if (MoveFile(copy, target)) ::unlink(RecoveryRecordPath(copy).constData());
}

void PruneDeclined() {
    const QDir dir(ShownName(DeclinedRecoveryFolder()));
    const QDateTime monthAgo = QDateTime::currentDateTime().addDays(-30);
    // Age is taken from the file's modification time. A folder that does not exist yet lists
    // nothing.
    for (const QFileInfo& info :
         dir.entryInfoList({QStringLiteral("*.paintcalc")}, QDir::Files | QDir::NoSymLinks))
        if (info.lastModified() < monthAgo) QFile::remove(info.absoluteFilePath());
}

}  // namespace

// Handles the copies one after another, newest first, then clears leftover records. Copies in use
// by this program's windows or by another running one are passed over without a question.
void OfferRecovery() {
    PruneDeclined();
    const QByteArray folder = RecoveryFolderNative();
    const QDir dir(ShownName(folder));
    // Only the program's own files: links are neither read nor followed.
    for (const QFileInfo& info :
         dir.entryInfoList({QStringLiteral("*.paintcalc")}, QDir::Files | QDir::NoSymLinks, QDir::Time)) {
        // Built from the folder's native bytes, as the file functions here take a byte path, while
        // file is the same path as Qt text.
        const QByteArray copy = folder + '/' + QFile::encodeName(info.fileName());
        const QString file = info.absoluteFilePath();
        bool ours = false;
        for (const auto& w : Windows())
            if (w && w->recoveryFile() == file) ours = true;
        if (ours) continue;
        {
            // A recovery file whose lock is held belongs to a program still running.
            QLockFile lock(file + QStringLiteral(".lock"));
            // Does not wait. The probe's lock is released at the end of this block, so it is not
            // held while a question is open.
            if (!lock.tryLock(0)) continue;
        }
        // Which file the copy belongs to comes from the program's own record, never from the
        // copy's JSON; a copy without a record is offered as a new schedule.
        const Expected<RecoveryRecord> recorded = ReadRecoveryRecord(copy);
        const RecoveryRecord record = recorded ? *recorded : RecoveryRecord();
        ScheduleRead read = ReadScheduleFile(copy.toStdString());
        const QString name = ScheduleName(record.origin);
        const QString when = When(info.lastModified());
        // An unreadable copy is reported but neither moved nor deleted, so it remains for the user
        // and is reported again next time.
        if (!read.ok()) {
            Tell(nullptr,
                 QStringLiteral("Резервная копия ведомости «%1» не читается: %2. Она оставлена в %3.")
                     .arg(name, QString::fromStdString(read.error), QDir::toNativeSeparators(file)));
            continue;
        }
        QString text = QStringLiteral(
                           "Программа завершилась, не сохранив изменения в ведомости «%1» "
                           "(%2, строк: %3).")
                           .arg(name, when)
                           .arg(read.schedule.rows.size());
        // Compares the origin as it was recorded with the file now: gone, changed or the same,
        // where the last adds nothing to the question. Without a recorded, existing file there is
        // nothing to compare. The time is kept in nanoseconds and divided by 1000000 for Qt's
        // milliseconds.
        if (!record.origin.isEmpty() && record.stamp.exists) {
            const FileStamp now = StampOf(record.origin);
            if (!now.exists)
                text += QStringLiteral("\n\nФайла «%1» на прежнем месте больше нет.")
                            .arg(QDir::toNativeSeparators(ShownName(record.origin)));
            else if (now != record.stamp)
                text += QStringLiteral(
                            "\n\nВнимание: файл «%1» сохранен после того, как сделана копия "
                            "(%2). В копии нет тех изменений; при сохранении программа "
                            "спросит, записать ли ее поверх них.")
                            .arg(QDir::toNativeSeparators(ShownName(record.origin)),
                                 When(QDateTime::fromMSecsSinceEpoch(now.mtimeNs / 1000000)));
        }
        text += QStringLiteral(
                    "\n\nВосстановить ее? Если нет, копия будет перенесена в папку %1, "
                    "откуда ее можно открыть командой «Открыть…» в течение 30 дней.")
                    .arg(QDir::toNativeSeparators(ShownName(DeclinedRecoveryFolder())));
        const Answer a = Ask(nullptr, text, {Answer::Yes, Answer::No});
        if (a == Answer::Yes) {
            auto* w = NewScheduleWindow();
            // Hands over the stamp recorded with the copy and not the present one, so that a file
            // changed since can still be told apart at saving, as the warning above announces.
            w->adopt(std::move(read.schedule), record.origin, record.stamp, copy);
            w->show();
            w->raise();
            MarkScheduleWindowUsed(w);
        } else {
            // Every answer other than Yes ends here, and the copy is kept among the declined ones.
            Decline(copy, record.origin, info.lastModified());
        }
    }
    // Records left without their copy by a program that ended between the two writes.
    for (const QFileInfo& info :
         dir.entryInfoList({QStringLiteral("*.origin")}, QDir::Files | QDir::NoSymLinks)) {
        QString copy = info.absoluteFilePath();
        // ".origin" is seven characters long: x.origin becomes x, then x with the schedule
        // extension.
        copy.chop(7);
        copy += QLatin1String(kScheduleExtension);
        QLockFile lock(copy + QStringLiteral(".lock"));
        // A record goes only if its copy is missing and the copy's lock is free. A held lock means
        // a running program that may be about to write the copy and will need the record.
        if (!QFileInfo::exists(copy) && lock.tryLock(0)) QFile::remove(info.absoluteFilePath());
    }
}

bool CloseAllSchedules() {
    Prune();
    // A copy of the list, since closing a window may change the original. The null check in the
    // loop covers a window destroyed by an earlier close. The first window that refuses stops the
    // loop, and those closed before it stay closed.
    const auto windows = Windows();
    for (const auto& w : windows)
        if (w && !w->close()) return false;
    return true;
}

}  // namespace paintcalc
