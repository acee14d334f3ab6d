// Random fillings of the calculators' windows, as an estimator's script would send them to
// `paintcalc-cli --batch`: shared by the schedule generator and the benchmarks.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "calculators/registry.h"
#include "frame/form.h"

namespace paintcalc::bench {

struct Unit {
    const CalculatorDef* def;
    std::vector<std::string> edits;  // input fields: never the result fields
    std::vector<std::string> boxes;
};

inline bool Contains(const std::vector<std::string>& v, const std::string& s) {
    for (const auto& x : v)
        if (x == s) return true;
    return false;
}

inline std::vector<Unit> Units() {
    std::vector<Unit> units;
    for (const CalculatorDef* def : Calculators()) {
        if (!def->rule) continue;
        Unit u{def, {}, {}};
        for (const Control& c : def->controls) {
            if (c.kind == ControlKind::Edit && !Contains(def->resultFields, c.name))
                u.edits.push_back(c.name);
            if (c.kind == ControlKind::CheckBox) u.boxes.push_back(c.name);
        }
        units.push_back(std::move(u));
    }
    return units;
}

class Filler {
  public:
    explicit Filler(unsigned long seed) : rng_(seed) {}

    int below(int n) { return static_cast<int>(rng_() % static_cast<unsigned long>(n)); }

    // A measurement as an estimator types it: mostly "digits,digits", sometimes a small
    // count, now and then an exponent or a bare comma.
    std::string measurement() {
        const int kind = below(100);
        if (kind < 30) return std::to_string(1 + below(2));  // counts such as sashes: 1 or 2
        if (kind < 40) return std::to_string(below(200));
        if (kind < 43) return "," + std::to_string(below(100));
        if (kind < 45) return std::to_string(1 + below(9)) + "E" + std::to_string(below(4));
        std::string s = std::to_string(below(1000));
        s += ',';
        s += std::to_string(below(100));
        return s;
    }

    std::string rubbish() {
        static const char* const kTexts[] = {"1,2,3", "12a", "-", "1..2", "E5", " ", "1 2"};
        return kTexts[below(7)];
    }

  private:
    std::mt19937_64 rng_;
};

// One random filling of a calculator; `how` picks the flavour: 0 plain, 1 one field left
// empty, 2 one field that does not convert.
inline std::string Line(const Unit& u, Filler& f, int how, Inputs& in) {
    std::string line = u.def->unit;
    in.clear();
    const int odd = u.edits.empty() ? -1 : f.below(static_cast<int>(u.edits.size()));
    for (size_t i = 0; i < u.edits.size(); ++i) {
        std::string text = f.measurement();
        if (static_cast<int>(i) == odd && how == 1) continue;
        if (static_cast<int>(i) == odd && how == 2) text = f.rubbish();
        line += '\t' + u.edits[i] + '=' + text;
        in.setText(u.edits[i], text);
    }
    for (const std::string& box : u.boxes) {
        const bool tick = f.below(3) == 0;
        if (!tick && f.below(2) == 0) continue;  // an unticked box is often not named at all
        line += '\t' + box + (tick ? "=1" : "=0");
        in.setTick(box, tick);
    }
    return line;
}

// One line of a schedule: a calculator drawn at random; nine lines in ten a filling that gives a
// result (the first of a few tries that does), the rest whatever a filling gives, one with a field
// that does not convert, or a control the window does not have.
inline std::string ScheduleLine(const std::vector<Unit>& units, Filler& f, Inputs& in) {
    const Unit& u = units[static_cast<size_t>(f.below(static_cast<int>(units.size())))];
    const int roll = f.below(100);
    std::string line;
    if (roll < 1) {
        line = u.def->unit + "\tEdit99=1";
    } else if (roll < 90) {
        for (int tries = 0; tries < 200; ++tries) {
            line = Line(u, f, 0, in);
            if (Calculate(u.def->rule, in).kind == Outcome::Kind::Result) break;
        }
    } else if (roll < 96) {
        line = Line(u, f, f.below(3) == 0 ? 1 : 0, in);
    } else {
        line = Line(u, f, 2, in);
    }
    return line;
}

// One line of a schedule where about failPercent lines in a hundred end in an error: a calculator
// drawn at random, then fillings (one field left empty, one that does not convert, or any ticks)
// tried until one fails; the other lines a filling that gives a result.
inline std::string FailingMixLine(const std::vector<Unit>& units, Filler& f, Inputs& in, int failPercent) {
    const Unit& u = units[static_cast<size_t>(f.below(static_cast<int>(units.size())))];
    const bool fail = f.below(100) < failPercent;
    std::string line;
    for (int tries = 0; tries < 200; ++tries) {
        line = Line(u, f, fail ? f.below(3) : 0, in);
        if ((Calculate(u.def->rule, in).kind == Outcome::Kind::Result) != fail) break;
    }
    return line;
}

}  // namespace paintcalc::bench
