#include "calculator.h"

namespace paintcalc {

namespace {

// Thrown inside a press to end it; carries the finished Outcome.
struct PressEnded {
    Outcome outcome;
};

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

namespace {

// A key that tells most control names apart at once: the length, the first character and the
// last two ("Edit2", "Edit12", "CheckBox3"); names that share it are compared whole.
std::uint64_t NameKey(std::string_view name) {
    const size_t n = name.size();
    if (n == 0) return 0;
    const auto at = [&](size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(name[i])); };
    return (static_cast<std::uint64_t>(n) << 24) | (at(0) << 16) | (at(n - 1) << 8) | (n > 1 ? at(n - 2) : 0);
}

template <typename Entries>
auto* FindEntry(Entries& entries, std::uint64_t key, std::string_view name) {
    for (auto& e : entries)
        if (e.key == key && SameName(e.name, name)) return &e;
    return static_cast<decltype(&entries.front())>(nullptr);
}

}  // namespace

void Inputs::setText(std::string_view name, std::string_view text) {
    const std::uint64_t key = NameKey(name);
    if (auto* e = FindEntry(texts_, key, name))
        e->text = std::string(text);
    else
        texts_.push_back({key, std::string(name), std::string(text)});
}

void Inputs::setTick(std::string_view name, bool ticked) {
    const std::uint64_t key = NameKey(name);
    if (auto* e = FindEntry(ticks_, key, name))
        e->ticked = ticked;
    else
        ticks_.push_back({key, std::string(name), ticked});
}

std::string_view Inputs::text(std::string_view name) const {
    const auto* e = FindEntry(texts_, NameKey(name), name);
    return e ? std::string_view(e->text) : std::string_view();
}

bool Inputs::ticked(std::string_view name) const {
    const auto* e = FindEntry(ticks_, NameKey(name), name);
    return e && e->ticked;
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

// The outcomes that end a press, made where the exception object lives: the functions that
// throw keep no object of their own to destroy, so the unwinder has no stop to make there.
namespace {

Outcome EndedBy(Outcome::Kind kind, std::string_view focus, std::string_view message) {
    Outcome o;
    o.kind = kind;
    o.focus = std::string(focus);
    o.message = std::string(message);
    return o;
}

Outcome EndedByConversion(std::string_view fieldText) {
    Outcome o;
    o.kind = Outcome::Kind::ConvertError;
    o.message = ConvertErrorText(fieldText);
    return o;
}

}  // namespace

Extended Press::number(std::string_view field) const {
    const std::string_view t = inputs_.text(field);
    if (auto v = ParseNumber(t)) return *v;
    throw PressEnded{EndedByConversion(t)};
}

void Press::fail(std::string_view focus, std::string_view message) const {
    throw PressEnded{EndedBy(Outcome::Kind::InputError, focus, message)};
}

Extended Press::round(Extended v, int decimals) const {
    if (auto r = RoundHalfUp(static_cast<double>(v), decimals)) return *r;
    throw PressEnded{EndedBy(Outcome::Kind::FpError, {}, kFpErrorText)};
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

// Interim: the recording itself comes with the traced press.
Outcome Calculate(Rule rule, const Inputs& inputs, Trace* trace) {
    if (trace) trace->clear();
    return Calculate(rule, inputs);
}

}  // namespace paintcalc
