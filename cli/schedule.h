// paintcalc-cli --schedule FILE [--export OUT.xlsx|OUT.csv]: a schedule file computed row by row
// through the calculators, with its totals, and written as a spreadsheet.
#pragma once

namespace paintcalc::cli {

// argv[first] is the file; the rest may be "--export OUT". Exit code: 0 every row computed, 1 some
// rows failed, 2 the file cannot be used (missing, damaged, foreign, newer) or the export failed,
// 64 a usage error.
int ScheduleCommand(int argc, char* argv[], int first);

}  // namespace paintcalc::cli
