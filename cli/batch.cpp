#include "cli/batch.h"

#include <vector>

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

namespace {

// A calculator with the controls a schedule line may set, for the batch: the same answers as
// Built() and Apply(), without a walk through every label for every setting.
// The names are held here beside their kinds, so that a look-up reads one small array and not
// the calculators' control descriptions scattered in memory.
struct Settable {
    std::string_view name;
    bool edit;  // else a box
};
struct BatchUnit {
    std::string_view unit;
    const CalculatorDef* def;
    std::vector<Settable> settable;  // edit fields and boxes, as CalculatorDef::find finds them
};

const std::vector<BatchUnit>& BatchUnits() {
    static const std::vector<BatchUnit> units = [] {
        std::vector<BatchUnit> all;
        for (const CalculatorDef* def : Calculators()) {
            BatchUnit u{def->unit, def, {}};
            for (const Control& c : def->controls)
                if ((c.kind == ControlKind::Edit || c.kind == ControlKind::CheckBox) &&
                    def->find(c.name) == &c)
                    u.settable.push_back({c.name, c.kind == ControlKind::Edit});
            all.push_back(std::move(u));
        }
        return all;
    }();
    return units;
}

// As Built(): the first calculator of that name, if its rule exists.
const BatchUnit* FindBatchUnit(std::string_view unit) {
    for (const BatchUnit& u : BatchUnits())
        if (SameName(u.unit, unit)) return u.def->rule ? &u : nullptr;
    return nullptr;
}

// One "Control=text" setting of a batch line; returns false (and leaves `in` alone) where
// Apply() would find fault, so that Apply() can say why.
bool QuickApply(const BatchUnit& u, std::string_view setting, Inputs& in) {
    const size_t eq = setting.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string_view name = setting.substr(0, eq);
    const std::string_view value = setting.substr(eq + 1);
    for (const Settable& c : u.settable) {
        if (!SameName(c.name, name)) continue;
        if (c.edit) {
            in.setText(name, value);
            return true;
        }
        if (value != "0" && value != "1") return false;
        in.setTick(name, value == "1");
        return true;
    }
    return false;
}

}  // namespace

void AppendBatchLine(std::string_view line, Inputs& in, std::string& out, Trace* trace) {
    std::string_view rest(line);
    const size_t tab = rest.find('\t');
    const std::string_view unit = rest.substr(0, tab);
    const BatchUnit* u = FindBatchUnit(unit);
    std::string why;
    in.clear();
    if (!u) {
        why = "unknown calculator '" + std::string(unit) + "'";
    } else if (tab != std::string_view::npos) {
        rest.remove_prefix(tab + 1);
        while (why.empty()) {
            const size_t next = rest.find('\t');
            const std::string_view setting = rest.substr(0, next);
            if (!QuickApply(*u, setting, in)) why = Apply(*u->def, setting, in);
            if (next == std::string_view::npos) break;
            rest.remove_prefix(next + 1);
        }
    }
    if (!why.empty()) {
        out += "USAGE_ERROR ";
        out += why;
    } else {
        // One outcome for every line of the schedule: its strings keep their storage.
        thread_local Outcome outcome;
        Calculate(u->def->rule, in, outcome, trace);
        AppendOutcomeLine(outcome, out);
    }
    out += '\n';
    if (trace && why.empty()) AppendTraceLines(*trace, out);
}

}  // namespace paintcalc::cli
