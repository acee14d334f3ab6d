// The trace of a press: the lines the headless tool prints for a window of each kind, and over
// random fillings of every calculator, that each TRACE line's expression evaluates (by a small
// evaluator of its own here) to its unrounded value and that value rounds to the shown text.
#include <charconv>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "calculators/registry.h"
#include "check.h"
#include "frame/batch.h"
#include "frame/form.h"

using namespace paintcalc;

namespace {

// The outcome line and trace lines of one press, settings as the headless tool takes them.
std::string TracedPress(const char* unit, const std::vector<std::string>& settings) {
    const CalculatorDef* def = FindCalculator(unit);
    if (!def) return "no calculator";
    Inputs in;
    for (const std::string& s : settings) {
        const Expected<void> applied = cli::Apply(*def, s, in);
        if (!applied) return applied.problem().message;
    }
    Trace trace;
    const Outcome o = Calculate(def->rule, in, &trace);
    std::string out = OutcomeLine(o) + '\n';
    AppendTraceLines(trace, out);
    return out;
}

// Evaluates a trace expression in extended precision, left to right, * and / before +, numbers
// read correctly rounded: false on any text it does not expect.
class Evaluator {
  public:
    explicit Evaluator(std::string_view text) : s_(text) {}

    bool run(long double& v) { return sum(v) && at_ == s_.size(); }

  private:
    bool sum(long double& v) {
        if (!product(v)) return false;
        while (s_.substr(at_, 3) == " + ") {
            at_ += 3;
            long double r;
            if (!product(r)) return false;
            v = v + r;
        }
        return true;
    }
    bool product(long double& v) {
        if (!operand(v)) return false;
        while (at_ < s_.size() && (s_[at_] == '*' || s_[at_] == '/')) {
            const char op = s_[at_++];
            long double r;
            if (!operand(r)) return false;
            v = op == '*' ? v * r : v / r;
        }
        return true;
    }
    bool operand(long double& v) {
        if (at_ < s_.size() && s_[at_] == '(') {
            ++at_;
            if (!sum(v) || at_ >= s_.size() || s_[at_] != ')') return false;
            ++at_;
            return true;
        }
        std::string number;
        if (at_ < s_.size() && s_[at_] == '-') number += s_[at_++];
        while (at_ < s_.size() && std::string_view("0123456789,E-").find(s_[at_]) != std::string_view::npos &&
               !(s_[at_] == '-' && number.back() != 'E'))
            number += s_[at_] == ',' ? '.' : s_[at_], ++at_;
        return !number.empty() && Read(number, v);
    }
    static bool Read(const std::string& text, long double& v) {
        const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
        return res.ec == std::errc() && res.ptr == text.data() + text.size();
    }

