// The model of one press of "Расчитать": the texts and ticks of a window go in, exactly one
// Outcome comes out. The windows and the headless tool run the same rules through it.
#pragma once

#include <cstdint>
#include <cstring>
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
// the last character tells most of them apart at once. Names of 4 to 16 characters (nearly all)
// are compared as two overlapping words, the last one first.
inline bool SameName(std::string_view a, std::string_view b) {
    size_t n = a.size();
    if (n != b.size()) return false;
    const auto words = [&](auto word) {
        constexpr size_t w = sizeof word;
        decltype(word) x, y;
        std::memcpy(&x, a.data() + n - w, w);
        std::memcpy(&y, b.data() + n - w, w);
        if (x != y) return false;
        std::memcpy(&x, a.data(), w);
        std::memcpy(&y, b.data(), w);
        return x == y;
    };
    if (n >= 8 && n <= 16) return words(std::uint64_t{});
    if (n >= 4 && n < 8) return words(std::uint32_t{});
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
    // A piece of chars_: the names and texts are copied one after another into one buffer, which
    // clear() keeps, so that filling the inputs of a press allocates nothing once it has grown.
    struct Piece {
        std::uint32_t at = 0, size = 0;
    };
    // Each name with a short key of it, so that a look-up compares whole names only once the keys agree.
    struct Text {
        std::uint64_t key;
        Piece name, text;
    };
    struct Tick {
        std::uint64_t key;
        Piece name;
        bool ticked;
    };
    Piece store(std::string_view s);
    std::string_view view(Piece p) const { return {chars_.data() + p.at, p.size}; }
    template <typename Entry>
    const Entry* find(const std::vector<Entry>& entries, std::uint64_t key, std::string_view name) const;

    std::vector<Text> texts_;
    std::vector<Tick> ticks_;
    std::vector<char> chars_;  // its size is the capacity; used_ of it hold pieces
    size_t used_ = 0;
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

    Extended v_ = 0.0_x;
    TraceRecorder* rec_ = nullptr;  // null: not traced
    std::uint32_t node_ = 0;        // the expression in rec_
};

// What a calculator's rule sees and does during one press. The first operation that ends the
// press (fail, a failed conversion, a value too large to round) gives its outcome; the rule then
// returns, and whatever else it might still call changes nothing.
class Press {
  public:
    // The press writes its outcome into `outcome`, which starts as a result with no fields; its
    // storage is reused.
    Press(const Inputs& inputs, Outcome& outcome, TraceRecorder* recorder = nullptr)
        : inputs_(inputs), recorder_(recorder), outcome_(outcome) {
        outcome_.kind = Outcome::Kind::Result;
        outcome_.results.clear();
        outcome_.focus.clear();
        outcome_.message.clear();
    }

    // The emptiness test: the text has length zero (spaces are not empty).
    bool empty(std::string_view field) const { return text(field).empty(); }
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

  private:
    void end(Outcome::Kind kind, std::string_view focus, std::string_view message);

    const Inputs& inputs_;
    TraceRecorder* recorder_;
    bool ended_ = false;
    Outcome& outcome_;
};

using Rule = void (*)(Press&);

// Runs one press of a calculator's rule.
Outcome Calculate(Rule rule, const Inputs& inputs);
// The same into `outcome`, reusing its storage: a schedule's lines one after another.
void Calculate(Rule rule, const Inputs& inputs, Outcome& outcome, Trace* trace = nullptr);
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
