// The schedule file reader on any bytes: no crash, hang or leak; a file it refuses has a
// message (with line and column when damaged); a file it reads names no field or box twice, is
// written back to a text that reads to the same document, and its rows compute. The same bytes
// read from a file, split across two blocks of the file reader and handed row by row to a sink,
// give the same verdict, the same rows and the same text. The JSON library's verdict on the same
// bytes checks the reader's own: what it refuses is refused, and a fault of the JSON itself is one
// the library finds too.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "check.h"
#include "schedule/compute.h"
#include "schedule/document.h"

using namespace paintcalc;

namespace {

// The file reader's block (65536 bytes): blanks before the text put the block's end inside it.
constexpr std::size_t kBlock = 1 << 16;

// The message without its "строка L, столбец C: " (the blanks move the place on line 1).
std::string_view Reason(const std::string& error) {
    const std::size_t at = error.rfind("файл поврежден:");
    return at == std::string::npos ? std::string_view(error) : std::string_view(error).substr(at);
}

// From a file: as it is, or (straddle) behind the blanks that put a block's end in its middle.
void CheckFromFile(std::string_view bytes, const ScheduleRead& r, bool straddle) {
    static const int fd = memfd_create("schedule", MFD_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    const std::size_t split = bytes.size() / 2;
    const std::size_t blanks = straddle ? kBlock - split : 0;
    const std::string file = std::string(blanks, ' ') + std::string(bytes);
    FUZZ_CHECK(ftruncate(fd, 0) == 0);
    FUZZ_CHECK(pwrite(fd, file.data(), file.size(), 0) == static_cast<ssize_t>(file.size()));
    std::size_t handed = 0;
    std::string rows;
    const ScheduleRead f = ReadScheduleFile("/proc/self/fd/" + std::to_string(fd), [&](ScheduleRow& row) {
        ++handed;
        Schedule one;
        one.rows.push_back(row);
        rows += WriteSchedule(one);
    });
    FUZZ_CHECK(f.status == r.status);
    FUZZ_CHECK(Reason(f.error) == Reason(r.error));
    FUZZ_CHECK(f.line == r.line);
    if (r.line > 1) FUZZ_CHECK(f.column == r.column);
    if (r.line == 1) FUZZ_CHECK(f.column == r.column + static_cast<int>(blanks));
    if (!r.ok()) return;
    FUZZ_CHECK(f.schedule.rows.empty() && handed == r.schedule.rows.size());
    std::string expected;
    for (const ScheduleRow& row : r.schedule.rows) {
        Schedule one;
        one.rows.push_back(row);
        expected += WriteSchedule(one);
    }
    FUZZ_CHECK(rows == expected);
    Schedule withoutRows = r.schedule;
    withoutRows.rows.clear();
    FUZZ_CHECK(WriteSchedule(f.schedule) == WriteSchedule(withoutRows));
}

// The JSON library's verdict on the bytes, and whether it refused them only for a number out of the
// range of a double (which the reader keeps as its text, digit for digit).
struct LibraryVerdict final : nlohmann::json_sax<nlohmann::json> {
    bool overflow = false;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        overflow = e.id == 406;
        return false;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ScheduleRead r = ReadSchedule(bytes);
    // 64 KiB of blanks cost more than the reading itself: one input in sixteen straddles a block.
    // Not one that begins as a byte-order mark would (0xEF): the parser looks for one at the start only.
    if (size < kBlock) CheckFromFile(bytes, r, size > 0 && data[size - 1] % 16 == 0 && data[0] != 0xEF);
    // The library takes a zero byte for the end of the text, and stops at a number out of the range
    // of a double; the reader refuses the one as any character out of place and keeps the other.
    LibraryVerdict verdict;
    const bool json =
        bytes.find('\0') == std::string_view::npos && nlohmann::json::sax_parse(bytes, &verdict);
    if (bytes.find('\0') == std::string_view::npos && !verdict.overflow) {
        // The message's first "файл поврежден: " is its own (a quoted name may hold anything).
        const std::string_view what =
            std::string_view(r.error).substr(std::min(r.error.size(), r.error.find("файл поврежден: ")));
        const bool syntax = what.rfind("файл поврежден: ошибка в записи JSON", 0) == 0 ||
                            what == "файл поврежден: файл оборван";
        if (!json) FUZZ_CHECK(r.status == ScheduleRead::Status::Damaged);
        if (syntax) FUZZ_CHECK(!json);
    }
    if (!r.ok()) {
        FUZZ_CHECK(!r.error.empty() && r.schedule.rows.empty());
        if (r.line > 0) FUZZ_CHECK(r.column >= 1 && r.error.find("строка") == 0);
        return 0;
    }
    for (const ScheduleRow& row : r.schedule.rows) {
        std::set<std::string> fields, ticks;
        for (const auto& [name, text] : row.fields) FUZZ_CHECK(fields.insert(name).second);
        for (const std::string& t : row.ticks) FUZZ_CHECK(ticks.insert(t).second);
    }
    const std::string written = WriteSchedule(r.schedule);
    const ScheduleRead again = ReadSchedule(written);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(WriteSchedule(again.schedule) == written);
    FUZZ_CHECK(again.schedule.rows.size() == r.schedule.rows.size());
    if (r.schedule.rows.size() <= 64) {
        const ComputedSchedule c = ComputeSchedule(r.schedule);
        FUZZ_CHECK(c.totals.overall().rows + c.totals.overall().leftOut == static_cast<int>(c.rows.size()));
    }
    return 0;
}
