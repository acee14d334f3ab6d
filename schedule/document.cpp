#include "schedule/document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "frame/calculator.h"
#include "frame/numbers.h"
#include "frame/utf8.h"
#include "schedule/syserror.h"

namespace paintcalc {

using Json = nlohmann::ordered_json;

std::string_view ScheduleRow::field(std::string_view name) const {
    for (const auto& [n, t] : fields)
        if (SameName(n, name)) return t;
    return {};
}

bool ScheduleRow::ticked(std::string_view name) const {
    for (const std::string& t : ticks)
        if (SameName(t, name)) return true;
    return false;
}

void ScheduleRow::setField(std::string_view name, std::string_view text) {
    for (auto& [n, t] : fields) {
        if (SameName(n, name)) {
            t = std::string(text);
            return;
        }
    }
    fields.emplace_back(std::string(name), std::string(text));
}

void ScheduleRow::setTick(std::string_view name, bool on) {
    for (auto it = ticks.begin(); it != ticks.end(); ++it) {
        if (SameName(*it, name)) {
            if (!on) ticks.erase(it);
            return;
        }
    }
    if (on) ticks.emplace_back(name);
}

namespace {

// Deeper values than this in unknown members are refused.
constexpr std::size_t kMaxDepth = 256;
// The block read from a file at a time.
constexpr std::size_t kBlock = 1 << 16;

// The names met in one object, where a short scan of what was read does not do: the unknown
// members, the members of an unknown value, an object with very many fields.
using NameSet = std::unordered_set<std::string>;
// Up to this many names a scan costs less than a set: the largest window has 28 fields, and
// SameName tells two names apart in a few instructions.
constexpr std::size_t kFew = 64;

void Reset(NameSet& names) {
    if (!names.empty()) names = NameSet();  // clear() would sweep every bucket of a set once large
}

// True when name is among the first count names (nameAt(i)); linear in the names however many.
template <typename NameAt>
bool Repeats(NameSet& many, std::size_t count, std::string_view name, NameAt nameAt) {
    if (count < kFew) {
        for (std::size_t i = 0; i < count; ++i)
            if (SameName(nameAt(i), name)) return true;
        return false;
    }
    if (many.empty())
        for (std::size_t i = 0; i < count; ++i) many.emplace(nameAt(i));
    return !many.emplace(name).second;
}

// The bytes read: a text in memory (one block), or a file read in blocks. The parser reads from
// [p, e) itself and asks for the next block only at its end; an unknown member's text is copied as
// its bytes pass, block by block.
class Source {
  public:
    explicit Source(std::string_view bytes)
        : p(bytes.data()), e(bytes.data() + bytes.size()), block_(bytes.data()), done_(true) {}
    Source(int fd, const struct stat& before) : fd_(fd), before_(before), buffer_(new char[kBlock]) {}

    const char* p = nullptr;  // the next byte
    const char* e = nullptr;  // the end of the block

    std::uint64_t offset() const { return base_ + static_cast<std::uint64_t>(p - block_); }
    // The next block, after the parser used up this one: false at the end (of the text, of the
    // file, at a read error or past the size limit), and after it.
    bool more();
    void startCopy(std::string* to) {
        copy_ = to;
        copyFrom_ = p;
    }
    void endCopy() {
        copy_->append(copyFrom_, static_cast<std::size_t>(p - copyFrom_));
        copy_ = nullptr;
    }

    int readError() const { return readError_; }
    bool tooLarge() const { return tooLarge_; }
    // A file whose size or times differ from those at its opening, or whose bytes were not as many
    // as its size said: its blocks may come from different versions of it.
    bool changed() const {
        if (fd_ < 0) return false;
        struct stat now {};
        if (::fstat(fd_, &now) != 0) return true;
        return now.st_size != before_.st_size || now.st_ino != before_.st_ino ||
               now.st_mtim.tv_sec != before_.st_mtim.tv_sec ||
               now.st_mtim.tv_nsec != before_.st_mtim.tv_nsec ||
               now.st_ctim.tv_sec != before_.st_ctim.tv_sec ||
               now.st_ctim.tv_nsec != before_.st_ctim.tv_nsec ||
               (endSeen_ && offset() != static_cast<std::uint64_t>(before_.st_size));
    }

    // Calls f(bytes, size) on the text from its start up to offset end (a second read, for the
    // line and column of a fault).
    template <typename F>
    void scan(std::uint64_t end, F&& f) const {
        if (fd_ < 0) {
            f(block_,
              static_cast<std::size_t>(std::min<std::uint64_t>(end, static_cast<std::uint64_t>(e - block_))));
            return;
        }
        std::unique_ptr<char[]> buf(new char[kBlock]);
        for (std::uint64_t at = 0; at < end;) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, end - at));
            const ssize_t got = ::pread(fd_, buf.get(), want, static_cast<off_t>(at));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return;
            f(buf.get(), static_cast<std::size_t>(got));
            at += static_cast<std::uint64_t>(got);
        }
    }

  private:
    const char* block_ = nullptr;  // where the current block begins
    std::uint64_t base_ = 0;       // the offset of block_
    int fd_ = -1;
    struct stat before_ {};
    std::unique_ptr<char[]> buffer_;
    bool done_ = false;
    bool endSeen_ = false;  // the parser was told the text ended
    int readError_ = 0;
    bool tooLarge_ = false;
    std::string* copy_ = nullptr;
    const char* copyFrom_ = nullptr;
};

bool Source::more() {
    if (copy_) copy_->append(copyFrom_, static_cast<std::size_t>(e - copyFrom_));
    copyFrom_ = e;
    if (done_) {
        endSeen_ = true;
        return false;
    }
    base_ += static_cast<std::uint64_t>(e - block_);
    ssize_t got;
    do {
        got = ::read(fd_, buffer_.get(), kBlock);
    } while (got < 0 && errno == EINTR);
    if (got < 0) readError_ = errno;
    if (got > 0 && base_ + static_cast<std::uint64_t>(got) > static_cast<std::uint64_t>(kScheduleMaxBytes))
        tooLarge_ = true;
    if (got <= 0 || tooLarge_) {
        done_ = endSeen_ = true;
        block_ = p = e = copyFrom_ = buffer_.get();
        return false;
    }
    block_ = p = copyFrom_ = buffer_.get();
    e = p + got;
    return true;
}

