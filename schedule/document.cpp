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
constexpr std::size_t kFew = 16;

void Reset(NameSet& names) {
    if (!names.empty()) names = NameSet();  // clear() would sweep every bucket of a set once large
}

// True when name is among the first count names (nameAt(i)); linear in the names however many.
template <typename NameAt>
bool Repeats(NameSet& many, std::size_t count, std::string_view name, NameAt nameAt) {
    if (count < kFew) {
        for (std::size_t i = 0; i < count; ++i)
            if (nameAt(i) == name) return true;
        return false;
    }
    if (many.empty())
        for (std::size_t i = 0; i < count; ++i) many.emplace(nameAt(i));
    return !many.emplace(name).second;
}

class SourceIterator;

// The bytes handed to the parser: a text in memory, or a file read in blocks. The iterator the
// parser holds keeps the place in the block; the source knows it, for the offset of the next byte
// and for copying the bytes between two places (an unknown member's text) block by block.
class Source {
  public:
    explicit Source(std::string_view bytes) : memory_(bytes) {}
    Source(int fd, const struct stat& before) : fd_(fd), before_(before), buffer_(new char[kBlock]) {}

    inline std::uint64_t offset() const;
    bool endSeen() const { return endSeen_; }
    inline void startCopy(std::string* to);
    inline void endCopy();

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
            f(memory_.data(), static_cast<std::size_t>(std::min<std::uint64_t>(end, memory_.size())));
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
    friend class SourceIterator;
    // The iterator has used up its block: the next one, or the end (of the text, of the file, at a
    // read error or at the size limit).
    inline void next(const SourceIterator* it);
    // The parser asks for a byte past the iterator's block: false at the end.
    [[gnu::noinline, gnu::cold]] bool more(const SourceIterator* it);
    // The parser is done with its iterator: its place is kept.
    void release(const SourceIterator* it);

    const SourceIterator* live_ = nullptr;  // the parser's iterator, once it has asked for a byte
    const char* last_ = nullptr;            // its place once the parser is done with it
    const char* block_ = nullptr;           // where the current block begins
    std::uint64_t base_ = 0;                // the offset of block_
    std::string_view memory_;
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

// The parser's input iterator. Its place in the block is its own (the parser reads a byte with
// one comparison, as from a pointer); the source is asked only at the end of a block.
class SourceIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;
    explicit SourceIterator(Source* s) : s_(s) {}
    SourceIterator(const SourceIterator&) = default;
    SourceIterator& operator=(const SourceIterator&) = default;
    ~SourceIterator() { s_->release(this); }
    char operator*() const { return *p_; }
    SourceIterator& operator++() {
        ++p_;
        return *this;
    }
    bool operator==(const SourceIterator&) const { return p_ == e_ && !s_->more(this); }
    bool operator!=(const SourceIterator&) const { return p_ != e_ || s_->more(this); }

  private:
    friend class Source;
    Source* s_;
    mutable const char* p_ = nullptr;
    mutable const char* e_ = nullptr;
};

std::uint64_t Source::offset() const {
    return base_ + static_cast<std::uint64_t>((live_ ? live_->p_ : last_) - block_);
}

void Source::release(const SourceIterator* it) {
    if (live_ != it) return;
    last_ = it->p_;
    live_ = nullptr;
}

void Source::startCopy(std::string* to) {
    copy_ = to;
    copyFrom_ = live_->p_;
}

void Source::endCopy() {
    copy_->append(copyFrom_, static_cast<std::size_t>(live_->p_ - copyFrom_));
    copy_ = nullptr;
}

bool Source::more(const SourceIterator* it) {
    next(it);
    if (it->p_ != it->e_) return true;
    endSeen_ = true;
    return false;
}

