/*
 * Turns a table of openings or an IFC model into a schedule file and reports what was read,
 * skipped, computed and written. An optional mapping file gives the calculator chosen for a mark
 * and, if it has them, the table's columns; otherwise the columns are proposed from the table
 * itself. Both kinds of input feed the same `take` lambda, which makes, computes and writes one
 * row at a time and gathers the totals and marks. The report stays in memory until the schedule is
 * committed, so a refusal prints nothing to standard output.
 */
#include "cli/import.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cli/output.h"
#include "cli/schedule.h"
#include "frame/batch.h"
#include "import/choices.h"
#include "import/ifc.h"
#include "import/mapping.h"
#include "import/table.h"
#include "schedule/compute.h"
#include "schedule/document.h"
#include "schedule/export.h"

namespace paintcalc::cli {

namespace {

constexpr int kUsage = 64;
constexpr const char* kImportUsage =
    "usage: paintcalc-cli --import FILE [--mapping MAP.json] -o SCHEDULE.paintcalc\n";

// The message may quote text from the imported file, so it is escaped before printing. Returning
// the status lets a caller refuse and leave in one statement.
int Refuse(const std::string& file, const std::string& message) {
    std::string text = message;
    EscapeFrom(text, 0);
    std::fprintf(stderr, "paintcalc-cli: %s: %s\n", file.c_str(), text.c_str());
    return 2;
}

// A path without a slash is returned whole: "in/doors.csv" gives "doors.csv", and so does
// "doors.csv".
std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "A", "B", ..., "Z", "AA": a column as spreadsheets name it.
std::string ColumnLetters(std::size_t c) {
    std::string s;
    // There is no zero digit in this numbering, so one is taken off before each division. Index 27
    // becomes 28: 27 % 26 = 1 gives "B", then 27 / 26 = 1 gives "A" in front, hence "AB".
    for (++c; c > 0; c = (c - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
    return s;
}

// Escapes from the start of this line on, so lines already in `out` are not escaped twice. The
// newline is added afterwards, so that it stays a real line end.
void Line(std::string& out, std::initializer_list<std::string_view> cells) {
    const std::size_t from = out.size();
    bool first = true;
    for (std::string_view c : cells) {
        if (!first) out += '\t';
        out += c;
        first = false;
    }
    EscapeFrom(out, from);
    out += '\n';
}

// Without a default label the compiler can warn when a new format is not handled here.
const char* FormatName(Table::Format f) {
    switch (f) {
        case Table::Format::Csv:
            return "CSV";
        case Table::Format::Text:
            return "текст с табуляцией";
        case Table::Format::Xlsx:
            break;
    }
    return "XLSX";
}

// A tab would be invisible between the quotation marks, so it is named in words.
std::string SeparatorName(char c) {
    if (c == '\t') return "табуляция";
    return std::string("«") + c + "»";
}

}  // namespace

// Returns 64 for a bad command line, 2 for a refused file, 1 when the schedule was written but
// some row was not counted, and 0 otherwise, unless writing the report itself fails.
int ImportCommand(int argc, char* argv[], int first) {
    if (first >= argc) {
        std::fputs(kImportUsage, stderr);
        return kUsage;
    }
    const std::string path = argv[first];
    std::string mappingPath, outPath;
    // Options come in pairs of name and value. A name without a value, an unknown name or a
    // repeated option ends in the usage text: with "-o" as the last argument, i + 1 equals argc.
    for (int i = first + 1; i < argc; i += 2) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc || (option != "--mapping" && option != "-o") ||
            (option == "-o" ? !outPath.empty() : !mappingPath.empty())) {
            std::fputs(kImportUsage, stderr);
            return kUsage;
        }
        (option == "-o" ? outPath : mappingPath) = argv[i + 1];
    }
    if (outPath.empty()) {
        std::fputs(kImportUsage, stderr);
        return kUsage;
    }

    ImportMapping mapping;
    if (!mappingPath.empty()) {
        Expected<std::string> bytes = ReadImportFile(mappingPath, 16u << 20);
        if (!bytes) return Refuse(mappingPath, bytes.problem().text());
        Expected<ImportMapping> read = ReadImportMapping(*bytes);
        if (!read) return Refuse(mappingPath, read.problem().text());
        mapping = std::move(*read);
    }

