// The software extended type against the hardware long double, bit for bit: every operation over
// edge operands (all pairs) and random operands drawn to reach rounding, overflow, underflow,
// cancellation and the special patterns; the decimal text (the shortest round-trip form and the
// correctly rounded digits) against the library's std::to_chars over edge values and random ones.
// Usage: soft_extended_test [operands per operation] [seed] [operands per text conversion]
// (the last defaults to a tenth of the first).
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "../frame/softextended.h"

using paintcalc::SoftExtended;

static_assert(sizeof(long double) >= 10 && std::numeric_limits<long double>::digits == 64,
              "the reference is the x87 80-bit long double");

namespace {

struct Bits {
    uint16_t se;  // sign and exponent
    uint64_t sig;
};

long double ToHard(Bits b) {
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &b.sig, 8);
    std::memcpy(raw + 8, &b.se, 2);
    long double v;
    std::memcpy(&v, raw, sizeof v);
    return v;
}

Bits FromHard(long double v) {
    unsigned char raw[sizeof(long double)];
    std::memcpy(raw, &v, sizeof v);
    Bits b;
    std::memcpy(&b.sig, raw, 8);
    std::memcpy(&b.se, raw + 8, 2);
    return b;
}

SoftExtended ToSoft(Bits b) {
    return SoftExtended::FromBits((b.se & 0x8000) != 0, b.se & 0x7fff, b.sig);
}
Bits FromSoft(SoftExtended s) {
    return {static_cast<uint16_t>((s.Sign() ? 0x8000 : 0) | s.Exponent()), s.Significand()};
}

bool Same(Bits a, Bits b) {
    return a.se == b.se && a.sig == b.sig;
}

