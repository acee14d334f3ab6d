// ParseNumber on any bytes: never crashes; a text it reads formats and re-parses to the
// same displayed text; a text without a digit or a comma is never read.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "check.h"
#include "frame/numbers.h"

using namespace paintcalc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto v = ParseNumber(text);
    if (text.find_first_of("0123456789,") == std::string_view::npos) FUZZ_CHECK(!v);
    if (!v) return 0;
    FUZZ_CHECK(std::isfinite(*v));
    const std::string shown = FormatNumber(*v);
    const auto again = ParseNumber(shown);
    FUZZ_CHECK(again.has_value());
    // Subnormal extended values carry too few digits to come back the same.
    if (std::fabs(*v) >= LDBL_MIN || *v == 0) FUZZ_CHECK(FormatNumber(*again) == shown);
    return 0;
}
