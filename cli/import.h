// paintcalc-cli --import FILE [--mapping MAP.json] -o SCHEDULE.paintcalc: a designer's opening
// table (CSV, text, XLSX) or building model (IFC) made into a painting schedule, one row per
// opening, each with its source; what was read and what was skipped printed.
#pragma once

namespace paintcalc::cli {

// argv[first] is the file; then "--mapping MAP.json" and "-o OUT" in either order. Exit code: 0
// every row computed, 1 some rows flagged (a mark without a chosen kind, a calculator's refusal),
// 2 a file cannot be used (the input, the mapping, the target), 64 a usage error, 74 the printed
// report could not be written.
int ImportCommand(int argc, char* argv[], int first);

}  // namespace paintcalc::cli
