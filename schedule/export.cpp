#include "schedule/export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "calculators/registry.h"
#include "frame/numbers.h"
#include "schedule/syserror.h"

namespace paintcalc {

namespace {

// A spreadsheet reads a cell that starts with = + - @ (or a tab or carriage return before one) as
// a formula, so a mark or note from someone else's file could run one: such a text, unless it is
// a plain number, is written with a leading apostrophe, which keeps it text.
bool ReadAsFormula(std::string_view text) {
    if (text.empty()) return false;
    const char c = text.front();
    if (c != '=' && c != '+' && c != '-' && c != '@' && c != '\t' && c != '\r') return false;
    return !ParseNumber(text).has_value();
}

// One cell: quoted when it holds the separator, a quote or a line break (quotes doubled).
void Cell(std::string& out, std::string_view text) {
    const bool guard = ReadAsFormula(text);
    if (text.find_first_of(";\"\r\n") == std::string_view::npos) {
        if (guard) out += '\'';
        out += text;
        return;
    }
    out += '"';
    if (guard) out += '\'';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void Line(std::string& out, std::initializer_list<std::string_view> cells) {
    bool first = true;
    for (std::string_view c : cells) {
        if (!first) out += ';';
        first = false;
        Cell(out, c);
    }
    out += "\r\n";
}

void SumLine(std::string& out, std::string_view label, const AreaSum& s) {
    Line(out, {label, FormatSquareMetres(s.hundredths), FormatHundredSquareMetres(s.hundredths),
               std::to_string(s.rows), std::to_string(s.leftOut)});
}

// Written to the file in blocks of about this size.
constexpr std::size_t kBlock = 1 << 16;

void CsvHeader(std::string& out, const ScheduleHeader& h) {
    out += "\xEF\xBB\xBF";  // the byte-order mark that tells spreadsheets it is UTF-8
    Line(out, {"Ведомость подсчета площадей окраски"});
    Line(out, {"Объект", h.object});
    // The document's number and the signers' positions and the checker where the schedule has them.
    const auto optional = [&out](std::string_view label, const std::string& value) {
        if (!value.empty()) Line(out, {label, value});
    };
    optional("Номер", h.number);
    Line(out, {"Составил", h.estimator});
    optional("Должность составителя", h.estimatorPosition);
    optional("Проверил", h.checker);
    optional("Должность проверившего", h.checkerPosition);
    Line(out, {"Дата", h.date});
    Line(out, {"Примечание", h.note});
    out += "\r\n";
    // The drawing last, so that the columns before it stand where they always have.
    Line(out, {"№", "Марка", "Элемент", "Измерение", "Условия", "Коэффициенты", "Площадь окраски, м2",
               "Примечание", "Сообщение", "Чертеж"});
}

void CsvRow(std::string& out, std::size_t n, const ScheduleRow& row, const RowResult& r) {
    Line(out, {std::to_string(n), row.mark, ElementText(row, r), MeasurementText(row, r),
               ConditionsText(row, r), FactorsText(r), r.counted() ? FormatSquareMetres(r.hundredths) : "",
               row.note, r.counted() ? "" : r.problem.message, row.drawing});
}

void CsvTotals(std::string& out, const ScheduleTotals& totals) {
    out += "\r\n";
    Line(out, {"Итоги", "м2", "100 м2", "строк", "не учтено"});
    const auto& defs = Calculators();
    for (std::size_t c = 0; c < defs.size(); ++c) {
        const AreaSum& s = totals.calculator(static_cast<int>(c));
        if (s.rows + s.leftOut == 0) continue;
        SumLine(out, ElementName(*defs[c]), s);
    }
    for (int g = 0; g < kCalculatorGroupCount; ++g) {
        const AreaSum& s = totals.group(static_cast<CalculatorGroup>(g));
        if (s.rows + s.leftOut == 0) continue;
        SumLine(out, GroupTitle(static_cast<CalculatorGroup>(g)), s);
    }
    SumLine(out, "Всего", totals.overall());
}

}  // namespace

std::string ScheduleCsv(const Schedule& schedule, const ComputedSchedule& computed) {
    std::string out;
    CsvHeader(out, schedule.header);
    for (std::size_t i = 0; i < schedule.rows.size(); ++i)
        CsvRow(out, i + 1, schedule.rows[i], computed.rows[i]);
    CsvTotals(out, computed.totals);
    return out;
}

CsvExportStream::CsvExportStream(std::string path) : file_(std::move(path)) {}

Expected<void> CsvExportStream::begin(const ScheduleHeader& header) {
    if (Expected<void> opened = file_.open(); !opened) return opened;
    buffer_.clear();
    rows_ = 0;
    CsvHeader(buffer_, header);
    return {};
}

void CsvExportStream::row(const ScheduleRow& row, const RowResult& result) {
    CsvRow(buffer_, ++rows_, row, result);
    if (buffer_.size() >= kBlock) flush();
}

void CsvExportStream::flush() {
    file_.write(buffer_.data(), buffer_.size());
    buffer_.clear();
}

Expected<void> CsvExportStream::finish(const ScheduleTotals& totals) {
    CsvTotals(buffer_, totals);
    flush();
    buffer_ = std::string();
    return file_.commit();
}

ReplacingFile::ReplacingFile(std::string path, bool followLink, int mode)
    : path_(std::move(path)), mode_(mode), followLink_(followLink) {}

ReplacingFile::~ReplacingFile() {
    discard();
}

Problem ReplacingFile::failure(int err, const char* what) {
    lastErr_ = err;
    return Problem("файл «" + path_ + "» не записан: " + (err ? SystemErrorText(err) : std::string(what)));
}

Expected<void> ReplacingFile::open() {
    discard();
    failed_ = false;
    err_ = 0;
    why_.clear();
    // A link to the user's file is replaced by way of the file it points to, so the link stays.
    std::string target = path_;
    if (char* real = followLink_ ? ::realpath(path_.c_str(), nullptr) : nullptr) {
        target = real;
        std::free(real);
    }
    const std::size_t slash = target.rfind('/');
    dir_ = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    base_ = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base_.empty()) return failure(EISDIR, "");
    dirFd_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0) return failure(errno, "");
    struct stat old {};
    const bool exists = ::fstatat(dirFd_, base_.c_str(), &old, followLink_ ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
    const mode_t createMode = mode_ >= 0 ? static_cast<mode_t>(mode_) : 0666;
    if (exists && S_ISDIR(old.st_mode)) {
        discard();
        return failure(EISDIR, "");
    }
    // A device, a pipe or a socket (or a link that leads to one) is never replaced by a regular file:
    // as root the new file would take the place of /dev/full itself.
    if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) {
        discard();
        return failure(0, "это не обычный файл, а устройство, канал или сокет");
    }

#ifdef O_TMPFILE
    fd_ = ::openat(dirFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
    if (fd_ >= 0) {
        writePath_ = "/proc/self/fd/" + std::to_string(fd_);
        if (::access(writePath_.c_str(), W_OK) == 0) {
            unnamed_ = true;
        } else {  // without /proc the file could not be given its name
            ::close(fd_);
            fd_ = -1;
        }
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        const int err = errno;
        discard();
        return failure(err, "");
    }
#endif
    if (fd_ < 0) {
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; fd_ < 0; ++attempt) {
            tempName_ =
                "." + base_ + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
            fd_ = ::openat(dirFd_, tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
            if (fd_ < 0 && (errno != EEXIST || attempt > 100)) {
                const int err = errno;
                tempName_.clear();
                discard();
                return failure(err, "");
            }
        }
        writePath_ = dir_ + "/" + tempName_;
        unnamed_ = false;
    }
    if (mode_ >= 0)
        (void)::fchmod(fd_, static_cast<mode_t>(mode_));  // exact, whatever the umask
    else if (exists)
        (void)::fchmod(fd_, old.st_mode & 07777);
    return {};
}

bool ReplacingFile::write(const char* data, std::size_t size) {
    while (size > 0 && !failed_) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        } else {
            data += n;
            size -= static_cast<std::size_t>(n);
        }
    }
    return !failed_;
}

