// paintcalc-cli: every calculator without windows, running the same rules as the windows.
//   paintcalc-cli --list
//   paintcalc-cli --describe <unit>
//   paintcalc-cli <unit> [Control=text]...
//   paintcalc-cli --batch        (lines "<unit>\t<Control>=<text>\t..." on standard input)
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "frame/form.h"

using namespace paintcalc;

namespace {

constexpr int kUsage = 64;

// Only calculators whose rule exists are offered.
const CalculatorDef* Built(std::string_view unit) {
    const CalculatorDef* def = FindCalculator(unit);
    return def && def->rule ? def : nullptr;
}

std::string KnownUnits() {
    std::string s;
    for (const CalculatorDef* def : Calculators())
        if (def->rule) s += (s.empty() ? "" : ", ") + def->unit;
    return s;
}

std::string KnownControls(const CalculatorDef& def) {
    std::string s;
    for (const Control& c : def.controls)
        if (c.kind == ControlKind::Edit || c.kind == ControlKind::CheckBox) s += (s.empty() ? "" : ", ") + c.name;
    return s;
}

// Reads one "Control=text" setting into the inputs; returns an explanation when it cannot.
std::string Apply(const CalculatorDef& def, std::string_view setting, Inputs& in) {
    const size_t eq = setting.find('=');
    if (eq == std::string_view::npos)
        return "'" + std::string(setting) + "' is not Control=text";
    const std::string_view name = setting.substr(0, eq);
    const std::string_view value = setting.substr(eq + 1);
    const Control* c = def.find(name);
    if (c && c->kind == ControlKind::Edit) {
        in.setText(name, value);
        return {};
    }
    if (c && c->kind == ControlKind::CheckBox) {
        if (value != "0" && value != "1") return std::string(name) + " takes 0 or 1, not '" + std::string(value) + "'";
        in.setTick(name, value == "1");
        return {};
    }
    return def.unit + " has no control '" + std::string(name) + "' (known: " + KnownControls(def) + ")";
}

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
        std::fprintf(stderr, "paintcalc-cli: unknown calculator '%s' (known: %s)\n", unit.c_str(), KnownUnits().c_str());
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
        std::string_view rest(line);
        const size_t tab = rest.find('\t');
        const std::string_view unit = rest.substr(0, tab);
        const CalculatorDef* def = Built(unit);
        std::string why;
        in.clear();
        if (!def) {
            why = "unknown calculator '" + std::string(unit) + "'";
        } else if (tab != std::string_view::npos) {
            rest.remove_prefix(tab + 1);
            while (why.empty()) {
                const size_t next = rest.find('\t');
                why = Apply(*def, rest.substr(0, next), in);
                if (next == std::string_view::npos) break;
                rest.remove_prefix(next + 1);
            }
        }
        if (!why.empty()) {
            out += "USAGE_ERROR ";
            out += why;
            out += '\n';
        } else {
            out += OutcomeLine(Calculate(def->rule, in));
            out += '\n';
        }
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
        std::fprintf(stderr, "paintcalc-cli: unknown calculator '%s' (known: %s)\n", first.c_str(), KnownUnits().c_str());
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
