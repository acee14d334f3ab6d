/*
 * Reads the text of a STEP exchange file in two stages. File::Index goes through the bytes once
 * with Scanner, checks the syntax and keeps for every record its number, type name, line and the
 * offset of its parameters, without building their values. File::find then looks a record up by
 * number, and File::args and File::refs start a fresh Scanner at the stored offset to read that
 * record's parameters on demand. They therefore depend on the same bytes and on the records being
 * in ascending order of number, which Index establishes before it returns. String parameters stay
 * as written in the file until DecodeText turns their escapes into UTF-8.
 */
#include "import/step.h"

#include <algorithm>
#include <utility>

#include "frame/utf8.h"

namespace paintcalc::step {

namespace {

// Deeper nesting than this is no model's: a hostile file would otherwise exhaust the stack.
constexpr int kMaxDepth = 64;
// The largest record number accepted; number() tests against it before multiplying, so the
// arithmetic stays inside long long.
constexpr long long kMaxId = (1LL << 62);
// A model of this size is far beyond any building's; the limit keeps offsets and lines in range.
constexpr std::size_t kMaxBytes = std::size_t(1) << 31;

// The hyphen is let in so that "ISO-10303-21" and "END-ISO-10303-21" read as single keywords;
// enumeration values exclude it again in parameter().
bool IsKeywordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}
bool IsKeywordStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '!' || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Takes one byte, not a character: half of a two-byte Cyrillic letter would make the message
// invalid UTF-8, so anything outside printable ASCII is described in words.
std::string Shown(char c) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
        return "непечатный знак";
    return std::string("«") + c + "»";
}

// The one pass over the file: its position, line, and the first error met.
class Scanner {
  public:
    // Holds a view and copies nothing, so the bytes must outlive the scanner.
    explicit Scanner(std::string_view b) : b_(b) {}

    bool failed() const { return failed_; }
    // Has meaning only once failed() is true.
    Problem problem() const { return problem_; }
    std::size_t pos() const { return p_; }
    int line() const { return line_; }
    bool atEnd() const { return p_ >= b_.size(); }
    // Gives '\0' at the end, which is no digit, bracket or keyword character, so loops over peek()
    // stop there by themselves. A zero byte in the data looks the same; atEnd() tells the two
    // apart.
    char peek() const { return p_ < b_.size() ? b_[p_] : '\0'; }

    // The record being read, for the message of a file that ends inside it.
    void setRecord(long long id, int line) {
        // An id of 0 means the number is not known yet, and a line of 0 means no record is open;
        // fail() words its message accordingly.
        recordId_ = id;
        recordLine_ = line;
    }

    // Returns false in every case, so a caller can write "return fail(...)". The first error is
    // kept: later calls, made while the failure travels up through the callers, change nothing.
    bool fail(const std::string& what) {
        if (failed_) return false;
        failed_ = true;
        // At the end of the data the caller's text is dropped in favour of "the file breaks off",
        // which is why the end-of-data checks in parameter() pass an empty string.
        if (atEnd()) {
            std::string where = recordLine_ > 0
                                    ? (recordId_ > 0 ? "внутри записи #" + std::to_string(recordId_) + ", "
                                                     : "внутри записи, ") +
                                          "начатой в строке " + std::to_string(recordLine_)
                                    : "до конца данных";
            problem_ =
                Problem("файл обрывается " + where + " (файл не дописан или поврежден)", Place{line_, 0, {}});
        } else {
            std::string record = recordId_ > 0 ? "в записи #" + std::to_string(recordId_) + ": " : "";
            problem_ = Problem(record + what, Place{line_, column(), {}});
        }
        return false;
    }

