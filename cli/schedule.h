// paintcalc-cli --schedule FILE [--export OUT.xlsx|OUT.csv]: a schedule file computed row by row
// through the calculators, with its totals, and written as a spreadsheet.
#pragma once

#include <cstddef>
#include <string>

#include "schedule/compute.h"
#include "schedule/document.h"

namespace paintcalc::cli {

// One row's line: "<n>\t<mark>\t<outcome line>" or "... ROW_ERROR <field|-> <message>", and a
// STORED_DIFFERS line where the stored values differ from the recomputed ones.
void AppendRow(std::string& out, std::size_t n, const ScheduleRow& row, const RowResult& r);
// The UNIT, GROUP and TOTAL lines.
void AppendTotals(std::string& out, const ScheduleTotals& totals);

// argv[first] is the file; the rest may be "--export OUT". Exit code: 0 every row computed, 1 some
// rows failed, 2 the file cannot be used (missing, damaged, foreign, newer) or the export failed,
// 64 a usage error.
int ScheduleCommand(int argc, char* argv[], int first);

}  // namespace paintcalc::cli
