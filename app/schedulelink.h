// The link between the launcher and calculator windows and the schedule module, which is loaded
// only when the user first asks for a schedule (menu items, a schedule file on the command line,
// a schedule left unsaved by a crash).
#pragma once

#include <QString>

#include "schedule/document.h"
#include "window/moduleapi.h"

namespace paintcalc {

class CalculatorForm;

// What "Добавить в ведомость" takes from a calculator window: its unit, the texts of its filled
// input fields (the result fields are the schedule's to compute) and its ticked boxes.
ScheduleRow RowOfWindow(const CalculatorForm& w);
// A row put into its calculator's window (the fields and boxes it does not name emptied), shown
// as its launcher button shows it.
void PutRowInWindow(const ScheduleRow& row);

// The module, loaded on the first call; nullptr (after a message box naming the problem) when it
// cannot be loaded.
ScheduleModuleApi* ScheduleModule();
// The module when it has been loaded, without loading it.
ScheduleModuleApi* LoadedScheduleModule();
// The module the calculator windows talk to from now on, without loading one (tests give their
// own; nullptr forgets it).
void UseScheduleModule(ScheduleModuleApi* module);

// The calculator windows' "Добавить в ведомость" and the module's "edit in the calculator".
void InstallScheduleLinks();

// The calculator window's replace item ("Заменить строку 3 «ОК-3, мансарда»"), put in its "Файл"
// menu below "Добавить в ведомость" while a row of a schedule is open in it; empty text takes it
// away. Closing the window tells the schedule, which then takes the item away.
void ShowReplaceItem(CalculatorForm& w, const QString& text);

// True when the state folder holds recovery files of schedules; checked without the module.
bool RecoveryFilesWaiting();

}  // namespace paintcalc
