#include "window/schedules.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QLockFile>
#include <QPointer>
#include <QSettings>
#include <QTableView>
#include <algorithm>

#include "frame/boxes.h"
#include "frame/questions.h"
#include "window/schedulemodel.h"
#include "window/schedulewindow.h"
#include "window/statedir.h"

namespace paintcalc {

namespace {

QList<QPointer<ScheduleWindow>>& Windows() {
    static QList<QPointer<ScheduleWindow>> windows;  // the last used first
    return windows;
}

std::function<void(const ScheduleRow&)>& Opener() {
    static std::function<void(const ScheduleRow&)> opener;
    return opener;
}

// The row last opened in its calculator window, waiting to be taken back.
struct CalculatorLink {
    QPointer<ScheduleWindow> window;
    int row = -1;
    std::string unit;
};
CalculatorLink& Link() {
    static CalculatorLink link;
    return link;
}

QSettings Settings() {
    return QSettings(QStringLiteral("paintcalc"), QStringLiteral("paintcalc"));
}

void Prune() {
    auto& w = Windows();
    w.erase(std::remove_if(w.begin(), w.end(), [](const QPointer<ScheduleWindow>& p) { return p.isNull(); }),
            w.end());
}

}  // namespace

ScheduleWindow* NewScheduleWindow() {
    auto* w = new ScheduleWindow;
    Windows().append(w);
    return w;
}

ScheduleWindow* LastScheduleWindow() {
    Prune();
    return Windows().isEmpty() ? nullptr : Windows().first().data();
}

void MarkScheduleWindowUsed(ScheduleWindow* w) {
    Prune();
    auto& list = Windows();
    const auto it = std::find(list.begin(), list.end(), w);
    if (it != list.end()) list.erase(it);
    list.prepend(w);
}

void RememberScheduleFile(const QString& path) {
    Settings().setValue(QStringLiteral("schedule/last"), path);
}

ScheduleWindow* ShowSchedule() {
    ScheduleWindow* w = LastScheduleWindow();
    if (!w) {
        const QString last = Settings().value(QStringLiteral("schedule/last")).toString();
        if (!last.isEmpty() && QFileInfo::exists(last)) w = OpenScheduleFile(last);
    }
    if (!w) w = NewScheduleWindow();
    w->show();
    w->raise();
    w->activateWindow();
    MarkScheduleWindowUsed(w);
    return w;
}

ScheduleWindow* OpenScheduleFile(const QString& path) {
    Prune();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    ScheduleWindow* target = nullptr;
    for (const auto& w : Windows()) {
        if (w->filePath() == absolute) {
            w->show();
            w->raise();
            w->activateWindow();
            return w;
        }
        if (!target && w->isEmptyUntitled()) target = w;
    }
    const bool fresh = !target;
    if (fresh) target = new ScheduleWindow;
    if (!target->openFile(path)) {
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
    const QString path =
        QFileDialog::getOpenFileName(parent, QStringLiteral("Открыть ведомость"), QString(),
                                     QStringLiteral("Ведомости окраски (*.paintcalc);;Все файлы (*)"));
    if (!path.isEmpty()) OpenScheduleFile(path);
}

void AddRowToSchedule(ScheduleRow row) {
    CalculatorLink& link = Link();
    if (link.window && link.unit == row.unit && link.row >= 0 && link.row < link.window->model()->size() &&
        link.window->model()->row(link.row).unit == row.unit) {
        ScheduleWindow* w = link.window;
        const int at = link.row;
        link = CalculatorLink();
        w->replaceFromCalculator(at, std::move(row));
        return;
    }
    link = CalculatorLink();
    ScheduleWindow* w = LastScheduleWindow();
    if (!w) w = ShowSchedule();
    w->show();
    w->appendRow(std::move(row));
}

void OpenRowInCalculator(ScheduleWindow* w, int row, const ScheduleRow& contents) {
    if (!Opener()) return;
    Link() = CalculatorLink{w, row, contents.unit};
    Opener()(contents);
}

void SetCalculatorOpener(std::function<void(const ScheduleRow&)> opener) {
    Opener() = std::move(opener);
}

void OfferRecovery() {
    const QDir dir(RecoveryFolder());
    for (const QFileInfo& info :
         dir.entryInfoList({QStringLiteral("*.paintcalc")}, QDir::Files, QDir::Time)) {
        const QString file = info.absoluteFilePath();
        bool ours = false;
        for (const auto& w : Windows())
            if (w && w->recoveryFile() == file) ours = true;
        if (ours) continue;
        {
            // A recovery file whose lock is held belongs to a program still running.
            QLockFile lock(file + QStringLiteral(".lock"));
            if (!lock.tryLock(0)) continue;
        }
        ScheduleRead read = ReadScheduleFile(QFile::encodeName(file).toStdString());
        QString original;
        if (read.ok()) {
            auto& unknown = read.schedule.unknown;
            for (auto it = unknown.begin(); it != unknown.end(); ++it) {
                if (it->first != kRecoveryOf) continue;
                const QJsonDocument d =
                    QJsonDocument::fromJson(QByteArray("[") + QByteArray::fromStdString(it->second) + "]");
                original = d.array().isEmpty() ? QString() : d.array().at(0).toString();
                unknown.erase(it);
                break;
            }
        }
        const QString name =
            original.isEmpty() ? QStringLiteral("Новая ведомость") : QFileInfo(original).fileName();
        const QString when =
            QLocale(QLocale::Russian).toString(info.lastModified(), QStringLiteral("d MMMM yyyy, HH:mm"));
        if (!read.ok()) {
            Tell(nullptr,
                 QStringLiteral("Резервная копия ведомости «%1» не читается: %2. Она оставлена в %3.")
                     .arg(info.fileName(), QString::fromStdString(read.error),
                          QDir::toNativeSeparators(dir.absolutePath())));
            continue;
        }
        const Answer a = Ask(nullptr,
                             QStringLiteral("Программа завершилась, не сохранив изменения в ведомости «%1» "
                                            "(%2, строк: %3). Восстановить ее?")
                                 .arg(name, when)
                                 .arg(read.schedule.rows.size()),
                             {Answer::Yes, Answer::No});
        if (a == Answer::Yes) {
            auto* w = NewScheduleWindow();
            w->adopt(std::move(read.schedule), original, file);
            w->show();
            w->raise();
            MarkScheduleWindowUsed(w);
        } else {
            QFile::remove(file);
        }
    }
}

bool CloseAllSchedules() {
    Prune();
    const auto windows = Windows();
    for (const auto& w : windows)
        if (w && !w->close()) return false;
    return true;
}

}  // namespace paintcalc
