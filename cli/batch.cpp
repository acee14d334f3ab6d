#include "cli/batch.h"

namespace paintcalc::cli {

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

namespace {

std::string KnownControls(const CalculatorDef& def) {
    std::string s;
    for (const Control& c : def.controls)
        if (c.kind == ControlKind::Edit || c.kind == ControlKind::CheckBox)
            s += (s.empty() ? "" : ", ") + c.name;
    return s;
}

}  // namespace

std::string Apply(const CalculatorDef& def, std::string_view setting, Inputs& in) {
    const size_t eq = setting.find('=');
    if (eq == std::string_view::npos) return "'" + std::string(setting) + "' is not Control=text";
    const std::string_view name = setting.substr(0, eq);
    const std::string_view value = setting.substr(eq + 1);
    const Control* c = def.find(name);
    if (c && c->kind == ControlKind::Edit) {
        in.setText(name, value);
        return {};
    }
    if (c && c->kind == ControlKind::CheckBox) {
        if (value != "0" && value != "1")
            return std::string(name) + " takes 0 or 1, not '" + std::string(value) + "'";
        in.setTick(name, value == "1");
        return {};
    }
    return def.unit + " has no control '" + std::string(name) + "' (known: " + KnownControls(def) + ")";
}

void AppendBatchLine(std::string_view line, Inputs& in, std::string& out) {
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
    } else {
        out += OutcomeLine(Calculate(def->rule, in));
    }
    out += '\n';
}

}  // namespace paintcalc::cli
