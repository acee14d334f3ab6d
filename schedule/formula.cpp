/*
 * Turns the text of a takeoff field into a number by recursive descent with one token of
 * lookahead. Lexer cuts the text into tokens that carry 1-based character positions, and Parser
 * pulls them one at a time through expression, term, unary and primary, one level for each
 * strength of binding. A fault is recorded with its position, and an empty optional then carries
 * the failure up to run, which makes the Problem. IsFormula uses the same Lexer to decide whether
 * a text is a formula at all, and ResolveField asks it before evaluating anything.
 */
#include "schedule/formula.h"

#include <cmath>
#include <optional>

namespace paintcalc {

namespace {

// Bad is an ordinary token, not an error: the parser decides what to say about it, knowing what it
// expected there.
enum class Tok { Number, Plus, Minus, Times, Divide, Open, Close, End, Bad };

struct Token {
    Tok kind = Tok::End;
    std::size_t pos = 0;    // 1-based character position
    // A view into the source text, so a token must not outlive that text.
    std::string_view text;  // the characters as written (a number, an operator, a bad character)
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Splits a text into tokens, counting positions in characters of UTF-8.
class Lexer {
  public:
    explicit Lexer(std::string_view s) : s_(s) {}

    Token next() {
        skipSpaces();
        Token t;
        // Taken after the spaces, so a fault points at the character itself. At the end of the
        // text it is one past the last character: 3 for "2*".
        t.pos = pos_;
        if (i_ >= s_.size()) return t;
        const std::size_t start = i_;
        const char c = s_[i_];
        if (IsDigit(c) || c == ',' || c == '.') {
            // Digits with at most one decimal separator; a second one is left for the parser to name.
            bool separator = false;
            // In "1,5,2" the loop stops before the second comma and yields "1,5". The next token
            // is ",2", whose first character lets primary report the comma at position 4.
            while (i_ < s_.size() && (IsDigit(s_[i_]) || ((s_[i_] == ',' || s_[i_] == '.') && !separator))) {
                if (!IsDigit(s_[i_])) separator = true;
                advance(1);
            }
            t.kind = Tok::Number;
            t.text = s_.substr(start, i_ - start);
            return t;
        }
        // An unknown character is taken whole, so a two-byte letter is one Bad token and one
        // position.
        std::size_t len = CharLength(start);
        t.text = s_.substr(start, len);
        switch (c) {
            case '+':
                t.kind = Tok::Plus;
                break;
            case '-':
                t.kind = Tok::Minus;
                break;
            case '*':
            case 'x':
                t.kind = Tok::Times;
                break;
            case '/':
                t.kind = Tok::Divide;
                break;
            case '(':
                t.kind = Tok::Open;
                break;
            case ')':
                t.kind = Tok::Close;
                break;
            default:
                // × and the Cyrillic х take two bytes each, so they cannot be cases of a switch on
                // one byte and are compared as text.
                t.kind = (t.text == "\xC3\x97" || t.text == "\xD1\x85") ? Tok::Times : Tok::Bad;  // × х
        }
        advance(len);
        return t;
    }

  private:
    // The length of the UTF-8 sequence at i: 1 for a byte that does not start a valid one.
    std::size_t CharLength(std::size_t i) const {
        const auto b = static_cast<unsigned char>(s_[i]);
        // The leading bits give the length: 0xD1 >> 5 is 6, so two bytes. A sequence cut short by
        // the end of the text, or without its continuation bytes, counts as one byte, so the lexer
        // still moves on and stays inside the text.
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        if (i + n > s_.size()) return 1;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s_[i + k]) & 0xC0) != 0x80) return 1;
        return n;
    }
    // i_ counts bytes and pos_ counts characters; moving both here keeps them in step.
    void advance(std::size_t bytes) {
        i_ += bytes;
        ++pos_;  // one character, of one to four bytes
    }
    void skipSpaces() {
        // i_ may equal the size here but not pass it, as substr throws for a start beyond the end.
        for (;;) {
            if (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) {
                advance(1);
            } else if (s_.substr(i_, 2) == "\xC2\xA0") {  // a no-break space pasted from elsewhere
                advance(2);
            } else {
                return;
            }
        }
    }

    std::string_view s_;
    std::size_t i_ = 0;
    std::size_t pos_ = 1;
};

std::string Quoted(std::string_view text) {
    // A byte that is no valid character is not echoed into the message.
    if (text.size() == 1 && static_cast<unsigned char>(text[0]) >= 0x80) return "(байт не UTF-8)";
    return "«" + std::string(text) + "»";
}

// Bounds the recursion, and with it the stack, for a long run of signs or parentheses. Both share
// the count: the 200th nested one is accepted, the 201st is a fault.
constexpr int kMaxDepth = 200;

