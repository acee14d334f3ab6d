// The schedule for an estimate program, as the exchange text it imports (version 1.10, file ending
// .arp): a work item per group (or per mark) with the norm code, name and unit the schedule's norms
// table sets for the group, its quantity in that unit, and a service resource line under each, so
// that the estimate program prices it. Code page 866, CR LF, one record per line, '#' between
// fields; a text is cleaned so it cannot add a field or a record. Written through a ReplacingFile.
// No Qt.
#pragma once

#include <string>

#include "exchange/summary.h"
#include "frame/problem.h"
#include "schedule/compute.h"
#include "schedule/document.h"

namespace paintcalc {

inline constexpr const char* kArpExtension = ".arp";

struct ArpOptions {
    enum class Items {
        PerGroup,  // one work item per calculator group
        PerMark,   // one work item per mark within each group (rows of the same mark summed)
    };
    Items items = Items::PerGroup;
    int priceBaseYear = 0;       // record 3, field 15; 0: empty
    std::string programVersion;  // record 1; empty: the build's version
};

// The file's bytes (code page 866, CR LF). Rows that did not compute or are flagged are left
// out and listed in summary; a text code page 866 cannot carry is written with "?" in place of
// each such character and listed. Fails only where iconv cannot be set up for code page 866.
Expected<std::string> EstimateExchangeText(const Schedule& schedule, const ComputedSchedule& computed,
                                           const ArpOptions& options, ExportSummary* summary);

// Writes EstimateExchangeText to path through a ReplacingFile: on failure the Problem (in
// Russian, naming the file and the reason) and the file at path as it was.
Expected<ExportSummary> ExportEstimateExchange(const std::string& path, const Schedule& schedule,
                                               const ComputedSchedule& computed,
                                               const ArpOptions& options = {});

}  // namespace paintcalc