    // Whitespace and /* comments */.
    bool skipSpace() {
        // Reaching the end of the data is not an error here; false comes back only for a comment
        // that is never closed.
        while (p_ < b_.size()) {
            char c = b_[p_];
            if (c == '\n') {
                ++line_;
                lineStart_ = ++p_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++p_;
            } else if (c == '/' && p_ + 1 < b_.size() && b_[p_ + 1] == '*') {
                int startLine = line_;
                p_ += 2;
                while (p_ < b_.size() && !(b_[p_] == '*' && p_ + 1 < b_.size() && b_[p_ + 1] == '/')) {
                    if (b_[p_] == '\n') {
                        ++line_;
                        lineStart_ = p_ + 1;
                    }
                    ++p_;
                }
                if (p_ >= b_.size()) {
                    // Set directly and not through fail(), which at the end of the data would
                    // report a broken-off record instead of the line where the comment began.
                    failed_ = true;
                    problem_ = Problem("комментарий, начатый в строке " + std::to_string(startLine) +
                                           ", не закрыт до конца файла",
                                       Place{line_, 0, {}});
                    return false;
                }
                p_ += 2;
            } else {
                break;
            }
        }
        return true;
    }

    // Spaces and comments before the character are skipped, and on success the position is just
    // after it. On a mismatch the position stays at the unexpected character, so the column in the
    // message points to it.
    bool expect(char c) {
        if (!skipSpace()) return false;
        if (peek() != c)
            return fail(std::string("ожидался знак «") + c + "», а стоит " +
                        (atEnd() ? "конец файла" : Shown(peek())));
        ++p_;
        return true;
    }

    // A keyword at the position (after spaces), or an empty view.
    std::string_view keyword() {
        // An empty result has two meanings, no keyword here or an unclosed comment, so callers
        // look at failed() to tell them apart.
        if (!skipSpace() || !IsKeywordStart(peek())) return {};
        std::size_t start = p_++;
        while (p_ < b_.size() && IsKeywordChar(b_[p_])) ++p_;
        return b_.substr(start, p_ - start);
    }

    // Reads "#digits" after spaces.
    bool number(long long& id) {
        if (!skipSpace()) return false;
        if (peek() != '#')
            return fail("ожидался номер записи вида #12, а стоит " +
                        (atEnd() ? std::string("конец файла") : Shown(peek())));
        ++p_;
        if (!IsDigit(peek())) return fail("после «#» нет номера");
        long long v = 0;
        while (IsDigit(peek())) {
            int digit = b_[p_] - '0';
            // The bound is rearranged so that it is tested before the multiplication: when v <=
            // (kMaxId - digit) / 10, v * 10 + digit cannot exceed kMaxId.
            if (v > (kMaxId - digit) / 10) return fail("номер записи слишком велик");
            v = v * 10 + digit;
            ++p_;
        }
        // The caller's variable is written only after the whole number has been accepted.
        id = v;
        return true;
    }