    Expected<std::string> bytes = ReadImportFile(path);
    if (!bytes) return Refuse(path, bytes.problem().text());
    const std::string fileName = BaseName(path);

    // Each opening goes on as soon as it is read: made a row, computed, reported and written to
    // the file, then let go, so that neither the openings nor the rows are ever held as a list. The
    // report's row lines wait in a buffer of their own, as the skipped lines and the marks come
    // before them; the file takes the target's place only when the whole import succeeded.
    Schedule frame;
    frame.header.note = "Импорт проемов из «" + fileName + "»";
    ReplacingFile file(outPath);
    Expected<void> opened;  // opened at the first opening
    std::optional<ScheduleRowWriter> writer;
    std::unordered_map<std::string_view, const MarkChoice*> byMark;
    // Keys and pointers refer into `mapping`, which must therefore stay unchanged while this index
    // is in use.
    for (const auto& [mark, choice] : mapping.marks) byMark.emplace(mark, &choice);
    std::unordered_set<std::string> seen;
    // Points at the strings inside `seen`; an unordered_set keeps its elements in place when it
    // grows, so the pointers stay good.
    std::vector<const std::string*> marks;  // in the order they first appear
    std::string out, rows;
    std::vector<std::string> skipped;
    ScheduleTotals totals;
    bool flagged = false;
    std::size_t n = 0;
    RowResult r;  // reused from row to row
    // The mark is recorded and looked up before MakeScheduleRow is given the opening to move from.
    // ComputeRow must come before AcceptShown, which works on the result in `r`.
    auto take = [&](ImportedOpening&& o) {
        if (const auto [at, fresh] = seen.insert(o.mark); fresh) marks.push_back(&*at);
        const auto found = byMark.find(o.mark);
        const ScheduleRow row = [&] {
            ScheduleRow made = MakeScheduleRow(std::move(o), found == byMark.end() ? nullptr : found->second);
            ComputeRow(made, false, r);
            AcceptShown(made, r);
            return made;
        }();
        totals.add(r);
        flagged |= !r.counted();
        AppendRow(rows, ++n, row, r);
        Line(rows, {"FROM", std::to_string(n), row.field(kOpeningAreaField), SourceText(row.source)});
        // Opening the file this late means an input with no openings never gets as far as the
        // target. If it fails, `writer` stays empty, later rows are not written and the refusal
        // follows after the reading.
        if (n == 1) {
            opened = file.open();
            // A failure of a write is kept for commit to report.
            if (opened)
                writer.emplace(frame,
                               [&file](std::string_view chunk) { file.write(chunk.data(), chunk.size()); });
        }
        if (writer) writer->row(row);
    };
    // About a row's line and its source line.
    constexpr std::size_t kRowReport = 128;