// A name or text for a message: at most 60 characters, control characters as "?".
std::string Quoted(std::string_view name) {
    std::string out = "«";
    std::size_t chars = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if ((c & 0xC0) != 0x80 && ++chars > 60) {
            out += "…";
            break;
        }
        out += c < 0x20 ? '?' : name[i];
    }
    return out + "»";
}

// The members this program reads, told once from the name as it is read.
enum class Key : unsigned char {
    Other,
    Format,
    Version,
    Header,
    Rows,
    Object,
    Estimator,
    Date,
    Note,
    Mark,
    Unit,
    Fields,
    Ticks,
    Shown,
    Number,
    EstimatorPosition,
    Checker,
    CheckerPosition,
    Drawing,
    Source,
    Norms,
    File,
    Place,
    Ids,
    Group,
    Code,
    Name
};

constexpr const char* kKeyNames[] = {"",          "format",
                                     "version",   "header",
                                     "rows",      "object",
                                     "estimator", "date",
                                     "note",      "mark",
                                     "unit",      "fields",
                                     "ticks",     "shown",
                                     "number",    "estimatorPosition",
                                     "checker",   "checkerPosition",
                                     "drawing",   "source",
                                     "norms",     "file",
                                     "place",     "ids",
                                     "group",     "code",
                                     "name"};
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Name) + 1);

std::string_view NameOf(Key k) {
    return kKeyNames[static_cast<std::size_t>(k)];
}

// k, already known to be of the length of word, is word: a comparison of known length, which the
// compiler makes a few word compares.
template <std::size_t N>
bool Is(std::string_view k, const char (&word)[N]) {
    return std::memcmp(k.data(), word, N - 1) == 0;
}

Key KeyOf(std::string_view k) {
    switch (k.size()) {
        case 3:
            if (Is(k, "ids")) return Key::Ids;
            break;
        case 4:
            if (Is(k, "mark")) return Key::Mark;
            if (Is(k, "unit")) return Key::Unit;
            if (Is(k, "note")) return Key::Note;
            if (Is(k, "rows")) return Key::Rows;
            if (Is(k, "date")) return Key::Date;
            if (Is(k, "file")) return Key::File;
            if (Is(k, "code")) return Key::Code;
            if (Is(k, "name")) return Key::Name;
            break;
        case 5:
            if (Is(k, "ticks")) return Key::Ticks;
            if (Is(k, "shown")) return Key::Shown;
            if (Is(k, "norms")) return Key::Norms;
            if (Is(k, "place")) return Key::Place;
            if (Is(k, "group")) return Key::Group;
            break;
        case 6:
            if (Is(k, "fields")) return Key::Fields;
            if (Is(k, "format")) return Key::Format;
            if (Is(k, "header")) return Key::Header;
            if (Is(k, "object")) return Key::Object;
            if (Is(k, "number")) return Key::Number;
            if (Is(k, "source")) return Key::Source;
            break;
        case 7:
            if (Is(k, "version")) return Key::Version;
            if (Is(k, "checker")) return Key::Checker;
            if (Is(k, "drawing")) return Key::Drawing;
            break;
        case 9:
            if (Is(k, "estimator")) return Key::Estimator;
            break;
        case 15:
            if (Is(k, "checkerPosition")) return Key::CheckerPosition;
            break;
        case 17:
            if (Is(k, "estimatorPosition")) return Key::EstimatorPosition;
            break;
        default:
            break;
    }
    return Key::Other;
}

// The bytes a JSON text passes without a second look: printable ASCII but the quote and the
// backslash.
struct PlainBytes {
    bool plain[256] = {};
    constexpr PlainBytes() {
        for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    }
};
constexpr PlainBytes kPlain;

bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

// Reads the file straight into the document, value by value, without a tree of the whole file: a
// parser of JSON (RFC 8259, UTF-8 checked in texts) that knows where in the schedule it is. A value
// of the wrong type is noted (the first such fault is reported) and read on, so that a file of
// another format or a newer version is told as such even when its rows look different. A name given
// twice, a value nested too deep or a fault of the JSON itself stops the reading at once.
class Parser {
  public:
    enum class Stop { None, Syntax, Cut, Fault };

    Parser(Source& in, const ScheduleRowSink* sink) : in_(in), sink_(sink) {}

    void run() {
        if (in_.p == in_.e && !in_.more()) {
            cut();
            return;
        }
        // A byte-order mark at the start is passed over.
        if (static_cast<unsigned char>(*in_.p) == 0xEF) {
            ++in_.p;
            if (!byte(0xBB) || !byte(0xBF)) return;
        }
        int c = peek();
        if (c == '{') {
            ++in_.p;
            topIsObject = true;
            if (!top()) return;
        } else {
            skipName_.clear();
            if (!skip(0)) return;
        }
        if (peek() >= 0) syntax();  // anything after the document
    }

    Schedule doc;
    Stop stop = Stop::None;
    std::uint64_t stopAt = 0;
    std::string fault;  // Stop::Fault: a name given twice, a value too deep
    std::string typeError;
    std::uint64_t typeAt = 0;
    bool topIsObject = false;
    bool hasFormat = false;
    std::string format;
    bool hasVersion = false;
    bool versionNumber = false;
    long long version = 0;

  private:
    static constexpr long long kUnknownVersion = 1LL << 62;

    // ---- the bytes
    // The next byte without taking it; -1 at the end.
    int look() {
        if (in_.p == in_.e && !in_.more()) return -1;
        return static_cast<unsigned char>(*in_.p);
    }
    // The next byte after blanks, without taking it; -1 at the end.
    int peek() {
        // The program writes no blanks inside a row: the next byte is most often the one.
        if (in_.p<in_.e&& static_cast<unsigned char>(*in_.p)> ' ') return static_cast<unsigned char>(*in_.p);
        return peekPastBlanks();
    }
    [[gnu::noinline]] int peekPastBlanks() {
        for (;;) {
            while (in_.p < in_.e) {
                const char c = *in_.p;
                if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return static_cast<unsigned char>(c);
                ++in_.p;
            }
            if (!in_.more()) return -1;
        }
    }
    // The next byte is want: taken; otherwise the reading stops there.
    bool byte(int want) {
        const int c = look();
        if (c != want) return unexpected();
        ++in_.p;
        return true;
    }
    bool expect(char want) {
        if (peek() != static_cast<unsigned char>(want)) return unexpected();
        ++in_.p;
        return true;
    }