void ReplacingFile::fail(int err, std::string why) {
    if (!failed_) {
        err_ = err;
        why_ = std::move(why);
    }
    failed_ = true;
}

Expected<void> ReplacingFile::commit() {
    if (fd_ < 0) return failure(err_, "файл не открыт");
    if (failed_) {
        const int err = err_;
        const std::string why = why_.empty() ? "запись не завершена" : why_;
        discard();
        return failure(err, why.c_str());
    }
    if (::fsync(fd_) != 0) {
        const int err = errno;
        discard();
        return failure(err, "");
    }
    if (unnamed_) {
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0;; ++attempt) {
            tempName_ =
                "." + base_ + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
            if (::linkat(AT_FDCWD, writePath_.c_str(), dirFd_, tempName_.c_str(), AT_SYMLINK_FOLLOW) == 0)
                break;
            if (errno != EEXIST || attempt > 100) {
                const int err = errno;
                tempName_.clear();
                discard();
                return failure(err, "");
            }
        }
    }
    if (::renameat(dirFd_, tempName_.c_str(), dirFd_, base_.c_str()) != 0) {
        const int err = errno;
        discard();
        return failure(err, "");
    }
    tempName_.clear();
    (void)::fsync(dirFd_);  // the new name on disk too; the file itself is already complete
    ::close(fd_);
    fd_ = -1;
    discard();
    return {};
}

void ReplacingFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tempName_.empty() && dirFd_ >= 0) ::unlinkat(dirFd_, tempName_.c_str(), 0);
    tempName_.clear();
    if (dirFd_ >= 0) ::close(dirFd_);
    dirFd_ = -1;
    writePath_.clear();
    unnamed_ = false;
}

Expected<void> ExportCsv(const std::string& path, const Schedule& schedule,
                         const ComputedSchedule& computed) {
    CsvExportStream csv(path);
    if (Expected<void> begun = csv.begin(schedule.header); !begun) return begun;
    for (std::size_t i = 0; i < schedule.rows.size(); ++i) csv.row(schedule.rows[i], computed.rows[i]);
    return csv.finish(computed.totals);
}

}  // namespace paintcalc
