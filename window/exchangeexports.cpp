// The schedule window's exports for an estimate: the bill of quantities (XML, for an expertise) and
// the estimate exchange file (for an estimate program). The same save dialog as the other exports;
// after writing, what was left out of the file and why is told, never only in the status bar.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>
#include <functional>

#include "exchange/arp.h"
#include "exchange/gge.h"
#include "exchange/norms.h"
#include "widgets/questions.h"
#include "window/schedulemodel.h"
#include "window/schedulewindow.h"

namespace paintcalc {

namespace {

QString CapitalFirst(QString s) {
    if (!s.isEmpty()) s[0] = s[0].toUpper();
    return s;
}

}  // namespace

void ScheduleWindow::addExchangeExports(QMenu* file) {
    QMenu* menu = file->addMenu(QStringLiteral("Экспорт для с&меты"));
    menu->setObjectName(QStringLiteral("exportEstimateMenu"));
    // Each asks for its file, named after the schedule, then writes it.
    const auto item = [&](const QString& text, const QString& title, const char* suffix,
                          const QString& filter, const char* name,
                          std::function<bool(const QString&)> write) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, title, suffix, filter, write] {
            const QString p =
                QFileDialog::getSaveFileName(this, title, exportStart(QLatin1String(suffix)), filter);
            if (!p.isEmpty()) write(p);
        });
    };
    const QString arpFilter = QStringLiteral("Файл обмена АРПС (*.arp);;Все файлы (*)");
    item(QStringLiteral("&Ведомость объемов работ (XML)…"), QStringLiteral("Ведомость объемов работ (XML)"),
         kGgeExtension, QStringLiteral("Ведомость объемов работ (*.gge);;Все файлы (*)"), "exportGge",
         [this](const QString& p) { return exportBillOfQuantities(p); });
    item(QStringLiteral("Для сметной программы (&АРПС)…"), QStringLiteral("Для сметной программы (АРПС)"),
         kArpExtension, arpFilter, "exportArp",
         [this](const QString& p) { return exportEstimateExchange(p); });
    item(QStringLiteral("Для сметной программы (АРПС), позиции по &маркам…"),
         QStringLiteral("Для сметной программы (АРПС), позиции по маркам"), kArpExtension, arpFilter,
         "exportArpByMark", [this](const QString& p) { return exportEstimateExchange(p, true); });
    menu->addSeparator();
    QAction* norms = menu->addAction(QStringLiteral("Рас&ценки для сметы…"));
    norms->setObjectName(QStringLiteral("normsFromExport"));
    connect(norms, &QAction::triggered, this, [this] { editNorms(); });
}

namespace {

// After a written export: the status line when everything went in as typed, else a message that says
// how many rows were left out and why, and which texts were changed. what says what was written:
// "Ведомость объемов работ записана".
void Report(QWidget* window, QStatusBar* status, const QString& what, const QString& path,
            const ExportSummary& summary) {
    const QString shown = QDir::toNativeSeparators(path);
    if (summary.leftOut.empty() && summary.changed.empty() && summary.notes.empty()) {
        status->showMessage(QStringLiteral("%1: %2 (позиций: %3)")
                                .arg(what, shown)
                                .arg(static_cast<qulonglong>(summary.works)),
                            15000);
        return;
    }
    status->showMessage(QStringLiteral("%1: %2").arg(what, shown), 15000);
    Inform(window,
           QStringLiteral("%1: %2\n\n%3").arg(what, shown, QString::fromStdString(summary.text()).trimmed()));
}

// The titles of the groups that have rows to export (computed, not flagged) but no norm code, joined:
// "«Окна», «Двери»".
QString GroupsWithoutCode(const Schedule& schedule, const ComputedSchedule& computed) {
    bool exported[kCalculatorGroupCount] = {};
    for (const RowResult& r : computed.rows)
        if (r.def && r.counted() && !r.shownDiffers) exported[static_cast<int>(GroupOf(*r.def))] = true;
    QStringList titles;
    for (int g = 0; g < kCalculatorGroupCount; ++g) {
        const auto group = static_cast<CalculatorGroup>(g);
        const GroupNorm* norm = NormOf(schedule, group);
        if (exported[g] && (!norm || norm->code.empty()))
            titles << QStringLiteral("«%1»").arg(QString::fromUtf8(GroupTitle(group)));
    }
    return titles.join(QStringLiteral(", "));
}

}  // namespace

bool ScheduleWindow::exportBillOfQuantities(const QString& path) {
    GgeOptions options;
    if (!path_.isEmpty()) options.scheduleFileName = QFileInfo(path_).fileName().toStdString();
    const Expected<ExportSummary> written = ExportBillOfQuantities(
        QFile::encodeName(path).toStdString(), model_->schedule(), model_->tracedAll(), options);
    if (!written) {
        Tell(this, CapitalFirst(QString::fromStdString(written.problem().text())));
        return false;
    }
    Report(this, statusBar(), QStringLiteral("Ведомость объемов работ записана"), path, *written);
    return true;
}

bool ScheduleWindow::exportEstimateExchange(const QString& path, bool perMark) {
    // Work items without a norm code are not priced on import: the user is offered the table first.
    const QString missing = GroupsWithoutCode(model_->schedule(), model_->computed());
    if (!missing.isEmpty()) {
        switch (Ask(this,
                    QStringLiteral("Для групп %1 не задан шифр расценки: их позиции будут записаны без "
                                   "шифра, и сметная программа не сможет их расценить.\n\n"
                                   "«Да» — открыть таблицу расценок (файл не записывается), "
                                   "«Нет» — записать файл так.")
                        .arg(missing),
                    {Answer::Yes, Answer::No, Answer::Cancel})) {
            case Answer::Yes:
                editNorms();
                return false;
            case Answer::No:
                break;
            default:
                return false;
        }
    }
    ArpOptions options;
    options.items = perMark ? ArpOptions::Items::PerMark : ArpOptions::Items::PerGroup;
    const Expected<ExportSummary> written = ExportEstimateExchange(
        QFile::encodeName(path).toStdString(), model_->schedule(), model_->tracedAll(), options);
    if (!written) {
        Tell(this, CapitalFirst(QString::fromStdString(written.problem().text())));
        return false;
    }
    Report(this, statusBar(), QStringLiteral("Файл для сметной программы записан"), path, *written);
    return true;
}

}  // namespace paintcalc
