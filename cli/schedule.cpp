#include "cli/schedule.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calculators/registry.h"
#include "cli/output.h"
#include "frame/batch.h"
#include "schedule/compute.h"
#include "schedule/document.h"
#include "schedule/export.h"
// The core's tool (PAINTCALC_CLI_CORE) writes CSV only: no spreadsheet, no exchange files.
#ifndef PAINTCALC_CLI_CORE
#include "exchange/arp.h"
#include "exchange/gge.h"
#include "xlsx/xlsx.h"
#endif

namespace paintcalc::cli {

namespace {

constexpr int kUsage = 64;

}  // namespace

static void Pairs(std::string& out, const std::vector<std::pair<std::string, std::string>>& pairs) {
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
    char digits[24];
    const std::string_view number(
        digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits));
    // A mark or a field text may hold a line break: escaped, one row stays one line. Of the outcome
    // lines only a conversion error repeats a text from the row; the others are the program's own.
    out += number;
    out += '\t';
    size_t from = out.size();
    out += row.mark;
    EscapeFrom(out, from);
    out += '\t';
    from = out.size();
    if (r.state == RowResult::State::Computed || r.state == RowResult::State::Failed) {
        AppendOutcomeLine(r.outcome, out);
        if (r.outcome.kind == Outcome::Kind::ConvertError) EscapeFrom(out, from);
    } else {
        out += "ROW_ERROR ";
        out +=
            r.problem.place.field.empty() ? std::string_view("-") : std::string_view(r.problem.place.field);
        out += ' ';
        out += r.problem.message;
        EscapeFrom(out, from);
    }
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
static void AppendSum(std::string& out, std::string_view kind, std::string_view name, const AreaSum& s) {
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

namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool SameHeader(const ScheduleHeader& a, const ScheduleHeader& b) {
    return a.object == b.object && a.estimator == b.estimator && a.date == b.date && a.note == b.note &&
           a.number == b.number && a.estimatorPosition == b.estimatorPosition && a.checker == b.checker &&
           a.checkerPosition == b.checkerPosition;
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
#ifndef PAINTCALC_CLI_CORE
    if (EndsWith(exportPath, ".xlsx"))
        stream = std::make_unique<XlsxExportStream>(exportPath, true);
    else
#endif
        stream = std::make_unique<CsvExportStream>(exportPath);
    Expected<void> exported = stream->begin(first.schedule.header);
    const bool begun = exported.ok();

    Output output(STDOUT_FILENO);
    ScheduleTotals totals;
    bool failed = false;
    std::size_t n = 0;
    RowResult r;  // one for every row: its storage kept
    const ScheduleRead second = ReadScheduleFile(path, [&](const ScheduleRow& row) {
        ComputeRow(row, true, r);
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

#ifndef PAINTCALC_CLI_CORE
// The estimate exchange files need every row at once (the bill of quantities numbers its files of
// justification before its works, the exchange text sums each group or mark): the schedule is read whole,
// computed, printed as without an export, then written. What was left out or changed goes to stderr.
int ExportExchange(const std::string& path, const std::string& exportPath, bool byMark) {
    ScheduleRead read = ReadScheduleFile(path);
    if (!read.ok()) {
        std::fprintf(stderr, "paintcalc-cli: %s: %s\n", path.c_str(), read.error.c_str());
        return 2;
    }
    // Without traces: the bill of quantities traces each row as it writes it, so that the memory
    // of a long schedule holds no trace.
    const ComputedSchedule computed = ComputeSchedule(read.schedule, false);
    Output output(STDOUT_FILENO);
    bool failed = false;
    for (std::size_t i = 0; i < computed.rows.size(); ++i) {
        failed |= !computed.rows[i].counted();
        AppendRow(output.buffer(), i + 1, read.schedule.rows[i], computed.rows[i]);
        output.flushIfFull();
    }
    AppendTotals(output.buffer(), computed.totals);
    if (const int status = output.finish(); status != 0) return status;

    Expected<ExportSummary> written = Problem();
    if (EndsWith(exportPath, kGgeExtension)) {
        GgeOptions options;
        const std::size_t slash = path.find_last_of('/');
        options.scheduleFileName = slash == std::string::npos ? path : path.substr(slash + 1);
        written = ExportBillOfQuantities(exportPath, read.schedule, computed, options);
    } else {
        ArpOptions options;
        if (byMark) options.items = ArpOptions::Items::PerMark;
        written = ExportEstimateExchange(exportPath, read.schedule, computed, options);
    }
    if (!written) {
        std::fprintf(stderr, "paintcalc-cli: %s\n", written.problem().text().c_str());
        return 2;
    }
    if (!written->leftOut.empty() || !written->changed.empty() || !written->notes.empty()) {
        const std::string report = "paintcalc-cli: " + exportPath + ":\n" + written->text();
        std::fwrite(report.data(), 1, report.size(), stderr);
    }
    return failed ? 1 : 0;
}

bool IsExchange(std::string_view path) {
    return EndsWith(path, kGgeExtension) || EndsWith(path, kArpExtension);
}
#endif

}  // namespace

int ScheduleCommand(int argc, char* argv[], int first) {
    if (first >= argc) return kUsage;
    const std::string path = argv[first];
    std::string exportPath;
    bool byMark = false;
    // "--by-mark" after an .arp export: a work item per mark in place of one per group.
    if (argc == first + 4 && std::string_view(argv[first + 3]) == "--by-mark") {
        byMark = true;
        --argc;
    }
    if (argc == first + 3 && std::string_view(argv[first + 1]) == "--export") {
        exportPath = argv[first + 2];
#ifdef PAINTCALC_CLI_CORE
        if (!EndsWith(exportPath, ".csv") || byMark) {
            std::fprintf(stderr, "paintcalc-cli: this build's --export writes OUT.csv only, not '%s'\n",
                         exportPath.c_str());
            return kUsage;
        }
#else
        if (!EndsWith(exportPath, ".xlsx") && !EndsWith(exportPath, ".csv") && !IsExchange(exportPath)) {
            std::fprintf(stderr,
                         "paintcalc-cli: --export writes OUT.xlsx, OUT.csv, OUT.gge or OUT.arp, not '%s'\n",
                         exportPath.c_str());
            return kUsage;
        }
        if (byMark && !EndsWith(exportPath, kArpExtension)) {
            std::fputs("paintcalc-cli: --by-mark goes with an .arp export\n", stderr);
            return kUsage;
        }
#endif
    } else if (argc != first + 1 || byMark) {
#ifdef PAINTCALC_CLI_CORE
        std::fputs("usage: paintcalc-cli --schedule FILE [--export OUT.csv]\n", stderr);
#else
        std::fputs(
            "usage: paintcalc-cli --schedule FILE [--export OUT.xlsx|OUT.csv|OUT.gge|OUT.arp [--by-mark]]\n",
            stderr);
#endif
        return kUsage;
    }

#ifndef PAINTCALC_CLI_CORE
    if (IsExchange(exportPath)) return ExportExchange(path, exportPath, byMark);
#endif
    if (!exportPath.empty()) return ExportSchedule(path, exportPath);

    // Without an export the rows are computed as they are read, each printed and added to the totals
    // and then let go: memory stays that of the printed lines. The lines are printed only once the
    // file has been read whole and found usable; until then they are held in blocks of the output's
    // size, so that holding them copies nothing and touches each page once. A block stays below the
    // size the allocator maps on its own (128 KiB), whose unmapping costs the processors a TLB flush.
    constexpr std::size_t kHeldBlock = Output::kBlock + 4096;
    std::vector<std::string> held(1);
    held.back().reserve(kHeldBlock);
    ScheduleTotals totals;
    bool failed = false;
    std::size_t n = 0;
    RowResult r;  // one for every row: its storage kept
    const ScheduleRead read = ReadScheduleFile(path, [&](const ScheduleRow& row) {
        ComputeRow(row, false, r);
        totals.add(r);
        failed |= !r.counted();
        AppendRow(held.back(), ++n, row, r);
        if (held.back().size() >= Output::kBlock) held.emplace_back().reserve(kHeldBlock);
    });
    if (!read.ok()) {
        std::fprintf(stderr, "paintcalc-cli: %s: %s\n", path.c_str(), read.error.c_str());
        return 2;
    }
    Output output(STDOUT_FILENO);
    for (std::string& block : held) {
        output.buffer().swap(block);
        std::string().swap(block);
        output.flush();
    }
    AppendTotals(output.buffer(), totals);
    if (const int status = output.finish(); status != 0) return status;
    return failed ? 1 : 0;
}

}  // namespace paintcalc::cli
