// paintcalc-cli: every calculator without windows, running the same rules as the windows.
//   paintcalc-cli --list
//   paintcalc-cli --describe <unit>
//   paintcalc-cli <unit> [Control=text]...
//   paintcalc-cli --batch        (lines "<unit>\t<Control>=<text>\t..." on standard input)
//   paintcalc-cli --trace <unit> [Control=text]...   and   paintcalc-cli --trace --batch
//                                (after a RESULT, how each written field was obtained)
//   paintcalc-cli --schedule FILE [--export OUT.xlsx|OUT.csv|OUT.gge|OUT.arp [--by-mark]]
//   paintcalc-cli --import FILE [--mapping MAP.json] -o SCHEDULE.paintcalc
//   paintcalc-cli --help | --version
// Every answer goes through cli::Output: one that could not be written ends the run with 74.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "calculators/registry.h"
#ifndef PAINTCALC_CLI_CORE
#include "cli/import.h"
#endif
#include "cli/input.h"
#include "cli/output.h"
#include "cli/schedule.h"
#include "frame/batch.h"

using namespace paintcalc;
using namespace paintcalc::cli;

namespace {

constexpr int kUsage = 64;

constexpr const char* kUsageText =
    "usage: paintcalc-cli --list\n"
    "       paintcalc-cli --describe <unit>\n"
    "       paintcalc-cli <unit> [Control=text]...\n"
    "       paintcalc-cli --batch   < lines of <unit>\\t<Control>=<text>\\t...\n"
    "       paintcalc-cli --trace <unit> [Control=text]...  |  --trace --batch\n"
#ifdef PAINTCALC_CLI_CORE
    "       paintcalc-cli --schedule FILE [--export OUT.csv]\n"
#else
    "       paintcalc-cli --schedule FILE [--export OUT.xlsx|OUT.csv|OUT.gge|OUT.arp [--by-mark]]\n"
    "       paintcalc-cli --import FILE [--mapping MAP.json] -o SCHEDULE.paintcalc\n"
#endif
    "       paintcalc-cli --help | --version\n";

int ExitCode(const Outcome& o) {
    switch (o.kind) {
        case Outcome::Kind::Result:
            return 0;
        case Outcome::Kind::InputError:
            return 1;
        default:
            return 2;
    }
}

int UnknownCalculator(std::string unit) {
    EscapeFrom(unit, 0);
    std::fprintf(stderr, "paintcalc-cli: unknown calculator '%s' (known: %s)\n", unit.c_str(),
                 KnownUnits().c_str());
    return kUsage;
}

int List() {
    Output out(STDOUT_FILENO);
    for (const CalculatorDef* def : Calculators()) {
        if (!def->rule) continue;
        out.append(def->unit);
        out.append("\t");
        out.append(def->caption);
        out.append("\n");
    }
    return out.finish();
}

int Describe(const std::string& unit) {
    const CalculatorDef* def = Built(unit);
    if (!def) return UnknownCalculator(unit);
    auto isResult = [def](const std::string& name) {
        for (const auto& r : def->resultFields)
            if (r == name) return true;
        return false;
    };
    Output out(STDOUT_FILENO);
    auto print = [&out](const Control& c) {
        out.append(c.name);
        out.append("\t");
        out.append(c.describe);
        out.append("\n");
    };
    for (const std::string& name : def->tabOrder) {
        const Control* c = def->find(name);
        if (c && (c->kind == ControlKind::Edit || c->kind == ControlKind::CheckBox) && !isResult(name)) {
            print(*c);
        }
    }
    for (const std::string& name : def->resultFields)
        if (const Control* c = def->find(name)) print(*c);
    return out.finish();
}

// Answers each line of standard input as soon as its newline is in, and delivers the answers
// so far whenever it waits for more; memory stays that of the longest line it accepts and one
// block of answers, however long the schedule.
int Batch(Trace* trace) {
    Output out(STDOUT_FILENO);
    LineReader lines(STDIN_FILENO, [&out] { out.flush(); });
    const std::string tooLong =
        "USAGE_ERROR line longer than " + std::to_string(LineReader::kLongestLine) + " bytes\n";
    Inputs scratch;
    bool readFailed = false;
    for (std::string_view line; !out.failed();) {
        const LineReader::Got got = lines.next(line);
        if (got == LineReader::Got::End) break;
        if (got == LineReader::Got::Failed) {
            readFailed = true;
            break;
        }
        if (got == LineReader::Got::TooLong) {
            out.append(tooLong);
        } else {
            AppendBatchLine(line, scratch, out.buffer(), trace);
        }
        out.flushIfFull();
    }
    const int status = out.finish();
    return readFailed ? kIoError : status;
}

int SinglePress(const CalculatorDef& def, int argc, char* argv[], Trace* trace) {
    Inputs in;
    std::vector<const Control*> seen;
    for (int i = 2; i < argc; ++i) {
        if (const Expected<void> applied = Apply(def, argv[i], in, seen); !applied) {
            std::string why = applied.problem().message;
            EscapeFrom(why, 0);
            std::fprintf(stderr, "paintcalc-cli: %s\n", why.c_str());
            return kUsage;
        }
    }
    const Outcome o = Calculate(def.rule, in, trace);
    Output out(STDOUT_FILENO);
    AppendOutcomeLine(o, out.buffer());
    EscapeFrom(out.buffer(), 0);
    out.append("\n");
    if (trace) AppendTraceLines(*trace, out.buffer());
    const int status = out.finish();
    return status != 0 ? status : ExitCode(o);
}

int Help() {
    Output out(STDOUT_FILENO);
    out.append(kUsageText);
    return out.finish();
}

int Version() {
    Output out(STDOUT_FILENO);
    out.append("paintcalc-cli " PAINTCALC_VERSION "\n");
    return out.finish();
}

int Usage() {
    std::fputs(kUsageText, stderr);
    return kUsage;
}

}  // namespace

int main(int argc, char* argv[]) {
    GuardStandardDescriptors();
    // --trace first: the same run, with the trace lines after each RESULT.
    Trace trace;
    Trace* const traced = argc > 1 && std::string_view(argv[1]) == "--trace" ? &trace : nullptr;
    if (traced) {
        --argc;
        ++argv;
    }
    if (argc < 2) return Usage();
    const std::string first = argv[1];
    if (first == "--list" && argc == 2 && !traced) return List();
    if (first == "--describe" && argc == 3 && !traced) return Describe(argv[2]);
    if (first == "--batch" && argc == 2) return Batch(traced);
    if (first == "--help" && argc == 2 && !traced) return Help();
    if (first == "--version" && argc == 2 && !traced) return Version();
    if (first == "--schedule" && argc >= 3 && !traced) return ScheduleCommand(argc, argv, 2);
#ifndef PAINTCALC_CLI_CORE
    if (first == "--import" && argc >= 3 && !traced) return ImportCommand(argc, argv, 2);
#endif
    if (first.rfind("--", 0) == 0) return Usage();
    const CalculatorDef* def = Built(first);
    if (!def) return UnknownCalculator(first);
    return SinglePress(*def, argc, argv, traced);
}
