#include "schedule/document.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "frame/calculator.h"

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

// Deeper values than this in unknown members are refused: writing them back would recurse.
constexpr std::size_t kMaxDepth = 256;

// Reads the file straight into the document, event by event, without a tree of the whole file.
// A value of the wrong type is noted (the first such fault is reported) and read on, so that a
// file of another format or a newer version is told as such even when its rows look different.
class Reader final : public nlohmann::json_sax<Json> {
  public:
    explicit Reader(const ScheduleRowSink* sink) : sink_(sink) {}
    Schedule doc;
    bool syntaxError = false;
    std::size_t errorByte = 0;
    std::string typeError;
    bool topIsObject = false;
    bool hasFormat = false;
    std::string format;
    bool hasVersion = false;
    bool versionNumber = false;
    long long version = 0;

    bool null() override { return scalar(Json(nullptr)); }
    bool boolean(bool v) override { return scalar(Json(v)); }
    bool number_integer(number_integer_t v) override { return scalar(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return scalar(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return scalar(Json(v)); }
    bool binary(binary_t&) override { return scalar(Json(nullptr)); }

    bool string(string_t& s) override {
        if (!capture_.empty() || stack_.empty()) return scalar(Json(std::move(s)));
        switch (top()) {
            case Ctx::Top:
                if (key_ == "format") {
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
                row().fields.emplace_back(std::move(key_), std::move(s));
                return true;
            case Ctx::Shown:
                row().shown.emplace_back(std::move(key_), std::move(s));
                return true;
            case Ctx::Ticks:
                row().ticks.push_back(std::move(s));
                return true;
            default:
                break;
        }
        return scalar(Json(std::move(s)));
    }

    bool key(string_t& k) override {
        if (!capture_.empty()) {
            capKey_.back() = std::move(k);
            return true;
        }
        key_ = std::move(k);
        return true;
    }

    bool start_object(std::size_t) override {
        if (!capture_.empty()) return open(Json::object());
        if (stack_.empty()) {
            topIsObject = true;
            stack_.push_back(Ctx::Top);
            return true;
        }
        switch (top()) {
            case Ctx::Top:
                if (key_ == "header") return push(Ctx::Header);
                break;
            case Ctx::Rows:
                doc.rows.emplace_back();
                ++rowsSeen_;
                return push(Ctx::Row);
            case Ctx::Row:
                if (key_ == "fields") return push(Ctx::Fields);
                if (key_ == "shown") return push(Ctx::Shown);
                break;
            default:
                break;
        }
        return open(Json::object());
    }

    bool start_array(std::size_t) override {
        if (!capture_.empty()) return open(Json::array());
        if (stack_.empty()) return open(Json::array());
        if (top() == Ctx::Top && key_ == "rows") {
            return push(Ctx::Rows);
        }
        if (top() == Ctx::Row && key_ == "ticks") return push(Ctx::Ticks);
        return open(Json::array());
    }

    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        syntaxError = true;
        errorByte = position;
        return false;
    }

  private:
    enum class Ctx { Top, Header, Rows, Row, Fields, Shown, Ticks };

    Ctx top() const { return stack_.back(); }
    bool push(Ctx c) {
        stack_.push_back(c);
        return true;
    }
    ScheduleRow& row() { return doc.rows.back(); }
    std::string rowName() const { return "ряд " + std::to_string(rowsSeen_); }

    std::string* headerSlot() {
        ScheduleHeader& h = doc.header;
        if (key_ == "object") return &h.object;
        if (key_ == "estimator") return &h.estimator;
        if (key_ == "date") return &h.date;
        if (key_ == "note") return &h.note;
        return nullptr;
    }
    std::string* rowSlot() {
        if (key_ == "mark") return &row().mark;
        if (key_ == "unit") return &row().unit;
        if (key_ == "note") return &row().note;
        return nullptr;
    }

    void noteType(std::string what) {
        if (typeError.empty()) typeError = std::move(what);
    }

    // Where a value that is not read into the document goes: an unknown member is kept, a
    // known member of the wrong type is a fault; either way the value is read to its end.
    UnknownMembers* unknownTarget() {
        if (stack_.empty()) {
            noteType("файл не является объектом JSON");
            return nullptr;
        }
        switch (top()) {
            case Ctx::Top:
                if (key_ == "format") noteType("«format» должен быть текстом");
                if (key_ == "version") return nullptr;  // read by scalar()
                if (key_ == "header") noteType("«header» должен быть объектом");
                if (key_ == "rows") noteType("«rows» должен быть списком");
                return &doc.unknown;
            case Ctx::Header:
                if (headerSlot()) noteType("«" + key_ + "» в «header» должен быть текстом");
                return &doc.header.unknown;
            case Ctx::Rows:
                noteType("элемент " + std::to_string(rowsSeen_ + 1) + " в «rows» должен быть объектом");
                return nullptr;
            case Ctx::Row:
                if (rowSlot()) noteType(rowName() + ": «" + key_ + "» должен быть текстом");
                if (key_ == "fields" || key_ == "shown")
                    noteType(rowName() + ": «" + key_ + "» должен быть объектом");
                if (key_ == "ticks") noteType(rowName() + ": «ticks» должен быть списком");
                return &row().unknown;
            case Ctx::Fields:
            case Ctx::Shown:
                noteType(rowName() + ": значение «" + key_ + "» должно быть текстом");
                return nullptr;
            case Ctx::Ticks:
                noteType(rowName() + ": элементы «ticks» должны быть текстом");
                return nullptr;
        }
        return nullptr;
    }

    bool scalar(Json v) {
        if (!capture_.empty()) return add(std::move(v));
        if (!stack_.empty() && top() == Ctx::Top && key_ == "version") {
            hasVersion = true;
            if (v.is_number_integer()) {
                versionNumber = true;
                version = v.get<long long>();
            } else if (v.is_number_unsigned()) {
                versionNumber = true;
                version = (1LL << 62);  // a version number past any this program knows
            }
            return true;
        }
        if (UnknownMembers* target = unknownTarget()) target->emplace_back(key_, v.dump());
        return true;
    }

    // Unknown (or mistyped) values are built as a small tree and written out as text when done.
    bool open(Json v) {
        if (capture_.empty()) {
            capTarget_ = unknownTarget();
            capOuterKey_ = key_;
            capRoot_ = std::move(v);
            capture_.push_back(&capRoot_);
            capKey_.emplace_back();
            return true;
        }
        if (capture_.size() >= kMaxDepth) {
            noteType("слишком глубокая вложенность значений");
            capTarget_ = nullptr;
            return false;
        }
        Json* parent = capture_.back();
        Json* child = parent->is_array() ? &parent->emplace_back(std::move(v))
                                         : &((*parent)[capKey_.back()] = std::move(v));
        capture_.push_back(child);
        capKey_.emplace_back();
        return true;
    }

    bool add(Json v) {
        Json* parent = capture_.back();
        if (parent->is_array())
            parent->push_back(std::move(v));
        else
            (*parent)[capKey_.back()] = std::move(v);
        return true;
    }

    bool close() {
        if (!capture_.empty()) {
            capture_.pop_back();
            capKey_.pop_back();
            if (capture_.empty()) {
                if (capTarget_) capTarget_->emplace_back(capOuterKey_, capRoot_.dump());
                capRoot_ = Json();
            }
            return true;
        }
        if (sink_ && top() == Ctx::Row) {
            (*sink_)(doc.rows.back());
            doc.rows.pop_back();
        }
        stack_.pop_back();
        return true;
    }

    const ScheduleRowSink* sink_;
    std::size_t rowsSeen_ = 0;
    std::vector<Ctx> stack_;
    std::string key_;
    std::vector<Json*> capture_;
    std::vector<std::string> capKey_;
    Json capRoot_;
    UnknownMembers* capTarget_ = nullptr;
    std::string capOuterKey_;
};

// Line and column (in characters) of the byte at offset in text; both 1-based.
void LineColumn(std::string_view text, std::size_t offset, int& line, int& column) {
    line = 1;
    column = 1;
    if (offset > text.size()) offset = text.size();
    for (std::size_t i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
}

// The character at a byte offset, quoted, or what it is when it cannot be shown.
std::string CharAt(std::string_view text, std::size_t at) {
    const auto b = static_cast<unsigned char>(text[at]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || at + n > text.size()) return "(байт не UTF-8)";
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return "(байт не UTF-8)";
    if (b < 0x20) return "(управляющий символ " + std::to_string(b) + ")";
    return "«" + std::string(text.substr(at, n)) + "»";
}

}  // namespace

namespace {

ScheduleRead Read(std::string_view bytes, const ScheduleRowSink* sink) {
    ScheduleRead out;
    Reader reader(sink);
    const bool parsed = Json::sax_parse(bytes.begin(), bytes.end(), &reader);
    if (reader.syntaxError || !parsed) {
        out.status = ScheduleRead::Status::Damaged;
        // nlohmann counts the bytes read, the faulty one included.
        const std::size_t at = reader.errorByte > 0 ? reader.errorByte - 1 : 0;
        LineColumn(bytes, at, out.line, out.column);
        std::string what;
        if (!reader.syntaxError)
            what = reader.typeError.empty() ? "файл не читается" : reader.typeError;
        else if (at >= bytes.size())
            what = "файл оборван";
        else
            what = "ошибка в записи JSON: неожиданный символ " + CharAt(bytes, at);
        out.error = "строка " + std::to_string(out.line) + ", столбец " + std::to_string(out.column) +
                    ": файл поврежден: " + what;
        return out;
    }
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
    if (!reader.typeError.empty()) {
        out.status = ScheduleRead::Status::Damaged;
        out.error = "файл поврежден: " + reader.typeError;
        return out;
    }
    out.schedule = std::move(reader.doc);
    return out;
}

}  // namespace

ScheduleRead ReadSchedule(std::string_view bytes) {
    return Read(bytes, nullptr);
}

ScheduleRead ReadScheduleFile(const std::string& path) {
    return ReadScheduleFile(path, {});
}

ScheduleRead ReadScheduleFile(const std::string& path, const ScheduleRowSink& sink) {
    ScheduleRead out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        out.status = ScheduleRead::Status::Unreadable;
        out.error = "файл не открывается";
        return out;
    }
    // A regular file is mapped, not copied: its pages come straight from the page cache.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        const auto size = static_cast<std::size_t>(st.st_size);
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            ::close(fd);
            ::madvise(map, size, MADV_SEQUENTIAL);
            out = Read(std::string_view(static_cast<const char*>(map), size), sink ? &sink : nullptr);
            ::munmap(map, size);
            return out;
        }
    }
    // Anything else (a pipe, an empty file, a file that cannot be mapped) is read in blocks.
    std::string bytes;
    char buf[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            out.status = ScheduleRead::Status::Unreadable;
            out.error = "файл не читается";
            return out;
        }
        if (got == 0) break;
        bytes.append(buf, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return Read(bytes, sink ? &sink : nullptr);
}