    // ---- stopping
    bool unexpected() { return look() < 0 ? cut() : syntax(); }
    bool syntax() {
        stop = Stop::Syntax;
        stopAt = in_.offset();
        return false;
    }
    bool cut() {
        stop = Stop::Cut;
        stopAt = in_.offset();
        return false;
    }
    bool refuse(std::uint64_t at, std::string what) {
        stop = Stop::Fault;
        stopAt = at;
        fault = std::move(what);
        return false;
    }
    template <typename Message>
    void noteType(Message&& message) {
        if (!typeError.empty()) return;
        typeError = message();
        typeAt = in_.offset();
    }

    // ---- JSON values
    // A text after its opening quote, its characters appended to out (when not null).
    bool text(std::string* out) {
        for (;;) {
            const char* q = in_.p;
            while (q < in_.e && kPlain.plain[static_cast<unsigned char>(*q)]) ++q;
            if (out) out->append(in_.p, static_cast<std::size_t>(q - in_.p));
            in_.p = q;
            if (q == in_.e) {
                if (!in_.more()) return cut();
                continue;
            }
            const auto c = static_cast<unsigned char>(*q);
            if (c == '"') {
                ++in_.p;
                return true;
            }
            if (c == '\\') {
                if (!escape(out)) return false;
            } else if (c < 0x20) {
                return syntax();
            } else if (!utf8(out)) {
                return false;
            }
        }
    }

