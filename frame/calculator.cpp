/*
 * Runs a rule over the stored texts and ticks of a window and turns the press into an outcome, its
 * one-line text and, on request, a trace of the arithmetic. Calculate hands the rule a Press,
 * whose number() parses fields out of Inputs and whose show() rounds and stores results, until the
 * first failure fixes the outcome and drops the results. With a trace, number() ties the Term it
 * fills to a node in TraceRecorder, the Term operators build further nodes from those, and show()
 * turns the last one into a step. The recorder lives for one Calculate call, so a traced Term must
 * not outlive the rule.
 */
#include "calculator.h"

#include <algorithm>

namespace paintcalc {

namespace {

// Writes a field's text; a field written before keeps its place. Returns the text as stored.
template <typename Pairs, typename Value>
Value& Put(Pairs& pairs, std::string_view name, Value value) {
    // The reference handed back points into the vector, so it holds only until the next field is
    // added; show() uses it at once.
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
    // The cast to unsigned char keeps a byte above 127 from sign-extending over the other parts of
    // the key. "Edit12" packs 6, 'E', '2', '1', while "Edit2" packs 5, 'E', '2', 't'. Equal names
    // give equal keys, which is what lets find() skip an entry on the key alone.
    const auto at = [&](size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(name[i])); };
    return (static_cast<std::uint64_t>(n) << 24) | (at(0) << 16) | (at(n - 1) << 8) | (n > 1 ? at(n - 2) : 0);
}

}  // namespace

Inputs::Piece Inputs::store(std::string_view s) {
    // At least doubles, with 256 to spare: a first piece of 5 characters makes the buffer 261.
    // Growing may move the characters, so entries hold offsets, and a view got from text() must
    // neither be kept across a store nor passed in as s.
    if (used_ + s.size() > chars_.size()) chars_.resize(std::max(2 * chars_.size(), used_ + s.size() + 256));
    Piece p{static_cast<std::uint32_t>(used_), static_cast<std::uint32_t>(s.size())};
    char* to = chars_.data() + used_;
    // Names and measurements are short: two overlapping words, not a call of memcpy.
    const size_t n = s.size();
    // For 10 characters the first word covers bytes 0 to 7 and the second 2 to 9; the shared bytes
    // are written twice with the same values. Shorter than 8, the same works with 4-byte words.
    if (n >= 8 && n <= 16) {
        std::uint64_t a, b;
        std::memcpy(&a, s.data(), 8);
        std::memcpy(&b, s.data() + n - 8, 8);
        std::memcpy(to, &a, 8);
        std::memcpy(to + n - 8, &b, 8);
    } else if (n >= 4 && n < 8) {
        std::uint32_t a, b;
        std::memcpy(&a, s.data(), 4);
        std::memcpy(&b, s.data() + n - 4, 4);
        std::memcpy(to, &a, 4);
        std::memcpy(to + n - 4, &b, 4);
    } else if (n > 0) {
        std::memcpy(to, s.data(), n);
    }
    used_ += s.size();
    return p;
}

template <typename Entry>
const Entry* Inputs::find(const std::vector<Entry>& entries, std::uint64_t key, std::string_view name) const {
    for (const Entry& e : entries)
        if (e.key == key && SameName(view(e.name), name)) return &e;
    return nullptr;
}

void Inputs::setText(std::string_view name, std::string_view text) {
    const std::uint64_t key = NameKey(name);
    if (const Text* e = find(texts_, key, name)) {
        // find() gives a const pointer, so its distance from the start serves as the index to
        // write through. store() touches only chars_, so the entry stays put meanwhile.
        texts_[static_cast<size_t>(e - texts_.data())].text = store(text);  // the old text stays unused
        return;
    }
    const Piece n = store(name);
    texts_.push_back({key, n, store(text)});
}

void Inputs::setTick(std::string_view name, bool ticked) {
    const std::uint64_t key = NameKey(name);
    if (const Tick* e = find(ticks_, key, name)) {
        ticks_[static_cast<size_t>(e - ticks_.data())].ticked = ticked;
        return;
    }
    ticks_.push_back({key, store(name), ticked});
}

std::string_view Inputs::text(std::string_view name) const {
    const Text* e = find(texts_, NameKey(name), name);
    // An unknown name and a field set to an empty text look alike to the caller.
    return e ? view(e->text) : std::string_view();
}

bool Inputs::ticked(std::string_view name) const {
    const Tick* e = find(ticks_, NameKey(name), name);
    return e && e->ticked;
}

void Inputs::clear() {
    texts_.clear();
    ticks_.clear();
    // Later pieces overwrite the buffer from its start, so views taken before the clear no longer
    // show their text.
    used_ = 0;
}

// Press::number builds the same wording in place; change both together.
std::string ConvertErrorText(std::string_view fieldText) {
    std::string s = "'";
    s += fieldText;
    s += "' is not a valid floating point value.";
    return s;
}