void Source::next(const SourceIterator* it) {
    live_ = it;
    if (copy_) copy_->append(copyFrom_, static_cast<std::size_t>(it->e_ - copyFrom_));
    base_ += static_cast<std::uint64_t>(it->e_ - block_);
    block_ = it->p_ = it->e_;
    copyFrom_ = it->p_;
    if (done_) return;
    if (fd_ < 0) {
        done_ = true;
        if (base_ > 0 || memory_.empty()) return;
        block_ = it->p_ = copyFrom_ = memory_.data();
        it->e_ = it->p_ + memory_.size();
        return;
    }
    ssize_t got;
    do {
        got = ::read(fd_, buffer_.get(), kBlock);
    } while (got < 0 && errno == EINTR);
    if (got < 0) readError_ = errno;
    if (got > 0 && base_ + static_cast<std::uint64_t>(got) > static_cast<std::uint64_t>(kScheduleMaxBytes))
        tooLarge_ = true;
    if (got <= 0 || tooLarge_) {
        done_ = true;
        return;
    }
    block_ = it->p_ = copyFrom_ = buffer_.get();
    it->e_ = it->p_ + got;
}

// Where a fault is: a byte's offset, or (token) the beginning of the last JSON token that begins
// before the offset: the name or value just read.
struct Where {
    std::uint64_t offset = 0;
    bool token = false;
};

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

Key KeyOf(std::string_view k) {
    switch (k.size()) {
        case 3:
            if (k == "ids") return Key::Ids;
            break;
        case 4:
            if (k == "mark") return Key::Mark;
            if (k == "file") return Key::File;
            if (k == "code") return Key::Code;
            if (k == "name") return Key::Name;
            if (k == "unit") return Key::Unit;
            if (k == "note") return Key::Note;
            if (k == "rows") return Key::Rows;
            if (k == "date") return Key::Date;
            break;
        case 5:
            if (k == "ticks") return Key::Ticks;
            if (k == "shown") return Key::Shown;
            if (k == "norms") return Key::Norms;
            if (k == "place") return Key::Place;
            if (k == "group") return Key::Group;
            break;
        case 6:
            if (k == "fields") return Key::Fields;
            if (k == "format") return Key::Format;
            if (k == "header") return Key::Header;
            if (k == "object") return Key::Object;
            if (k == "number") return Key::Number;
            if (k == "source") return Key::Source;
            break;
        case 7:
            if (k == "version") return Key::Version;
            if (k == "checker") return Key::Checker;
            if (k == "drawing") return Key::Drawing;
            break;
        case 9:
            if (k == "estimator") return Key::Estimator;
            break;
        case 15:
            if (k == "checkerPosition") return Key::CheckerPosition;
            break;
        case 17:
            if (k == "estimatorPosition") return Key::EstimatorPosition;
            break;
        default:
            break;
    }
    return Key::Other;
}

// Reads the file straight into the document, event by event, without a tree of the whole file.
// A value of the wrong type is noted (the first such fault is reported) and read on, so that a
// file of another format or a newer version is told as such even when its rows look different.
// A name given twice stops the reading at once.
class Reader final : public nlohmann::json_sax<Json> {
  public:
    Reader(Source* source, const ScheduleRowSink* sink) : source_(source), sink_(sink) {}
    Schedule doc;
    bool syntaxError = false;
    std::size_t errorByte = 0;
    std::string fault;  // a name given twice or a value too deep: the reading stopped
    Where faultAt;
    std::string typeError;
    Where typeAt;
    bool topIsObject = false;
    bool hasFormat = false;
    std::string format;
    bool hasVersion = false;
    bool versionNumber = false;
    long long version = 0;

    bool null() override { return scalar(false); }
    bool boolean(bool) override { return scalar(false); }
    bool number_integer(number_integer_t v) override {
        if (isVersion()) {
            versionNumber = true;
            version = v;
        }
        return scalar(true);
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (isVersion()) {
            versionNumber = true;
            // A version number past any this program knows when it does not fit.
            version = v > static_cast<number_unsigned_t>(kUnknownVersion) ? kUnknownVersion
                                                                          : static_cast<long long>(v);
        }
        return scalar(true);
    }
    bool number_float(number_float_t, const string_t&) override { return scalar(true); }
    bool binary(binary_t&) override { return scalar(false); }