    // One UTF-8 character of two to four bytes, each byte in the ranges of RFC 3629.
    bool utf8(std::string* out) {
        const auto b0 = static_cast<unsigned char>(*in_.p);
        int more = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            more = 1;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            more = 2;
            if (b0 == 0xE0) lo = 0xA0;
            if (b0 == 0xED) hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            more = 3;
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;
        } else {
            return syntax();
        }
        char bytes[4] = {static_cast<char>(b0)};
        ++in_.p;
        for (int i = 1; i <= more; ++i) {
            const int b = look();
            if (b < lo || b > hi) return unexpected();
            bytes[i] = static_cast<char>(b);
            ++in_.p;
            lo = 0x80;
            hi = 0xBF;
        }
        if (out) out->append(bytes, static_cast<std::size_t>(more + 1));
        return true;
    }

    bool hex4(unsigned& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = DigitValue(static_cast<char>(look()));  // the end (-1) is no digit
            if (d < 0) return unexpected();
            value = value * 16 + static_cast<unsigned>(d);
            ++in_.p;
        }
        return true;
    }

    // An escape after its backslash; a \u pair of surrogates is one character.
    bool escape(std::string* out) {
        ++in_.p;
        const int c = look();
        const char plain = JsonEscaped(c);
        if (!plain && c != 'u') return unexpected();
        ++in_.p;
        if (plain) {
            if (out) *out += plain;
            return true;
        }
        unsigned cp;
        if (!hex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) {
            --in_.p;  // a second half alone: at its last digit
            return syntax();
        }
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned low;
            if (!byte('\\') || !byte('u') || !hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) {
                --in_.p;
                return syntax();
            }
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        if (out) AppendUtf8(*out, static_cast<char32_t>(cp));
        return true;
    }

    bool literal(const char* word) {
        for (; *word; ++word)
            if (!byte(*word)) return false;
        return true;
    }

    // A number; integer (when not null) tells whether it is an integer and, if it fits, its value
    // (at most kUnknownVersion).
    bool number(bool* integer = nullptr, long long* value = nullptr) {
        const bool negative = look() == '-';
        if (negative) ++in_.p;
        int c = look();
        std::uint64_t v = 0;
        bool fits = true;
        if (c == '0') {
            ++in_.p;
        } else if (c >= '1' && c <= '9') {
            for (; IsDigit(c); c = look()) {
                const auto d = static_cast<std::uint64_t>(c - '0');
                if (v > (UINT64_MAX - d) / 10) fits = false;
                v = v * 10 + d;
                ++in_.p;
            }
        } else {
            return unexpected();
        }
        bool whole = true;
        if (look() == '.') {
            whole = false;
            ++in_.p;
            if (!IsDigit(look())) return unexpected();
            while (IsDigit(look())) ++in_.p;
        }
        c = look();
        if (c == 'e' || c == 'E') {
            whole = false;
            ++in_.p;
            c = look();
            if (c == '+' || c == '-') ++in_.p;
            if (!IsDigit(look())) return unexpected();
            while (IsDigit(look())) ++in_.p;
        }
        if (integer) {
            // As the JSON libraries do: an integer that does not fit 64 bits is a floating number.
            *integer = whole && fits && (!negative || v <= (std::uint64_t{1} << 63));
            if (*integer)
                *value = negative                                          ? -1
                         : v > static_cast<std::uint64_t>(kUnknownVersion) ? kUnknownVersion
                                                                           : static_cast<long long>(v);
        }
        return true;
    }

    // Members of an object after its '{': member(name) reads the ':' and the value. The name is a
    // view of the bytes read (or of a buffer) that the next read may end.
    template <typename Member>
    bool members(Member&& member) {
        int c = peek();
        if (c == '}') {
            ++in_.p;
            return true;
        }
        for (;;) {
            if (c != '"') return unexpected();
            nameAt_ = in_.offset();
            ++in_.p;
            std::string_view name;
            if (!key(name) || !member(name)) return false;
            c = peek();
            if (c == ',') {
                ++in_.p;
                c = peek();
            } else if (c == '}') {
                ++in_.p;
                return true;
            } else {
                return unexpected();
            }
        }
    }

    // Elements of a list after its '['.
    template <typename Element>
    bool elements(Element&& element) {
        int c = peek();
        if (c == ']') {
            ++in_.p;
            return true;
        }
        for (;;) {
            if (!element(c)) return false;
            c = peek();
            if (c == ',') {
                ++in_.p;
                c = peek();
            } else if (c == ']') {
                ++in_.p;
                return true;
            } else {
                return unexpected();
            }
        }
    }

    // A member's name after its quote: most often plain ASCII within the block, seen in place.
    bool key(std::string_view& name) {
        const char* q = in_.p;
        while (q < in_.e && kPlain.plain[static_cast<unsigned char>(*q)]) ++q;
        if (q < in_.e && *q == '"') {
            name = std::string_view(in_.p, static_cast<std::size_t>(q - in_.p));
            in_.p = q + 1;
            return true;
        }
        keyText_.clear();
        if (!text(&keyText_)) return false;
        name = keyText_;
        return true;
    }

    // Any value, read to its end (an unknown member's, or one of the wrong type), a name given
    // twice in any of its objects refused; depth: the lists and objects it is inside of.
    bool skip(std::size_t depth) {
        const int c = peek();
        switch (c) {
            case '"':
                ++in_.p;
                return text(nullptr);
            case '{': {
                if (depth >= kMaxDepth) return refuse(in_.offset(), "слишком глубокая вложенность значений");
                ++in_.p;
                if (skipNames_.size() <= depth) skipNames_.resize(depth + 1);
                Reset(skipNames_[depth]);
                return members([&](std::string_view name) {
                    if (!skipNames_[depth].emplace(name).second) {
                        std::string what = "имя " + Quoted(name) + " повторяется";
                        if (!skipName_.empty()) what += " в значении " + Quoted(skipName_);
                        return refuse(nameAt_, std::move(what));
                    }
                    return expect(':') && skip(depth + 1);
                });
            }
            case '[':
                if (depth >= kMaxDepth) return refuse(in_.offset(), "слишком глубокая вложенность значений");
                ++in_.p;
                return elements([&](int) { return skip(depth + 1); });
            case 't':
                return literal("true");
            case 'f':
                return literal("false");
            case 'n':
                return literal("null");
            default:
                if (c == '-' || IsDigit(c)) return number();
                return unexpected();
        }
    }

    // A value of the wrong type for the member called owner: noted, then read to its end.
    template <typename Message>
    bool mistyped(std::string_view owner, Message&& message) {
        noteType(message);
        skipName_.assign(owner);
        return skip(0);
    }

    // The value of a member this program reads as a text, into to.
    template <typename Message>
    bool textValue(std::string& to, std::string_view owner, Message&& message) {
        if (peek() != '"') return mistyped(owner, message);
        ++in_.p;
        to.clear();
        return text(&to);
    }

    // An unknown member (named by unknownName_): its value's text kept as read.
    bool unknown(UnknownMembers& to) {
        std::string value;
        if (peek() < 0) return cut();
        in_.startCopy(&value);
        skipName_ = unknownName_;
        if (!skip(0)) return false;
        in_.endCopy();
        to.emplace_back(std::move(unknownName_), std::move(value));
        return true;
    }

    // A name seen twice in an object: the program's own members by a bit each, the others by name
    // (their name then kept in unknownName_ for the value).
    bool repeated(std::uint32_t& known, NameSet& others, Key k, std::string_view name) {
        if (k != Key::Other) {
            const auto bit = std::uint32_t{1} << static_cast<unsigned>(k);
            const bool twice = (known & bit) != 0;
            known |= bit;
            return twice;
        }
        unknownName_.assign(name);
        return !others.emplace(name).second;
    }

    // ---- the schedule
    bool top() {
        std::uint32_t known = 0;
        NameSet others;
        return members([&](std::string_view name) {
            Key k = KeyOf(name);
            if (k != Key::Format && k != Key::Version && k != Key::Header && k != Key::Rows &&
                k != Key::Norms)
                k = Key::Other;
            if (repeated(known, others, k, name))
                return refuse(nameAt_, "имя " + Quoted(name) + " повторяется");
            if (!expect(':')) return false;
            const int c = peek();
            switch (k) {
                case Key::Format:
                    hasFormat = c == '"';
                    return textValue(format, "format", [] { return "«format» должен быть текстом"; });
                case Key::Version:
                    return versionValue();
                case Key::Header:
                    if (c != '{') return mistyped("header", [] { return "«header» должен быть объектом"; });
                    ++in_.p;
                    return header();
                case Key::Rows:
                    if (c != '[') return mistyped("rows", [] { return "«rows» должен быть списком"; });
                    ++in_.p;
                    return rows();
                case Key::Norms:
                    if (c != '[') return mistyped("norms", [] { return "«norms» должен быть списком"; });
                    ++in_.p;
                    return norms();
                default:
                    return unknown(doc.unknown);
            }
        });
    }

    // Any scalar counts as a version given (a text or a fraction is then no version number); a list
    // or an object does not.
    bool versionValue() {
        const int c = peek();
        if (c == '-' || IsDigit(c)) {
            hasVersion = true;
            return number(&versionNumber, &version);
        }
        hasVersion = c == '"' || c == 't' || c == 'f' || c == 'n';
        skipName_ = "version";
        return skip(0);
    }

    bool header() {
        std::uint32_t known = 0;
        NameSet others;
        ScheduleHeader& h = doc.header;
        return members([&](std::string_view name) {
            const Key k = KeyOf(name);
            std::string* slot = nullptr;
            switch (k) {
                case Key::Object:
                    slot = &h.object;
                    break;
                case Key::Estimator:
                    slot = &h.estimator;
                    break;
                case Key::Date:
                    slot = &h.date;
                    break;
                case Key::Note:
                    slot = &h.note;
                    break;
                case Key::Number:
                    slot = &h.number;
                    break;
                case Key::EstimatorPosition:
                    slot = &h.estimatorPosition;
                    break;
                case Key::Checker:
                    slot = &h.checker;
                    break;
                case Key::CheckerPosition:
                    slot = &h.checkerPosition;
                    break;
                default:
                    break;
            }
            if (repeated(known, others, slot ? k : Key::Other, name))
                return refuse(nameAt_, "имя " + Quoted(name) + " повторяется в «header»");
            if (!expect(':')) return false;
            if (!slot) return unknown(h.unknown);
            return textValue(*slot, NameOf(k), [&] {
                return "«" + std::string(NameOf(k)) + "» в «header» должен быть текстом";
            });
        });
    }

    std::string rowName() const { return "ряд " + std::to_string(rowsSeen_); }

    bool rows() {
        return elements([&](int c) {
            if (c != '{') {
                skipName_.clear();
                noteType([&] {
                    return "элемент " + std::to_string(rowsSeen_ + 1) + " в «rows» должен быть объектом";
                });
                return skip(0);
            }
            ++in_.p;
            ++rowsSeen_;
            if (!sink_) return row(doc.rows.emplace_back());
            Clear(next_);
            if (!row(next_)) return false;
            (*sink_)(next_);
            return true;
        });
    }

    // Empties a row for the next one, its lists keeping their room.
    static void Clear(ScheduleRow& r) {
        r.mark.clear();
        r.unit.clear();
        r.fields.clear();
        r.ticks.clear();
        r.note.clear();
        r.shown.clear();
        r.drawing.clear();
        r.source.file.clear();
        r.source.place.clear();
        r.source.ids.clear();
        r.source.unknown.clear();
        r.unknown.clear();
    }

    bool row(ScheduleRow& r) {
        std::uint32_t known = 0;
        Reset(rowOthers_);
        return members([&](std::string_view name) {
            Key k = KeyOf(name);
            std::string* slot = nullptr;
            switch (k) {
                case Key::Mark:
                    slot = &r.mark;
                    break;
                case Key::Unit:
                    slot = &r.unit;
                    break;
                case Key::Note:
                    slot = &r.note;
                    break;
                case Key::Drawing:
                    slot = &r.drawing;
                    break;
                case Key::Fields:
                case Key::Shown:
                case Key::Ticks:
                case Key::Source:
                    break;
                default:
                    k = Key::Other;
                    break;
            }
            if (repeated(known, rowOthers_, k, name))
                return refuse(nameAt_, rowName() + ": имя " + Quoted(name) + " повторяется");
            if (!expect(':')) return false;
            const int c = peek();
            switch (k) {
                case Key::Fields:
                case Key::Shown:
                    if (c != '{')
                        return mistyped(NameOf(k), [&] {
                            return rowName() + ": «" + std::string(NameOf(k)) + "» должен быть объектом";
                        });
                    ++in_.p;
                    return pairs(k == Key::Fields ? r.fields : r.shown, k);
                case Key::Ticks:
                    if (c != '[')
                        return mistyped("ticks", [&] { return rowName() + ": «ticks» должен быть списком"; });
                    ++in_.p;
                    return ticks(r.ticks);
                case Key::Source:
                    if (c != '{')
                        return mistyped("source",
                                        [&] { return rowName() + ": «source» должен быть объектом"; });
                    ++in_.p;
                    return source(r.source);
                case Key::Other:
                    return unknown(r.unknown);
                default:
                    return textValue(*slot, NameOf(k), [&] {
                        return rowName() + ": «" + std::string(NameOf(k)) + "» должен быть текстом";
                    });
            }
        });
    }

    // A row's fields or stored values: name -> text, each name once.
    bool pairs(std::vector<std::pair<std::string, std::string>>& to, Key which) {
        NameSet& many = which == Key::Fields ? fieldNames_ : shownNames_;
        Reset(many);
        return members([&](std::string_view name) {
            if (Repeats(many, to.size(), name,
                        [&](std::size_t i) -> const std::string& { return to[i].first; }))
                return refuse(nameAt_, rowName() + ": имя " + Quoted(name) + " повторяется в «" +
                                           std::string(NameOf(which)) + "»");
            auto& pair = to.emplace_back(name, std::string_view());
            if (!expect(':')) return false;
            if (peek() == '"') {
                ++in_.p;
                return text(&pair.second);
            }
            // A value of another type: the name is not kept.
            pairName_ = std::move(pair.first);
            to.pop_back();
            return mistyped(pairName_, [&] {
                return rowName() + ": значение " + Quoted(pairName_) + " должно быть текстом";
            });
        });
    }

    bool ticks(std::vector<std::string>& to) {
        Reset(tickNames_);
        return elements([&](int c) {
            if (c != '"')
                return mistyped("ticks",
                                [&] { return rowName() + ": элементы «ticks» должны быть текстом"; });
            const std::uint64_t at = in_.offset();
            ++in_.p;
            std::string& tick = to.emplace_back();
            if (!text(&tick)) return false;
            if (Repeats(tickNames_, to.size() - 1, tick,
                        [&](std::size_t i) -> const std::string& { return to[i]; }))
                return refuse(at, rowName() + ": флажок " + Quoted(tick) + " повторяется в «ticks»");
            return true;
        });
    }

    bool source(RowSource& s) {
        std::uint32_t known = 0;
        NameSet others;
        return members([&](std::string_view name) {
            Key k = KeyOf(name);
            if (k != Key::File && k != Key::Place && k != Key::Ids) k = Key::Other;
            if (repeated(known, others, k, name))
                return refuse(nameAt_, rowName() + ": имя " + Quoted(name) + " повторяется в «source»");
            if (!expect(':')) return false;
            if (k == Key::Other) return unknown(s.unknown);
            if (k == Key::Ids) {
                if (peek() != '[')
                    return mistyped("ids",
                                    [&] { return rowName() + ": «ids» в «source» должен быть списком"; });
                ++in_.p;
                return elements([&](int c) {
                    if (c != '"')
                        return mistyped("ids", [&] {
                            return rowName() + ": элементы «ids» в «source» должны быть текстом";
                        });
                    ++in_.p;
                    return text(&s.ids.emplace_back());
                });
            }
            return textValue(k == Key::File ? s.file : s.place, NameOf(k), [&] {
                return rowName() + ": «" + std::string(NameOf(k)) + "» в «source» должен быть текстом";
            });
        });
    }

    std::string normName() const { return "норма " + std::to_string(normsSeen_) + " в «norms»"; }

    bool norms() {
        NameSet groups;
        return elements([&](int c) {
            if (c != '{') {
                skipName_.clear();
                noteType([&] {
                    return "элемент " + std::to_string(normsSeen_ + 1) + " в «norms» должен быть объектом";
                });
                return skip(0);
            }
            ++in_.p;
            ++normsSeen_;
            GroupNorm& n = doc.norms.emplace_back();
            if (!norm(n)) return false;
            // A norm without a group is one of the group "" (as it is written back).
            if (!groups.emplace(n.group).second)
                return refuse(in_.offset() - 1,
                              normName() + ": группа " + Quoted(n.group) + " уже есть в «norms»");
            return true;
        });
    }

    bool norm(GroupNorm& n) {
        std::uint32_t known = 0;
        NameSet others;
        return members([&](std::string_view name) {
            const Key k = KeyOf(name);
            std::string* slot = k == Key::Group  ? &n.group
                                : k == Key::Code ? &n.code
                                : k == Key::Name ? &n.name
                                : k == Key::Unit ? &n.unit
                                                 : nullptr;
            if (repeated(known, others, slot ? k : Key::Other, name))
                return refuse(nameAt_, normName() + ": имя " + Quoted(name) + " повторяется");
            if (!expect(':')) return false;
            if (!slot) return unknown(n.unknown);
            return textValue(*slot, NameOf(k), [&] {
                return normName() + ": «" + std::string(NameOf(k)) + "» должен быть текстом";
            });
        });
    }

    Source& in_;
    const ScheduleRowSink* sink_;
    ScheduleRow next_;  // with a sink: the row being read
    std::size_t rowsSeen_ = 0;
    std::size_t normsSeen_ = 0;
    std::uint64_t nameAt_ = 0;        // where the last name read begins
    std::string keyText_;             // a name that is not seen in place
    std::string unknownName_;         // the unknown member whose value comes next
    std::string pairName_;            // the field or stored value whose text comes next
    std::string skipName_;            // the member whose value is read past (empty: a list's element)
    std::vector<NameSet> skipNames_;  // per depth of a value read past: its names
    NameSet rowOthers_, fieldNames_, shownNames_, tickNames_;
};