    // One parameter; into out when given, else only checked.
    bool parameter(int depth, Value* out) {
        if (!skipSpace()) return false;
        // Bounds the recursion between parameter() and list(). A list passes its own depth to its
        // items and a nested list gets one more, so "((1))" reaches depth 2.
        if (depth > kMaxDepth) return fail("скобки вложены глубже " + std::to_string(kMaxDepth) + " уровней");
        if (atEnd()) return fail("");
        char c = b_[p_];
        std::size_t start = p_;
        if (c == '$' || c == '*') {
            ++p_;
            if (out) out->type = c == '$' ? Value::Type::Missing : Value::Type::Derived;
            return true;
        }
        if (c == '#') {
            long long id = 0;
            if (!number(id)) return false;
            if (out) {
                out->type = Value::Type::Ref;
                out->ref = id;
            }
            return true;
        }
        // A doubled apostrophe stands for one inside the string and does not end it. The text is
        // kept raw between the outer quotes: 'a''b' yields a''b, which DecodeText later makes a'b.
        if (c == '\'') {
            ++p_;
            for (;;) {
                if (p_ >= b_.size()) return fail("");
                char s = b_[p_];
                if (s == '\'') {
                    if (p_ + 1 < b_.size() && b_[p_ + 1] == '\'') {
                        p_ += 2;
                        continue;
                    }
                    break;
                }
                // A string may run over several lines; without this count the lines of all later
                // records and messages would be too small.
                if (s == '\n') {
                    ++line_;
                    lineStart_ = p_ + 1;
                }
                ++p_;
            }
            if (out) {
                out->type = Value::Type::String;
                out->text = b_.substr(start + 1, p_ - start - 1);
            }
            ++p_;
            return true;
        }
        // The hexadecimal digits are checked and kept as text, not turned into bytes.
        if (c == '"') {
            ++p_;
            while (p_ < b_.size() && b_[p_] != '"') {
                char h = b_[p_];
                if (!(IsDigit(h) || (h >= 'A' && h <= 'F') || (h >= 'a' && h <= 'f')))
                    return fail("в двоичном значении не шестнадцатеричная цифра " + Shown(h));
                ++p_;
            }
            if (p_ >= b_.size()) return fail("");
            if (out) {
                out->type = Value::Type::Binary;
                out->text = b_.substr(start + 1, p_ - start - 1);
            }
            ++p_;
            return true;
        }
        // The dots are not part of the stored text: ".T." gives "T".
        if (c == '.') {
            ++p_;
            std::size_t nameStart = p_;
            while (p_ < b_.size() && (IsKeywordChar(b_[p_]) && b_[p_] != '-')) ++p_;
            if (p_ == nameStart || peek() != '.')
                return fail("неверное значение перечисления (ожидалось .ИМЯ.)");
            if (out) {
                out->type = Value::Type::Enum;
                out->text = b_.substr(nameStart, p_ - nameStart);
            }
            ++p_;
            return true;
        }
        if (IsDigit(c) || c == '+' || c == '-') {
            // The number's characters are stored, not a converted value, so no decimal digit is
            // lost. A point or an exponent makes it Real: "12" is Integer, "12." and "1E-3" are
            // Real.
            bool real = false;
            if (c == '+' || c == '-') ++p_;
            // A digit has to follow the sign or begin the number; ".5" never gets here, as a
            // leading point is read as an enumeration.
            if (!IsDigit(peek())) return fail("неверное число");
            while (IsDigit(peek())) ++p_;
            if (peek() == '.') {
                real = true;
                ++p_;
                while (IsDigit(peek())) ++p_;
            }
            if (peek() == 'E' || peek() == 'e') {
                real = true;
                ++p_;
                if (peek() == '+' || peek() == '-') ++p_;
                if (!IsDigit(peek())) return fail("неверный порядок числа");
                while (IsDigit(peek())) ++p_;
            }
            if (out) {
                out->type = real ? Value::Type::Real : Value::Type::Integer;
                out->text = b_.substr(start, p_ - start);
            }
            return true;
        }
        // The same out is passed on, so the list's items land directly in this value.
        if (c == '(') return list(depth + 1, out);
        if (IsKeywordStart(c)) {
            std::string_view name = keyword();
            if (!skipSpace()) return false;
            if (peek() != '(') return fail("после имени типа «" + std::string(name) + "» нет «(»");
            // For IFCLABEL('x') the result has the text IFCLABEL and one String item. The type is
            // set after list() returns, because list() marks the value as List.
            if (out) out->text = name;
            if (!list(depth + 1, out)) return false;
            if (out) out->type = Value::Type::Typed;
            return true;
        }
        return fail("неожиданный знак " + Shown(c));
    }

    // "(" parameters ")", at the opening parenthesis.
    bool list(int depth, Value* out) {
        if (depth > kMaxDepth) return fail("скобки вложены глубже " + std::to_string(kMaxDepth) + " уровней");
        if (!expect('(')) return false;
        if (out) out->type = Value::Type::List;
        if (!skipSpace()) return false;
        if (peek() == ')') {
            ++p_;
            return true;
        }
        for (;;) {
            Value* item = nullptr;
            // When the budget is used up the remaining items are still checked but no longer
            // stored. With a budget of 3, "(1,(2,3),4)" takes one for 1, one for the inner list
            // and one for 2, and the result is (1,(2)).
            if (out && budget_ > 0) {
                --budget_;
                // The pointer stays good while the item is read: nested values go into the item's
                // own list, and this vector grows again only after the item is finished.
                item = &out->items.emplace_back();
            }
            if (!parameter(depth, item)) return false;
            if (!skipSpace()) return false;
            if (peek() == ',') {
                ++p_;
                continue;
            }
            if (peek() == ')') {
                ++p_;
                return true;
            }
            return fail("ожидалась «,» или «)», а стоит " +
                        (atEnd() ? std::string("конец файла") : Shown(peek())));
        }
    }