    bool string(string_t& s) override {
        if (skip_ > 0) return true;
        if (copying_) return endCopy(false);
        if (stack_.empty()) return true;  // a lone text: not a schedule file
        switch (stack_.back()) {
            case Ctx::Top:
                if (key_ == Key::Format) {
                    hasFormat = true;
                    format = std::move(s);
                    return true;
                }
                break;
            case Ctx::Header:
                if (std::string* slot = headerSlot()) {
                    *slot = std::move(s);
                    return true;
                }
                break;
            case Ctx::Row:
                if (std::string* slot = rowSlot()) {
                    *slot = std::move(s);
                    return true;
                }
                break;
            case Ctx::Fields:
            case Ctx::Shown: {
                auto& pairs = stack_.back() == Ctx::Fields ? row().fields : row().shown;
                pairs.emplace_back(std::move(name_), std::move(s));
                return true;
            }
            case Ctx::Source:
                if (std::string* slot = sourceSlot()) {
                    *slot = std::move(s);
                    return true;
                }
                break;
            case Ctx::Ids:
                row().source.ids.push_back(std::move(s));
                return true;
            case Ctx::Norm:
                if (std::string* slot = normSlot()) {
                    *slot = std::move(s);
                    return true;
                }
                break;
            case Ctx::Ticks: {
                const auto& ticks = row().ticks;
                if (Repeats(names_[stack_.size() - 1], ticks.size(), s,
                            [&](std::size_t i) -> const std::string& { return ticks[i]; }))
                    return stop(rowName() + ": флажок " + Quoted(s) + " повторяется в «ticks»");
                row().ticks.push_back(std::move(s));
                return true;
            }
            default:
                break;
        }
        mistyped({source_->offset(), true});
        return true;
    }

    bool key(string_t& k) override {
        const std::size_t level = stack_.size() - 1;
        const Ctx ctx = stack_.back();
        Key kind = Key::Other;
        bool repeated = false;
        if (ctx == Ctx::Fields || ctx == Ctx::Shown) {
            const auto& pairs = ctx == Ctx::Fields ? row().fields : row().shown;
            repeated = Repeats(names_[level], pairs.size(), k,
                               [&](std::size_t i) -> const std::string& { return pairs[i].first; });
        } else if (ctx == Ctx::Skip) {
            repeated = !names_[level].emplace(k).second;
        } else {
            kind = KeyOf(k);
            // The members this program reads are told apart by a bit each; the others by name.
            const auto bit = std::uint32_t{1} << static_cast<unsigned>(kind);
            if (kind == Key::Other) {
                repeated = !names_[level].emplace(k).second;
            } else {
                repeated = (known_[level] & bit) != 0;
                known_[level] |= bit;
            }
        }
        if (repeated) {
            std::string what = "имя " + Quoted(k) + " повторяется";
            switch (ctx) {
                case Ctx::Header:
                    what += " в «header»";
                    break;
                case Ctx::Row:
                    what = rowName() + ": " + what;
                    break;
                case Ctx::Fields:
                case Ctx::Shown:
                    what = rowName() + ": " + what + (ctx == Ctx::Fields ? " в «fields»" : " в «shown»");
                    break;
                case Ctx::Source:
                    what = rowName() + ": " + what + " в «source»";
                    break;
                case Ctx::Norm:
                    what = normName() + ": " + what;
                    break;
                case Ctx::Skip:
                    if (!skipName_.empty()) what += " в значении " + Quoted(skipName_);
                    break;
                default:
                    break;
            }
            return stop(std::move(what));
        }
        if (skip_ > 0) return true;
        key_ = kind;
        UnknownMembers* unknown = nullptr;
        switch (ctx) {
            case Ctx::Fields:
            case Ctx::Shown:
                name_ = std::move(k);
                return true;
            case Ctx::Top:
                if (kind != Key::Format && kind != Key::Version && kind != Key::Header && kind != Key::Rows &&
                    kind != Key::Norms)
                    unknown = &doc.unknown;
                break;
            case Ctx::Header:
                if (!headerSlot()) unknown = &doc.header.unknown;
                break;
            case Ctx::Row:
                if (!rowSlot() && kind != Key::Fields && kind != Key::Shown && kind != Key::Ticks &&
                    kind != Key::Source)
                    unknown = &row().unknown;
                break;
            case Ctx::Source:
                if (!sourceSlot() && kind != Key::Ids) unknown = &row().source.unknown;
                break;
            case Ctx::Norm:
                if (!normSlot()) unknown = &norm().unknown;
                break;
            default:
                break;
        }
        name_ = std::move(k);
        if (unknown) {
            // The value's text is copied from here (just after the name) to its end.
            copying_ = true;
            copyTo_ = unknown;
            copyKey_ = name_;
            copied_.clear();
            source_->startCopy(&copied_);
        }
        return true;
    }

