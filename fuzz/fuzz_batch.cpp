// The headless tool's schedule reader on any line: one outcome line of a known kind, with
// its newline and no other, and no carriage return or NUL a text of the line brought in.
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "frame/batch.h"

using namespace paintcalc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    line = line.substr(0, line.find('\n'));
    Inputs scratch;
    std::string out;
    cli::AppendBatchLine(line, scratch, out);
    FUZZ_CHECK(!out.empty() && out.back() == '\n');
    FUZZ_CHECK(out.find('\n') == out.size() - 1);
    FUZZ_CHECK(out.find('\r') == std::string::npos && out.find('\0') == std::string::npos);
    bool known = false;
    for (const char* kind : {"RESULT", "INPUT_ERROR ", "CONVERT_ERROR ", "FP_ERROR ", "USAGE_ERROR "})
        known = known || out.rfind(kind, 0) == 0;
    FUZZ_CHECK(known);
    return 0;
}
