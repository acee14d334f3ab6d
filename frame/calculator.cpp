#include "calculator.h"

namespace paintcalc {

namespace {

// Writes a field's text; a field written before keeps its place. Returns the text as stored.
template <typename Pairs, typename Value>
Value& Put(Pairs& pairs, std::string_view name, Value value) {
    for (auto& [n, v] : pairs) {
        if (SameName(n, name)) {
            v = std::move(value);
            return v;
        }
    }
    return pairs.emplace_back(std::string(name), std::move(value)).second;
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

// Records a traced press: an expression node per traced term, the inputs read, the steps written.
class TraceRecorder {
  public:
    explicit TraceRecorder(Trace& trace) : trace_(trace) {}

    // Operators bind as in C: + below * and /, all left to right.
    static constexpr int kSum = 1, kProduct = 2, kAtom = 3;

    struct Node {
        std::string text;
        int precedence = kAtom;
        std::vector<TraceFactor> because;
    };

    Node nodeOf(const Term& t) const {
        if (t.rec_) return nodes_[t.node_];
        return Atom(t.v_);
    }

    void attach(Term& t, Node node) {
        t.rec_ = this;
        t.node_ = static_cast<std::uint32_t>(nodes_.size());
        nodes_.push_back(std::move(node));
    }

    void input(std::string_view field, std::string_view text, Term& v) {
        bool known = false;
        for (const TraceInput& in : trace_.inputs) known = known || SameName(in.field, field);
        if (!known) trace_.inputs.push_back({std::string(field), std::string(text), ExactNumberText(v.v_)});
        attach(v, Atom(v.v_));
    }

    void step(std::string_view field, const Term& v, int decimals, const std::string& shown) {
        Node n = nodeOf(v);
        TraceStep s{std::string(field),   std::move(n.text), FormatNumber18(v.v_), shown,
                    std::move(n.because), decimals};
        for (TraceStep& old : trace_.steps) {
            if (SameName(old.field, field)) {
                old = std::move(s);
                return;
            }
        }
        trace_.steps.push_back(std::move(s));
    }

    static Node Atom(Extended v) {
        std::string text = ExactNumberText(v);
        if (text[0] == '-') text = "(" + text + ")";
        return {std::move(text), kAtom, {}};
    }

  private:
    Trace& trace_;
    std::vector<Node> nodes_;
};

namespace {

// The text of an operand, in parentheses where the operator binds tighter or, on the right, as
// tight: evaluated left to right as written, the expression repeats the press's own operations.
std::string Operand(TraceRecorder::Node&& n, int precedence, bool right) {
    if (n.precedence > precedence || (!right && n.precedence == precedence)) return std::move(n.text);
    return "(" + n.text + ")";
}

bool UntracedZero(const Term& t) {
    return t.value() == 0.0L;
}

}  // namespace

void Term::combined(const Term& a, char op, const Term& b) {
    TraceRecorder* rec = a.rec_ ? a.rec_ : b.rec_;
    // A sum that starts from nothing, or adds nothing, is the other term: 0 + x is exactly x.
    if (op == '+' && !a.rec_ && UntracedZero(a)) {
        rec_ = b.rec_;
        node_ = b.node_;
        return;
    }
    if (op == '+' && !b.rec_ && UntracedZero(b)) {
        rec_ = a.rec_;
        node_ = a.node_;
        return;
    }
    TraceRecorder::Node l = rec->nodeOf(a), r = rec->nodeOf(b);
    const int precedence = op == '+' ? TraceRecorder::kSum : TraceRecorder::kProduct;
    TraceRecorder::Node n;
    n.precedence = precedence;
    n.because = std::move(l.because);
    n.because.insert(n.because.end(), r.because.begin(), r.because.end());
    n.text = Operand(std::move(l), precedence, false);
    n.text += op == '+' ? " + " : std::string(1, op);
    n.text += Operand(std::move(r), precedence, true);
    rec->attach(*this, std::move(n));
}

void Term::applied(const Term& a, const Factor& f) {
    TraceRecorder::Node n = a.rec_->nodeOf(a);
    TraceRecorder::Node factor = TraceRecorder::Atom(f.value);
    n.text = Operand(std::move(n), TraceRecorder::kProduct, false) + "*" + factor.text;
    n.precedence = TraceRecorder::kProduct;
    n.because.push_back({ExactNumberText(f.value), std::string(f.reason)});
    a.rec_->attach(*this, std::move(n));
}

void Press::end(Outcome::Kind kind, std::string_view focus, std::string_view message) {
    if (ended_) return;
    ended_ = true;
    outcome_.kind = kind;
    outcome_.focus.assign(focus);
    outcome_.message.assign(message);
    outcome_.results.clear();
}

bool Press::number(std::string_view field, Term& v) {
    if (ended_) return false;
    const std::string_view t = inputs_.text(field);
    if (auto parsed = ParseNumber(t)) {
        v = Term(*parsed);
        if (recorder_) recorder_->input(field, t, v);
        return true;
    }
    end(Outcome::Kind::ConvertError, {}, ConvertErrorText(t));
    return false;
}

void Press::fail(std::string_view focus, std::string_view message) {
    end(Outcome::Kind::InputError, focus, message);
}

bool Press::show(std::string_view field, const Term& v, int decimals) {
    if (ended_) return false;
    const auto rounded = RoundHalfUp(static_cast<double>(v.v_), decimals);
    if (!rounded) {
        end(Outcome::Kind::FpError, {}, kFpErrorText);
        return false;
    }
    const std::string& shown = Put(outcome_.results, field, FormatNumber(*rounded));
    if (recorder_) recorder_->step(field, v, decimals, shown);
    return true;
}

Outcome Calculate(Rule rule, const Inputs& inputs) {
    Press press(inputs);
    rule(press);
    return press.take();
}

Outcome Calculate(Rule rule, const Inputs& inputs, Trace* trace) {
    if (!trace) return Calculate(rule, inputs);
    trace->clear();
    TraceRecorder recorder(*trace);
    Press press(inputs, &recorder);
    rule(press);
    Outcome o = press.take();
    if (o.kind != Outcome::Kind::Result) trace->clear();
    return o;
}

}  // namespace paintcalc