// Line and column (1-based, the column in characters) of an offset, and the character there,
// from a second read of the text up to it.
struct Located {
    int line = 1;
    int column = 1;
    std::string character;
};

Located Locate(const Source& source, std::uint64_t offset) {
    Located at;
    std::uint64_t pos = 0;
    std::string character;  // the bytes from the offset on, up to one UTF-8 character
    source.scan(offset + 4, [&](const char* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i, ++pos) {
            const char c = bytes[i];
            if (pos >= offset) {
                character += c;
            } else if (c == '\n') {
                ++at.line;
                at.column = 1;
            } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                ++at.column;
            }
        }
    });
    // The character at the offset, quoted, or what it is when it cannot be shown.
    if (character.empty()) return at;
    const auto b = static_cast<unsigned char>(character[0]);
    const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    bool whole = len > 0 && len <= character.size();
    for (std::size_t k = 1; whole && k < len; ++k)
        whole = (static_cast<unsigned char>(character[k]) & 0xC0) == 0x80;
    if (!whole)
        at.character = "(байт не UTF-8)";
    else if (b < 0x20)
        at.character = "(управляющий символ " + std::to_string(b) + ")";
    else
        at.character = "«" + character.substr(0, len) + "»";
    return at;
}

// what: the fault; unexpected: the character at the offset is the fault.
ScheduleRead Damaged(const Source& source, std::uint64_t offset, const std::string& what,
                     bool unexpected = false) {
    ScheduleRead out;
    out.status = ScheduleRead::Status::Damaged;
    const Located at = Locate(source, offset);
    out.line = at.line;
    out.column = at.column;
    out.error = "строка " + std::to_string(out.line) + ", столбец " + std::to_string(out.column) +
                ": файл поврежден: " + what + (unexpected ? at.character : std::string());
    return out;
}