    // The rest of a complex instance after "=": "(" NAME(params) NAME(params) ... ")".
    bool complexInstance() {
        // The parts are checked and nothing is kept of them, neither names nor values.
        if (!expect('(')) return false;
        for (;;) {
            if (!skipSpace()) return false;
            if (peek() == ')') {
                ++p_;
                return true;
            }
            // If keyword() came back empty because of an unclosed comment, that error is already
            // recorded and this message is ignored.
            if (keyword().empty()) return fail("в составной записи ожидалось имя типа");
            if (!list(1, nullptr)) return false;
        }
    }

    // Jumps without reading what lies between, so the line has to be supplied by the caller.
    void seek(std::size_t pos, int line) {
        p_ = pos;
        line_ = line;
    }
    void setBudget(int values) { budget_ = values; }

    // At a parameter: each reference in it (itself, or the members of its list) to each.
    bool refs(const std::function<void(long long)>& each) {
        if (!skipSpace()) return false;
        long long id = 0;
        if (peek() == '#') {
            if (!number(id)) return false;
            each(id);
            return true;
        }
        // A parameter that is neither a reference nor a list, such as $ or a number, is passed
        // over and counts as success with no calls.
        if (peek() != '(') return parameter(1, nullptr);
        ++p_;
        for (;;) {
            if (!skipSpace()) return false;
            if (peek() == ')') {
                ++p_;
                return true;
            }
            // References are reported from this level alone: "(#7,(#8),#9)" gives 7 and 9, while
            // the inner list is merely checked.
            if (peek() == '#') {
                if (!number(id)) return false;
                each(id);
            } else if (!parameter(2, nullptr)) {
                return false;
            }
            if (!skipSpace()) return false;
            if (peek() == ',')
                ++p_;
            else if (peek() != ')')
                return fail("ожидалась «,» или «)»");
        }
    }

  private:
    // Characters (not bytes) from the start of the line to the position, 1-based.
    int column() const {
        // Stepping over UTF-8 continuation bytes makes a two-byte letter count once: after "Ж" the
        // column is 2, not 3.
        int n = 1;
        for (std::size_t i = lineStart_; i < p_ && i < b_.size(); ++i)
            if ((static_cast<unsigned char>(b_[i]) & 0xC0) != 0x80) ++n;
        return n;
    }

    std::string_view b_;
    std::size_t p_ = 0;
    // The offset of the current line's first byte, moved together with line_ whenever a newline is
    // passed; column() counts from it.
    std::size_t lineStart_ = 0;
    int line_ = 1;
    long long recordId_ = 0;
    int recordLine_ = 0;
    // How many more values list() may store. The starting value is practically no limit; args()
    // sets a smaller one through setBudget().
    int budget_ = 1 << 30;
    bool failed_ = false;
    Problem problem_;
};

// Keeps the output valid and on one line: zero, surrogates and numbers past the Unicode range
// become U+FFFD, other control characters a space. Zero is tested first, or it would become a
// space too.
void AppendText(std::string& out, char32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x20) cp = ' ';
    AppendUtf8(out, cp);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// n hex digits at s[i], or -1.
