// RoundHalfUp and FormatNumber on any double and extended value (infinities, NaNs,
// subnormals, the limits of the 64-bit range): the rounding fails exactly where it must,
// is symmetric and idempotent, stays within half a step, and shows at most d decimals.
#include <fuzzer/FuzzedDataProvider.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "check.h"
#include "frame/numbers.h"

using namespace paintcalc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    double x;
    long double e = 0;
    const auto xb = in.ConsumeBytes<uint8_t>(sizeof x);
    if (xb.size() != sizeof x) return 0;
    std::memcpy(&x, xb.data(), sizeof x);
    const int d = in.ConsumeIntegralInRange<int>(0, 18);
    const auto eb = in.ConsumeBytes<uint8_t>(10);
    if (!eb.empty()) std::memcpy(&e, eb.data(), eb.size());

    const auto r = RoundHalfUp(x, d);
    const long double steps = std::fabs(static_cast<long double>(x)) * powl(10.0L, d);
    if (!std::isfinite(x)) FUZZ_CHECK(!r);
    if (std::isfinite(x) && steps < 9.2e18L) FUZZ_CHECK(r.has_value());
    if (r) {
        FUZZ_CHECK(std::isfinite(*r));
        const auto mirrored = RoundHalfUp(-x, d);
        FUZZ_CHECK(mirrored && *mirrored == -*r);
        const auto twice = RoundHalfUp(*r, d);
        FUZZ_CHECK(twice && *twice == *r);
        const long double step = 1.0L / powl(10.0L, d);
        // Within half a step, give or take the double's own spacing at x.
        const long double spacing = std::fabs(static_cast<long double>(x)) * 0x1p-52L;
        FUZZ_CHECK(std::fabs(static_cast<long double>(*r) - x) <= step * 0.5000001L + spacing);
        if (d <= 3) {
            const std::string shown = FormatNumber(*r);
            const auto comma = shown.find(',');
            if (shown.find('E') == std::string::npos && comma != std::string::npos)
                FUZZ_CHECK(shown.size() - comma - 1 <= static_cast<size_t>(d));
        }
    }

    // Any extended value formats without a crash; a normal one re-parses to the same text.
    const std::string shown = FormatNumber(e);
    FUZZ_CHECK(!shown.empty() && shown.size() <= 32);
    if (std::isfinite(e) && (std::fabs(e) >= LDBL_MIN || e == 0)) {
        const auto back = ParseNumber(shown);
        FUZZ_CHECK(back && FormatNumber(*back) == shown);
    }
    return 0;
}