    if (DetectImportKind(*bytes) == ImportKind::Ifc) {
        Expected<ImportedOpenings> read = ReadIfc(*bytes, fileName);
        if (!read) return Refuse(path, read.problem().text());
        Line(out, {"READ", fileName, "модель IFC"});
        skipped = std::move(read->skipped);
        rows.reserve(read->openings.size() * kRowReport);
        for (ImportedOpening& o : read->openings) take(std::move(o));
    } else {
        Expected<Table> table = ReadTable(*bytes, fileName);
        if (!table) return Refuse(path, table.problem().text());
        TableMapping tm;
        if (mapping.hasTable) {
            tm = mapping.table;
            // Comes before the signature check, which looks at these header rows. The index counts
            // from zero, so headerRow 2 with one header row needs three rows, and the message
            // names row 3.
            if (tm.headerRow + tm.headerRows > table->rows.size())
                return Refuse(path, "в таблице нет строки заголовка " + std::to_string(tm.headerRow + 1) +
                                        " из файла сопоставления");
            // A mapping without a signature is taken as it is; with one, a table whose header
            // differs is refused rather than read by the wrong columns.
            if (!tm.signature.empty() && LayoutSignature(*table, tm.headerRow, tm.headerRows) != tm.signature)
                return Refuse(path, "заголовок таблицы (" + table->placeOf(tm.headerRow) +
                                        ") не тот, для которого составлено сопоставление " +
                                        BaseName(mappingPath));
            tm.notes = {"столбцы из файла сопоставления " + BaseName(mappingPath)};
        } else {
            tm = ProposeMapping(*table);
        }
        std::string what = std::string(FormatName(table->format));
        if (table->format == Table::Format::Xlsx)
            what += ", лист «" + table->sheet + "»";
        else
            what += ", " + table->encoding + ", разделитель " + SeparatorName(table->separator);
        what += ", строк: " + std::to_string(table->rows.size());
        Line(out, {"READ", fileName, what});
        // The header row is held to the last row of the table, and to 0 for an empty one, where
        // size() - 1 would wrap round to a huge number.
        Line(out, {"HEADER",
                   table->placeOf(std::min(tm.headerRow, table->rows.empty() ? 0 : table->rows.size() - 1)),
                   std::to_string(tm.headerRows) + (tm.headerRows == 1 ? " строка" : " строки")});
        for (std::size_t c = 0; c < tm.columns.size(); ++c)
            Line(out, {"COLUMN", ColumnLetters(c), tm.columns[c].title, ColumnRoleKey(tm.columns[c].role)});
        Line(out, {"SIZES", SizeConventionKey(tm.sizes), SizeConventionTitle(tm.sizes)});
        for (const std::string& note : tm.notes) Line(out, {"NOTE", note});
        // A data row gives one opening, or one per floor column (the reserve's bound stays small).
        std::size_t floors = 0;
        for (const TableColumn& c : tm.columns) floors += c.role == ColumnRole::FloorCount;
        // The inner min keeps the unsigned subtraction from wrapping: 10 rows with a header ending
        // at row 3 leave 7, and a table shorter than its header leaves 0.
        const std::size_t data =
            table->rows.size() - std::min(table->rows.size(), tm.headerRow + tm.headerRows);
        // A guess at the report's size that merely saves regrowth: 7 data rows with 3 floor
        // columns reserve 7 × 3 × 128 = 2688 bytes. No floor column counts as one, more than eight
        // as eight.
        rows.reserve(data * std::min<std::size_t>(std::max<std::size_t>(floors, 1), 8) * kRowReport);
        Expected<void> applied = ApplyMapping(*table, tm, skipped, take);
        if (!applied) return Refuse(path, applied.problem().text());
    }
    // Must come first: with no opening taken, the file was never opened and `writer` is empty.
    // Past this check and the next one `writer` is sure to exist.
    if (n == 0) return Refuse(path, "в файле не найдено ни одного проема: ведомость не записана");
    if (!opened) return Refuse(outPath, opened.problem().message);
    // The writer's remaining text has to reach the file before commit puts it in the target's
    // place.
    writer->finish();
    if (Expected<void> written = file.commit(); !written) return Refuse(outPath, written.problem().message);

    for (const std::string& s : skipped) Line(out, {"SKIPPED", s});
    for (const std::string* mark : marks) {
        const auto found = byMark.find(*mark);
        const MarkChoice* c = found == byMark.end() ? nullptr : found->second;
        // A mark with no choice, or one whose choice names no calculator, is still listed, with
        // "-" for the unit, so that the user sees what remains to be chosen.
        if (!c || c->unit.empty()) {
            Line(out, {"MARK", *mark, "-", kNoKindMessage});
            continue;
        }
        // Ticked boxes come first, then fields as name=text, parted by spaces, as in "CheckBox4
        // Edit2=5".
        std::string ticks;
        for (const std::string& t : c->ticks) ticks += (ticks.empty() ? "" : " ") + t;
        for (const auto& [name, text] : c->fields) ticks += (ticks.empty() ? "" : " ") + name + "=" + text;
        Line(out, {"MARK", *mark, c->unit, ticks});
    }
    AppendTotals(rows, totals);
    Line(rows, {"WROTE", outPath, std::to_string(n) + " строк"});
    Output output(STDOUT_FILENO);
    // The first part is flushed before the buffer is given the rows, which keeps the skipped lines
    // and marks ahead of them without joining two large strings.
    output.buffer() = std::move(out);
    output.flush();
    output.buffer() = std::move(rows);
    // A failure to print the report outranks the flag for uncounted rows; the schedule is already
    // in place by then.
    if (const int status = output.finish(); status != 0) return status;
    return flagged ? 1 : 0;
}

}  // namespace paintcalc::cli
