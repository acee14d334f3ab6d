// The schedule file reader on any bytes: no crash, hang or leak; a file it refuses has a
// message (with line and column when damaged); a file it reads is written back to a text that
// reads to the same document, and its rows compute.
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "schedule/compute.h"
#include "schedule/document.h"

using namespace paintcalc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ScheduleRead r = ReadSchedule(bytes);
    if (!r.ok()) {
        FUZZ_CHECK(!r.error.empty() && r.schedule.rows.empty());
        if (r.line > 0) FUZZ_CHECK(r.column >= 1 && r.error.find("строка") == 0);
        return 0;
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
