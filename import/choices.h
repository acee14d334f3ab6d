// The estimator's choices, once per mark: the calculator (which window or door kind), its ticks
// and any further field it needs (a window's sash count), and the schedule rows made from
// openings and choices. The mapping file keeps a confirmed table mapping and the choices, so
// that the same import runs again in a script. No Qt.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/problem.h"
#include "import/mapping.h"
#include "import/opening.h"
#include "schedule/document.h"

namespace paintcalc {

// The message of an imported row whose mark has no calculator yet.
inline constexpr const char* kNoKindMessage = "не выбран вид";

// The field of every window and door calculator that takes the opening's area (m2).
inline constexpr const char* kOpeningAreaField = "Edit2";

struct MarkChoice {
    std::string unit;                                         // "oknarazdvizh"; empty: not chosen
    std::vector<std::string> ticks;                           // "CheckBox1"
    std::vector<std::pair<std::string, std::string>> fields;  // further fields: {"Edit3", "2"}
};

// Mark -> choice, in the order the marks first appear.
using MarkChoices = std::vector<std::pair<std::string, MarkChoice>>;

const MarkChoice* FindChoice(const MarkChoices& choices, std::string_view mark);
// The distinct marks of the openings, in the order they first appear.
std::vector<std::string> ImportMarks(const ImportedOpenings& openings);
// The calculators a mark can be given: the units of the window and door groups.
std::vector<std::string> OpeningUnits();
// Checks a choice against its calculator: a unit of the window or door groups, ticks and fields
// it has. The Problem's place field names the mark.
Expected<void> CheckChoice(std::string_view mark, const MarkChoice& choice);

// The measurement of an opening: "1,46*1,47*12" (width × height × count) or "0,785*3" (area ×
// count for a non-rectangular one).
std::string MeasurementFormula(const ImportedOpening& opening);

// One schedule row per opening: mark ("ОК-1" or "ОК-1, этаж 2"), the chosen unit, the area
// field set to the measurement formula, the choice's ticks and fields, the note (name, flags,
// size note) and the source. A mark without a choice gets an empty unit: the row computes to
// kNoKindMessage (RowResult::State::NoKind) and stays out of the totals until the user chooses.
std::vector<ScheduleRow> MakeScheduleRows(const ImportedOpenings& openings, const MarkChoices& choices);
// The same, taking the openings' texts and sources instead of copying them.
std::vector<ScheduleRow> MakeScheduleRows(ImportedOpenings&& openings, const MarkChoices& choices);
// One opening's row, taking its texts; choice null: the mark has none.
ScheduleRow MakeScheduleRow(ImportedOpening&& opening, const MarkChoice* choice);

// The mapping file (JSON, "format": "paintcalc-import-mapping", "version": 1):
//   {"table": {"signature": "...", "headerRow": 3, "headerRows": 2, "sizes": "size-mm",
//              "columns": [{"role": "mark", "title": "Поз."}, ...]},
//    "marks": [{"mark": "ОК-1", "unit": "oknarazdvizh", "ticks": ["CheckBox1"],
//               "fields": {"Edit3": "2"}}, ...]}
// headerRow is 1-based in the file. "table" is absent for a model's import.
struct ImportMapping {
    bool hasTable = false;
    TableMapping table;
    MarkChoices marks;
};

Expected<ImportMapping> ReadImportMapping(std::string_view json);
std::string WriteImportMapping(const ImportMapping& mapping);

}  // namespace paintcalc
