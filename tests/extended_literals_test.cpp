// Every extended constant of the core (the _x literals of frame/, calculators/ and schedule/, which
// tests/gather_literals.py gathers at build time), read by the software type, has exactly the bits the
// compiler gives the same text as a hardware long double literal; so do some texts at the edges of
// what the literal operator takes. Built with PAINTCALC_SOFT_EXTENDED on an x86-64 host.
#include <cstdio>
#include <cstring>

#include "frame/numbers.h"

#ifndef PAINTCALC_EXTENDED_IS_SOFT
#error "extended_literals_test is built with PAINTCALC_SOFT_EXTENDED"
#endif

using namespace paintcalc;

namespace {

struct Case {
    const char* text;
    Extended soft;
    long double hard;
};

Case MakeCase(const char* text, Extended soft, long double hard) {
    return {text, soft, hard};
}
#define LITERAL(t) MakeCase(#t, t##_x, t##L)
const Case kCases[] = {
#include "extended_literals.inc"
    // 19 significant digits, the largest powers of ten taken, exponents, leading and trailing zeros.
    LITERAL(0.3333333333333333333),
    LITERAL(9999999999999999999.0),
    LITERAL(1234567890123456789e-27),
    LITERAL(1e27),
    LITERAL(7e-27),
    LITERAL(0.000000000000000000000000001),
    LITERAL(1.7976931348623157e8),
    LITERAL(000123.4500000),
    LITERAL(0.1),
    LITERAL(0.7),
    LITERAL(4.35),
    LITERAL(0x1p-16382),
    LITERAL(0xf.fffffffffffffffp+16380),
};
#undef LITERAL

}  // namespace

int main() {
    int failures = 0;
    const int count = static_cast<int>(sizeof kCases / sizeof kCases[0]);
    for (const Case& c : kCases) {
        unsigned char bytes[sizeof(long double)] = {};
        std::memcpy(bytes, &c.hard, 10);
        std::uint64_t significand;
        std::memcpy(&significand, bytes, sizeof significand);
        const unsigned exponent = static_cast<unsigned>(bytes[8] | ((bytes[9] & 0x7f) << 8));
        const ExtendedBits soft = BitsOf(c.soft);
        if (soft.sign || soft.exponent != exponent || soft.significand != significand) {
            std::printf("FAIL %s: software %04x %016llx, hardware %04x %016llx\n", c.text, soft.exponent,
                        static_cast<unsigned long long>(soft.significand), exponent,
                        static_cast<unsigned long long>(significand));
            ++failures;
        }
    }
    // The core's sources hold some sixty constants; far fewer means the gathering failed.
    if (count < 60) {
        std::printf("FAIL: only %d literals gathered\n", count);
        ++failures;
    }
    std::printf("%d literals, %d differ\n", count, failures);
    return failures == 0 ? 0 : 1;
}
