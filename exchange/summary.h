// What an export to an estimate file made of a schedule: the works written, the rows left out with
// their reasons, and every text that had to be changed to fit the file. The window and the headless
// tool show it to the user; nothing is left out or changed without a line here. No Qt.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "schedule/compute.h"

namespace paintcalc {

// A row not exported as a work: its number (from 1, in the schedule's order), its mark and why.
struct LeftOutRow {
    enum class Reason {
        Failed,          // the calculator ended with its message
        FormulaError,    // a field's formula has a fault
        UnknownUnit,     // the row names no calculator this program has
        UnknownControl,  // the row sets a field or box its calculator does not have
        ShownDiffers,    // flagged: its stored result differs from the recomputed one
    };
    std::size_t row = 0;
    std::string mark;
    Reason reason = Reason::Failed;
    std::string message;  // the row's own message, or empty
};

// "расчет закончился ошибкой", "ошибка в формуле", ...
const char* LeftOutReasonText(LeftOutRow::Reason reason);
// Why a computed row is not exported: it did not compute, or it is flagged (its stored result
// differs from the recomputed one); none for a row that is exported.
std::optional<LeftOutRow::Reason> LeftOutReasonOf(const RowResult& result);

// A text written otherwise than the user typed it: where ("строка 3, марка", "шапка, объект"),
// and what was done ("символ U+0007 заменен на «?»", "«#» заменен пробелом").
struct ChangedText {
    std::size_t row = 0;  // 0: the header or the norms table
    std::string where;
    std::string what;
};

struct ExportSummary {
    std::size_t works = 0;            // works (.gge) or work items (.arp) written
    std::size_t rowsExported = 0;     // schedule rows whose quantities are in the file
    Hundredths total = 0;             // the area of those rows, exactly, in hundredths of m2
    std::vector<LeftOutRow> leftOut;  // in row order
    std::vector<ChangedText> changed;
    std::vector<std::string> notes;  // other things the user should know ("нет расценки для группы «Окна»")

    // The count of left-out rows with the given reason.
    std::size_t leftOutCount(LeftOutRow::Reason reason) const;
    // A few Russian lines for the user: what was written, how many rows were left out and why
    // (counts per reason, then the first rows by number), the changed texts and the notes.
    std::string text(std::size_t maxLines = 20) const;
};

}  // namespace paintcalc