ScheduleRead Unreadable(std::string what) {
    ScheduleRead out;
    out.status = ScheduleRead::Status::Unreadable;
    out.error = std::move(what);
    return out;
}

ScheduleRead Read(Source& source, const ScheduleRowSink* sink) {
    Parser parser(source, sink);
    parser.run();
    if (source.readError() != 0)
        return Unreadable("файл не читается: " + SystemErrorText(source.readError()));
    if (source.tooLarge())
        return Unreadable("файл больше " + std::to_string(kScheduleMaxBytes >> 20) +
                          " МБ: ведомость такого размера не читается");
    if (source.changed())
        return Unreadable(
            "файл изменился, пока его читали; откройте его еще раз, когда запись в него закончится");
    switch (parser.stop) {
        case Parser::Stop::Cut:
            return Damaged(source, parser.stopAt, "файл оборван");
        case Parser::Stop::Syntax:
            return Damaged(source, parser.stopAt, "ошибка в записи JSON: неожиданный символ ", true);
        case Parser::Stop::Fault:
            return Damaged(source, parser.stopAt, parser.fault);
        case Parser::Stop::None:
            break;
    }
    ScheduleRead out;
    if (!parser.topIsObject || !parser.hasFormat || parser.format != kScheduleFormat) {
        out.status = ScheduleRead::Status::Foreign;
        out.error =
            "это не файл ведомости окраски: нет «\"format\": \"" + std::string(kScheduleFormat) + "\"»";
        return out;
    }
    if (!parser.hasVersion || !parser.versionNumber || parser.version < 1) {
        out.status = ScheduleRead::Status::Damaged;
        out.error = "нет номера версии файла («version»: целое число от 1)";
        return out;
    }
    if (parser.version > kScheduleVersion) {
        out.status = ScheduleRead::Status::Newer;
        out.error = "файл записан более новой версией программы (версия файла " +
                    (parser.version >= (1LL << 62) ? std::string("больше известных")
                                                   : std::to_string(parser.version)) +
                    ", эта программа читает версию " + std::to_string(kScheduleVersion) +
                    "); откройте его в новой версии";
        return out;
    }
    if (!parser.typeError.empty()) return Damaged(source, parser.typeAt, parser.typeError);
    out.schedule = std::move(parser.doc);
    return out;
}

// What a path is when it is no regular file, for the message; empty for a regular file.
std::string NotRegular(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return SystemErrorText(EISDIR);
    if (S_ISFIFO(st.st_mode)) return "это канал (FIFO), а не обычный файл";
    if (S_ISSOCK(st.st_mode)) return "это сокет, а не обычный файл";
    return "это устройство, а не обычный файл";
}

}  // namespace

ScheduleRead ReadSchedule(std::string_view bytes) {
    Source source(bytes);
    return Read(source, nullptr);
}

ScheduleRead ReadScheduleFile(const std::string& path) {
    return ReadScheduleFile(path, {});
}

