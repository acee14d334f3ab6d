// What an import reads from a designer's file: openings (windows, doors) grouped by mark and
// place, each with its size in metres as exact decimal text and where it came from. The readers
// of opening tables and building models make these; the schedule's rows are made from them once
// the estimator has chosen a calculator per mark. No Qt.
#pragma once

#include <string>
#include <vector>

#include "schedule/document.h"

namespace paintcalc {

struct ImportedOpening {
    enum class Kind { Unknown, Window, Door };
    Kind kind = Kind::Unknown;
    std::string mark;    // the designer's mark or the model's type name: "ОК-1"
    std::string name;    // the designation or name as the file gives it
    std::string storey;  // the storey or the floor / facade column it was counted in; may be empty
    // Metres, as exact decimal text with a comma ("1,46"); empty when not known. A non-rectangular
    // opening has its area (m2) and may have no width and height.
    std::string width;
    std::string height;
    std::string area;
    long long count = 1;
    // Why the row needs the estimator's eye (sizes that disagree, a value guessed); empty: clean.
    std::vector<std::string> flags;
    std::string sizeNote;  // which size was used and why, for the row's trace
    RowSource source;      // file, place ("строка 12", "этаж 2"), element GlobalIds
};

// The whole of one import: the openings, and what was read but not taken (totals rows, elements
// without sizes), each in words, for the user and the headless tool's report.
struct ImportedOpenings {
    std::vector<ImportedOpening> openings;
    std::vector<std::string> skipped;
};

}  // namespace paintcalc
