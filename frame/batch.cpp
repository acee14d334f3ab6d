#include "frame/batch.h"

#include <cstdint>
#include <vector>

#include "calculators/registry.h"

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

Expected<void> Apply(const CalculatorDef& def, std::string_view setting, Inputs& in,
                     std::vector<const Control*>& seen) {
    const size_t eq = setting.find('=');
    const Control* c = eq == std::string_view::npos ? nullptr : def.find(setting.substr(0, eq));
    for (const Control* s : seen)
        if (c && s == c) {
            const std::string name(setting.substr(0, eq));
            return Problem(name + " is set twice", Place{0, 0, name});
        }
    Expected<void> applied = Apply(def, setting, in);
    if (applied && c) seen.push_back(c);
    return applied;
}

void EscapeFrom(std::string& out, size_t from) {
    // '\0', '\n' and '\r' are the only characters below 14 that need it.
    size_t k = from;
    while (k < out.size()) {
        const auto c = static_cast<unsigned char>(out[k]);
        if ((c < 14 && (c == '\0' || c == '\n' || c == '\r')) || c == '\\') break;
        ++k;
    }
    if (k == out.size()) return;  // the usual case: nothing to escape
    std::string tail;
    tail.reserve(out.size() - k + 8);
    for (size_t t = k; t < out.size(); ++t) {
        switch (out[t]) {
            case '\n':
                tail += "\\n";
                break;
            case '\r':
                tail += "\\r";
                break;
            case '\0':
                tail += "\\0";
                break;
            case '\\':
                tail += "\\\\";
                break;
            default:
                tail += out[t];
        }
    }
    out.resize(k);
    out += tail;
}

Expected<void> Apply(const CalculatorDef& def, std::string_view setting, Inputs& in) {
    const size_t eq = setting.find('=');
    if (eq == std::string_view::npos) return Problem("'" + std::string(setting) + "' is not Control=text");
    const std::string_view name = setting.substr(0, eq);
    const std::string_view value = setting.substr(eq + 1);
    const Control* c = def.find(name);
    if (c && c->kind == ControlKind::Edit) {
        in.setText(name, value);
        return {};
    }
    if (c && c->kind == ControlKind::CheckBox) {
        if (value != "0" && value != "1")
            return Problem(std::string(name) + " takes 0 or 1, not '" + std::string(value) + "'",
                           Place{0, 0, std::string(name)});
        in.setTick(name, value == "1");
        return {};
    }
    return Problem(
        def.unit + " has no control '" + std::string(name) + "' (known: " + KnownControls(def) + ")",
        Place{0, 0, std::string(name)});
}

namespace {

// A calculator with the controls a schedule line may set, for the batch: the same answers as
// Built() and Apply(), without a walk through every label for every setting.
// The names are held here beside their kinds, so that a look-up reads one small array and not
// the calculators' control descriptions scattered in memory.
struct Settable {
    std::string_view name;
    bool edit;  // else a box
    const Control* control;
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
                    u.settable.push_back({c.name, c.kind == ControlKind::Edit, &c});
            all.push_back(std::move(u));
        }
        return all;
    }();
    return units;
}

// A short key of a calculator's name: its length and last letter pick one of 64 buckets.
size_t Bucket(std::string_view unit) {
    return unit.empty() ? 0 : (unit.size() * 7 + static_cast<unsigned char>(unit.back())) & 63;
}

// As Built(): the first calculator of that name, if its rule exists.
const BatchUnit* FindBatchUnit(std::string_view unit) {
    // Each bucket lists its calculators in launcher order, so the first of a name still wins.
    static const auto buckets = [] {
        std::vector<std::vector<const BatchUnit*>> b(64);
        for (const BatchUnit& u : BatchUnits()) b[Bucket(u.def->unit)].push_back(&u);
        return b;
    }();
    for (const BatchUnit* u : buckets[Bucket(unit)])
        if (SameName(u->unit, unit)) return u->def->rule ? u : nullptr;
    return nullptr;
}

// One "Control=text" setting of a batch line; returns false (and leaves `in` and `set` alone)
// where Apply() would find fault, so that Apply() can say why. `set` has bit k for each of
// u.settable[k] already set on this line.
bool QuickApply(const BatchUnit& u, std::string_view setting, Inputs& in, std::uint64_t& set) {
    const size_t eq = setting.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string_view name = setting.substr(0, eq);
    const std::string_view value = setting.substr(eq + 1);
    for (auto it = u.settable.begin(); it != u.settable.end(); ++it) {
        const Settable& c = *it;
        if (!SameName(c.name, name)) continue;
        const auto k = static_cast<size_t>(it - u.settable.begin());
        const std::uint64_t bit = k < 64 ? std::uint64_t{1} << k : 0;
        if (bit == 0 || (set & bit) != 0) return false;
        if (c.edit) {
            in.setText(name, value);
        } else {
            if (value != "0" && value != "1") return false;
            in.setTick(name, value == "1");
        }
        set |= bit;
        return true;
    }
    return false;
}

// Why a setting QuickApply() refused is a fault, with the controls already set on the line.
Expected<void> WhyNot(const BatchUnit& u, std::string_view setting, Inputs& in, std::uint64_t set) {
    std::vector<const Control*> seen;
    for (size_t k = 0; k < u.settable.size() && k < 64; ++k)
        if ((set >> k) & 1) seen.push_back(u.settable[k].control);
    return Apply(*u.def, setting, in, seen);
}

}  // namespace

void AppendBatchLine(std::string_view line, Inputs& in, std::string& out, Trace* trace) {
    std::uint64_t set = 0;
    const size_t from = out.size();
    std::string_view rest(line);
    const size_t tab = rest.find('\t');
    const std::string_view unit = rest.substr(0, tab);
    const BatchUnit* u = FindBatchUnit(unit);
    Expected<void> applied;
    in.clear();
    if (!u) {
        applied = Problem("unknown calculator '" + std::string(unit) + "'");
    } else if (tab != std::string_view::npos) {
        rest.remove_prefix(tab + 1);
        while (applied) {
            const size_t next = rest.find('\t');
            const std::string_view setting = rest.substr(0, next);
            if (!setting.empty() && !QuickApply(*u, setting, in, set)) applied = WhyNot(*u, setting, in, set);
            if (next == std::string_view::npos) break;
            rest.remove_prefix(next + 1);
        }
    }
    if (!applied) {
        out += "USAGE_ERROR ";
        out += applied.problem().message;
        EscapeFrom(out, from);
    } else {
        // One outcome for every line of the schedule: its strings keep their storage.
        thread_local Outcome outcome;
        Calculate(u->def->rule, in, outcome, trace);
        AppendOutcomeLine(outcome, out);
        // Only a conversion error repeats a text from the line; the others are the program's own.
        if (outcome.kind == Outcome::Kind::ConvertError) EscapeFrom(out, from);
    }
    out += '\n';
    if (trace && applied) AppendTraceLines(*trace, out);
}

}  // namespace paintcalc::cli
