// The entry points of the schedule module (libpaintcalc-schedule.so): the schedule window, its
// exporters and its printed sheet. The program loads the module the first time the user asks
// for a schedule, so that none of it is loaded at start-up; a plain C table keeps the link
// between the two independent of C++ name mangling.
#pragma once

extern "C" {

#define PAINTCALC_SCHEDULE_MODULE_VERSION 2

struct PaintcalcScheduleField {
    const char* name;  // control name: "Edit2"
    const char* text;  // UTF-8
};

// What the program does for the module.
struct PaintcalcScheduleHost {
    // Shows the calculator window of unit with these field texts and ticks.
    void (*openInCalculator)(const char* unit, const PaintcalcScheduleField* fields, int fieldCount,
                             const char* const* ticks, int tickCount);
    // Shows the calculator window of unit's replace item with this text (UTF-8), or takes it
    // away (text null): the row that window would replace moved, was renamed or is gone.
    void (*showReplaceItem)(const char* unit, const char* text);
};

struct PaintcalcScheduleModule {
    int version;  // PAINTCALC_SCHEDULE_MODULE_VERSION
    void (*setHost)(const PaintcalcScheduleHost* host);
    // The schedule window last used, else the schedule file last saved, else a new schedule.
    void (*showSchedule)(void);
    // Asks for a schedule file and opens it.
    void (*openScheduleDialog)(void);
    // Opens a schedule file in a window of its own (a message naming the file when it cannot).
    void (*openSchedule)(const char* path);
    // Appends a row of unit with the field texts and ticks to the schedule window last used
    // (showSchedule's window), and selects its mark for typing.
    void (*addRow)(const char* unit, const PaintcalcScheduleField* fields, int fieldCount,
                   const char* const* ticks, int tickCount);
    // Puts the calculator's texts and ticks in place of the row opened in the calculator of unit
    // (its replace item): that very row, wherever it now stands.
    void (*replaceRow)(const char* unit, const PaintcalcScheduleField* fields, int fieldCount,
                       const char* const* ticks, int tickCount);
    // The calculator window of unit was closed: its row is no longer offered for replacing.
    void (*calculatorClosed)(const char* unit);
    // Offers back the schedules left unsaved by a program that ended without closing them.
    void (*offerRecovery)(void);
    // Closes every schedule window, asking about unsaved changes; 0 when the user kept one open.
    int (*closeAll)(void);
    // Writes the printed sheet of a schedule file as a PDF, without a window: 0 when written, 2
    // when the schedule cannot be read, 1 when the PDF cannot be written; the reason on stderr.
    int (*exportPdf)(const char* schedulePath, const char* pdfPath);
};

typedef const PaintcalcScheduleModule* (*PaintcalcScheduleEntry)(void);
#define PAINTCALC_SCHEDULE_ENTRY "paintcalc_schedule_module"

}  // extern "C"
