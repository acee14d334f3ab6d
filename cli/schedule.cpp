#include "cli/schedule.h"

#include <unistd.h>

#include <cstdio>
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
        out += r.field.empty() ? std::string_view("-") : std::string_view(r.field);
        out += ' ';
        out += r.message;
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

// Lets go of what the spreadsheet does not show once the row's line is printed: the outcome's
// fields (the area is kept apart) and, of the trace, all but the factors of the area's steps,
// which the factors column lists. A result's memory is then about that of its cells, not of its
// whole trace with the conditions' texts.
void ForExport(RowResult& r) {
    r.outcome = Outcome();
    r.trace.inputs = {};
    std::vector<TraceStep> area;
    for (TraceStep& step : r.trace.steps) {
        if (!SameName(step.field, r.areaField)) continue;
        TraceStep kept;
        kept.field = std::move(step.field);
        for (TraceFactor& f : step.because) kept.because.push_back({std::move(f.factor), {}});
        area.push_back(std::move(kept));
    }
    r.trace.steps = std::move(area);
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

    // Without an export the rows are computed as they are read, each printed and added to the totals
    // and then let go: memory stays that of the printed lines. The lines are printed only once the
    // file has been read whole and found usable. An export keeps the document and, of every row's
    // result, what the spreadsheet shows (ForExport).
    std::string out;
    ScheduleTotals streamedTotals;
    bool failed = false;
    std::size_t n = 0;
    ScheduleRead read;
    if (exportPath.empty()) {
        read = ReadScheduleFile(path, [&](const ScheduleRow& row) {
            const RowResult r = ComputeRow(row, false);
            streamedTotals.add(r);
            failed |= !r.counted();
            AppendRow(out, ++n, row, r);
        });
    } else {
        read = ReadScheduleFile(path);
    }
    if (!read.ok()) {
        std::fprintf(stderr, "paintcalc-cli: %s: %s\n", path.c_str(), read.error.c_str());
        return 2;
    }
    const Schedule& schedule = read.schedule;
    ComputedSchedule computed;
    if (!exportPath.empty()) {
        computed.rows.reserve(schedule.rows.size());
        for (std::size_t i = 0; i < schedule.rows.size(); ++i) {
            RowResult r = ComputeRow(schedule.rows[i], true);
            computed.totals.add(r);
            failed |= !r.counted();
            AppendRow(out, i + 1, schedule.rows[i], r);
            ForExport(r);
            computed.rows.push_back(std::move(r));
        }
    }
    const ScheduleTotals& totals = exportPath.empty() ? streamedTotals : computed.totals;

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
    Output output(STDOUT_FILENO);
    output.buffer() = std::move(out);
    if (const int status = output.finish(); status != 0) return status;

    if (!exportPath.empty()) {
        std::string error;
        const bool ok = EndsWith(exportPath, ".xlsx") ? ExportXlsx(exportPath, schedule, computed, &error)
                                                      : ExportCsv(exportPath, schedule, computed, &error);
        if (!ok) {
            std::fprintf(stderr, "paintcalc-cli: %s\n", error.c_str());
            return 2;
        }
    }
    return failed ? 1 : 0;
}

}  // namespace paintcalc::cli