long Hex(std::string_view s, std::size_t i, int n) {
    // A run cut short by the end of the text counts as broken, the same as a wrong digit.
    if (i + n > s.size()) return -1;
    long v = 0;
    for (int k = 0; k < n; ++k) {
        int d = HexDigit(s[i + k]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

// ISO 8859-5 (Cyrillic) above 0xA0.
char32_t Iso8859_5(unsigned char c) {
    // Below 0xA1 the code equals the Unicode number. Above it the letters lie at a fixed distance,
    // so 0xD0 gives 0x0430, "а"; the soft hyphen, "№" and "§" fall outside that run and are named
    // one by one.
    if (c < 0xA1) return c;
    if (c == 0xAD) return 0x00AD;
    if (c == 0xF0) return 0x2116;
    if (c == 0xFD) return 0x00A7;
    return 0x0400 + (c - 0xA0);
}

// The length of a valid UTF-8 sequence at s[i], or 0.
std::size_t Utf8Length(std::string_view s, std::size_t i, char32_t& cp) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Lead bytes 0xC0 and 0xC1 are left out, as they could only begin overlong forms. Bytes from
    // 0xF5 up fall into the three-byte case here and are refused on the next line.
    std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (n == 0 || (c >= 0xF5) || i + n > s.size()) return 0;
    // The lead byte's length bits are masked off and each following byte adds six bits: D0 96
    // gives 0x10, then 0x10 * 64 + 0x16 = 0x416, "Ж".
    char32_t v = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < n; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        v = (v << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are refused, so a sequence that passes
    // can be copied to the output unchanged.
    if ((n == 3 && v < 0x800) || (n == 4 && (v < 0x10000 || v > 0x10FFFF)) || (v >= 0xD800 && v <= 0xDFFF))
        return 0;
    cp = v;
    return n;
}

}  // namespace

// Ignores case for ASCII letters alone; other bytes have to match exactly, whatever the locale.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// Never fails: a broken escape leaves U+FFFD or its own characters in the result, and every branch
// moves forward, so the loop ends for any input.
std::string DecodeText(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    char page = 'A';
    std::size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '\'' && i + 1 < s.size() && s[i + 1] == '\'') {
            out += '\'';
            i += 2;
        } else if (c == '\\') {
            std::string_view rest = s.substr(i);
            if (rest.substr(0, 2) == "\\\\") {
                out += '\\';
                i += 2;
            } else if (rest.substr(0, 3) == "\\X\\") {
                // Two digits give one character: \X\E9 is U+00E9. If they are not hexadecimal,
                // just the three-character opening is passed and the rest is read as text.
                long v = Hex(s, i + 3, 2);
                AppendText(out, v < 0 ? 0xFFFD : static_cast<char32_t>(v));
                i += v < 0 ? 3 : 5;
            } else if (rest.substr(0, 4) == "\\X2\\" || rest.substr(0, 4) == "\\X4\\") {
                int width = rest[2] == '2' ? 4 : 8;
                i += 4;
                char32_t high = 0;  // a pending UTF-16 high surrogate
                for (;;) {
                    if (s.substr(i, 4) == "\\X0\\") {
                        i += 4;
                        break;
                    }
                    long v = Hex(s, i, width);
                    if (v < 0) {
                        // A broken or unterminated run: what was read stays, the rest is read as text.
                        AppendText(out, 0xFFFD);
                        break;
                    }
                    i += width;
                    char32_t cp = static_cast<char32_t>(v);
                    // A high surrogate waits for its partner in the next group. For D83D DE00 the
                    // pair gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. One that finds no
                    // partner becomes U+FFFD.
                    if (width == 4 && cp >= 0xD800 && cp <= 0xDBFF) {
                        if (high) AppendText(out, 0xFFFD);
                        high = cp;
                        continue;
                    }
                    if (width == 4 && cp >= 0xDC00 && cp <= 0xDFFF && high) {
                        cp = 0x10000 + ((high - 0xD800) << 10) + (cp - 0xDC00);
                        high = 0;
                    } else if (high) {
                        AppendText(out, 0xFFFD);
                        high = 0;
                    }
                    AppendText(out, cp);
                }
                if (high) AppendText(out, 0xFFFD);
            } else if (rest.substr(0, 3) == "\\S\\" && rest.size() > 3) {
                // The escape carries the character with its top bit cleared, and it is put back
                // here. On page E, \S\P is 0x50 | 0x80 = 0xD0, which is "а".
                unsigned char b = static_cast<unsigned char>(rest[3]) | 0x80;
                AppendText(out, page == 'E' ? Iso8859_5(b) : static_cast<char32_t>(b));
                i += 4;
            } else if (rest.size() >= 4 && rest[1] == 'P' && rest[2] >= 'A' && rest[2] <= 'I' &&
                       rest[3] == '\\') {
                page = rest[2];
                i += 4;
            } else {
                // A backslash that starts no known escape is kept as it is, so a name with a plain
                // backslash in it survives.
                out += '\\';
                ++i;
            }
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            char32_t cp = 0;
            // Raw bytes above ASCII are outside the standard's strings but are accepted. The
            // choice is made at each position: a valid UTF-8 sequence is copied whole, otherwise
            // the single byte goes through Cp1251.
            std::size_t n = Utf8Length(s, i, cp);
            if (n) {
                out.append(s.substr(i, n));
                i += n;
            } else {
                AppendText(out, Cp1251(static_cast<unsigned char>(c)));
                ++i;
            }
        } else {
            AppendText(out, static_cast<unsigned char>(c));
            ++i;
        }
    }
    return out;
}