    bool start_object(std::size_t) override {
        if (skip_ > 0 || copying_) return openSkip();
        if (stack_.empty()) {
            topIsObject = true;
            return push(Ctx::Top);
        }
        switch (stack_.back()) {
            case Ctx::Top:
                if (key_ == Key::Header) return push(Ctx::Header);
                break;
            case Ctx::Rows:
                doc.rows.emplace_back();
                ++rowsSeen_;
                return push(Ctx::Row);
            case Ctx::Row:
                if (key_ == Key::Fields) return push(Ctx::Fields);
                if (key_ == Key::Shown) return push(Ctx::Shown);
                if (key_ == Key::Source) return push(Ctx::Source);
                break;
            case Ctx::Norms:
                doc.norms.emplace_back();
                ++normsSeen_;
                return push(Ctx::Norm);
            default:
                break;
        }
        mistyped({source_->offset(), true});
        return openSkip();
    }

    bool start_array(std::size_t) override {
        if (skip_ > 0 || copying_ || stack_.empty()) return openSkip();
        if (stack_.back() == Ctx::Top && key_ == Key::Rows) return push(Ctx::Rows);
        if (stack_.back() == Ctx::Row && key_ == Key::Ticks) return push(Ctx::Ticks);
        if (stack_.back() == Ctx::Top && key_ == Key::Norms) return push(Ctx::Norms);
        if (stack_.back() == Ctx::Source && key_ == Key::Ids) return push(Ctx::Ids);
        mistyped({source_->offset(), true});
        return openSkip();
    }

    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        syntaxError = true;
        errorByte = position;
        return false;
    }

  private:
    // Skip: a value read to its end, an unknown member's (its text copied) or a mistyped one.
    enum class Ctx { Top, Header, Rows, Row, Fields, Shown, Ticks, Source, Ids, Norms, Norm, Skip };
    static constexpr long long kUnknownVersion = 1LL << 62;

    bool isVersion() const {
        return skip_ == 0 && !copying_ && !stack_.empty() && stack_.back() == Ctx::Top &&
               key_ == Key::Version;
    }
    bool push(Ctx c) {
        stack_.push_back(c);
        if (names_.size() < stack_.size()) {
            names_.emplace_back();
            known_.push_back(0);
        }
        Reset(names_[stack_.size() - 1]);
        known_[stack_.size() - 1] = 0;
        return true;
    }
    bool openSkip() {
        if (skip_ >= kMaxDepth) return stop("слишком глубокая вложенность значений");
        if (skip_ == 0) skipName_ = stack_.empty() || stack_.back() == Ctx::Rows ? std::string() : name_;
        ++skip_;
        return push(Ctx::Skip);
    }
    bool stop(std::string what) {
        fault = std::move(what);
        faultAt = {source_->offset(), true};
        return false;
    }
    ScheduleRow& row() { return doc.rows.back(); }
    std::string rowName() const { return "ряд " + std::to_string(rowsSeen_); }
    GroupNorm& norm() { return doc.norms.back(); }
    std::string normName() const { return "норма " + std::to_string(normsSeen_) + " в «norms»"; }

    std::string* headerSlot() {
        ScheduleHeader& h = doc.header;
        switch (key_) {
            case Key::Object:
                return &h.object;
            case Key::Estimator:
                return &h.estimator;
            case Key::Date:
                return &h.date;
            case Key::Note:
                return &h.note;
            case Key::Number:
                return &h.number;
            case Key::EstimatorPosition:
                return &h.estimatorPosition;
            case Key::Checker:
                return &h.checker;
            case Key::CheckerPosition:
                return &h.checkerPosition;
            default:
                return nullptr;
        }
    }
    std::string* rowSlot() {
        switch (key_) {
            case Key::Mark:
                return &row().mark;
            case Key::Unit:
                return &row().unit;
            case Key::Note:
                return &row().note;
            case Key::Drawing:
                return &row().drawing;
            default:
                return nullptr;
        }
    }
    std::string* sourceSlot() {
        switch (key_) {
            case Key::File:
                return &row().source.file;
            case Key::Place:
                return &row().source.place;
            default:
                return nullptr;
        }
    }
    std::string* normSlot() {
        switch (key_) {
            case Key::Group:
                return &norm().group;
            case Key::Code:
                return &norm().code;
            case Key::Name:
                return &norm().name;
            case Key::Unit:
                return &norm().unit;
            default:
                return nullptr;
        }
    }

    void noteType(Where at, std::string what) {
        if (!typeError.empty()) return;
        typeError = std::move(what);
        typeAt = at;
    }

    // A value of a known member that has the wrong type (read on to its end by the caller).
    void mistyped(Where at) {
        switch (stack_.back()) {
            case Ctx::Top:
                if (key_ == Key::Format) noteType(at, "«format» должен быть текстом");
                if (key_ == Key::Header) noteType(at, "«header» должен быть объектом");
                if (key_ == Key::Rows) noteType(at, "«rows» должен быть списком");
                if (key_ == Key::Norms) noteType(at, "«norms» должен быть списком");
                return;  // a "version" that is no number is told after the format
            case Ctx::Header:
                noteType(at, "«" + name_ + "» в «header» должен быть текстом");
                return;
            case Ctx::Rows:
                noteType(at, "элемент " + std::to_string(rowsSeen_ + 1) + " в «rows» должен быть объектом");
                return;
            case Ctx::Row:
                if (key_ == Key::Fields || key_ == Key::Shown || key_ == Key::Source)
                    noteType(at, rowName() + ": «" + name_ + "» должен быть объектом");
                else if (key_ == Key::Ticks)
                    noteType(at, rowName() + ": «ticks» должен быть списком");
                else
                    noteType(at, rowName() + ": «" + name_ + "» должен быть текстом");
                return;
            case Ctx::Fields:
            case Ctx::Shown:
                noteType(at, rowName() + ": значение " + Quoted(name_) + " должно быть текстом");
                return;
            case Ctx::Ticks:
                noteType(at, rowName() + ": элементы «ticks» должны быть текстом");
                return;
            case Ctx::Source:
                if (key_ == Key::Ids)
                    noteType(at, rowName() + ": «ids» в «source» должен быть списком");
                else
                    noteType(at, rowName() + ": «" + name_ + "» в «source» должен быть текстом");
                return;
            case Ctx::Ids:
                noteType(at, rowName() + ": элементы «ids» в «source» должны быть текстом");
                return;
            case Ctx::Norms:
                noteType(at, "элемент " + std::to_string(normsSeen_ + 1) + " в «norms» должен быть объектом");
                return;
            case Ctx::Norm:
                noteType(at, normName() + ": «" + name_ + "» должен быть текстом");
                return;
            case Ctx::Skip:
                return;
        }
    }

    bool scalar(bool number) {
        if (skip_ > 0) return true;
        if (copying_) return endCopy(number);
        if (stack_.empty()) return true;  // a lone value: not a schedule file
        if (stack_.back() == Ctx::Top && key_ == Key::Version) {
            hasVersion = true;
            return true;
        }
        // A number is known to have ended only at the byte after it.
        const std::uint64_t at = source_->offset();
        mistyped({number && !source_->endSeen() && at > 0 ? at - 1 : at, true});
        return true;
    }

    // The unknown member's value is whole: its text is the copy without the ':' and the blanks
    // before it (and, for a number, without the byte after it).
    bool endCopy(bool number) {
        source_->endCopy();
        copying_ = false;
        std::size_t from = 0;
        while (from < copied_.size() && (IsBlank(copied_[from]) || copied_[from] == ':')) ++from;
        std::size_t to = copied_.size();
        if (number) {
            to = from;
            while (to < copied_.size() && copied_[to] != '\0' && std::strchr("+-.0123456789eE", copied_[to]))
                ++to;
        }
        copyTo_->emplace_back(std::move(copyKey_), copied_.substr(from, to - from));
        return true;
    }
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    bool close() {
        if (skip_ > 0) {
            --skip_;
            stack_.pop_back();
            if (skip_ == 0 && copying_) return endCopy(false);
            return true;
        }
        // A norm without a group is one of the group "" (as it is written back).
        if (stack_.back() == Ctx::Norm && !normGroups_.emplace(norm().group).second)
            return stop(normName() + ": группа " + Quoted(norm().group) + " уже есть в «norms»");
        if (sink_ && stack_.back() == Ctx::Row) {
            (*sink_)(doc.rows.back());
            doc.rows.pop_back();
        }
        stack_.pop_back();
        return true;
    }

    Source* source_;
    const ScheduleRowSink* sink_;
    std::size_t rowsSeen_ = 0;
    std::size_t normsSeen_ = 0;
    NameSet normGroups_;  // the groups of the norms read so far
    std::vector<Ctx> stack_;
    std::vector<NameSet> names_;        // per level of the stack: the names no scan finds
    std::vector<std::uint32_t> known_;  // per level: the members this program reads, met so far
    Key key_ = Key::Other;              // the member whose value comes next
    std::string name_;                  // its name
    std::size_t skip_ = 0;              // how many of the innermost levels are Skip
    std::string skipName_;              // the member whose value they are (empty: a list's element)
    bool copying_ = false;              // an unknown member's value is being copied
    UnknownMembers* copyTo_ = nullptr;
    std::string copyKey_;
    std::string copied_;
};

