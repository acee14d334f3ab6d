// The schedule windows of the program: which one was used last, opening files, the rows that come
// from the calculator windows, the recovery of schedules a crash left unsaved.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

#include "schedule/document.h"

class QWidget;

namespace paintcalc {

class ScheduleHost;
class ScheduleWindow;

ScheduleWindow* NewScheduleWindow();
// The window last used (activated), or nullptr.
ScheduleWindow* LastScheduleWindow();
void MarkScheduleWindowUsed(ScheduleWindow* w);
// The last window used, else the file last saved or opened, else a new schedule; shown.
ScheduleWindow* ShowSchedule();
// Opens path in a window (the one already showing it, an empty new one, or a new one) and shows
// it; nullptr after a message when the file cannot be used.
ScheduleWindow* OpenScheduleFile(const QString& path);
ScheduleWindow* OpenScheduleFile(const QByteArray& path);  // by the name's own bytes
void OpenScheduleDialog(QWidget* parent);
void RememberScheduleFile(const QByteArray& path);

// A row from a calculator window, always a new row of the last used schedule (shown first).
void AddRowToSchedule(ScheduleRow row);

// A formula of a row handed to its calculator as its value.
struct FormulaPassed {
    std::string field, formula, value;
};
// Shows row of w in its calculator window (through the program), contents being what the
// calculator can take. From then on that calculator's menu offers to replace this very row (it
// follows the row when rows move, and goes when the row is deleted, its window closes, the
// calculator window closes or another row is opened in it).
void OpenRowInCalculator(ScheduleWindow* w, int row, const ScheduleRow& contents,
                         std::vector<FormulaPassed> passed = {});
// The program that shows rows in calculator windows and their replace items ("Заменить строку 3
// «ОК-3, мансарда»", empty when the calculator of unit has no row to replace; told on every
// change of it). Without one, rows are not opened in calculators.
void SetScheduleHost(ScheduleHost* host);
// The replace item's text for the calculator of unit now, or empty.
QString ReplaceItemText(const std::string& unit);
// Puts row (the calculator's texts and ticks) in place of the row opened in its calculator,
// keeping the row's mark, note and each formula whose value the calculator left unchanged;
// false (after a message) when that row is gone.
bool ReplaceRowFromCalculator(ScheduleRow row);
// The calculator window of unit closed: its row is no longer offered for replacing.
void CalculatorClosed(const std::string& unit);

// Offers each schedule left in the recovery folder by a program that is no longer running, saying
// when its file was saved since the copy was made. A copy declined is moved to the folder's
// "declined" subfolder (kept there 30 days), where "Открыть…" finds it.
void OfferRecovery();
QByteArray DeclinedRecoveryFolder();
// Closes every schedule window, asking about unsaved changes; false when one stays open.
bool CloseAllSchedules();

}  // namespace paintcalc
