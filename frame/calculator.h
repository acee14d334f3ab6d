// The model of one press of "Расчитать": the texts and ticks of a window go in, exactly one
// Outcome comes out. The windows and the headless tool run the same rules through it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "numbers.h"
#include "trace.h"

namespace paintcalc {

struct Outcome {
    enum class Kind { Result, InputError, ConvertError, FpError };
    Kind kind = Kind::Result;
    // Result: every field the press writes, in the order it writes them, with its text.
    std::vector<std::pair<std::string, std::string>> results;
    // InputError: the control that takes the focus before the message (empty: none).
    std::string focus;
    // InputError: the message; ConvertError / FpError: the error box text.
    std::string message;
};

// The texts of a window's edit fields and the ticks of its check boxes, by control name.
// A field that was never set reads as empty, a box as unticked.
// Control names share their beginnings ("Edit1", "Edit12", "CheckBox3"): compared from the end,
// the last character tells most of them apart at once.
inline bool SameName(std::string_view a, std::string_view b) {
    size_t n = a.size();
    if (n != b.size()) return false;
    while (n > 0) {
        --n;
        if (a[n] != b[n]) return false;
    }
    return true;
}

class Inputs {
  public:
    void setText(std::string_view name, std::string_view text);
    void setTick(std::string_view name, bool ticked);
    std::string_view text(std::string_view name) const;
    bool ticked(std::string_view name) const;
    void clear();

  private:
    // Each name with a short key of it, so that a look-up compares whole names only once the keys agree.
    struct Text {
        std::uint64_t key;
        std::string name;
        std::string text;
    };
    struct Tick {
        std::uint64_t key;
        std::string name;
        bool ticked;
    };
    std::vector<Text> texts_;
    std::vector<Tick> ticks_;
};

class TraceRecorder;

// A factor of a window's table with the reason that chose it: the condition texts of the ticked
// boxes and the table row or band, in the window's own words.
struct Factor {
    Extended value;
    std::string_view reason;
};

// A number in a rule's arithmetic: its extended value and, when the press is traced, the
// expression that gave it. The operators compute exactly as the same operators on the values, in
// the order written; only a traced press pays for the expression.
class Term {
  public:
    Term() = default;
    Term(Extended v) : v_(v) {}  // NOLINT(google-explicit-constructor): constants of a rule
    Extended value() const { return v_; }

    friend Term operator*(const Term& a, const Term& b) { return Combine(a, '*', b, a.v_ * b.v_); }
    friend Term operator/(const Term& a, const Term& b) { return Combine(a, '/', b, a.v_ / b.v_); }
    friend Term operator+(const Term& a, const Term& b) { return Combine(a, '+', b, a.v_ + b.v_); }
    // A factor of a table: the product, and the factor with its reason among the becauses.
    friend Term operator*(const Term& a, const Factor& f) {
        Term r(a.v_ * f.value);
        if (a.rec_) r.applied(a, f);
        return r;
    }
    Term& operator*=(const Factor& f) { return *this = *this * f; }
    Term& operator+=(const Term& t) { return *this = *this + t; }

  private:
    friend class Press;
    friend class TraceRecorder;
    static Term Combine(const Term& a, char op, const Term& b, Extended v) {
        Term r(v);
        if (a.rec_ || b.rec_) r.combined(a, op, b);
        return r;
    }
    void combined(const Term& a, char op, const Term& b);  // the traced arm, out of line
    void applied(const Term& a, const Factor& f);

    Extended v_ = 0.0L;
    TraceRecorder* rec_ = nullptr;  // null: not traced
    std::uint32_t node_ = 0;        // the expression in rec_
};

// What a calculator's rule sees and does during one press. The first operation that ends the
// press (fail, a failed conversion, a value too large to round) gives its outcome; the rule then
// returns, and whatever else it might still call changes nothing.
class Press {
  public:
    explicit Press(const Inputs& inputs, TraceRecorder* recorder = nullptr)
        : inputs_(inputs), recorder_(recorder) {
        outcome_.results.reserve(8);  // one allocation for the result fields of any window
    }

    // The emptiness test: the text has length zero (spaces are not empty).
    bool empty(std::string_view field) const { return inputs_.text(field).empty(); }
    std::string_view text(std::string_view field) const { return inputs_.text(field); }
    bool ticked(std::string_view box) const { return inputs_.ticked(box); }

    // ParseNumber of the field's text into v. A text that is not a number ends the press with
    // the conversion-error box naming that text: false, and the rule returns.
    [[nodiscard]] bool number(std::string_view field, Term& v);

    // Ends the press with an input error: focus moves to `focus` (empty: stays), then the message.
    // Written `return p.fail(...);` in a rule.
    void fail(std::string_view focus, std::string_view message);

    // Writes RoundHalfUp(v, decimals) (v handed over as a double) as FormatNumber into a result
    // field; a field written twice keeps its place and shows the last value. A value too large
    // to round ends the press with the floating-point error box: false.
    bool show(std::string_view field, const Term& v, int decimals);

    // The press has its outcome: an error, after which nothing is written.
    bool ended() const { return ended_; }

    Outcome take() { return std::move(outcome_); }

  private:
    void end(Outcome::Kind kind, std::string_view focus, std::string_view message);

    const Inputs& inputs_;
    TraceRecorder* recorder_;
    bool ended_ = false;
    Outcome outcome_;
};

using Rule = void (*)(Press&);

// Runs one press of a calculator's rule.
Outcome Calculate(Rule rule, const Inputs& inputs);
// The same press, also recording how each result was obtained into *trace (filled on a result;
// cleared otherwise). A null trace records nothing.
Outcome Calculate(Rule rule, const Inputs& inputs, Trace* trace);

inline constexpr const char* kFpErrorText = "Invalid floating point operation.";
// The outcome as one line of the headless tool: "RESULT Edit1=2,5", "INPUT_ERROR Edit3 <message>",
// "INPUT_ERROR - <message>", "CONVERT_ERROR <box text>" or "FP_ERROR <box text>".
std::string OutcomeLine(const Outcome& outcome);
// The same line appended to out (no newline).
void AppendOutcomeLine(const Outcome& outcome, std::string& out);

// The conversion-error box text for a field text.
std::string ConvertErrorText(std::string_view fieldText);

}  // namespace paintcalc