class Parser {
  public:
    // Reads the first token at once. On entry to a parsing method tok_ is the first token not yet
    // used; on success it is the one after what was parsed.
    explicit Parser(std::string_view s) : lex_(s) { tok_ = lex_.next(); }

    Expected<Extended> run() {
        std::optional<Extended> v = expression(0);
        // A value alone is not enough: in "2 3" the expression ends before the 3, and what is left
        // over is reported as the fault.
        if (v && tok_.kind != Tok::End) {
            if (tok_.kind == Tok::Close)
                fault("лишняя закрывающая скобка", tok_.pos);
            else
                unexpected();
            v.reset();
        }
        // A lone number has met no operator, and so no range check, until here.
        if (v && !CheckRange(*v, tok_.pos)) v.reset();
        if (!v) return Problem(error_, Place{0, static_cast<int>(errorPos_), {}});
        return *v;
    }

  private:
    void take() { tok_ = lex_.next(); }

    void fault(std::string what, std::size_t pos) {
        // The first fault stands; an empty error_ means there has been none.
        if (!error_.empty()) return;
        error_ = std::move(what) + ", позиция " + std::to_string(pos);
        errorPos_ = pos;
    }

    // The token does not belong where it stands.
    void unexpected() {
        switch (tok_.kind) {
            case Tok::Bad:
                fault("недопустимый символ " + Quoted(tok_.text), tok_.pos);
                break;
            case Tok::Number:
                fault("ожидался знак действия перед " + Quoted(tok_.text), tok_.pos);
                break;
            default:
                fault("ожидался знак действия или конец, а не " + Quoted(tok_.text), tok_.pos);
        }
    }

    // Zero passes; a non-finite or subnormal value is a fault at pos. Checking after each
    // operation makes the message point at the operator that left the range.
    bool CheckRange(Extended v, std::size_t pos) {
        if (!IsFinite(v)) {
            fault("переполнение: значение вне допустимого диапазона", pos);
            return false;
        }
        if (v != 0.0_x && IsSubnormal(v)) {
            fault("значение слишком мало: вне допустимого диапазона", pos);
            return false;
        }
        return true;
    }

    std::optional<Extended> expression(int depth) {
        std::optional<Extended> v = term(depth);
        // Folds from the left: 10-4-3 becomes 6, then 3.
        while (v && (tok_.kind == Tok::Plus || tok_.kind == Tok::Minus)) {
            // A copy, since take() overwrites tok_ while the operator is still needed for the
            // arithmetic, for its position and for the message of a missing operand.
            const Token op = tok_;
            take();
            std::optional<Extended> w = term(depth, &op);
            if (!w) return std::nullopt;
            *v = op.kind == Tok::Plus ? *v + *w : *v - *w;
            if (!CheckRange(*v, op.pos)) return std::nullopt;
        }
        return v;
    }

    std::optional<Extended> term(int depth, const Token* after = nullptr) {
        std::optional<Extended> v = unary(depth, after);
        while (v && (tok_.kind == Tok::Times || tok_.kind == Tok::Divide)) {
            const Token op = tok_;
            take();
            std::optional<Extended> w = unary(depth, &op);
            if (!w) return std::nullopt;
            // Tested before dividing, so the user reads of a division by zero and not of an
            // overflow.
            if (op.kind == Tok::Divide && *w == 0.0_x) {
                fault("деление на ноль", op.pos);
                return std::nullopt;
            }
            // Kept apart from *v because the test below needs both operands: 0*5 is a true zero,
            // while two tiny factors that give zero are a fault.
            const Extended product = op.kind == Tok::Times ? *v * *w : *v / *w;
            // A product of non-zero numbers that comes out zero has fallen below the range.
            if (product == 0.0_x && *v != 0.0_x && *w != 0.0_x) {
                fault("значение слишком мало: вне допустимого диапазона", op.pos);
                return std::nullopt;
            }
            *v = product;
            if (!CheckRange(*v, op.pos)) return std::nullopt;
        }
        return v;
    }

    // after: the operator before this operand, which the message of a missing number names.
    std::optional<Extended> unary(int depth, const Token* after) {
        // A sign binds tighter than * and / and may follow an operator: in "2*-3" the operand is
        // -3. Each sign is one more level of recursion, hence the depth check.
        if (tok_.kind == Tok::Minus || tok_.kind == Tok::Plus) {
            if (depth >= kMaxDepth) {
                fault("слишком длинная цепочка знаков", tok_.pos);
                return std::nullopt;
            }
            const Token op = tok_;
            take();
            std::optional<Extended> v = unary(depth + 1, &op);
            if (v && op.kind == Tok::Minus) *v = -*v;
            return v;
        }
        return primary(depth, after);
    }

