#include "cli/schedule.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "cli/batch.h"
#include "cli/output.h"
#include "schedule/compute.h"
#include "schedule/document.h"
#include "schedule/export.h"
#include "schedule/xlsx.h"

namespace paintcalc::cli {

namespace {

constexpr int kUsage = 64;

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

void Pairs(std::string& out, const std::vector<std::pair<std::string, std::string>>& pairs) {
    for (const auto& [field, text] : pairs) {
        out += ' ';
        out += field;
        out += '=';
        out += text;
    }
}

// One row: "<n>\t<mark>\t<outcome line>", the outcome line as for a single calculation, or
// "ROW_ERROR <field or -> <message>" for a row its calculator cannot take; a stored value that
// differs from the recomputed one adds "<n>\t<mark>\tSTORED_DIFFERS Field=text ...".
void AppendRow(std::string& out, std::size_t n, const ScheduleRow& row, const RowResult& r) {
    const std::string number = std::to_string(n);
    // A mark or a field text may hold a line break: escaped, one row stays one line.
    size_t from = out.size();
    out += number;
    out += '\t';
    out += row.mark;
    out += '\t';
    if (r.state == RowResult::State::Computed || r.state == RowResult::State::Failed) {
        AppendOutcomeLine(r.outcome, out);
    } else {
        out += "ROW_ERROR ";
        out +=
            r.problem.place.field.empty() ? std::string_view("-") : std::string_view(r.problem.place.field);
        out += ' ';
        out += r.problem.message;
    }
    EscapeFrom(out, from);
    out += '\n';
    if (r.shownDiffers) {
        from = out.size();
        out += number;
        out += '\t';
        out += row.mark;
        out += "\tSTORED_DIFFERS";
        Pairs(out, row.shown);
        EscapeFrom(out, from);
        out += '\n';
    }
}

// "<kind>\t<name>\t<m2>\t<100 m2>\t<rows counted>\t<rows left out>"
void AppendSum(std::string& out, std::string_view kind, std::string_view name, const AreaSum& s) {
    out += kind;
    out += '\t';
    out += name;
    out += '\t';
    out += FormatSquareMetres(s.hundredths);
    out += '\t';
    out += FormatHundredSquareMetres(s.hundredths);
    out += '\t';
    out += std::to_string(s.rows);
    out += '\t';
    out += std::to_string(s.leftOut);
    out += '\n';
}

void AppendTotals(std::string& out, const ScheduleTotals& totals) {
    const auto& defs = Calculators();
    for (std::size_t c = 0; c < defs.size(); ++c) {
        const AreaSum& s = totals.calculator(static_cast<int>(c));
        if (s.rows + s.leftOut > 0) AppendSum(out, "UNIT", defs[c]->unit, s);
    }
    for (int g = 0; g < kCalculatorGroupCount; ++g) {
        const AreaSum& s = totals.group(static_cast<CalculatorGroup>(g));
        if (s.rows + s.leftOut > 0) AppendSum(out, "GROUP", GroupTitle(static_cast<CalculatorGroup>(g)), s);
    }
    AppendSum(out, "TOTAL", "Всего", totals.overall());
}

bool SameHeader(const ScheduleHeader& a, const ScheduleHeader& b) {
    return a.object == b.object && a.estimator == b.estimator && a.date == b.date && a.note == b.note;
}

// The export: a first read judges the file whole and gives its header (which a file may hold after
// its rows); a second computes each row as it is read, prints its line, writes it to the export and
// lets it go, the totals added up as the rows pass. Memory stays that of one row and of the
// libraries' buffers, whatever the number of rows. A file that no longer reads the same the second
// time is refused, and the target is then left as it was.
int ExportSchedule(const std::string& path, const std::string& exportPath) {
    ScheduleRead first = ReadScheduleFile(path, [](ScheduleRow&) {});
    if (!first.ok()) {
        std::fprintf(stderr, "paintcalc-cli: %s: %s\n", path.c_str(), first.error.c_str());
        return 2;
    }
    std::unique_ptr<ScheduleExportStream> stream;
    if (EndsWith(exportPath, ".xlsx"))
        stream = std::make_unique<XlsxExportStream>(exportPath, true);
    else
        stream = std::make_unique<CsvExportStream>(exportPath);
    Expected<void> exported = stream->begin(first.schedule.header);
    const bool begun = exported.ok();

    Output output(STDOUT_FILENO);
    ScheduleTotals totals;
    bool failed = false;
    std::size_t n = 0;
    const ScheduleRead second = ReadScheduleFile(path, [&](const ScheduleRow& row) {
        const RowResult r = ComputeRow(row, true);
        totals.add(r);
        failed |= !r.counted();
        AppendRow(output.buffer(), ++n, row, r);
        output.flushIfFull();
        if (begun) stream->row(row, r);
    });
    if (!second.ok() || !SameHeader(first.schedule.header, second.schedule.header)) {
        std::fprintf(stderr, "paintcalc-cli: %s: %s\n", path.c_str(),
                     second.ok() ? "файл изменился, пока его читали" : second.error.c_str());
        return 2;
    }
    AppendTotals(output.buffer(), totals);
    if (const int status = output.finish(); status != 0) return status;
    if (begun) exported = stream->finish(totals);
    if (!exported) {
        std::fprintf(stderr, "paintcalc-cli: %s\n", exported.problem().message.c_str());
        return 2;
    }
    return failed ? 1 : 0;
}

}  // namespace

int ScheduleCommand(int argc, char* argv[], int first) {
    if (first >= argc) return kUsage;
    const std::string path = argv[first];
    std::string exportPath;
    if (argc == first + 3 && std::string_view(argv[first + 1]) == "--export") {
        exportPath = argv[first + 2];
        if (!EndsWith(exportPath, ".xlsx") && !EndsWith(exportPath, ".csv")) {
            std::fprintf(stderr, "paintcalc-cli: --export writes OUT.xlsx or OUT.csv, not '%s'\n",
                         exportPath.c_str());
            return kUsage;
        }
    } else if (argc != first + 1) {
        std::fputs("usage: paintcalc-cli --schedule FILE [--export OUT.xlsx|OUT.csv]\n", stderr);
        return kUsage;
    }

    if (!exportPath.empty()) return ExportSchedule(path, exportPath);

    // Without an export the rows are computed as they are read, each printed and added to the totals
    // and then let go: memory stays that of the printed lines. The lines are printed only once the
    // file has been read whole and found usable.
    std::string out;
    ScheduleTotals totals;
    bool failed = false;
    std::size_t n = 0;
    const ScheduleRead read = ReadScheduleFile(path, [&](const ScheduleRow& row) {
        const RowResult r = ComputeRow(row, false);
        totals.add(r);
        failed |= !r.counted();
        AppendRow(out, ++n, row, r);
    });
    if (!read.ok()) {
        std::fprintf(stderr, "paintcalc-cli: %s: %s\n", path.c_str(), read.error.c_str());
        return 2;
    }
    AppendTotals(out, totals);
    Output output(STDOUT_FILENO);
    output.buffer() = std::move(out);
    if (const int status = output.finish(); status != 0) return status;
    return failed ? 1 : 0;
}

}  // namespace paintcalc::cli