// Line and column (1-based, the column in characters) of a fault, and the character at an exact
// offset (empty for a token's beginning), from a second read of the text up to it.
struct Located {
    int line = 1;
    int column = 1;
    std::string character;
};

Located Locate(const Source& source, Where where) {
    Located at;
    int line = 1, column = 1;
    bool inString = false, escaped = false, inWord = false;
    std::uint64_t pos = 0;
    std::string character;  // the bytes from the offset on, up to one UTF-8 character
    source.scan(where.offset + (where.token ? 0 : 4), [&](const char* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i, ++pos) {
            const char c = bytes[i];
            if (pos >= where.offset) {
                character += c;
                continue;
            }
            bool begins = false;
            if (inString) {
                if (escaped)
                    escaped = false;
                else if (c == '\\')
                    escaped = true;
                else if (c == '"')
                    inString = false;
            } else if (c == '"') {
                begins = true;
                inString = true;
                inWord = false;
            } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                inWord = false;
            } else if (c != '\0' && std::strchr("{}[],:", c)) {
                begins = true;
                inWord = false;
            } else {
                begins = !inWord;
                inWord = true;
            }
            if (begins) {
                at.line = line;
                at.column = column;
            }
            if (c == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                ++column;
            }
        }
    });
    if (where.token) return at;
    at.line = line;
    at.column = column;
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