    std::optional<Extended> primary(int depth, const Token* after) {
        if (tok_.kind == Tok::Number) {
            const Token num = tok_;
            take();
            if (num.text == "," || num.text == ".") {
                fault("ожидалась цифра рядом с запятой", num.pos);
                return std::nullopt;
            }
            // The number is already taken, so tok_ shows what follows it and a second separator is
            // named before any conversion.
            if (tok_.kind == Tok::Number && (tok_.text[0] == ',' || tok_.text[0] == '.')) {
                fault("лишняя запятая в числе", tok_.pos);
                return std::nullopt;
            }
            std::string text(num.text);
            for (char& c : text)
                if (c == '.') c = ',';
            const std::optional<Extended> v = ParseNumber(text);
            // Whatever ParseNumber refuses at this point is reported as out of range.
            if (!v) {
                fault("число " + Quoted(num.text) + " вне допустимого диапазона", num.pos);
                return std::nullopt;
            }
            return v;
        }
        if (tok_.kind == Tok::Open) {
            if (depth >= kMaxDepth) {
                fault("слишком глубокая вложенность скобок", tok_.pos);
                return std::nullopt;
            }
            // Kept for its position: an unclosed parenthesis is reported where it opens, position
            // 1 for "(2+3".
            const Token open = tok_;
            take();
            // The inner expression has no operator before it, so "2*()" reports a missing number
            // at position 4 without naming the *.
            std::optional<Extended> v = expression(depth + 1);
            if (!v) return std::nullopt;
            if (tok_.kind != Tok::Close) {
                if (tok_.kind == Tok::End)
                    fault("не закрыта скобка", open.pos);
                else
                    unexpected();
                return std::nullopt;
            }
            take();
            return v;
        }
        if (tok_.kind == Tok::Bad) {
            unexpected();
        } else if (after) {
            fault("ожидалось число после " + Quoted(after->text), tok_.pos);
        } else {
            fault("ожидалось число", tok_.pos);
        }
        return std::nullopt;
    }

    Lexer lex_;
    Token tok_;
    std::string error_;
    std::size_t errorPos_ = 0;
};

}  // namespace

bool IsFormula(std::string_view text) {
    // Most fields are plain numbers: without an operator sign there is nothing more to look at.
    bool sign = false;
    for (const char c : text) {
        // The last two values are the final bytes of × and the Cyrillic х. Other letters can end
        // in the same bytes; that costs a closer look below but does not make a formula by itself.
        if (c == '+' || c == '-' || c == '*' || c == '/' || c == 'x' || c == '\x97' || c == '\x85') {
            sign = true;
            break;
        }
    }
    if (!sign) return false;
    if (ParseNumber(text)) return false;
    // An operator counts when an operand ends before it and one begins after it (spaces between).
    Lexer lex(text);
    Token prev;
    // No operand ends before the first token, so the sign in "-5" is not binary.
    prev.kind = Tok::Bad;
    Token cur = lex.next();
    while (cur.kind != Tok::End) {
        Token nxt = lex.next();
        const bool binary = cur.kind == Tok::Plus || cur.kind == Tok::Minus || cur.kind == Tok::Times ||
                            cur.kind == Tok::Divide;
        // In "5*-2" the minus begins the second operand. "5*" has no second operand and is no
        // formula, so the calculator gets it as typed. "2*3 a" is one, and its evaluation then
        // faults at the a, position 5.
        if (binary && (prev.kind == Tok::Number || prev.kind == Tok::Close) &&
            (nxt.kind == Tok::Number || nxt.kind == Tok::Open || nxt.kind == Tok::Minus ||
             nxt.kind == Tok::Plus))
            return true;
        prev = cur;
        cur = nxt;
    }
    return false;
}

Expected<Extended> EvaluateFormula(std::string_view text) {
    return Parser(text).run();
}

Expected<std::string> FormulaText(std::string_view formula) {
    const Expected<Extended> v = EvaluateFormula(formula);
    if (!v) return v.problem();
    std::string shown = FormatNumber(*v);
    // The calculator must be able to read what it is given: 15 digits can round past the range.
    if (!ParseNumber(shown)) return Problem("значение " + shown + " вне допустимого диапазона");
    return shown;
}

Expected<FieldText> ResolveField(std::string_view text) {
    // Plain text is copied through untouched, spaces included.
    if (!IsFormula(text)) return FieldText{false, std::string(text)};
    Expected<std::string> shown = FormulaText(text);
    if (!shown) return shown.problem();
    return FieldText{true, std::move(*shown)};
}

}  // namespace paintcalc
