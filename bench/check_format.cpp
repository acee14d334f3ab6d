// paintcalc-check-format: FormatNumber, which finds the digits of common values by integer
// arithmetic, against the straightforward version that asks the library for every digit of the
// exact value (bench/reference_format.h). They must agree digit for digit on every value.
//   paintcalc-check-format [MILLIONS]    (default 4: about four million values of each kind)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "bench/reference_format.h"
#include "frame/numbers.h"

using paintcalc::Extended;

namespace {

long checked = 0, failed = 0;

void Check(Extended v) {
    ++checked;
    const std::string fast = paintcalc::FormatNumber(v);
    const std::string slow = paintcalc::bench::ReferenceFormat(v);
    if (fast != slow && ++failed <= 20) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.21Lg", v);
        std::printf("DIFFER %s: %s, straightforward %s\n", buf, fast.c_str(), slow.c_str());
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    const long n = (argc > 1 ? std::strtol(argv[1], nullptr, 10) : 4) * 1000000L;
    std::mt19937_64 rng(20);

    // Every shown value with two decimals up to 10^5, and the rounded results of random values
    // across the whole range RoundHalfUp accepts, with two and three decimals.
    for (long k = 0; k < 10000000 && k < n * 3; ++k) Check(static_cast<Extended>(k) / 100.0L);
    for (long k = 0; k < n; ++k) {
        const double x = std::ldexp(static_cast<double>(rng() >> 11), -53) * std::pow(10.0, rng() % 18);
        if (auto r = paintcalc::RoundHalfUp(x, 2 + static_cast<int>(rng() % 2))) Check(*r);
    }
    // Products as the rules form them: a measurement times a few factors, unrounded.
    for (long k = 0; k < n; ++k) {
        Extended v = static_cast<Extended>(rng() % 100000) / 100.0L;
        for (int f = static_cast<int>(rng() % 4); f >= 0; --f)
            v *= static_cast<Extended>(rng() % 400) / 100.0L;
        Check(v);
        Check(-v);
    }
    // Any extended value: random significands in every binade the integer route covers and far
    // beyond it on both sides.
    for (long k = 0; k < n; ++k) {
        const std::uint64_t m = rng() | (1ULL << 63);
        const int e = static_cast<int>(rng() % 200) - 140;
        Check(std::ldexp(static_cast<Extended>(m), e));
    }
    for (long k = 0; k < n / 10; ++k) {
        const std::uint64_t m = rng() | (1ULL << 63);
        Check(std::ldexp(static_cast<Extended>(m), static_cast<int>(rng() % 32000) - 16000));
    }
    // Around the powers of ten, where the first digit moves.
    for (int p = -12; p <= 20; ++p) {
        const Extended t = std::pow(10.0L, static_cast<Extended>(p));
        Extended lo = t, hi = t;
        for (int step = 0; step < 2000; ++step) {
            Check(lo);
            Check(hi);
            lo = std::nextafter(lo, 0.0L);
            hi = std::nextafter(hi, 1e30L);
        }
    }
    // Exact ties at the 18th digit (v * 10^s ends in exactly one half): t / 2^(s+1) with t an
    // odd multiple of 5^s; the library rounds them to even.
    for (long k = 0; k < n; ++k) {
        const int s = static_cast<int>(rng() % 28);
        std::uint64_t five = 1;
        for (int i = 0; i < s; ++i) five *= 5;
        const std::uint64_t lo = 200000000000000000ULL / five + 1, hi = 2000000000000000000ULL / five;
        if (hi <= lo) continue;
        std::uint64_t odd = lo + rng() % (hi - lo);
        if (odd % 2 == 0) ++odd;
        const unsigned __int128 t = static_cast<unsigned __int128>(odd) * five;
        if (t >> 64) continue;
        Check(std::ldexp(static_cast<Extended>(static_cast<std::uint64_t>(t)), -(s + 1)));
    }
    // Exact ties at the 16th digit (T * 10^-j with T a 16-digit integer ending in 5): q * 2^-j with
    // q odd and q * 5^j of 16 digits; they round up.
    for (long k = 0; k < n; ++k) {
        const int j = 1 + static_cast<int>(rng() % 22);
        std::uint64_t five = 1;
        for (int i = 0; i < j; ++i) five *= 5;
        const std::uint64_t lo = 1000000000000000ULL / five + 1, hi = 10000000000000000ULL / five;
        if (hi <= lo) continue;
        std::uint64_t q = lo + rng() % (hi - lo);
        if (q % 2 == 0) ++q;
        Check(std::ldexp(static_cast<Extended>(q), -j));
        Check(std::ldexp(static_cast<Extended>(q), -j + static_cast<int>(rng() % 80)));
    }
    // Values whose 16th digit decides alone: 15 digits, then 5 or 4, then anything.
    for (long k = 0; k < n; ++k) {
        const std::uint64_t d15 = 100000000000000ULL + rng() % 900000000000000ULL;
        const std::uint64_t tail = (rng() % 2 ? 500 : 499) + rng() % 2;
        const Extended v = static_cast<Extended>(d15 * 1000 + tail);
        Check(v / std::pow(10.0L, static_cast<Extended>(rng() % 30)));
    }
    std::printf("check-format: %ld values, %ld differ\n", checked, failed);
    return failed == 0 ? 0 : 1;
}