struct Rng {
    uint64_t s;
    uint64_t operator()() {
        // splitmix64
        uint64_t z = (s += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    uint64_t Below(uint64_t n) { return (*this)() % n; }
};

constexpr uint64_t kInt = 0x8000000000000000ull;
constexpr int kBias = 16383;

const std::vector<Bits>& Edges() {
    static const std::vector<Bits> edges = [] {
        std::vector<Bits> e;
        const Bits base[] = {
            {0, 0},                                 // +0
            {0x7fff, kInt},                         // inf
            {0x7fff, 0xC000000000000000ull},        // default quiet NaN pattern
            {0x7fff, 0xC000000000000001ull},        // quiet NaN, payload
            {0x7fff, 0x8000000000000001ull},        // signalling NaN
            {0x7fff, 0xA5A5A5A5A5A5A5A5ull},        // signalling NaN, payload
            {0x7fff, 0xFFFFFFFFFFFFFFFFull},        // quiet NaN, largest payload
            {0x7ffe, 0xFFFFFFFFFFFFFFFFull},        // largest finite
            {0x7ffe, kInt},                         // 2^16383
            {0x7ffd, 0xFFFFFFFFFFFFFFFFull},        //
            {1, kInt},                              // smallest normal
            {1, 0xFFFFFFFFFFFFFFFFull},             //
            {0, 1},                                 // smallest subnormal
            {0, 0x7FFFFFFFFFFFFFFFull},             // largest subnormal
            {0, 0x4000000000000000ull},             //
            {0, kInt},                              // pseudo-subnormal
            {0, 0xFFFFFFFFFFFFFFFFull},             // pseudo-subnormal
            {kBias, kInt},                          // 1
            {kBias, 0xC000000000000000ull},         // 1.5
            {kBias, 0x8000000000000001ull},         // 1 + ulp
            {kBias - 1, 0xFFFFFFFFFFFFFFFFull},     // 1 - ulp/2
            {kBias + 1, 0xA000000000000000ull},     // 2.5 (and 3 below)
            {kBias + 1, 0xC000000000000000ull},     //
            {kBias + 63, kInt},                     // 2^63
            {kBias + 62, 0xFFFFFFFFFFFFFFFFull},    //
            {kBias + 64, kInt},                     // 2^64
            {kBias - 1, kInt},                      // 0.5
            {kBias + 3, 0xA000000000000000ull},     // 10
            {kBias - 4, 0xCCCCCCCCCCCCCCCDull},     // 0.1
            {kBias + 1023, 0xFFFFFFFFFFFFF800ull},  // largest double
            {kBias + 1023, 0xFFFFFFFFFFFFFC00ull},  // halfway above it
            {kBias + 1024, kInt},                   // 2^1024
            {kBias - 1022, kInt},                   // smallest normal double
            {kBias - 1074, kInt},                   // smallest subnormal double
            {kBias - 1075, kInt},                   // half of it
            {kBias - 1075, 0x8000000000000001ull},  //
            {kBias - 1023, 0xFFFFFFFFFFFFFFFFull},  // rounds up to the smallest normal double
            {kBias, 0x8000000000000400ull},         // halfway between doubles
            {kBias, 0x8000000000000C00ull},         //
            {0x4000, 0x4000000000000000ull},        // unnormal
            {0x7fff, 0},                            // pseudo-infinity
            {0x7fff, 0x4000000000000000ull},        // pseudo-NaN
            {0x0001, 0},                            // unnormal zero
        };
        for (Bits b : base) {
            e.push_back(b);
            e.push_back({static_cast<uint16_t>(b.se | 0x8000), b.sig});
        }
        return e;
    }();
    return edges;
}

// One operand; `near` steers some of them close to another operand for cancellations and ties.
Bits Draw(Rng& rng, const Bits* near) {
    const uint64_t kind = rng.Below(100);
    if (kind < 6) return Edges()[rng.Below(Edges().size())];
    if (kind < 10) return {static_cast<uint16_t>(rng()), rng()};  // any pattern at all
    const uint16_t sign = (rng() & 1) ? 0x8000 : 0;
    int64_t exp;
    const uint64_t ek = rng.Below(100);
    if (near && ek < 30) {
        exp = static_cast<int64_t>(near->se & 0x7fff) + static_cast<int64_t>(rng.Below(135)) - 67;
    } else if (ek < 45) {
        exp = 1 + static_cast<int64_t>(rng.Below(0x7ffe));
    } else if (ek < 60) {
        exp = kBias - 80 + static_cast<int64_t>(rng.Below(161));
    } else if (ek < 68) {
        exp = static_cast<int64_t>(rng.Below(80));  // at and above the subnormals
    } else if (ek < 76) {
        exp = 0x7ffe - static_cast<int64_t>(rng.Below(80));
    } else if (ek < 84) {
        exp = kBias + 0x1fff - 40 + static_cast<int64_t>(rng.Below(81));  // products near overflow
    } else if (ek < 92) {
        exp = kBias - 0x1fff - 40 + static_cast<int64_t>(rng.Below(81));  // products near underflow
    } else {
        exp = kBias - 1080 + static_cast<int64_t>(rng.Below(60));  // double's lower edge
        if (rng() & 1) exp = kBias + 1000 + static_cast<int64_t>(rng.Below(30));
    }
    if (exp < 0) exp = 0;
    if (exp > 0x7ffe) exp = 0x7ffe;
    uint64_t sig;
    const uint64_t sk = rng.Below(100);
    if (near && sk < 25) {
        const int width = static_cast<int>(rng.Below(64));
        const uint64_t delta = width == 0 ? 0 : rng() >> (64 - width);
        sig = (rng() & 1) ? near->sig + delta : near->sig - delta;
        if (rng() & 1) sig |= kInt;
    } else if (sk < 55) {
        sig = rng() | kInt;
    } else if (sk < 80) {
        const int keep = 1 + static_cast<int>(rng.Below(64));  // short significands: exact products, ties
        sig = (rng() | kInt) & (~0ull << (64 - keep));
    } else if (sk < 90) {
        sig = ~0ull << rng.Below(64);  // runs of ones
    } else {
        sig = (rng() | kInt) ^ (1ull << rng.Below(64));
        if (rng.Below(8) == 0) sig &= ~kInt;
    }
    if (exp == 0) sig >>= rng.Below(64);  // subnormals (the integer bit kept now and then)
    return {static_cast<uint16_t>(sign | exp), sig};
}

struct Tally {
    const char* name;
    uint64_t count = 0;
    uint64_t diffs = 0;
    void Diff(const char* what) {
        if (++diffs <= 10) std::printf("DIFF %s: %s\n", name, what);
    }
};

char* Show(Bits b, char* buf) {
    std::snprintf(buf, 40, "%04x:%016" PRIx64, b.se, b.sig);
    return buf;
}

__attribute__((noinline)) long double HardAdd(long double a, long double b) {
    return a + b;
}
__attribute__((noinline)) long double HardSub(long double a, long double b) {
    return a - b;
}
__attribute__((noinline)) long double HardMul(long double a, long double b) {
    return a * b;
}
__attribute__((noinline)) long double HardDiv(long double a, long double b) {
    return a / b;
}

// The x87 truncating store, for the values no C++ cast may take.
int64_t HardTruncate(long double v) {
    int64_t r;
    __asm__("fisttpll %0" : "=m"(r) : "t"(v) : "st");
    return r;
}

void CheckBinary(Bits a, Bits b, Tally* t) {
    const long double ha = ToHard(a), hb = ToHard(b);
    const SoftExtended sa = ToSoft(a), sb = ToSoft(b);
    const Bits hard[4] = {FromHard(HardAdd(ha, hb)), FromHard(HardSub(ha, hb)), FromHard(HardMul(ha, hb)),
                          FromHard(HardDiv(ha, hb))};
    const Bits soft[4] = {FromSoft(sa + sb), FromSoft(sa - sb), FromSoft(sa * sb), FromSoft(sa / sb)};
    for (int i = 0; i < 4; ++i) {
        ++t[i].count;
        if (!Same(hard[i], soft[i])) {
            char x[40], y[40], h[40], s[40], line[200];
            std::snprintf(line, sizeof line, "%s op %s: hardware %s, software %s", Show(a, x), Show(b, y),
                          Show(hard[i], h), Show(soft[i], s));
            t[i].Diff(line);
        }
    }
    const unsigned hc =
        (ha == hb) | (ha != hb) << 1 | (ha < hb) << 2 | (ha <= hb) << 3 | (ha > hb) << 4 | (ha >= hb) << 5;
    const unsigned sc =
        (sa == sb) | (sa != sb) << 1 | (sa < sb) << 2 | (sa <= sb) << 3 | (sa > sb) << 4 | (sa >= sb) << 5;
    ++t[4].count;
    if (hc != sc) {
        char x[40], y[40], line[200];
        std::snprintf(line, sizeof line, "%s vs %s: hardware %02x, software %02x", Show(a, x), Show(b, y), hc,
                      sc);
        t[4].Diff(line);
    }
}

// Unary: negation, fabs, to double, to int64, the classes.
void CheckUnary(Bits a, Tally* t) {
    const long double ha = ToHard(a);
    const SoftExtended sa = ToSoft(a);
    char x[40], line[200];
    ++t[0].count;
    if (!Same(FromHard(-ha), FromSoft(-sa)) || !Same(FromHard(std::fabs(ha)), FromSoft(fabs(sa)))) {
        std::snprintf(line, sizeof line, "%s", Show(a, x));
        t[0].Diff(line);
    }
    ++t[3].count;
    const unsigned hk = std::isnan(ha) | std::isinf(ha) << 1 | std::isfinite(ha) << 2 |
                        (std::fpclassify(ha) == FP_SUBNORMAL) << 3;
    const unsigned sk = sa.IsNaN() | sa.IsInf() << 1 | sa.IsFinite() << 2 | sa.IsSubnormal() << 3;
    if (hk != sk) {
        std::snprintf(line, sizeof line, "%s: hardware %x, software %x", Show(a, x), hk, sk);
        t[3].Diff(line);
    }
    ++t[1].count;
    const double hd = static_cast<double>(ha), sd = sa.ToDouble();
    if (std::memcmp(&hd, &sd, sizeof hd) != 0) {
        std::snprintf(line, sizeof line, "%s: hardware %a, software %a", Show(a, x), hd, sd);
        t[1].Diff(line);
    }
    ++t[2].count;
    const int64_t hi = HardTruncate(ha), si = sa.ToInt64();
    bool same = hi == si;
    // In range the C++ conversion itself must agree too.
    if (ha > -9223372036854775809.0L && ha < 9223372036854775808.0L)
        same = same && static_cast<int64_t>(ha) == si;
    if (!same) {
        std::snprintf(line, sizeof line, "%s: hardware %" PRId64 ", software %" PRId64, Show(a, x), hi, si);
        t[2].Diff(line);
    }
}

// From int64, from uint64, from double.
void CheckFrom(uint64_t n, double d, Tally* t) {
    char h[40], s[40], line[200];
    ++t[0].count;
    const int64_t sn = static_cast<int64_t>(n);
    const Bits hi = FromHard(static_cast<long double>(sn)), si = FromSoft(SoftExtended::FromInt64(sn));
    const Bits hu = FromHard(static_cast<long double>(n)), su = FromSoft(SoftExtended::FromUint64(n));
    if (!Same(hi, si) || !Same(hu, su)) {
        std::snprintf(line, sizeof line, "%016" PRIx64 ": hardware %s, software %s", n, Show(hi, h),
                      Show(si, s));
        t[0].Diff(line);
    }
    ++t[1].count;
    const Bits hd = FromHard(static_cast<long double>(d)), sd = FromSoft(SoftExtended::FromDouble(d));
    if (!Same(hd, sd)) {
        uint64_t db;
        std::memcpy(&db, &d, 8);
        std::snprintf(line, sizeof line, "%016" PRIx64 ": hardware %s, software %s", db, Show(hd, h),
                      Show(sd, s));
        t[1].Diff(line);
    }
}

uint64_t DrawInteger(Rng& rng) {
    const uint64_t v = rng();
    switch (rng.Below(4)) {
        case 0:
            return v;
        case 1:
            return v >> rng.Below(64);
        case 2:
            return ~0ull - rng.Below(4096);
        default:
            return (rng() & 1) ? 0 - (v >> rng.Below(64)) : rng.Below(4096);
    }
}

double DrawDouble(Rng& rng) {
    uint64_t b = rng();
    switch (rng.Below(5)) {
        case 0:
            b &= 0x800fffffffffffffull;
            break;  // subnormals and zeros
        case 1:
            b |= 0x7ff0000000000000ull;
            break;  // infinities and NaNs
        case 2:
            b &= 0x800fffffffffffffull | (rng.Below(2) << 52);
            break;
        default:
            break;
    }
    if (rng.Below(16) == 0) b &= ~0ull << rng.Below(64);
    double d;
    std::memcpy(&d, &b, 8);
    return d;
}

// The shortest text: SoftExtended::ToChars against to_chars(first, last, v).
void CheckShortest(Bits a, Tally* t) {
    ++t->count;
    char hard[64], soft[SoftExtended::kMaxChars];
    const auto res = std::to_chars(hard, hard + sizeof hard, ToHard(a));
    const int n = ToSoft(a).ToChars(soft);
    if (res.ec != std::errc{} || res.ptr - hard != n ||
        std::memcmp(hard, soft, static_cast<size_t>(n)) != 0) {
        char x[40], line[200];
        std::snprintf(line, sizeof line, "%s: hardware %.*s, software %.*s", Show(a, x),
                      static_cast<int>(res.ptr - hard), hard, n, soft);
        t->Diff(line);
    }
}

// `count` correctly rounded digits: SoftExtended::RoundedDigits (and RoundedDecimal up to 19 digits)
// against to_chars(first, last, v, chars_format::scientific, count - 1) of finite values.
void CheckDigits(Bits a, int count, Tally* t) {
    const long double h = ToHard(a);
    if (!std::isfinite(h)) return;
    ++t->count;
    char hard[64];
    const auto res = std::to_chars(hard, hard + sizeof hard, h, std::chars_format::scientific, count - 1);
    std::string digits;
    const char* p = hard;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    int exp10 = 0;
    if (p < res.ptr) std::from_chars(p + (p[1] == '+' ? 2 : 1), res.ptr, exp10);
    char soft[32];
    const SoftExtended s = ToSoft(a);
    const int softExp = s.RoundedDigits(count, soft);
    bool same = res.ec == std::errc{} && digits.size() == static_cast<size_t>(count) &&
                std::memcmp(digits.data(), soft, static_cast<size_t>(count)) == 0 && exp10 == softExp;
    if (count <= 19) {
        const SoftExtended::Decimal d = s.RoundedDecimal(count);
        same = same && std::to_string(d.digits) == (d.digits == 0 ? "0" : digits) && d.exp10 == exp10;
    }
    if (!same) {
        char x[40], line[240];
        std::snprintf(line, sizeof line, "%s to %d digits: hardware %.*s, software %.*se%d", Show(a, x),
                      count, static_cast<int>(res.ptr - hard), hard, count, soft, softExp);
        t->Diff(line);
    }
}

// One random operand through both: the digit count taken in turn from 15, 18 (the counts the
// program shows) and any of 1..21.
void CheckText(Bits a, uint64_t i, int anyCount, Tally* text) {
    CheckShortest(a, &text[0]);
    CheckDigits(a, i % 3 == 0 ? 15 : i % 3 == 1 ? 18 : anyCount, &text[1]);
}

Bits Negated(Bits b) {
    return {static_cast<uint16_t>(b.se ^ 0x8000), b.sig};
}

// The edge values of the text: every power of two, the long doubles nearest every power of ten and
// their neighbours, subnormals, integers and halves, exact decimal ties at every digit count, and
// values where the library's shortest form is not the nearest of its length.
void CheckTextEdges(Tally* text) {
    const auto all = [&](Bits b) {
        for (int count = 1; count <= 21; ++count) CheckDigits(b, count, &text[1]);
        CheckShortest(b, &text[0]);
        CheckShortest(Negated(b), &text[0]);
    };
    for (Bits b : Edges()) all(b);
    for (Bits b : std::initializer_list<Bits>{
             {0x4054, 0x8db2de52f0c7b480ull},  // shortest 4.2825805738323539394e+25, the nearest ends in 5
             {0x4055, 0xbbfd000000000000ull},  // shortest 1.13631943494050837954e+26, likewise
             {1, kInt + 1},                    // just above the smallest normal
             {0, 1},
             {0, 3},
             {0, 0x8000000000000001ull}}) {
        all(b);
    }
    Rng rng{77};
    for (int e = 0; e < 0x7fff; ++e) {
        const Bits two{static_cast<uint16_t>(e), e == 0 ? uint64_t{1} : kInt};
        CheckShortest(two, &text[0]);
        if (e % 4 == 0) CheckDigits(two, 1 + static_cast<int>(rng.Below(21)), &text[1]);
        if (e % 16 == 0) {
            all({static_cast<uint16_t>(e), e == 0 ? uint64_t{2} : kInt + 1});
            all({static_cast<uint16_t>(e), ~0ull >> (e == 0 ? 1 : 0)});
        }
    }
    for (int k = 0; k < 64; ++k) {
        all({0, uint64_t{1} << k});
        all({0, (uint64_t{1} << k) - 1});
    }
    for (int n = -4951; n <= 4932; ++n) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "1e%d", n);
        const Bits p = FromHard(std::strtold(buf, nullptr));
        for (int d = -1; d <= 1; ++d) {
            Bits b = p;
            b.sig += static_cast<uint64_t>(d);
            if ((b.sig & kInt) == 0 && b.se != 0) continue;  // across a binade: skip
            CheckShortest(b, &text[0]);
            CheckDigits(b, 15, &text[1]);
            CheckDigits(b, 18, &text[1]);
            if (n % 32 == 0) all(b);
        }
    }
    for (int i = 0; i <= 1000; ++i) {
        all(FromHard(static_cast<long double>(i)));
        all(FromHard(static_cast<long double>(i) + 0.5L));
        all(FromHard(static_cast<long double>(i) / 1000));
        all(FromHard(static_cast<long double>(uint64_t{1} << (i % 64)) * (1 + i / 64)));
    }
    // Exact ties: M * 2^-j with M odd has the digits of M * 5^j, the last a 5; with count + 1 of them
    // the rounding to `count` digits is a tie.
    for (int count = 1; count <= 21; ++count) {
        for (int j = 1; j <= 40; ++j) {
            long double five = 1;
            for (int i = 0; i < j; ++i) five *= 5;
            const long double lo = std::ceil(std::pow(10.0L, count) / five);
            const long double hi = std::floor((std::pow(10.0L, count + 1) - 1) / five);
            if (lo > hi || lo >= 18446744073709551615.0L) continue;
            for (int i = 0; i < 20; ++i) {
                const long double range = std::min(hi, 18446744073709551615.0L) - lo;
                long double m =
                    lo + std::floor(range * static_cast<long double>(rng() >> 11) / 9007199254740992.0L);
                if (std::fmod(m, 2.0L) == 0) m += m + 1 <= hi ? 1 : -1;
                if (m < lo || m > hi) continue;
                const Bits b = FromHard(std::ldexp(m, -j));
                CheckDigits(b, count, &text[1]);
                CheckDigits(Negated(b), count, &text[1]);
                CheckShortest(b, &text[0]);
            }
        }
    }
}