namespace {

void PutUnknown(Json& object, const UnknownMembers& unknown) {
    for (const auto& [name, text] : unknown) {
        if (object.contains(name)) continue;  // a member this program writes itself wins
        Json value = Json::parse(text, nullptr, false);
        // A member set by hand to a text that is no JSON is kept as that text.
        object[name] = value.is_discarded() ? Json(text) : std::move(value);
    }
}

Json Pairs(const std::vector<std::pair<std::string, std::string>>& pairs) {
    Json o = Json::object();
    for (const auto& [name, text] : pairs) o[name] = text;
    return o;
}

}  // namespace

std::string WriteSchedule(const Schedule& s) {
    // One row to a line: readable, compact, and a changed row is a changed line.
    constexpr auto kReplace = Json::error_handler_t::replace;
    Json top = Json::object();
    top["format"] = kScheduleFormat;
    top["version"] = kScheduleVersion;
    Json header = Json::object();
    header["object"] = s.header.object;
    header["estimator"] = s.header.estimator;
    header["date"] = s.header.date;
    header["note"] = s.header.note;
    PutUnknown(header, s.header.unknown);
    top["header"] = std::move(header);
    top["rows"] = Json::array();
    PutUnknown(top, s.unknown);
    std::string out = "{";
    bool first = true;
    for (const auto& [name, value] : top.items()) {
        out += first ? "" : ",";
        first = false;
        out += "\n";
        out += Json(name).dump(-1, ' ', false, kReplace);
        out += ": ";
        if (name != "rows") {
            out += value.dump(-1, ' ', false, kReplace);
            continue;
        }
        out += '[';
        for (std::size_t i = 0; i < s.rows.size(); ++i) {
            const ScheduleRow& r = s.rows[i];
            Json row = Json::object();
            row["mark"] = r.mark;
            row["unit"] = r.unit;
            row["fields"] = Pairs(r.fields);
            row["ticks"] = r.ticks;
            row["note"] = r.note;
            row["shown"] = Pairs(r.shown);
            PutUnknown(row, r.unknown);
            out += i ? ",\n " : "\n ";
            out += row.dump(-1, ' ', false, kReplace);
        }
        out += s.rows.empty() ? "]" : "\n]";
    }
    out += "\n}\n";
    return out;
}

}  // namespace paintcalc
