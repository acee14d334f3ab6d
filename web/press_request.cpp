/*
 * Turns the JSON text of one press into a PressRequest in a single forward pass, without building
 * a tree of values. Reader is a cursor over the text, and ReadPressRequest drives it with
 * callbacks that take each member's value through that same cursor. A failed read can leave the
 * cursor midway through a value, so a fault ends the whole read instead of being retried. The
 * result is filled in only after the text has been checked to its end, so a refused request leaves
 * it as it was.
 */
#include "press_request.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "frame/numbers.h"
#include "frame/utf8.h"
#include "schedule/document.h"

namespace paintcalc {
namespace {

// A member named again takes its first place and its new value (nullopt: a value of another kind).
template <typename T>
void Put(std::vector<std::pair<std::string, std::optional<T>>>& members, std::string&& name,
         std::optional<T>&& value) {
    for (auto& m : members)
        if (m.first == name) {
            m.second = std::move(value);
            return;
        }
    members.emplace_back(std::move(name), std::move(value));
}

// Run once after the whole object is read, since a later duplicate can still change a member:
// "a":5,"a":"1" keeps a, while "a":"1","a":5 drops it. The strings are moved out, so the source
// list is spent afterwards.
template <typename T>
std::vector<std::pair<std::string, T>> Present(
    std::vector<std::pair<std::string, std::optional<T>>>& members) {
    std::vector<std::pair<std::string, T>> out;
    for (auto& m : members)
        if (m.second) out.emplace_back(std::move(m.first), std::move(*m.second));
    return out;
}

// Points into the caller's text without copying it, so that text must outlive the reader. The end
// is found by comparing with e_, not by a terminating zero.
class Reader {
  public:
    explicit Reader(std::string_view text) : p_(text.data()), e_(text.data() + text.size()) {}

    // A UTF-8 byte-order mark at the start is passed over; a part of one is an error.
    bool bom() {
        if (peek() != 0xEF) return true;
        if (e_ - p_ < 3 || static_cast<unsigned char>(p_[1]) != 0xBB ||
            static_cast<unsigned char>(p_[2]) != 0xBF)
            return false;
        p_ += 3;
        return true;
    }

    void space() {
        while (p_ < e_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }

    // The byte is widened as unsigned so that 0xEF compares equal in bom(); -1 at the end matches
    // no byte.
    int peek() const { return p_ < e_ ? static_cast<unsigned char>(*p_) : -1; }
    bool at(char c) const { return p_ < e_ && *p_ == c; }
    bool atEnd() const { return p_ == e_; }
    bool take(char c) {
        if (!at(c)) return false;
        ++p_;
        return true;
    }

    // A string at '"': its text into out (when given).
    bool string(std::string* out) {
        if (!take('"')) return false;
        for (;;) {
            if (p_ == e_) return false;
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                // escape() expects the cursor on the character after the backslash.
                ++p_;
                if (!escape(out)) return false;
                continue;
            }
            // A multi-byte character is checked and copied whole; a length of 0 refuses the text.
            const std::size_t n = c < 0x80 ? 1
                                           : Utf8Length(reinterpret_cast<const unsigned char*>(p_),
                                                        reinterpret_cast<const unsigned char*>(e_));
            if (n == 0) return false;
            if (out) out->append(p_, n);
            p_ += n;
        }
    }

    // What follows the word is not looked at: "truex" matches here and fails when the caller then
    // wants a comma or a closing bracket.
    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(e_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }

    // A number as the grammar has it, whose value is finite as a double (a larger one is an error).
    bool number() {
        const char* start = p_;
        take('-');
        // A leading zero stands alone. In "012" the number ends after the 0, and the caller
        // refuses the 1 that is left.
        if (!take('0')) {
            if (!digit()) return false;
            while (digit()) {
            }
        }
        if (take('.')) {
            if (!digit()) return false;
            while (digit()) {
            }
        }
        if (at('e') || at('E')) {
            ++p_;
            if (!take('+')) take('-');
            if (!digit()) return false;
            while (digit()) {
            }
        }
        // strtod reads the decimal point of the C library's locale, as nlohmann's reader knows.
        std::string token(start, p_);
        // Where the locale's point is a comma, "1.5" has to become "1,5", or strtod would stop
        // after the 1.
        const char point = *std::localeconv()->decimal_point;
        for (char& ch : token)
            if (ch == '.') ch = point;
        // "1e999" overflows to infinity and is refused.
        return std::isfinite(std::strtod(token.c_str(), nullptr));
    }