void AppendOutcomeLine(const Outcome& o, std::string& out) {
    switch (o.kind) {
        case Outcome::Kind::Result: {
            // Sized once and copied in: the line of a window with ten result fields is forty pieces.
            size_t length = 6;
            // The 2 is the space before the field and the '=' after it. Edit1 with "2,5" adds 2 +
            // 5 + 3 = 10 to the 6 of "RESULT", 16 in all. This count must match the copying below
            // exactly, since nothing there checks the end.
            for (const auto& [field, text] : o.results) length += 2 + field.size() + text.size();
            const size_t at = out.size();
            out.resize(at + length);
            char* p = &out[at];
            std::memcpy(p, "RESULT", 6);
            p += 6;
            for (const auto& [field, text] : o.results) {
                *p++ = ' ';
                std::memcpy(p, field.data(), field.size());
                p += field.size();
                *p++ = '=';
                std::memcpy(p, text.data(), text.size());
                p += text.size();
            }
            break;
        }
        case Outcome::Kind::InputError:
            out += "INPUT_ERROR ";
            // The dash holds the place of the focus, so the message always starts after the second
            // space.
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

    // Returns a copy, because callers attach a new node afterwards and that may move nodes_. An
    // untraced term, such as a constant of the rule, becomes its plain number.
    Node nodeOf(const Term& t) const {
        if (t.rec_) return nodes_[t.node_];
        return Atom(t.v_);
    }

    void attach(Term& t, Node node) {
        t.rec_ = this;
        t.node_ = static_cast<std::uint32_t>(nodes_.size());
        nodes_.push_back(std::move(node));
    }

    // A field read again is listed once, but v still gets a node of its own.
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
        // A field shown twice keeps its place and takes the later step, matching what Put does
        // with the results.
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
        // The parentheses keep a minus sign from running into the operator before it, and let the
        // text count as an atom anywhere.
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
    // With a product operator, a sum on either side is wrapped: (a + b)*c. A product is wrapped
    // only on the right: a/(b*c) keeps its parentheses, while (a*b)/c is written a*b/c.
    if (n.precedence > precedence || (!right && n.precedence == precedence)) return std::move(n.text);
    return "(" + n.text + ")";
}

bool UntracedZero(const Term& t) {
    return t.value() == 0.0_x;
}

}  // namespace

// Called only when at least one operand is traced, so rec is never null. The value is already in
// place; only the node is set here. The shortcut needs an untraced zero: a field that was read as
// 0 stays visible in the expression.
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
    // Reasons stay in reading order, the left operand's before the right's.
    n.because.insert(n.because.end(), r.because.begin(), r.because.end());
    n.text = Operand(std::move(l), precedence, false);
    n.text += op == '+' ? " + " : std::string(1, op);
    n.text += Operand(std::move(r), precedence, true);
    rec->attach(*this, std::move(n));
}

void Term::applied(const Term& a, const Factor& f) {
    TraceRecorder::Node n = a.rec_->nodeOf(a);
    TraceRecorder::Node factor = TraceRecorder::Atom(f.value);
    // Operand takes only the text out of n, so the reasons gathered so far remain for the push
    // below. A sum a + b times factor f reads (a + b)*f.
    n.text = Operand(std::move(n), TraceRecorder::kProduct, false) + "*" + factor.text;
    n.precedence = TraceRecorder::kProduct;
    n.because.push_back({ExactNumberText(f.value), std::string(f.reason)});
    a.rec_->attach(*this, std::move(n));
}

void Press::end(Outcome::Kind kind, std::string_view focus, std::string_view message) {
    // The first ending wins; a later one must not replace its message or focus.
    if (ended_) return;
    ended_ = true;
    outcome_.kind = kind;
    outcome_.focus.assign(focus);
    outcome_.message.assign(message);
    outcome_.results.clear();
}

// On failure v keeps its earlier value, and any results already shown are dropped.
bool Press::number(std::string_view field, Term& v) {
    if (ended_) return false;
    const std::string_view t = text(field);
    if (auto parsed = ParseNumber(t)) {
        v = Term(*parsed);
        if (recorder_) recorder_->input(field, t, v);
        return true;
    }
    if (ended_) return false;
    ended_ = true;
    outcome_.kind = Outcome::Kind::ConvertError;
    outcome_.results.clear();
    // ConvertErrorText, built in place.
    outcome_.message.assign(1, '\'');
    outcome_.message.append(t);
    outcome_.message.append("' is not a valid floating point value.");
    return false;
}

void Press::fail(std::string_view focus, std::string_view message) {
    end(Outcome::Kind::InputError, focus, message);
}

bool Press::show(std::string_view field, const Term& v, int decimals) {
    if (ended_) return false;
    // The result is rounded from the double, while the trace step below keeps the extended value.
    auto rounded = FormatRoundHalfUp(ToDouble(v.v_), decimals);
    if (!rounded) {
        end(Outcome::Kind::FpError, {}, kFpErrorText);
        return false;
    }
    const std::string& shown = Put(outcome_.results, field, std::move(*rounded));
    if (recorder_) recorder_->step(field, v, decimals, shown);
    return true;
}

void Calculate(Rule rule, const Inputs& inputs, Outcome& outcome, Trace* trace) {
    // Without a recorder number() attaches no node, so no Term becomes traced and the operators
    // stay plain arithmetic.
    if (!trace) {
        Press press(inputs, outcome);
        rule(press);
        return;
    }
    trace->clear();
    TraceRecorder recorder(*trace);
    Press press(inputs, outcome, &recorder);
    rule(press);
    // Steps and inputs recorded before a failure would otherwise describe results the outcome no
    // longer holds.
    if (outcome.kind != Outcome::Kind::Result) trace->clear();
}

Outcome Calculate(Rule rule, const Inputs& inputs) {
    Outcome o;
    o.results.reserve(8);  // one allocation for the result fields of any window
    Calculate(rule, inputs, o);
    return o;
}

Outcome Calculate(Rule rule, const Inputs& inputs, Trace* trace) {
    Outcome o;
    o.results.reserve(8);
    Calculate(rule, inputs, o, trace);
    return o;
}

}  // namespace paintcalc