ScheduleRead Damaged(const Source& source, Where where, const std::string& what) {
    ScheduleRead out;
    out.status = ScheduleRead::Status::Damaged;
    const Located at = Locate(source, where);
    out.line = at.line;
    out.column = at.column;
    out.error = "строка " + std::to_string(out.line) + ", столбец " + std::to_string(out.column) +
                ": файл поврежден: " + what;
    return out;
}

ScheduleRead Unreadable(std::string what) {
    ScheduleRead out;
    out.status = ScheduleRead::Status::Unreadable;
    out.error = std::move(what);
    return out;
}

ScheduleRead Read(Source& source, const ScheduleRowSink* sink) {
    Reader reader(&source, sink);
    const bool parsed = Json::sax_parse(SourceIterator(&source), SourceIterator(&source), &reader);
    if (source.readError() != 0)
        return Unreadable("файл не читается: " + SystemErrorText(source.readError()));
    if (source.tooLarge())
        return Unreadable("файл больше " + std::to_string(kScheduleMaxBytes >> 20) +
                          " МБ: ведомость такого размера не читается");
    if (source.changed())
        return Unreadable(
            "файл изменился, пока его читали; откройте его еще раз, когда запись в него закончится");
    if (reader.syntaxError) {
        // nlohmann counts the bytes read, the faulty one included.
        const std::uint64_t at = reader.errorByte > 0 ? reader.errorByte - 1 : 0;
        if (source.endSeen() && at >= source.offset()) return Damaged(source, {at, false}, "файл оборван");
        const Located c = Locate(source, {at, false});
        return Damaged(source, {at, false}, "ошибка в записи JSON: неожиданный символ " + c.character);
    }
    if (!reader.fault.empty()) return Damaged(source, reader.faultAt, reader.fault);
    if (!parsed) return Damaged(source, {source.offset(), false}, "файл не читается");
    // The parser takes a zero byte for the end of the text: whatever follows it is refused as
    // anything else after the document is.
    if (!source.endSeen()) {
        const std::uint64_t at = source.offset() - 1;
        return Damaged(source, {at, false},
                       "ошибка в записи JSON: неожиданный символ " + Locate(source, {at, false}).character);
    }
    ScheduleRead out;
    if (!reader.topIsObject || !reader.hasFormat || reader.format != kScheduleFormat) {
        out.status = ScheduleRead::Status::Foreign;
        out.error =
            "это не файл ведомости окраски: нет «\"format\": \"" + std::string(kScheduleFormat) + "\"»";
        return out;
    }
    if (!reader.hasVersion || !reader.versionNumber || reader.version < 1) {
        out.status = ScheduleRead::Status::Damaged;
        out.error = "нет номера версии файла («version»: целое число от 1)";
        return out;
    }
    if (reader.version > kScheduleVersion) {
        out.status = ScheduleRead::Status::Newer;
        out.error = "файл записан более новой версией программы (версия файла " +
                    (reader.version >= (1LL << 62) ? std::string("больше известных")
                                                   : std::to_string(reader.version)) +
                    ", эта программа читает версию " + std::to_string(kScheduleVersion) +
                    "); откройте его в новой версии";
        return out;
    }
    if (!reader.typeError.empty()) return Damaged(source, reader.typeAt, reader.typeError);
    out.schedule = std::move(reader.doc);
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

namespace {

// A text as a JSON string (UTF-8 kept, a byte that is no UTF-8 replaced).
void PutText(std::string& out, std::string_view s) {
    out += Json(std::string(s)).dump(-1, ' ', false, Json::error_handler_t::replace);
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

}  // namespace

std::string WriteSchedule(const Schedule& s) {
    // One row to a line: readable, compact, and a changed row is a changed line. Numbers come only
    // from the unknown members' texts and the version, never through the locale.
    NameSet scratch;
    std::string out = "{\n\"format\": ";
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
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const ScheduleRow& r = s.rows[i];
        out += i ? ",\n {\"mark\":" : "\n {\"mark\":";
        PutText(out, r.mark);
        out += ",\"unit\":";
        PutText(out, r.unit);
        out += ",\"fields\":";
        PutPairs(out, r.fields, scratch);
        out += ",\"ticks\":[";
        Reset(scratch);
        bool first = true;
        for (std::size_t t = 0; t < r.ticks.size(); ++t) {
            if (Repeats(scratch, t, r.ticks[t],
                        [&](std::size_t j) -> const std::string& { return r.ticks[j]; }))
                continue;
            if (!first) out += ',';
            first = false;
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
    out += s.rows.empty() ? "]" : "\n]";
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
    return out;
}

}  // namespace paintcalc