ScheduleRead ReadScheduleFile(const std::string& path, const ScheduleRowSink& sink) {
    // A device, a pipe or a folder is told from its status before it is opened (opening some
    // devices does something), and again from the opened file; O_NONBLOCK keeps a pipe that
    // appeared in between from blocking the open.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Unreadable("файл не открывается: " + SystemErrorText(errno));
    if (std::string what = NotRegular(st); !what.empty()) return Unreadable("файл не открывается: " + what);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Unreadable("файл не открывается: " + SystemErrorText(errno));
    ScheduleRead out;
    if (::fstat(fd, &st) != 0) {
        out = Unreadable("файл не открывается: " + SystemErrorText(errno));
    } else if (std::string what = NotRegular(st); !what.empty()) {
        out = Unreadable("файл не открывается: " + what);
    } else if (st.st_size > kScheduleMaxBytes) {
        out = Unreadable("файл больше " + std::to_string(kScheduleMaxBytes >> 20) + " МБ (" +
                         std::to_string(st.st_size >> 20) + " МБ): ведомость такого размера не читается");
    } else {
        Source source(fd, st);
        out = Read(source, sink ? &sink : nullptr);
    }
    ::close(fd);
    return out;
}

// The length of the well-formed UTF-8 sequence of two to four bytes at p, 0 when there is none
// (an overlong form, a surrogate, a value past U+10FFFF, a cut sequence).
std::size_t Utf8Length(const unsigned char* p, const unsigned char* e) {
    const auto tail = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    const std::size_t left = static_cast<std::size_t>(e - p);
    const unsigned char b = p[0];
    if (b >= 0xC2 && b <= 0xDF) return left >= 2 && tail(p[1]) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        if (left < 3 || !tail(p[1]) || !tail(p[2])) return 0;
        if (b == 0xE0 && p[1] < 0xA0) return 0;  // overlong
        if (b == 0xED && p[1] > 0x9F) return 0;  // a surrogate
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (left < 4 || !tail(p[1]) || !tail(p[2]) || !tail(p[3])) return 0;
        if (b == 0xF0 && p[1] < 0x90) return 0;  // overlong
        if (b == 0xF4 && p[1] > 0x8F) return 0;  // past U+10FFFF
        return 4;
    }
    return 0;
}

namespace {

// A text as a JSON string, as nlohmann's dump writes it: UTF-8 kept, '"', '\\' and the control
// characters escaped (\b \t \n \f \r, the others \u00xx). A text that is no well-formed UTF-8
// goes through nlohmann's dump, whose replacement of what is no UTF-8 the files keep; a schedule's
// texts almost never take that way.
void PutText(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::size_t start = out.size();
    out += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* const e = p + s.size();
    const auto* run = p;  // the bytes from here to p go out as they are
    while (p < e) {
        const unsigned char c = *p;
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            ++p;
            continue;
        }
        // Cyrillic, most of a schedule's letters, takes two bytes: told here without a call.
        if (c >= 0xC2 && c <= 0xDF && e - p >= 2 && (p[1] & 0xC0) == 0x80) {
            p += 2;
            continue;
        }
        if (c >= 0x80) {
            const std::size_t n = Utf8Length(p, e);
            if (n == 0) {
                out.resize(start);
                out += Json(std::string(s)).dump(-1, ' ', false, Json::error_handler_t::replace);
                return;
            }
            p += n;
            continue;
        }
        out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
        out += '\\';
        switch (c) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '\b':
                out += 'b';
                break;
            case '\t':
                out += 't';
                break;
            case '\n':
                out += 'n';
                break;
            case '\f':
                out += 'f';
                break;
            case '\r':
                out += 'r';
                break;
            default: {
                const char u[] = {'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                out.append(u, sizeof u);
            }
        }
        run = ++p;
    }
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    out += '"';
}

// Each unknown member whose name the object does not have yet (its own names, an earlier unknown
// member): its text as it was read. A text set by hand that is no JSON is written as a JSON
// string of it.
void PutUnknown(std::string& out, const UnknownMembers& unknown, std::initializer_list<std::string_view> own,
                NameSet& scratch, const char* comma, const char* colon) {
    Reset(scratch);
    for (std::size_t i = 0; i < unknown.size(); ++i) {
        const std::string& name = unknown[i].first;
        const std::string& text = unknown[i].second;
        if (std::find(own.begin(), own.end(), name) != own.end() ||
            Repeats(scratch, i, name, [&](std::size_t j) -> const std::string& { return unknown[j].first; }))
            continue;
        out += comma;
        PutText(out, name);
        out += colon;
        if (text.find('\0') == std::string::npos && Json::accept(text))
            out += text;
        else
            PutText(out, text);
    }
}

// A member of the program's own that is written only when it holds a text (prefix: ",\"name\":").
void PutIfAny(std::string& out, const char* prefix, const std::string& text) {
    if (text.empty()) return;
    out += prefix;
    PutText(out, text);
}

// {"name":"text",...}, each name once (the first of a name).
void PutPairs(std::string& out, const std::vector<std::pair<std::string, std::string>>& pairs,
              NameSet& scratch) {
    Reset(scratch);
    out += '{';
    bool first = true;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (Repeats(scratch, i, pairs[i].first,
                    [&](std::size_t j) -> const std::string& { return pairs[j].first; }))
            continue;
        if (!first) out += ',';
        first = false;
        PutText(out, pairs[i].first);
        out += ':';
        PutText(out, pairs[i].second);
    }
    out += '}';
}

// About the size of the written file when few texts need escapes: the texts' bytes with their
// quotes and separators, and the member names of each row. Reserved at once, the text is not
// copied to a larger buffer again and again as it grows (each copy also touches fresh pages).
std::size_t WrittenSize(const Schedule& s) {
    const auto texts = [](const auto& list) {
        std::size_t n = 0;
        for (const auto& t : list) n += t.size() + 4;
        return n;
    };
    const auto pairs = [](const auto& list) {
        std::size_t n = 0;
        for (const auto& [name, text] : list) n += name.size() + text.size() + 6;
        return n;
    };
    const ScheduleHeader& h = s.header;
    std::size_t n = 256 + h.object.size() + h.estimator.size() + h.date.size() + h.note.size() +
                    h.number.size() + h.estimatorPosition.size() + h.checker.size() +
                    h.checkerPosition.size() + pairs(h.unknown) + pairs(s.unknown);
    for (const ScheduleRow& r : s.rows)
        n += 128 + r.mark.size() + r.unit.size() + r.note.size() + r.drawing.size() + r.source.file.size() +
             r.source.place.size() + texts(r.source.ids) + pairs(r.source.unknown) + pairs(r.fields) +
             texts(r.ticks) + pairs(r.shown) + pairs(r.unknown);
    for (const GroupNorm& g : s.norms)
        n += 64 + g.group.size() + g.code.size() + g.name.size() + g.unit.size() + pairs(g.unknown);
    return n;
}

}  // namespace

