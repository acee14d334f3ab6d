// The schedule as a bill of quantities ("ведомость объемов работ") in the construction ministry's
// XML, version 3.01 (file ending .gge), for a state expertise: one section per group, one work per
// computed row with its quantity, a formula that reproduces it from the measurement and the
// factors, and links to where the measurement came from. Built as text from escaped pieces, so no
// text of the schedule can change the file's structure. Written through a ReplacingFile. No Qt.
#pragma once

#include <ctime>
#include <string>

#include "exchange/summary.h"
#include "frame/problem.h"
#include "schedule/compute.h"
#include "schedule/document.h"

namespace paintcalc {

inline constexpr const char* kGgeExtension = ".gge";

struct GgeOptions {
    enum class Sections {
        PerGroup,  // a section per calculator group, in the groups' order
        Single,    // one section for all rows, in the schedule's order
    };
    Sections sections = Sections::PerGroup;
    // The schedule file's name without its folder ("дом.paintcalc"): the file of justification a
    // row without a source or drawing links to. Empty: "ведомость окраски.paintcalc".
    std::string scheduleFileName;
    // "Основание": the section of the design documentation. Empty: "Ведомость окраски".
    std::string reason;
    // The export's moment (ExportDateTime, and the date where the header's date cannot be read);
    // 0: now.
    std::time_t exportTime = 0;
    std::string programVersion;  // Meta/Soft/Version; empty: the build's version
};

// The XML text (UTF-8). computed holds the results of every row of schedule, in order; a row
// computed without its trace (ComputeSchedule(schedule, false)) is traced again as it is written. Rows that
// did not compute or are flagged are left out and listed in summary. Never fails: a text XML cannot carry is
// replaced and listed.
std::string BillOfQuantitiesXml(const Schedule& schedule, const ComputedSchedule& computed,
                                const GgeOptions& options, ExportSummary* summary);

// Writes BillOfQuantitiesXml to path through a ReplacingFile: on failure the Problem (in Russian,
// naming the file and the reason) and the file at path as it was.
Expected<ExportSummary> ExportBillOfQuantities(const std::string& path, const Schedule& schedule,
                                               const ComputedSchedule& computed,
                                               const GgeOptions& options = {});

// A row's quantity formula with decimal points ("1.5*1.2*6*2.8"): the measurement as typed, each
// formula or number in place of the value the calculator read, and the factors applied. Empty for
// a row that did not compute. Evaluated (with '.' read as ','), it gives the row's area before its
// rounding to the shown decimals.
std::string QuantityFormula(const ScheduleRow& row, const RowResult& result);

}  // namespace paintcalc
