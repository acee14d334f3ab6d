// paintcalc-cli: every calculator without windows, running the same rules as the windows.
//   paintcalc-cli --list
//   paintcalc-cli --describe <unit>
//   paintcalc-cli <unit> [Control=text]...
//   paintcalc-cli --batch        (lines "<unit>\t<Control>=<text>\t..." on standard input)
//   paintcalc-cli --trace <unit> [Control=text]...   and   paintcalc-cli --trace --batch
//                                (after a RESULT, how each written field was obtained)
//   paintcalc-cli --schedule FILE [--export OUT.xlsx|OUT.csv]
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch.h"
#include "cli/schedule.h"

using namespace paintcalc;
using namespace paintcalc::cli;

namespace {

constexpr int kUsage = 64;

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

int List() {
    for (const CalculatorDef* def : Calculators())
        if (def->rule) std::printf("%s\t%s\n", def->unit.c_str(), def->caption.c_str());
    return 0;
}

int Describe(const std::string& unit) {
    const CalculatorDef* def = Built(unit);
    if (!def) {
        std::fprintf(stderr, "paintcalc-cli: unknown calculator '%s' (known: %s)\n", unit.c_str(),
                     KnownUnits().c_str());
        return kUsage;
    }
    auto isResult = [def](const std::string& name) {
        for (const auto& r : def->resultFields)
            if (r == name) return true;
        return false;
    };
    auto print = [](const Control& c) { std::printf("%s\t%s\n", c.name.c_str(), c.describe.c_str()); };
    for (const std::string& name : def->tabOrder) {
        const Control* c = def->find(name);
        if (c && (c->kind == ControlKind::Edit || c->kind == ControlKind::CheckBox) && !isResult(name)) {
            print(*c);
        }
    }
    for (const std::string& name : def->resultFields)
        if (const Control* c = def->find(name)) print(*c);
    return 0;
}

// Reads standard input in blocks and answers each line as soon as its newline is in; memory
// stays that of the longest line and one block of answers, however long the schedule.
int Batch(Trace* trace) {
    std::vector<char> buf(1 << 16);
    size_t kept = 0;  // the start of an unfinished line, at the front of buf
    std::string out;
    out.reserve((1 << 16) + 4096);
    Inputs in;
    auto flush = [&out] {
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
    };
    auto answer = [&](std::string_view line) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        AppendBatchLine(line, in, out, trace);
        if (out.size() > (1 << 16)) flush();
    };
    bool failed = false;
    for (;;) {
        if (kept == buf.size()) buf.resize(buf.size() * 2);  // a line longer than the block
        const ssize_t got = ::read(STDIN_FILENO, buf.data() + kept, buf.size() - kept);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        const char* const begin = buf.data();
        const char* const end = begin + kept + static_cast<size_t>(got);
        const char* start = begin;
        while (const void* nl = std::memchr(start, '\n', static_cast<size_t>(end - start))) {
            const char* const stop = static_cast<const char*>(nl);
            answer(std::string_view(start, static_cast<size_t>(stop - start)));
            start = stop + 1;
        }
        kept = static_cast<size_t>(end - start);
        std::memmove(buf.data(), start, kept);
    }
    if (kept > 0) answer(std::string_view(buf.data(), kept));  // a last line without its newline
    flush();
    std::fflush(stdout);
    return failed ? 1 : 0;
}

int Usage() {
    std::fputs(
        "usage: paintcalc-cli --list\n"
        "       paintcalc-cli --describe <unit>\n"
        "       paintcalc-cli <unit> [Control=text]...\n"
        "       paintcalc-cli --batch   < lines of <unit>\\t<Control>=<text>\\t...\n"
        "       paintcalc-cli --trace <unit> [Control=text]...  |  --trace --batch\n",
        stderr);
    return kUsage;
}

}  // namespace

int main(int argc, char* argv[]) {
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
    if (first == "--schedule" && argc >= 3 && !traced) return ScheduleCommand(argc, argv, 2);
    if (first.rfind("--", 0) == 0) return Usage();
    const CalculatorDef* def = Built(first);
    if (!def) {
        std::fprintf(stderr, "paintcalc-cli: unknown calculator '%s' (known: %s)\n", first.c_str(),
                     KnownUnits().c_str());
        return kUsage;
    }
    Inputs in;
    for (int i = 2; i < argc; ++i) {
        const std::string why = Apply(*def, argv[i], in);
        if (!why.empty()) {
            std::fprintf(stderr, "paintcalc-cli: %s\n", why.c_str());
            return kUsage;
        }
    }
    const Outcome o = Calculate(def->rule, in, traced);
    std::string out = OutcomeLine(o) + '\n';
    if (traced) AppendTraceLines(trace, out);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return ExitCode(o);
}
