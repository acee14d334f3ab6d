// The schedule windows of the program: which one was used last, opening files, the rows that come
// from the calculator windows, the recovery of schedules a crash left unsaved.
#pragma once

#include <QString>
#include <functional>

#include "schedule/document.h"

class QWidget;

namespace paintcalc {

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
void OpenScheduleDialog(QWidget* parent);
void RememberScheduleFile(const QString& path);

// A row from a calculator window: to the last used schedule (shown first), or back into the row
// that was opened in that calculator by "Править в калькуляторе".
void AddRowToSchedule(ScheduleRow row);
// Shows row of w in its calculator window (through the program); the next row added from that
// calculator replaces it.
void OpenRowInCalculator(ScheduleWindow* w, int row, const ScheduleRow& contents);
void SetCalculatorOpener(std::function<void(const ScheduleRow&)> opener);

// Offers each schedule left in the recovery folder by a program that is no longer running.
void OfferRecovery();
// Closes every schedule window, asking about unsaved changes; false when one stays open.
bool CloseAllSchedules();

}  // namespace paintcalc
