#include "calculator.h"

namespace paintcalc {

namespace {

// Thrown inside a press to end it; carries the finished Outcome.
struct PressEnded {
    Outcome outcome;
};

// Control names share their beginnings ("Edit1", "Edit12", "CheckBox3"): the last character
// tells most of them apart at once.
inline bool SameName(std::string_view a, std::string_view b) {
    size_t n = a.size();
    if (n != b.size()) return false;
    while (n > 0) {
        --n;
        if (a[n] != b[n]) return false;
    }
    return true;
}

template <typename Pairs, typename Value>
void Put(Pairs& pairs, std::string_view name, Value value) {
    for (auto& [n, v] : pairs) {
        if (SameName(n, name)) {
            v = std::move(value);
            return;
        }
    }
    pairs.emplace_back(std::string(name), std::move(value));
}

}  // namespace

void Inputs::setText(std::string_view name, std::string_view text) {
    Put(texts_, name, std::string(text));
}

void Inputs::setTick(std::string_view name, bool ticked) {
    Put(ticks_, name, ticked);
}

std::string_view Inputs::text(std::string_view name) const {
    for (const auto& [n, v] : texts_)
        if (SameName(n, name)) return v;
    return {};
}

bool Inputs::ticked(std::string_view name) const {
    for (const auto& [n, v] : ticks_)
        if (SameName(n, name)) return v;
    return false;
}

void Inputs::clear() {
    texts_.clear();
    ticks_.clear();
}

std::string ConvertErrorText(std::string_view fieldText) {
    std::string s = "'";
    s += fieldText;
    s += "' is not a valid floating point value.";
    return s;
}

void AppendOutcomeLine(const Outcome& o, std::string& out) {
    switch (o.kind) {
        case Outcome::Kind::Result:
            out += "RESULT";
            for (const auto& [field, text] : o.results) {
                out += ' ';
                out += field;
                out += '=';
                out += text;
            }
            break;
        case Outcome::Kind::InputError:
            out += "INPUT_ERROR ";
            out += o.focus.empty() ? std::string_view("-") : std::string_view(o.focus);
            out += ' ';
            out += o.message;
            break;
        case Outcome::Kind::ConvertError:
            out += "CONVERT_ERROR ";
            out += o.message;
            break;
        case Outcome::Kind::FpError:
            out += "FP_ERROR ";
            out += o.message;
            break;
    }
}

std::string OutcomeLine(const Outcome& o) {
    std::string out;
    AppendOutcomeLine(o, out);
    return out;
}

Extended Press::number(std::string_view field) const {
    const std::string_view t = inputs_.text(field);
    if (auto v = ParseNumber(t)) return *v;
    Outcome o;
    o.kind = Outcome::Kind::ConvertError;
    o.message = ConvertErrorText(t);
    throw PressEnded{std::move(o)};
}

void Press::fail(std::string_view focus, std::string_view message) const {
    Outcome o;
    o.kind = Outcome::Kind::InputError;
    o.focus = std::string(focus);
    o.message = std::string(message);
    throw PressEnded{std::move(o)};
}

Extended Press::round(Extended v, int decimals) const {
    if (auto r = RoundHalfUp(static_cast<double>(v), decimals)) return *r;
    Outcome o;
    o.kind = Outcome::Kind::FpError;
    o.message = kFpErrorText;
    throw PressEnded{std::move(o)};
}

void Press::show(std::string_view field, Extended v) {
    Put(results_, field, FormatNumber(v));
}

Outcome Calculate(Rule rule, const Inputs& inputs) {
    Press press(inputs);
    press.results().reserve(8);  // one allocation for the result fields of any window
    try {
        rule(press);
    } catch (PressEnded& ended) {
        return std::move(ended.outcome);
    }
    Outcome o;
    o.results = std::move(press.results());
    return o;
}

}  // namespace paintcalc