// A random operand for the text: half of them as Draw gives them, the other half moved to the
// magnitudes the program shows (2^-70 to 2^70).
Bits DrawText(Rng& rng) {
    Bits b = Draw(rng, nullptr);
    const uint16_t e = b.se & 0x7fff;
    if ((rng() & 1) && e != 0 && e != 0x7fff)
        b.se = static_cast<uint16_t>((b.se & 0x8000) | (kBias - 70 + static_cast<int>(rng.Below(141))));
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    const uint64_t n = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2000000;
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261217;
    const uint64_t textCount = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : n / 10;
    Tally binary[5] = {{"add"}, {"subtract"}, {"multiply"}, {"divide"}, {"compare"}};
    Tally unary[4] = {{"negate and fabs"}, {"to double"}, {"to int64"}, {"classify"}};
    Tally from[2] = {{"from int64 and uint64"}, {"from double"}};
    for (Bits a : Edges()) {
        CheckUnary(a, unary);
        for (Bits b : Edges()) CheckBinary(a, b, binary);
    }
    for (uint64_t v :
         std::initializer_list<uint64_t>{0, 1, ~0ull, kInt, kInt - 1, kInt + 1, 0x7ff, 0x1fffffffffffff}) {
        CheckFrom(v, 0.0, from);
        CheckFrom(0 - v, -0.0, from);
    }
    // 10^n against the library's powl, which the native numbers use above 10^27.
    Tally power{"power of ten"};
    for (int k = 0; k <= 5000; ++k) {
        ++power.count;
        const Bits h = FromHard(powl(10.0L, static_cast<long double>(k)));
        const Bits s = FromSoft(SoftExtended::PowerOfTen(k));
        if (!Same(h, s)) {
            char x[40], y[40], line[200];
            std::snprintf(line, sizeof line, "10^%d: hardware %s, software %s", k, Show(h, x), Show(s, y));
            power.Diff(line);
        }
    }
    Rng rng{seed};
    for (uint64_t i = 0; i < n; ++i) {
        const Bits a = Draw(rng, nullptr);
        const Bits b = Draw(rng, &a);
        if (rng() & 1) {
            CheckBinary(a, b, binary);
        } else {
            CheckBinary(b, a, binary);
        }
        CheckUnary(a, unary);
        CheckFrom(DrawInteger(rng), DrawDouble(rng), from);
    }
    Tally text[2] = {{"shortest text"}, {"rounded digits"}};
    CheckTextEdges(text);
    Rng textRng{seed ^ 0x7465787400000000ull};
    for (uint64_t i = 0; i < textCount; ++i)
        CheckText(DrawText(textRng), i, 1 + static_cast<int>(textRng.Below(21)), text);
    uint64_t total = power.diffs + text[0].diffs + text[1].diffs;
    std::printf("%-22s %12" PRIu64 " operands, %" PRIu64 " differences\n", power.name, power.count,
                power.diffs);
    for (const Tally& t : text)
        std::printf("%-22s %12" PRIu64 " operands, %" PRIu64 " differences\n", t.name, t.count, t.diffs);
    for (const Tally* group : {binary, unary, from}) {
        const int size = group == binary ? 5 : group == unary ? 4 : 2;
        for (int i = 0; i < size; ++i) {
            std::printf("%-22s %12" PRIu64 " operands, %" PRIu64 " differences\n", group[i].name,
                        group[i].count, group[i].diffs);
            total += group[i].diffs;
        }
    }
    std::printf("%s: %" PRIu64 " differences\n", total == 0 ? "PASS" : "FAIL", total);
    return total == 0 ? 0 : 1;
}