Expected<File> File::Index(std::string_view bytes) {
    if (bytes.size() > kMaxBytes)
        return Problem("файл больше 2 ГБ: это не модель здания, которую можно прочитать");
    File file;
    file.bytes_ = bytes;
    // A UTF-8 byte order mark is skipped, as it would otherwise hide the opening keyword.
    std::size_t start = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    Scanner sc(bytes);
    sc.seek(start, 1);
    // This keyword is compared exactly, while section and header names go through SameName and may
    // be in either case.
    if (sc.keyword() != "ISO-10303-21" || !sc.expect(';')) {
        // A file that breaks off inside its first line is reported as cut short; anything else, an
        // empty file included, is reported as not being IFC.
        if (sc.failed() && sc.atEnd()) return sc.problem();
        return Problem("это не файл IFC: он не начинается со строки «ISO-10303-21;»", Place{1, 0, {}});
    }
    if (!SameName(sc.keyword(), "HEADER") || !sc.expect(';')) {
        if (sc.failed()) return sc.problem();
        return Problem("нет раздела HEADER после «ISO-10303-21;»", Place{sc.line(), 0, {}});
    }
    // The header's records: only the schema is kept.
    for (;;) {
        int line = sc.line();
        std::string_view name = sc.keyword();
        if (sc.failed()) return sc.problem();
        if (name.empty()) {
            if (sc.atEnd()) return Problem("файл обрывается в разделе HEADER", Place{sc.line(), 0, {}});
            sc.fail("в разделе HEADER ожидалось имя записи или ENDSEC");
            return sc.problem();
        }
        if (SameName(name, "ENDSEC")) {
            if (!sc.expect(';')) return sc.problem();
            break;
        }
        sc.setRecord(0, line);
        if (SameName(name, "FILE_SCHEMA")) {
            if (!sc.skipSpace()) return sc.problem();
            Value v;
            if (!sc.list(1, &v)) return sc.problem();
            // The schema is the first string of the first inner list: FILE_SCHEMA(('IFC4')) gives
            // "IFC4". With another shape the schema is left unset and reading goes on.
            if (!v.items.empty() && v.items[0].type == Value::Type::List && !v.items[0].items.empty() &&
                v.items[0].items[0].type == Value::Type::String)
                file.schema_ = DecodeText(v.items[0].items[0].text);
        } else if (!sc.list(1, nullptr)) {
            return sc.problem();
        }
        if (!sc.expect(';')) return sc.problem();
        // Closes the record, so that a file ending between records is not reported as ending
        // inside the last one.
        sc.setRecord(0, 0);
    }
    // Data sections until the end line.
    bool sorted = true;
    for (;;) {
        std::string_view name = sc.keyword();
        if (sc.failed()) return sc.problem();
        // Reading stops at this line and whatever follows is not looked at. Several DATA sections
        // are accepted, and so is none.
        if (name == "END-ISO-10303-21") {
            if (!sc.expect(';')) return sc.problem();
            break;
        }
        if (!SameName(name, "DATA")) {
            if (sc.atEnd())
                return Problem(
                    "файл обрывается: нет раздела DATA или строки «END-ISO-10303-21;» (файл не дописан)",
                    Place{sc.line(), 0, {}});
            sc.fail("ожидался раздел DATA или конец файла «END-ISO-10303-21;»");
            return sc.problem();
        }
        if (!sc.skipSpace()) return sc.problem();
        // A DATA section may carry a parameter list of its own; it is checked and dropped.
        if (sc.peek() == '(' && !sc.list(1, nullptr)) return sc.problem();
        if (!sc.expect(';')) return sc.problem();
        for (;;) {
            if (!sc.skipSpace()) return sc.problem();
            if (sc.atEnd())
                return Problem(
                    "файл обрывается в разделе DATA: нет ENDSEC и «END-ISO-10303-21;» (файл не дописан)",
                    Place{sc.line(), 0, {}});
            if (sc.peek() != '#') {
                if (!SameName(sc.keyword(), "ENDSEC")) {
                    sc.fail("ожидалась запись вида #12=ИМЯ(...); или ENDSEC");
                    return sc.problem();
                }
                if (!sc.expect(';')) return sc.problem();
                break;
            }
            Instance inst;
            inst.line = sc.line();
            // Set twice: first with the line alone, so that an error in the number itself can name
            // the place, then with the number once it is read.
            sc.setRecord(0, inst.line);
            if (!sc.number(inst.id)) return sc.problem();
            sc.setRecord(inst.id, inst.line);
            if (!sc.expect('=')) return sc.problem();
            if (!sc.skipSpace()) return sc.problem();
            if (sc.peek() == '(') {
                // The type name stays empty for such a record. It can still be found by number,
                // but args() and refs() give nothing for it.
                if (!sc.complexInstance()) return sc.problem();
            } else {
                inst.entity = sc.keyword();
                if (sc.failed()) return sc.problem();
                if (inst.entity.empty()) {
                    sc.fail("ожидалось имя типа записи");
                    return sc.problem();
                }
                if (!sc.skipSpace()) return sc.problem();
                // The spaces are skipped first so that the offset falls on the opening bracket,
                // where args() and refs() begin reading.
                inst.args = sc.pos();
                if (!sc.list(1, nullptr)) return sc.problem();
            }
            if (!sc.expect(';')) return sc.problem();
            sc.setRecord(0, 0);
            // Files usually list their records in ascending order, and then the sort is saved. An
            // equal number clears the flag too.
            if (!file.instances_.empty() && file.instances_.back().id >= inst.id) sorted = false;
            file.instances_.push_back(inst);
        }
    }
    if (!sorted)
        std::stable_sort(file.instances_.begin(), file.instances_.end(),
                         [](const Instance& a, const Instance& b) { return a.id < b.id; });
    // Equal numbers are neighbours after the sort, so comparing each record with the one before
    // finds every repeat. The stable sort keeps repeats in file order, so the message gives the
    // earlier line first.
    for (std::size_t i = 1; i < file.instances_.size(); ++i) {
        const Instance& a = file.instances_[i - 1];
        const Instance& b = file.instances_[i];
        if (a.id == b.id)
            return Problem("запись #" + std::to_string(b.id) + " встречается дважды (строки " +
                               std::to_string(a.line) + " и " + std::to_string(b.line) + ")",
                           Place{b.line, 0, {}});
    }
    return file;
}