    std::string_view s_;
    size_t at_ = 0;
};

// 18 significant digits as the C library prints them: correctly rounded (a zero of either sign: 0).
std::string Digits18(long double v) {
    if (v == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", v);
    return buf;
}

// A measurement as an estimator types it, now and then one that does not convert or is empty.
std::string Measurement(std::mt19937_64& rng) {
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    switch (below(12)) {
        case 0:
            return std::to_string(1 + below(2));
        case 1:
            return "," + std::to_string(below(1000));
        case 2:
            return std::to_string(1 + below(99)) + "E" + std::to_string(below(5) - 2);
        case 3:
            return "-" + std::to_string(below(50)) + "," + std::to_string(below(10));
        case 4:
            return std::to_string(below(100000)) + "," + std::to_string(below(100000));
        case 5:
            return " " + std::to_string(below(100)) + ",125 ";
        case 6:
            return "";
        default:
            return std::to_string(below(1000)) + "," + std::to_string(below(1000));
    }
}

std::string Join(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
    return out;
}

// One row of the table of lines: its name is the press and the first line.
void row(const char* unit, const std::vector<std::string>& settings, const std::vector<std::string>& lines) {
    CASE(std::string(unit) + " " + Join(settings, " ") + " -> " + lines.front());
    CHECK_EQ(TracedPress(unit, settings), Join(lines, "\n") + "\n");
}

void lines() {
    // One factor; an empty field is no measurement and no factor.
    // 13,125 in extended is a little below 13,125 as a double: the calculator's rounding gives 13,12.
    row("brevno", {"Edit2=12,5"},
        {"RESULT Edit1=13,12", "TRACE Edit1 12,5*1,05 = 13,125 -> 13,12",
         "BECAUSE Edit1 1,05 бревенчатые стены без огибания бревен"});
    row("vanna", {"Edit2="}, {"RESULT Edit1=0", "TRACE Edit1 0 = 0 -> 0"});
    // The window-opening table: the row, the sash count, triple glazing and pre-oiled parts.
    row("oknasparen", {"Edit2=1,5", "Edit3=2", "CheckBox1=1", "CheckBox5=1", "CheckBox4=1"},
        {"RESULT Edit4=1,69", "TRACE Edit4 1,5*2,5*1,5*0,3 = 1,6875 -> 1,69",
         "BECAUSE Edit4 2,5 стены каменные, подоконная доска; 2 переплета",
         "BECAUSE Edit4 1,5 с тройным остеклением", "BECAUSE Edit4 0,3 детали проолифленные"});
    row("oknapromish", {"Edit2=,5E1", "Edit3=1", "CheckBox2=1"},
        {"RESULT Edit4=8,5", "TRACE Edit4 5*1,7 = 8,5 -> 8,5",
         "BECAUSE Edit4 1,7 площадью более 4 м2 с раздельными переплетами; 1 переплет"});
    // A door: where the plain rule and its modifier's rule both match, the later one is traced.
    row("dverigluhie", {"Edit2=2,2", "CheckBox3=1", "CheckBox6=1", "CheckBox4=1"},
        {"RESULT Edit4=1,91", "TRACE Edit4 2,2*2,9*0,3 = 1,914 -> 1,91",
         "BECAUSE Edit4 2,9 перегородки, коробка, полотно, с наличниками с двух сторон; перегородки "
         "толщиной 140-160 мм",
         "BECAUSE Edit4 0,3 детали проолифленные"});
    row("dveribalkon", {"Edit2=3", "Edit3=2", "CheckBox1=1"},
        {"RESULT Edit4=10,5", "TRACE Edit4 3*3,5 = 10,5 -> 10,5",
         "BECAUSE Edit4 3,5 раздельные полотна; 2 переплета"});
    // Pipes: π to 20 digits, each run and the total of the unrounded runs; an empty pipeline
    // row adds nothing, a negative length is read as typed.
    row("kalkulyat61", {"Edit3=57", "Edit1=10", "Edit25=1E2", "Edit26=,5"},
        {"RESULT Edit28=1,95 Edit19=1,791 Edit20=0 Edit21=0 Edit22=0 Edit23=0 Edit24=0 Edit11=0 Edit18=0 "
         "Edit27=0,157",
         "TRACE Edit28 10*3,1415926535897932385*57/1000 + 100*3,1415926535897932385*0,5/1000 = "
         "1,94778744522567181 -> 1,95",
         "TRACE Edit19 10*3,1415926535897932385*57/1000 = 1,79070781254618215 -> 1,791",
         "TRACE Edit20 0 = 0 -> 0", "TRACE Edit21 0 = 0 -> 0", "TRACE Edit22 0 = 0 -> 0",
         "TRACE Edit23 0 = 0 -> 0", "TRACE Edit24 0 = 0 -> 0", "TRACE Edit11 0 = 0 -> 0",
         "TRACE Edit18 0 = 0 -> 0",
         "TRACE Edit27 100*3,1415926535897932385*0,5/1000 = 0,157079632679489662 -> 0,157"});
    row("chuguntrubi", {"Edit3=10", "Edit6=-2,5"},
        {"RESULT Edit1=1", "TRACE Edit1 10*0,28 + (-2,5)*0,72 = 1 -> 1",
         "BECAUSE Edit1 0,28 при диаметре труб, мм: 50:", "BECAUSE Edit1 0,72 при диаметре труб, мм: 150:"});
    // A band of the stucco share; a press that ends in an error has no trace.
    row("leppotolok", {"Edit1=2,05", "Edit2=10"},
        {"RESULT Edit4=11", "TRACE Edit4 10*1,1 = 11 -> 11",
         "BECAUSE Edit4 1,1 лепные изделия от 2,05 до 10,05% от площади потолков"});
    row("lepizdeliya", {"Edit2=1", "Edit3=1,2,3", "CheckBox1=1"},
        {"CONVERT_ERROR '1,2,3' is not a valid floating point value."});
}

// Random fillings of every calculator: the trace of each result names the fields the outcome
// writes, in its order and with its texts; each expression evaluates to its unrounded value,
// which rounds to the shown text the calculator's way; each factor stands in its expression.
void traceAgreesWithTheResult() {
    std::mt19937_64 rng(14);
    Trace trace;
    for (const CalculatorDef* def : Calculators()) {
        int results = 0;
        for (int attempt = 0; attempt < 3000 && results < 150; ++attempt) {
            Inputs in;
            for (const Control& c : def->controls) {
                if (c.kind == ControlKind::CheckBox) in.setTick(c.name, rng() % 3 == 0);
                if (c.kind == ControlKind::Edit) in.setText(c.name, Measurement(rng));
            }
            const Outcome o = Calculate(def->rule, in, &trace);
            CHECK_EQ(OutcomeLine(o), OutcomeLine(Calculate(def->rule, in)));
            if (o.kind != Outcome::Kind::Result) {
                CHECK(trace.steps.empty() && trace.inputs.empty());
                continue;
            }
            ++results;
            CHECK_EQ(trace.steps.size(), o.results.size());
            for (size_t i = 0; i < o.results.size(); ++i) {
                const TraceStep& s = trace.steps[i];
                const std::string where = def->unit + " " + s.field + " " + s.expression;
                CHECK_EQ(s.field, o.results[i].first);
                CHECK_EQ(s.shown, o.results[i].second);
                long double value = 0;
                CHECK_MSG(Evaluator(s.expression).run(value), where);
                long double unrounded = 0;
                CHECK_MSG(Evaluator(s.unrounded).run(unrounded), where);
                CHECK_MSG(Digits18(value) == Digits18(unrounded),
                          where + " = " + s.unrounded + " vs " + Digits18(value));
                const auto rounded = RoundHalfUp(static_cast<double>(unrounded), s.decimals);
                CHECK_MSG(rounded.has_value(), where);
                CHECK_EQ(FormatNumber(*rounded), s.shown);
                for (const TraceFactor& f : s.because) {
                    CHECK_MSG(s.expression.find("*" + f.factor) != std::string::npos, where);
                    CHECK(!f.reason.empty());
                }
            }
        }
        // Every calculator reaches its results often enough for the check to mean something.
        CHECK_MSG(results >= 20, def->unit);
    }
}

// --trace --batch prints the lines of the untraced batch, each RESULT followed by its trace.
void batchTraceOnlyAddsLines() {
    const std::vector<std::string> lines = {
        "brevno\tEdit2=3",
        "oknasparen\tEdit2=1,5\tEdit3=2\tCheckBox1=1",
        "oknasparen\tEdit2=1,5\tEdit3=2",
        "nosuch\tEdit2=1",
        "kalkulyat61\tEdit3=57\tEdit1=x",
        "trubisfason\tEdit3=10\tEdit10=2,5",
    };
    Inputs in;
    Trace trace;
    for (const std::string& line : lines) {
        std::string plain, traced;
        cli::AppendBatchLine(line, in, plain);
        cli::AppendBatchLine(line, in, traced, &trace);
        CHECK(traced.compare(0, plain.size(), plain) == 0);
        std::string expected;
        if (plain.rfind("RESULT", 0) == 0) AppendTraceLines(trace, expected);
        CHECK_EQ(traced.substr(plain.size()), expected);
    }
}

// The registry builds a calculator when it is first wanted: one looked up by its unit before the
// launcher's list is made is the very record the list holds later, at its place, and each unit is
// found by its own name only.
void registryFindsEachUnit() {
    const CalculatorDef* arka = FindCalculator("arka");
    CHECK(arka != nullptr);
    const std::vector<const CalculatorDef*>& all = Calculators();
    CHECK_EQ(all.size(), size_t{26});
    CHECK(all.back() == arka);
    for (size_t place = 0; place < all.size(); ++place) {
        CHECK_EQ(all[place]->place, static_cast<int>(place));
        CHECK(FindCalculator(all[place]->unit) == all[place]);
    }
    for (const char* unit : {"", "arka ", "Arka", "nosuch"}) CHECK(FindCalculator(unit) == nullptr);
}

}  // namespace

CHECK_MAIN({"registryFindsEachUnit", registryFindsEachUnit}, {"lines", lines},
           {"traceAgreesWithTheResult", traceAgreesWithTheResult},
           {"batchTraceOnlyAddsLines", batchTraceOnlyAddsLines})