namespace {

// The header's part of the text: the format, the version and the header, up to the rows' list.
void WriteHead(const Schedule& s, std::string& out, NameSet& scratch) {
    // One row to a line: readable, compact, and a changed row is a changed line. Numbers come only
    // from the unknown members' texts and the version, never through the locale.
    out += "{\n\"format\": ";
    PutText(out, kScheduleFormat);
    out += ",\n\"version\": " + std::to_string(kScheduleVersion) + ",\n\"header\": {\"object\":";
    const ScheduleHeader& h = s.header;
    PutText(out, h.object);
    out += ",\"estimator\":";
    PutText(out, h.estimator);
    out += ",\"date\":";
    PutText(out, h.date);
    out += ",\"note\":";
    PutText(out, h.note);
    PutIfAny(out, ",\"number\":", h.number);
    PutIfAny(out, ",\"estimatorPosition\":", h.estimatorPosition);
    PutIfAny(out, ",\"checker\":", h.checker);
    PutIfAny(out, ",\"checkerPosition\":", h.checkerPosition);
    PutUnknown(
        out, h.unknown,
        {"object", "estimator", "date", "note", "number", "estimatorPosition", "checker", "checkerPosition"},
        scratch, ",", ":");
    out += "},\n\"rows\": [";
}

// One row's line; first: the list's first row.
void WriteRow(const ScheduleRow& r, bool first, std::string& out, NameSet& scratch) {
    out += first ? "\n {\"mark\":" : ",\n {\"mark\":";
    PutText(out, r.mark);
    out += ",\"unit\":";
    PutText(out, r.unit);
    out += ",\"fields\":";
    PutPairs(out, r.fields, scratch);
    out += ",\"ticks\":[";
    Reset(scratch);
    bool firstTick = true;
    for (std::size_t t = 0; t < r.ticks.size(); ++t) {
        if (Repeats(scratch, t, r.ticks[t], [&](std::size_t j) -> const std::string& { return r.ticks[j]; }))
            continue;
        if (!firstTick) out += ',';
        firstTick = false;
        PutText(out, r.ticks[t]);
    }
    out += "],\"note\":";
    PutText(out, r.note);
    out += ",\"shown\":";
    PutPairs(out, r.shown, scratch);
    PutIfAny(out, ",\"drawing\":", r.drawing);
    if (!r.source.empty() || !r.source.unknown.empty()) {
        const RowSource& src = r.source;
        // Each member only when it holds something; the comma before the first one dropped.
        std::string members;
        PutIfAny(members, ",\"file\":", src.file);
        PutIfAny(members, ",\"place\":", src.place);
        if (!src.ids.empty()) {
            members += ",\"ids\":[";
            for (std::size_t k = 0; k < src.ids.size(); ++k) {
                if (k) members += ',';
                PutText(members, src.ids[k]);
            }
            members += ']';
        }
        PutUnknown(members, src.unknown, {"file", "place", "ids"}, scratch, ",", ":");
        out += ",\"source\":{";
        if (!members.empty()) out.append(members, 1, std::string::npos);
        out += '}';
    }
    PutUnknown(out, r.unknown, {"mark", "unit", "fields", "ticks", "note", "shown", "drawing", "source"},
               scratch, ",", ":");
    out += '}';
}

// The rest after the rows: the list's end, the norms and the unknown members; rows: whether any
// row was written.
void WriteTail(const Schedule& s, bool rows, std::string& out, NameSet& scratch) {
    out += rows ? "\n]" : "]";
    if (!s.norms.empty()) {
        // One norm a group, the first, as the reader takes no second.
        NameSet groups;
        out += ",\n\"norms\": [";
        for (std::size_t i = 0; i < s.norms.size(); ++i) {
            const GroupNorm& n = s.norms[i];
            if (!groups.emplace(n.group).second) continue;
            out += groups.size() > 1 ? ",\n {\"group\":" : "\n {\"group\":";
            PutText(out, n.group);
            out += ",\"code\":";
            PutText(out, n.code);
            out += ",\"name\":";
            PutText(out, n.name);
            out += ",\"unit\":";
            PutText(out, n.unit);
            PutUnknown(out, n.unknown, {"group", "code", "name", "unit"}, scratch, ",", ":");
            out += '}';
        }
        out += "\n]";
    }
    PutUnknown(out, s.unknown, {"format", "version", "header", "rows", "norms"}, scratch, ",\n", ": ");
    out += "\n}\n";
}

constexpr std::size_t kChunk = 64 * 1024;

// The text into out; with a sink, out is handed to it and emptied whenever it holds a chunk's worth
// after a row, and at the end.
void Write(const Schedule& s, std::string& out, const ScheduleTextSink* sink) {
    NameSet scratch;
    WriteHead(s, out, scratch);
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        WriteRow(s.rows[i], i == 0, out, scratch);
        if (sink && out.size() >= kChunk) {
            (*sink)(out);
            out.clear();
        }
    }
    WriteTail(s, !s.rows.empty(), out, scratch);
    if (sink) {
        (*sink)(out);
        out.clear();
    }
}

}  // namespace

void AppendJsonText(std::string& out, std::string_view text) {
    PutText(out, text);
}

std::string WriteSchedule(const Schedule& s) {
    std::string out;
    out.reserve(WrittenSize(s));
    Write(s, out, nullptr);
    return out;
}

void WriteSchedule(const Schedule& s, const ScheduleTextSink& sink) {
    // A chunk and the row that passes it: the whole text never sits in memory at once.
    std::string out;
    out.reserve(128 * 1024);
    Write(s, out, &sink);
}

ScheduleRowWriter::ScheduleRowWriter(const Schedule& frame, ScheduleTextSink sink)
    : frame_(frame), sink_(std::move(sink)) {
    // A chunk and the row that passes it.
    out_.reserve(128 * 1024);
    WriteHead(frame_, out_, scratch_);
}

void ScheduleRowWriter::row(const ScheduleRow& row) {
    WriteRow(row, rows_ == 0, out_, scratch_);
    ++rows_;
    if (out_.size() >= kChunk) {
        sink_(out_);
        out_.clear();
    }
}

void ScheduleRowWriter::finish() {
    WriteTail(frame_, rows_ > 0, out_, scratch_);
    sink_(out_);
    out_.clear();
}

}  // namespace paintcalc