// The binary search relies on the strictly ascending order left by Index. The pointer leads into
// this File's own list; an unknown number gives null.
const Instance* File::find(long long id) const {
    auto it = std::lower_bound(instances_.begin(), instances_.end(), id,
                               [](const Instance& a, long long v) { return a.id < v; });
    return it != instances_.end() && it->id == id ? &*it : nullptr;
}

// Parses the parameters anew on every call and keeps no result, so a caller that needs them
// several times should hold on to them. A record with an empty type name gives an empty list.
std::vector<Value> File::args(const Instance& instance) const {
    if (instance.entity.empty()) return {};
    Scanner sc(bytes_);
    sc.seek(instance.args, instance.line);
    // Limits the stored values, nested ones included; a longer record comes back with its tail
    // missing and not as an error.
    sc.setBudget(kMaxValues);
    Value v;
    if (!sc.list(1, &v)) return {};
    return std::move(v.items);
}

// Finds the references of one parameter, counted from 0, without building values. For
// "(#5,$,(#7,#8))" index 0 calls each with 5, index 1 makes no call, and index 2 calls it with 7
// and then 8.
void File::refs(const Instance& instance, std::size_t index,
                const std::function<void(long long)>& each) const {
    if (instance.entity.empty()) return;
    Scanner sc(bytes_);
    sc.seek(instance.args, instance.line);
    if (!sc.expect('(')) return;
    for (std::size_t i = 0; i < index; ++i) {
        // Passes one parameter and its comma per step. When the record has too few, the comma is
        // missing and the function returns without calling each: index 1 of "(#5)" stops here.
        if (!sc.skipSpace() || sc.peek() == ')' || !sc.parameter(1, nullptr) || !sc.expect(',')) return;
    }
    if (!sc.skipSpace() || sc.peek() == ')') return;
    sc.refs(each);
}

}  // namespace paintcalc::step
