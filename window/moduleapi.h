// The seam between the program and the schedule module (libpaintcalc-schedule.so): the schedule
// windows, their exporters and the printed sheet. The program loads the module the first time the
// user asks for a schedule, so that none of it is loaded at start-up. Both sides come from one tree
// and one compiler, so rows cross as the schedule's own row type.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>

#include "schedule/document.h"

namespace paintcalc {

// What the program does for the module.
class ScheduleHost {
  public:
    // Shows the calculator window of row.unit holding the row's field texts and ticks.
    virtual void openInCalculator(const ScheduleRow& row) = 0;
    // Shows the calculator window of unit's replace item with this text, or takes it away (empty
    // text): the row that window would replace moved, was renamed or is gone.
    virtual void showReplaceItem(const std::string& unit, const QString& text) = 0;

  protected:
    ~ScheduleHost() = default;
};

// What the module does for the program.
class ScheduleModuleApi {
  public:
    // The host the module calls back; set once, before any other call.
    virtual void setHost(ScheduleHost& host) = 0;
    // The schedule window last used, else the schedule file last saved, else a new schedule.
    virtual void showSchedule() = 0;
    // Asks for a schedule file and opens it.
    virtual void openScheduleDialog() = 0;
    // Opens a schedule file (by the name's own bytes) in a window of its own, or shows a message
    // naming the file when it cannot.
    virtual void openSchedule(const QByteArray& path) = 0;
    // Appends a calculator window's row to the schedule window last used (showSchedule's window)
    // and selects its mark for typing.
    virtual void addRow(ScheduleRow row) = 0;
    // Puts a calculator window's row in place of the row opened in that calculator (its replace
    // item): that very row, wherever it now stands.
    virtual void replaceRow(ScheduleRow row) = 0;
    // The calculator window of unit was closed: its row is no longer offered for replacing.
    virtual void calculatorClosed(const std::string& unit) = 0;
    // Offers back the schedules left unsaved by a program that ended without closing them.
    virtual void offerRecovery() = 0;
    // Closes every schedule window, asking about unsaved changes; false when the user kept one open.
    virtual bool closeAll() = 0;
    // Writes the printed sheet of a schedule file as a PDF, without a window: 0 when written, 2
    // when the schedule cannot be read, 1 when the PDF cannot be written; the reason on stderr.
    virtual int exportPdf(const char* schedulePath, const char* pdfPath) = 0;

  protected:
    ~ScheduleModuleApi() = default;
};

}  // namespace paintcalc

// The module's one exported symbol: extern "C" for an unmangled name to look up. Its name differs
// from the one an older module exports, so that such a module is refused, not misread.
extern "C" {
typedef paintcalc::ScheduleModuleApi* (*PaintcalcScheduleFactory)(void);
}
#define PAINTCALC_SCHEDULE_ENTRY "paintcalc_schedule_module_api"
