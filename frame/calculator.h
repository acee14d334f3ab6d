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

// What a calculator's rule sees and does during one press. The operations that end the
// press (fail, a failed conversion, a value too large to round) unwind out of the rule;
// Calculate() turns them into the Outcome.
class Press {
  public:
    explicit Press(const Inputs& inputs) : inputs_(inputs) {}

    // The emptiness test: the text has length zero (spaces are not empty).
    bool empty(std::string_view field) const { return inputs_.text(field).empty(); }
    std::string_view text(std::string_view field) const { return inputs_.text(field); }
    bool ticked(std::string_view box) const { return inputs_.ticked(box); }

    // ParseNumber of the field's text; a text that is not a number ends the press
    // with the conversion-error box naming that text.
    Extended number(std::string_view field) const;

    // Ends the press with an input error: focus moves to `focus` (empty: stays), then the message.
    [[noreturn]] void fail(std::string_view focus, std::string_view message) const;

    // RoundHalfUp of v handed over as a double; a value too large ends the press with
    // the floating-point error box.
    Extended round(Extended v, int decimals) const;

    // Writes FormatNumber(v) into a result field (a field written twice keeps its place
    // and shows the last value).
    void show(std::string_view field, Extended v);

    std::vector<std::pair<std::string, std::string>>& results() { return results_; }

  private:
    const Inputs& inputs_;
    std::vector<std::pair<std::string, std::string>> results_;
};

using Rule = void (*)(Press&);

// Runs one press of a calculator's rule.
Outcome Calculate(Rule rule, const Inputs& inputs);
// The same press, also recording how each result was obtained into *trace (filled on a result;
// cleared otherwise).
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
