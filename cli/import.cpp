#include "cli/import.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>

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

int Refuse(const std::string& file, const std::string& message) {
    std::string text = message;
    EscapeFrom(text, 0);
    std::fprintf(stderr, "paintcalc-cli: %s: %s\n", file.c_str(), text.c_str());
    return 2;
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "A", "B", ..., "Z", "AA": a column as spreadsheets name it.
std::string ColumnLetters(std::size_t c) {
    std::string s;
    for (++c; c > 0; c = (c - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
    return s;
}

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

std::string SeparatorName(char c) {
    if (c == '\t') return "табуляция";
    return std::string("«") + c + "»";
}

}  // namespace

int ImportCommand(int argc, char* argv[], int first) {
    if (first >= argc) {
        std::fputs(kImportUsage, stderr);
        return kUsage;
    }
    const std::string path = argv[first];
    std::string mappingPath, outPath;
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
    std::string out;
    ImportedOpenings openings;
    if (DetectImportKind(*bytes) == ImportKind::Ifc) {
        Expected<ImportedOpenings> read = ReadIfc(*bytes, fileName);
        if (!read) return Refuse(path, read.problem().text());
        openings = std::move(*read);
        Line(out, {"READ", fileName, "модель IFC"});
    } else {
        Expected<Table> table = ReadTable(*bytes, fileName);
        if (!table) return Refuse(path, table.problem().text());
        TableMapping tm;
        if (mapping.hasTable) {
            tm = mapping.table;
            if (tm.headerRow + tm.headerRows > table->rows.size())
                return Refuse(path, "в таблице нет строки заголовка " + std::to_string(tm.headerRow + 1) +
                                        " из файла сопоставления");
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
        Line(out, {"HEADER",
                   table->placeOf(std::min(tm.headerRow, table->rows.empty() ? 0 : table->rows.size() - 1)),
                   std::to_string(tm.headerRows) + (tm.headerRows == 1 ? " строка" : " строки")});
        for (std::size_t c = 0; c < tm.columns.size(); ++c)
            Line(out, {"COLUMN", ColumnLetters(c), tm.columns[c].title, ColumnRoleKey(tm.columns[c].role)});
        Line(out, {"SIZES", SizeConventionKey(tm.sizes), SizeConventionTitle(tm.sizes)});
        for (const std::string& note : tm.notes) Line(out, {"NOTE", note});
        Expected<ImportedOpenings> applied = ApplyMapping(*table, tm);
        if (!applied) return Refuse(path, applied.problem().text());
        openings = std::move(*applied);
    }
    for (const std::string& s : openings.skipped) Line(out, {"SKIPPED", s});
    if (openings.openings.empty())
        return Refuse(path, "в файле не найдено ни одного проема: ведомость не записана");

    std::unordered_map<std::string_view, const MarkChoice*> byMark;
    for (const auto& [mark, choice] : mapping.marks) byMark.emplace(mark, &choice);
    for (const std::string& mark : ImportMarks(openings)) {
        const auto found = byMark.find(mark);
        const MarkChoice* c = found == byMark.end() ? nullptr : found->second;
        if (!c || c->unit.empty()) {
            Line(out, {"MARK", mark, "-", kNoKindMessage});
            continue;
        }
        std::string ticks;
        for (const std::string& t : c->ticks) ticks += (ticks.empty() ? "" : " ") + t;
        for (const auto& [name, text] : c->fields) ticks += (ticks.empty() ? "" : " ") + name + "=" + text;
        Line(out, {"MARK", mark, c->unit, ticks});
    }

    Schedule schedule;
    schedule.header.note = "Импорт проемов из «" + fileName + "»";
    schedule.rows = MakeScheduleRows(std::move(openings), mapping.marks);
    ScheduleTotals totals;
    bool flagged = false;
    // About a row's line and its source line: the report is not copied to larger buffers as it grows.
    out.reserve(out.size() + schedule.rows.size() * 128);
    RowResult r;  // reused from row to row
    for (std::size_t i = 0; i < schedule.rows.size(); ++i) {
        ScheduleRow& row = schedule.rows[i];
        ComputeRow(row, false, r);
        AcceptShown(row, r);
        totals.add(r);
        flagged |= !r.counted();
        AppendRow(out, i + 1, row, r);
        Line(out, {"FROM", std::to_string(i + 1), std::string(row.field(kOpeningAreaField)),
                   SourceText(row.source)});
    }
    AppendTotals(out, totals);

    ReplacingFile file(outPath);
    Expected<void> written = file.open();
    if (written) {
        // A failure is kept for commit to report.
        WriteSchedule(schedule, [&](std::string_view chunk) { file.write(chunk.data(), chunk.size()); });
        written = file.commit();
    }
    if (!written) return Refuse(outPath, written.problem().message);
    Line(out, {"WROTE", outPath, std::to_string(schedule.rows.size()) + " строк"});
    Output output(STDOUT_FILENO);
    output.buffer() = std::move(out);
    if (const int status = output.finish(); status != 0) return status;
    return flagged ? 1 : 0;
}

}  // namespace paintcalc::cli