    // Any value, passed over: nested arrays and objects without recursion.
    bool skip() {
        // Takes one byte for each open level, so deep nesting cannot exhaust the call stack. For
        // [1,{"a":2}] it grows to "[{", then the two closing brackets empty it and the value is
        // complete.
        std::string open;  // the enclosing '{' and '[', innermost last
        for (;;) {
            space();
            switch (peek()) {
                case '{':
                    ++p_;
                    space();
                    // An empty object is already a complete value, so this leaves the switch for
                    // the loop that handles what follows a value.
                    if (take('}')) break;
                    open += '{';
                    if (!key()) return false;
                    continue;
                case '[':
                    ++p_;
                    space();
                    if (take(']')) break;
                    open += '[';
                    continue;
                case '"':
                    if (!string(nullptr)) return false;
                    break;
                case 't':
                    if (!literal("true")) return false;
                    break;
                case 'f':
                    if (!literal("false")) return false;
                    break;
                case 'n':
                    if (!literal("null")) return false;
                    break;
                default:
                    if (!number()) return false;
            }
            // After a value: the next element, or the end of one or more enclosing values.
            for (;;) {
                if (open.empty()) return true;
                space();
                if (take(',')) {
                    // In an object a comma must be followed by a name. In an array the outer loop
                    // reads the next value, so "[1,]" fails there in number().
                    if (open.back() == '{' && !key()) return false;
                    break;
                }
                if (!take(open.back() == '{' ? '}' : ']')) return false;
                open.pop_back();
            }
        }
    }

    // A member's name and its colon, with the space around them.
    bool key(std::string* name = nullptr) {
        space();
        if (!string(name)) return false;
        space();
        if (!take(':')) return false;
        space();
        return true;
    }

    // The members of an object at '{', each value read by member(name) (false: an error).
    template <typename Member>
    bool members(Member member) {
        // Steps over the brace unchecked: the caller must have seen '{'. The callback must leave
        // the cursor just past the value it read.
        ++p_;
        space();
        if (take('}')) return true;
        for (;;) {
            std::string name;
            if (!key(&name) || !member(std::move(name))) return false;
            space();
            if (take('}')) return true;
            if (!take(',')) return false;
        }
    }

  private:
    bool digit() {
        if (p_ == e_ || *p_ < '0' || *p_ > '9') return false;
        ++p_;
        return true;
    }

    // Gives -1 for fewer than four characters or a character that is no digit; "00e9" gives 0xE9.
    int hex4() {
        if (e_ - p_ < 4) return -1;
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = DigitValue(*p_++);
            if (d < 0) return -1;
            v = v << 4 | d;
        }
        return v;
    }

    // After a backslash.
    bool escape(std::string* out) {
        if (p_ == e_) return false;
        const char c = *p_++;
        if (c != 'u') {
            const char plain = JsonEscaped(static_cast<unsigned char>(c));
            if (!plain) return false;
            if (out) *out += plain;
            return true;
        }
        long cp = hex4();
        if (cp < 0) return false;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (!take('\\') || !take('u')) return false;
            const long low = hex4();
            // The -1 of a failed hex4() is caught by this range test too.
            if (low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
        }
        if (out) AppendUtf8(*out, static_cast<char32_t>(cp));
        return true;
    }

    const char* p_;
    const char* const e_;
};

}  // namespace

bool ReadPressRequest(std::string_view json, PressRequest& out) {
    Reader r(json);
    if (!r.bom()) return false;
    r.space();
    // Another kind of value, sound or not, is no request either way.
    if (!r.at('{')) return false;
    std::optional<std::string> unit;  // nullopt: no unit, or one that is no string
    std::vector<std::pair<std::string, std::optional<std::string>>> texts;
    std::vector<std::pair<std::string, std::optional<bool>>> ticks;
    const bool read = r.members([&](std::string&& name) {
        if (name == "unit") {
            // A repeated unit replaces the earlier one even when its value is no string, and the
            // request is then refused at the end.
            unit.reset();
            if (!r.at('"')) return r.skip();
            std::string text;
            if (!r.string(&text)) return false;
            unit = std::move(text);
            return true;
        }
        if (name == "texts") {
            // A repeated "texts" starts afresh instead of merging with the earlier one; a value
            // that is no object leaves the list empty.
            texts.clear();
            if (!r.at('{')) return r.skip();
            return r.members([&](std::string&& field) {
                if (!r.at('"')) {
                    // A value of the wrong kind is no error in itself, but it is recorded so that
                    // it cancels an earlier text of the same name.
                    Put<std::string>(texts, std::move(field), std::nullopt);
                    return r.skip();
                }
                std::string text;
                if (!r.string(&text)) return false;
                Put<std::string>(texts, std::move(field), std::move(text));
                return true;
            });
        }
        if (name == "ticks") {
            ticks.clear();
            if (!r.at('{')) return r.skip();
            return r.members([&](std::string&& box) {
                std::optional<bool> ticked;
                if (r.at('t') || r.at('f')) {
                    // The first letter only picks the word to expect; literal() then checks it in
                    // full.
                    ticked = r.at('t');
                    if (!r.literal(*ticked ? "true" : "false")) return false;
                } else if (!r.skip()) {
                    return false;
                }
                Put<bool>(ticks, std::move(box), std::move(ticked));
                return true;
            });
        }
        // Unknown members are ignored, yet their values must still be well formed.
        return r.skip();
    });
    if (!read) return false;
    r.space();
    // Anything but white space after the closing brace refuses the request.
    if (!r.atEnd() || !unit) return false;
    out.unit = std::move(*unit);
    out.texts = Present(texts);
    out.ticks = Present(ticks);
    return true;
}

}  // namespace paintcalc
