// paintcalc-cli: every calculator without windows, running the same rules as the windows.
//   paintcalc-cli --list
//   paintcalc-cli --describe <unit>
//   paintcalc-cli <unit> [Control=text]...
//   paintcalc-cli --batch        (lines "<unit>\t<Control>=<text>\t..." on standard input)
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "cli/batch.h"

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

int Batch() {
    std::ios::sync_with_stdio(false);
    std::string line, out;
    Inputs in;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        AppendBatchLine(line, in, out);
        if (out.size() > (1 << 16)) {
            std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
            out.clear();
        }
    }
    std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
    std::cout.flush();
    return std::cin.bad() ? 1 : 0;
}

int Usage() {
    std::fputs(
        "usage: paintcalc-cli --list\n"
        "       paintcalc-cli --describe <unit>\n"
        "       paintcalc-cli <unit> [Control=text]...\n"
        "       paintcalc-cli --batch   < lines of <unit>\\t<Control>=<text>\\t...\n",
        stderr);
    return kUsage;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) return Usage();
    const std::string first = argv[1];
    if (first == "--list" && argc == 2) return List();
    if (first == "--describe" && argc == 3) return Describe(argv[2]);
    if (first == "--batch" && argc == 2) return Batch();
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
    const Outcome o = Calculate(def->rule, in);
    const std::string out = OutcomeLine(o) + '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
    return ExitCode(o);
}
