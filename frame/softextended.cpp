#include "softextended.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace paintcalc {
namespace {

__extension__ typedef unsigned __int128 U128;  // GCC and Clang on 64-bit and WebAssembly targets

constexpr int kBias = 16383;
constexpr uint16_t kMaxExp = 0x7fff;
constexpr uint64_t kIntBit = 0x8000000000000000ull;
constexpr uint64_t kQuietBit = 0x4000000000000000ull;

enum class Kind { Zero, Finite, Inf, NaN, Unsupported };

// A value taken apart: for Finite, sig has its top bit set and the value is sig * 2^(exp - kBias - 63);
// exp may be below 1 for the subnormals.
struct Parts {
    Kind kind;
    bool sign;
    int32_t exp;
    uint64_t sig;
};

int LeadingZeros(uint64_t v) {
    return v == 0 ? 64 : __builtin_clzll(v);
}

Parts Unpack(bool sign, uint16_t e, uint64_t sig) {
    if (e == kMaxExp) {
        if ((sig & kIntBit) == 0) return {Kind::Unsupported, sign, e, sig};
        if ((sig << 1) == 0) return {Kind::Inf, sign, e, sig};
        return {Kind::NaN, sign, e, sig};
    }
    if (e == 0) {
        if (sig == 0) return {Kind::Zero, sign, 0, 0};
        // Subnormals and pseudo-subnormals both weigh 2^(1 - kBias - 63) per unit.
        const int lz = LeadingZeros(sig);
        return {Kind::Finite, sign, 1 - lz, sig << lz};
    }
    if ((sig & kIntBit) == 0) return {Kind::Unsupported, sign, e, sig};  // unnormal
    return {Kind::Finite, sign, e, sig};
}

// Shifts right by n with every lost bit kept as a sticky bit 0.
U128 ShiftRightSticky(U128 v, int64_t n) {
    if (n <= 0) return v;
    if (n >= 128) return v != 0 ? 1 : 0;
    const U128 lost = v & ((static_cast<U128>(1) << n) - 1);
    return (v >> n) | (lost != 0 ? 1 : 0);
}

}  // namespace

// Rounds the value m * 2^(exp - kBias - 127) (m with bit 127 set) to the format, nearest even.
static SoftExtended RoundPack(bool sign, int32_t exp, U128 m) {
    if (exp <= 0) {
        // Below the normal range: denormalize first, then round at the fixed subnormal precision.
        m = ShiftRightSticky(m, 1 - static_cast<int64_t>(exp));
        exp = 0;
    }
    uint64_t sig = static_cast<uint64_t>(m >> 64);
    const uint64_t rest = static_cast<uint64_t>(m);
    if (rest > kIntBit || (rest == kIntBit && (sig & 1) != 0)) {
        ++sig;
        if (sig == 0) {
            sig = kIntBit;
            ++exp;
        } else if (exp == 0 && sig == kIntBit) {
            exp = 1;  // a subnormal rounded up into the normal range
        }
    }
    if (exp >= kMaxExp) return SoftExtended::FromBits(sign, kMaxExp, kIntBit);
    return SoftExtended::FromBits(sign, static_cast<uint16_t>(exp), sig);
}

namespace {

SoftExtended DefaultNaN() {
    return SoftExtended::FromBits(true, kMaxExp, 0xC000000000000000ull);
}

SoftExtended Quiet(const Parts& p) {
    return SoftExtended::FromBits(p.sign, kMaxExp, p.sig | kQuietBit);
}

// The x87 choice between two NaN operands: the larger significand (so a quiet one over a signalling
// one with the same payload), else the positive one.
SoftExtended PropagateNaN(const Parts& a, const Parts& b) {
    if (a.kind != Kind::NaN) return Quiet(b);
    if (b.kind != Kind::NaN) return Quiet(a);
    if (a.sig != b.sig) return a.sig > b.sig ? Quiet(a) : Quiet(b);
    return !a.sign ? Quiet(a) : Quiet(b);
}

SoftExtended Infinity(bool sign) {
    return SoftExtended::FromBits(sign, kMaxExp, kIntBit);
}
SoftExtended Zero(bool sign) {
    return SoftExtended::FromBits(sign, 0, 0);
}

Parts PartsOf(SoftExtended v) {
    return Unpack(v.Sign(), v.Exponent(), v.Significand());
}

SoftExtended AddParts(Parts a, Parts b) {
    if (a.kind == Kind::Unsupported || b.kind == Kind::Unsupported) return DefaultNaN();
    if (a.kind == Kind::NaN || b.kind == Kind::NaN) return PropagateNaN(a, b);
    if (a.kind == Kind::Inf) {
        if (b.kind == Kind::Inf && a.sign != b.sign) return DefaultNaN();
        return Infinity(a.sign);
    }
    if (b.kind == Kind::Inf) return Infinity(b.sign);
    if (a.kind == Kind::Zero && b.kind == Kind::Zero) return Zero(a.sign && b.sign);
    if (a.kind == Kind::Zero) return RoundPack(b.sign, b.exp, static_cast<U128>(b.sig) << 64);
    if (b.kind == Kind::Zero) return RoundPack(a.sign, a.exp, static_cast<U128>(a.sig) << 64);
    // Order by magnitude: |a| >= |b|.
    if (a.exp < b.exp || (a.exp == b.exp && a.sig < b.sig)) {
        const Parts t = a;
        a = b;
        b = t;
    }
    // One bit of headroom at the top for the carry of an addition.
    const U128 ma = static_cast<U128>(a.sig) << 63;
    const U128 mb = ShiftRightSticky(static_cast<U128>(b.sig) << 63, static_cast<int64_t>(a.exp) - b.exp);
    int32_t exp = a.exp + 1;
    U128 m;
    if (a.sign == b.sign) {
        m = ma + mb;
    } else {
        m = ma - mb;
        if (m == 0) return Zero(false);
    }
    // Normalize so that bit 127 is set; the bits shifted in are exact (a cancellation of more than
    // one bit happens only when the sticky bit is not in use).
    const uint64_t hi = static_cast<uint64_t>(m >> 64);
    const int lz = hi != 0 ? LeadingZeros(hi) : 64 + LeadingZeros(static_cast<uint64_t>(m));
    m <<= lz;
    exp -= lz;
    return RoundPack(a.sign, exp, m);
}

}  // namespace

SoftExtended SoftExtended::FromInt64(int64_t v) {
    const bool sign = v < 0;
    const uint64_t mag = sign ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    SoftExtended r = FromUint64(mag);
    return sign ? -r : r;
}

SoftExtended SoftExtended::FromUint64(uint64_t v) {
    if (v == 0) return SoftExtended();
    const int lz = LeadingZeros(v);
    return FromBits(false, static_cast<uint16_t>(kBias + 63 - lz), v << lz);
}

SoftExtended SoftExtended::FromDouble(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const bool sign = (bits >> 63) != 0;
    const int e = static_cast<int>((bits >> 52) & 0x7ff);
    const uint64_t frac = bits & 0xfffffffffffffull;
    if (e == 0x7ff) {
        if (frac == 0) return Infinity(sign);
        return FromBits(sign, kMaxExp, kIntBit | kQuietBit | (frac << 11));
    }
    if (e == 0) {
        if (frac == 0) return Zero(sign);
        const int lz = LeadingZeros(frac);
        return FromBits(sign, static_cast<uint16_t>(kBias - 1022 - (lz - 11)), frac << lz);
    }
    return FromBits(sign, static_cast<uint16_t>(e - 1023 + kBias), kIntBit | (frac << 11));
}

double SoftExtended::ToDouble() const {
    const Parts p = PartsOf(*this);
    uint64_t bits = static_cast<uint64_t>(p.sign) << 63;
    switch (p.kind) {
        case Kind::Unsupported:
            bits = 0xfff8000000000000ull;
            break;
        case Kind::NaN:
            bits |= 0x7ff8000000000000ull | ((p.sig >> 11) & 0xfffffffffffffull);
            break;
        case Kind::Inf:
            bits |= 0x7ff0000000000000ull;
            break;
        case Kind::Zero:
            break;
        case Kind::Finite: {
            int32_t de = p.exp - kBias + 1023;
            if (de >= 0x7ff) {
                bits |= 0x7ff0000000000000ull;
                break;
            }
            // Keep 53 bits (fewer for a subnormal) and round the rest to nearest even.
            const int64_t shift = de >= 1 ? 11 : 11 + 1 - static_cast<int64_t>(de);
            if (de < 1) de = 0;
            uint64_t q;
            bool up;
            if (shift >= 65) {
                q = 0;
                up = false;
            } else if (shift == 64) {
                q = 0;
                up = p.sig > kIntBit;
            } else {
                q = p.sig >> shift;
                const uint64_t rest = p.sig & ((1ull << shift) - 1);
                const uint64_t half = 1ull << (shift - 1);
                up = rest > half || (rest == half && (q & 1) != 0);
            }
            if (up) ++q;
            // q holds the integer bit for a normal; a carry moves into the exponent field by addition.
            if (de >= 1) {
                uint64_t field = (static_cast<uint64_t>(de) << 52) + (q - (1ull << 52));
                if ((field >> 52) >= 0x7ff) field = 0x7ffull << 52;
                bits |= field;
            } else {
                bits |= q;  // a subnormal rounding up to 2^52 becomes the smallest normal by itself
            }
            break;
        }
    }
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

int64_t SoftExtended::ToInt64() const {
    const Parts p = PartsOf(*this);
    if (p.kind == Kind::Zero) return 0;
    if (p.kind != Kind::Finite) return INT64_MIN;
    const int32_t unbiased = p.exp - kBias;
    if (unbiased < 0) return 0;
    if (unbiased > 63) return INT64_MIN;
    const uint64_t mag = p.sig >> (63 - unbiased);
    if (p.sign) return mag <= kIntBit ? static_cast<int64_t>(0 - mag) : INT64_MIN;
    return mag < kIntBit ? static_cast<int64_t>(mag) : INT64_MIN;
}

namespace {

// The exponents n (28 <= n <= 4932) for which the C library's powl(10, n), which the native build's
// numbers use above 10^27, is one unit in the last place above or below the correctly rounded 10^n
// (glibc 2.36; the test checks every n against the library).
constexpr uint16_t kPowlAbove[] = {
    43,   73,   104,  136,  143,  152,  158,  164,  216,  222,  247,  255,  257,  275,  282,  316,  321,
    324,  327,  334,  346,  355,  362,  365,  371,  376,  393,  401,  411,  415,  418,  425,  446,  470,
    510,  545,  578,  592,  611,  624,  626,  644,  673,  679,  686,  700,  713,  739,  747,  785,  788,
    794,  830,  831,  837,  843,  881,  884,  906,  955,  965,  977,  1001, 1006, 1039, 1074, 1090, 1099,
    1110, 1123, 1137, 1169, 1197, 1209, 1232, 1253, 1273, 1288, 1294, 1343, 1350, 1356, 1368, 1383, 1384,
    1387, 1412, 1452, 1461, 1468, 1531, 1543, 1563, 1580, 1583, 1622, 1629, 1635, 1666, 1672, 1673, 1685,
    1720, 1729, 1739, 1782, 1835, 1838, 1866, 1912, 1927, 1950, 1993, 1996, 2011, 2012, 2028, 2040, 2061,
    2071, 2084, 2104, 2139, 2158, 2180, 2186, 2203, 2230, 2263, 2301, 2312, 2322, 2343, 2406, 2446, 2459,
    2464, 2487, 2512, 2539, 2542, 2589, 2685, 2692, 2709, 2710, 2714, 2717, 2760, 2844, 2865, 2905, 2906,
    2943, 2968, 2987, 2991, 3024, 3083, 3090, 3136, 3138, 3141, 3155, 3158, 3182, 3210, 3276, 3282, 3325,
    3344, 3382, 3440, 3443, 3453, 3521, 3531, 3586, 3593, 3601, 3608, 3642, 3645, 3655, 3677, 3704, 3748,
    3780, 3847, 3864, 3875, 3877, 3885, 3900, 3949, 3956, 3997, 4012, 4033, 4039, 4055, 4056, 4062, 4088,
    4095, 4097, 4138, 4161, 4164, 4174, 4193, 4207, 4220, 4249, 4253, 4273, 4276, 4311, 4323, 4382, 4384,
    4404, 4518, 4542, 4626, 4655, 4657, 4707, 4720, 4739, 4750, 4776, 4786, 4807, 4810, 4826, 4875, 4907,
    4912, 4919, 4921};
constexpr uint16_t kPowlBelow[] = {
    70,   95,   131,  141,  185,  192,  200,  251,  259,  262,  294,  359,  380,  387,  422,  423,  439,
    449,  458,  523,  524,  536,  558,  591,  638,  665,  685,  697,  715,  729,  744,  775,  815,  818,
    856,  866,  868,  869,  875,  890,  900,  911,  912,  931,  943,  948,  970,  996,  1120, 1124, 1130,
    1139, 1142, 1153, 1167, 1179, 1211, 1269, 1276, 1285, 1297, 1310, 1316, 1340, 1352, 1422, 1447, 1462,
    1502, 1515, 1522, 1554, 1582, 1620, 1648, 1680, 1704, 1710, 1754, 1763, 1791, 1841, 1881, 1952, 1961,
    1971, 1999, 2024, 2027, 2032, 2074, 2077, 2087, 2095, 2126, 2130, 2141, 2142, 2154, 2173, 2188, 2209,
    2222, 2245, 2297, 2298, 2307, 2350, 2353, 2381, 2402, 2417, 2421, 2443, 2505, 2517, 2534, 2537, 2586,
    2621, 2638, 2639, 2652, 2680, 2683, 2701, 2725, 2729, 2791, 2806, 2831, 2838, 2841, 2854, 2868, 2872,
    2875, 2881, 2883, 2894, 2913, 2931, 2955, 3018, 3021, 3043, 3047, 3058, 3065, 3074, 3110, 3112, 3201,
    3205, 3214, 3217, 3222, 3226, 3273, 3279, 3295, 3301, 3307, 3329, 3351, 3385, 3413, 3485, 3487, 3506,
    3536, 3554, 3565, 3570, 3605, 3633, 3736, 3738, 3751, 3757, 3762, 3773, 3782, 3785, 3809, 3814, 3829,
    3845, 3850, 3872, 3909, 3924, 3925, 3938, 3994, 4028, 4048, 4083, 4120, 4127, 4159, 4162, 4168, 4229,
    4236, 4289, 4366, 4394, 4400, 4435, 4438, 4450, 4457, 4516, 4547, 4558, 4593, 4609, 4621, 4630, 4642,
    4695, 4703, 4704, 4721, 4753, 4763, 4801, 4808, 4816, 4879, 4900, 4902};

// The correctly rounded 10^n (n <= 4932) from the exact 5^n: 10^n = 5^n * 2^n.
SoftExtended CorrectlyRoundedPowerOfTen(int n) {
    constexpr int kWords = 180;  // 5^4932 has 11452 bits
    uint64_t w[kWords] = {1};
    int used = 1;
    for (int left = n; left > 0;) {
        const int step = left < 27 ? left : 27;  // 5^27 < 2^63
        uint64_t factor = 1;
        for (int i = 0; i < step; ++i) factor *= 5;
        left -= step;
        uint64_t carry = 0;
        for (int i = 0; i < used; ++i) {
            const U128 p = static_cast<U128>(w[i]) * factor + carry;
            w[i] = static_cast<uint64_t>(p);
            carry = static_cast<uint64_t>(p >> 64);
        }
        if (carry != 0) w[used++] = carry;
    }
    const int topZeros = LeadingZeros(w[used - 1]);
    const int bits = used * 64 - topZeros;  // 5^n lies in [2^(bits-1), 2^bits)
    // The top 128 bits left-aligned, and a sticky bit for everything beneath them.
    const auto word = [&](int i) { return i >= 0 ? w[i] : uint64_t{0}; };
    const int top = used - 1;
    const uint64_t next = word(top - 2);
    U128 m = (static_cast<U128>(word(top)) << 64) | word(top - 1);
    if (topZeros > 0) m = (m << topZeros) | (next >> (64 - topZeros));
    bool sticky = (topZeros > 0 ? next << topZeros : next) != 0;
    for (int i = top - 3; i >= 0 && !sticky; --i) sticky = w[i] != 0;
    if (sticky) m |= 1;
    return RoundPack(false, kBias + (bits - 1) + n, m);
}

}  // namespace

SoftExtended SoftExtended::PowerOfTen(int n) {
    if (n > 4932) return Infinity(false);
    const SoftExtended r = CorrectlyRoundedPowerOfTen(n < 0 ? 0 : n);
    if (std::binary_search(std::begin(kPowlAbove), std::end(kPowlAbove), n))
        return FromBits(false, r.Exponent(), r.Significand() + 1);
    if (std::binary_search(std::begin(kPowlBelow), std::end(kPowlBelow), n))
        return FromBits(false, r.Exponent(), r.Significand() - 1);
    return r;
}

bool SoftExtended::IsNaN() const {
    const Kind k = PartsOf(*this).kind;
    return k == Kind::NaN || k == Kind::Unsupported;
}

bool SoftExtended::IsInf() const {
    return PartsOf(*this).kind == Kind::Inf;
}

bool SoftExtended::IsFinite() const {
    const Kind k = PartsOf(*this).kind;
    return k == Kind::Zero || k == Kind::Finite;
}

bool SoftExtended::IsSubnormal() const {
    return Exponent() == 0 && sig_ != 0 && (sig_ & kIntBit) == 0;
}

SoftExtended operator+(SoftExtended a, SoftExtended b) {
    return AddParts(PartsOf(a), PartsOf(b));
}

SoftExtended operator-(SoftExtended a, SoftExtended b) {
    Parts pb = PartsOf(b);
    // A NaN keeps its sign through a subtraction: only ordered operands are negated.
    if (pb.kind != Kind::NaN && pb.kind != Kind::Unsupported) pb.sign = !pb.sign;
    return AddParts(PartsOf(a), pb);
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
    const Parts pa = PartsOf(a);
    const Parts pb = PartsOf(b);
    const bool sign = pa.sign != pb.sign;
    if (pa.kind == Kind::Unsupported || pb.kind == Kind::Unsupported) return DefaultNaN();
    if (pa.kind == Kind::NaN || pb.kind == Kind::NaN) return PropagateNaN(pa, pb);
    if (pa.kind == Kind::Inf || pb.kind == Kind::Inf) {
        if (pa.kind == Kind::Zero || pb.kind == Kind::Zero) return DefaultNaN();
        return Infinity(sign);
    }
    if (pa.kind == Kind::Zero || pb.kind == Kind::Zero) return Zero(sign);
    U128 m = static_cast<U128>(pa.sig) * pb.sig;
    int32_t exp = pa.exp + pb.exp - kBias + 1;
    if ((m >> 127) == 0) {
        m <<= 1;
        --exp;
    }
    return RoundPack(sign, exp, m);
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
    const Parts pa = PartsOf(a);
    const Parts pb = PartsOf(b);
    const bool sign = pa.sign != pb.sign;
    if (pa.kind == Kind::Unsupported || pb.kind == Kind::Unsupported) return DefaultNaN();
    if (pa.kind == Kind::NaN || pb.kind == Kind::NaN) return PropagateNaN(pa, pb);
    if (pa.kind == Kind::Inf) return pb.kind == Kind::Inf ? DefaultNaN() : Infinity(sign);
    if (pb.kind == Kind::Inf) return Zero(sign);
    if (pb.kind == Kind::Zero) return pa.kind == Kind::Zero ? DefaultNaN() : Infinity(sign);
    if (pa.kind == Kind::Zero) return Zero(sign);
    // 128 quotient bits: the integer part of sigA * 2^64 / sigB, then 64 more from the remainder.
    const U128 n = static_cast<U128>(pa.sig) << 64;
    const U128 q1 = n / pb.sig;
    const uint64_t r1 = static_cast<uint64_t>(n % pb.sig);
    const U128 n2 = static_cast<U128>(r1) << 64;
    const uint64_t q2 = static_cast<uint64_t>(n2 / pb.sig);
    const bool sticky = n2 % pb.sig != 0;
    U128 m;
    int32_t exp;
    if ((q1 >> 64) != 0) {
        // sigA >= sigB: q1 has 65 bits.
        m = (q1 << 63) | (q2 >> 1) | ((q2 & 1) | (sticky ? 1 : 0));
        exp = pa.exp - pb.exp + kBias;
    } else {
        m = (q1 << 64) | q2 | (sticky ? 1 : 0);
        exp = pa.exp - pb.exp + kBias - 1;
    }
    return RoundPack(sign, exp, m);
}

namespace {

// -1, 0, 1 for ordered operands.
int CompareOrdered(const Parts& a, const Parts& b) {
    const auto key = [](const Parts& p, int32_t& e, uint64_t& s) {
        if (p.kind == Kind::Zero) {
            e = INT32_MIN;
            s = 0;
        } else if (p.kind == Kind::Inf) {
            e = INT32_MAX;
            s = 0;
        } else {
            e = p.exp;
            s = p.sig;
        }
    };
    int32_t ea, eb;
    uint64_t sa, sb;
    key(a, ea, sa);
    key(b, eb, sb);
    const bool za = a.kind == Kind::Zero, zb = b.kind == Kind::Zero;
    if (za && zb) return 0;
    const bool na = !za && a.sign, nb = !zb && b.sign;
    if (na != nb) return na ? -1 : 1;
    int mag = ea != eb ? (ea < eb ? -1 : 1) : (sa != sb ? (sa < sb ? -1 : 1) : 0);
    return na ? -mag : mag;
}

bool Unordered(const Parts& a, const Parts& b) {
    return a.kind == Kind::NaN || a.kind == Kind::Unsupported || b.kind == Kind::NaN ||
           b.kind == Kind::Unsupported;
}

}  // namespace

bool operator==(SoftExtended a, SoftExtended b) {
    const Parts pa = PartsOf(a), pb = PartsOf(b);
    return !Unordered(pa, pb) && CompareOrdered(pa, pb) == 0;
}

bool operator<(SoftExtended a, SoftExtended b) {
    const Parts pa = PartsOf(a), pb = PartsOf(b);
    return !Unordered(pa, pb) && CompareOrdered(pa, pb) < 0;
}

bool operator<=(SoftExtended a, SoftExtended b) {
    const Parts pa = PartsOf(a), pb = PartsOf(b);
    return !Unordered(pa, pb) && CompareOrdered(pa, pb) <= 0;
}

}  // namespace paintcalc

// Decimal text. Both conversions work on exact integers: the value sig * 2^e scaled by powers of ten
// into a quotient of a few digits, with the remainder deciding the rounding.
namespace paintcalc {
namespace {

// A non-negative integer in 32-bit limbs, least significant first, big enough for the scaled
// values of the whole range (below 2^11800).
struct Big {
    static constexpr int kCapacity = 400;
    int n = 0;  // limbs in use; the top one is nonzero
    uint32_t d[kCapacity];

    void Set(U128 v) {
        n = 0;
        for (; v != 0; v >>= 32) d[n++] = static_cast<uint32_t>(v);
    }
    void Trim() {
        while (n > 0 && d[n - 1] == 0) --n;
    }
    void MulSmall(uint32_t m) {
        uint64_t carry = 0;
        for (int i = 0; i < n; ++i) {
            const uint64_t t = static_cast<uint64_t>(d[i]) * m + carry;
            d[i] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0) d[n++] = static_cast<uint32_t>(carry);
    }
    void MulPow5(int e) {
        static constexpr uint32_t kPow5[14] = {1,       5,        25,        125,       625,
                                               3125,    15625,    78125,     390625,    1953125,
                                               9765625, 48828125, 244140625, 1220703125};
        for (; e >= 13; e -= 13) MulSmall(kPow5[13]);
        if (e > 0) MulSmall(kPow5[e]);
    }
    void ShiftLeft(int s) {
        if (n == 0 || s == 0) return;
        const int words = s / 32, bits = s % 32;
        if (bits == 0) {
            for (int i = n - 1; i >= 0; --i) d[i + words] = d[i];
            d[n + words] = 0;
        } else {
            d[n + words] = d[n - 1] >> (32 - bits);
            for (int i = n - 1; i > 0; --i) d[i + words] = (d[i] << bits) | (d[i - 1] >> (32 - bits));
            d[words] = d[0] << bits;
        }
        for (int i = 0; i < words; ++i) d[i] = 0;
        n += words + 1;
        Trim();
    }
    // The bits from `s` up (the callers' quotients fit in 128 bits).
    U128 BitsFrom(int s) const {
        const int words = s / 32, bits = s % 32;
        const auto limb = [&](int i) { return i < n ? static_cast<U128>(d[i]) : U128{0}; };
        U128 r = 0;
        for (int i = 3; i >= 0; --i) r = (r << 32) | limb(words + i);
        if (bits != 0) r = (r >> bits) | (limb(words + 4) << (128 - bits));
        return r;
    }
    // Whether any bit below `s` is set.
    bool AnyBelow(int s) const {
        const int words = s / 32, bits = s % 32;
        for (int i = 0; i < words && i < n; ++i)
            if (d[i] != 0) return true;
        return bits != 0 && words < n && (d[words] & ((1u << bits) - 1)) != 0;
    }
    bool Bit(int s) const {
        const int word = s / 32;
        return word < n && ((d[word] >> (s % 32)) & 1u) != 0;
    }
};

int Compare(const Big& a, const Big& b) {
    if (a.n != b.n) return a.n < b.n ? -1 : 1;
    for (int i = a.n - 1; i >= 0; --i)
        if (a.d[i] != b.d[i]) return a.d[i] < b.d[i] ? -1 : 1;
    return 0;
}

// a * m for m below 2^96.
Big Times(const Big& a, U128 m) {
    Big r;
    r.n = a.n + 4;
    std::fill(r.d, r.d + r.n, 0u);
    for (int j = 0; j < 3; ++j) {
        const uint64_t mj = static_cast<uint32_t>(m >> (32 * j));
        if (mj == 0) continue;
        uint64_t carry = 0;
        for (int i = 0; i < a.n; ++i) {
            const uint64_t t = a.d[i] * mj + r.d[i + j] + carry;
            r.d[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        for (int i = a.n + j; carry != 0; ++i) {
            const uint64_t t = r.d[i] + carry;
            r.d[i] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
    }
    r.Trim();
    return r;
}

// v / D with the remainder, in 64-bit steps: a 128-bit division is a slow library call, the more so
// on 32-bit WebAssembly.
template <uint32_t D>
U128 DivMod(U128 v, uint32_t* rem) {
    const uint64_t hi = static_cast<uint64_t>(v >> 64), lo = static_cast<uint64_t>(v);
    const uint64_t qh = hi / D;
    const uint64_t x = ((hi % D) << 32) | (lo >> 32);
    const uint64_t y = ((x % D) << 32) | (lo & 0xffffffffu);
    *rem = static_cast<uint32_t>(y % D);
    return (static_cast<U128>(qh) << 64) | ((x / D) << 32) | (y / D);
}

// Compares 2a with b.
int CompareTwice(const Big& a, const Big& b) {
    const auto limb = [&](int i) {
        const uint32_t lowPart = i > 0 && i - 1 < a.n ? a.d[i - 1] >> 31 : 0u;
        return (i < a.n ? a.d[i] << 1 : 0u) | lowPart;
    };
    const int top = std::max(a.n + 1, b.n);
    for (int i = top - 1; i >= 0; --i) {
        const uint32_t x = limb(i), y = i < b.n ? b.d[i] : 0u;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

int LeadingZeros32(uint32_t v) {
    return v == 0 ? 32 : __builtin_clz(v);
}

// floor(u / v) for a quotient below 2^128 (long division on 32-bit digits); `rem` gets u mod v.
U128 Divide(const Big& u, const Big& v, Big& rem) {
    if (Compare(u, v) < 0) {
        rem = u;
        return 0;
    }
    const int n = v.n, m = u.n;
    if (n == 1) {
        uint64_t r = 0;
        U128 q = 0;
        for (int i = m - 1; i >= 0; --i) {
            const uint64_t cur = (r << 32) | u.d[i];
            q = (q << 32) | (cur / v.d[0]);
            r = cur % v.d[0];
        }
        rem.Set(r);
        return q;
    }
    // Normalised so that the divisor's top limb has its top bit set.
    const int s = LeadingZeros32(v.d[n - 1]);
    Big vn, un;
    for (int i = n - 1; i > 0; --i)
        vn.d[i] = (v.d[i] << s) | static_cast<uint32_t>(static_cast<uint64_t>(v.d[i - 1]) >> (32 - s));
    vn.d[0] = v.d[0] << s;
    un.d[m] = static_cast<uint32_t>(static_cast<uint64_t>(u.d[m - 1]) >> (32 - s));
    for (int i = m - 1; i > 0; --i)
        un.d[i] = (u.d[i] << s) | static_cast<uint32_t>(static_cast<uint64_t>(u.d[i - 1]) >> (32 - s));
    un.d[0] = u.d[0] << s;
    constexpr uint64_t kBase = 1ull << 32;
    U128 q = 0;
    for (int j = m - n; j >= 0; --j) {
        const uint64_t num = (static_cast<uint64_t>(un.d[j + n]) << 32) | un.d[j + n - 1];
        uint64_t qhat = num / vn.d[n - 1];
        uint64_t rhat = num % vn.d[n - 1];
        while (qhat >= kBase || qhat * vn.d[n - 2] > ((rhat << 32) | un.d[j + n - 2])) {
            --qhat;
            rhat += vn.d[n - 1];
            if (rhat >= kBase) break;
        }
        // un[j .. j+n] -= qhat * vn, with the borrow carried as an unsigned amount.
        uint64_t carry = 0, borrow = 0;
        for (int i = 0; i < n; ++i) {
            const uint64_t p = qhat * vn.d[i] + carry;
            carry = p >> 32;
            const uint64_t sub = static_cast<uint64_t>(static_cast<uint32_t>(p)) + borrow;
            const uint64_t cur = un.d[i + j];
            un.d[i + j] = static_cast<uint32_t>(cur - sub);
            borrow = cur < sub ? 1 : 0;
        }
        const uint64_t sub = carry + borrow;
        const uint64_t cur = un.d[j + n];
        un.d[j + n] = static_cast<uint32_t>(cur - sub);
        if (cur < sub) {  // qhat was one too large: add the divisor back
            --qhat;
            uint64_t c = 0;
            for (int i = 0; i < n; ++i) {
                const uint64_t t = static_cast<uint64_t>(un.d[i + j]) + vn.d[i] + c;
                un.d[i + j] = static_cast<uint32_t>(t);
                c = t >> 32;
            }
            un.d[j + n] = static_cast<uint32_t>(un.d[j + n] + c);
        }
        q = (q << 32) | qhat;
    }
    for (int i = 0; i < n; ++i)
        rem.d[i] = (un.d[i] >> s) | static_cast<uint32_t>(static_cast<uint64_t>(un.d[i + 1]) << (32 - s));
    rem.n = n;
    rem.Trim();
    return q;
}

// 5^n for 0 <= n <= 4991. The powers that the digits of everyday values need are multiplied out
// directly (at most ten short steps); the far ones come from a table of every 26th power, made on
// the first far one (about 140 kB), so that the first value shown does not wait for it.
void SetPow5(Big& r, int n) {
    constexpr int kDirect = 130;
    if (n < kDirect) {
        r.Set(1);
        r.MulPow5(n);
        return;
    }
    constexpr int kStep = 26, kEntries = 192;
    struct Table {
        std::vector<uint32_t> limbs;
        int start[kEntries + 1];
        Table() {
            Big b;
            b.Set(1);
            for (int j = 0; j < kEntries; ++j) {
                start[j] = static_cast<int>(limbs.size());
                limbs.insert(limbs.end(), b.d, b.d + b.n);
                b.MulPow5(kStep);
            }
            start[kEntries] = static_cast<int>(limbs.size());
        }
    };
    static const Table table;
    const int j = n / kStep;
    r.n = table.start[j + 1] - table.start[j];
    std::copy(table.limbs.begin() + table.start[j], table.limbs.begin() + table.start[j + 1], r.d);
    r.MulPow5(n % kStep);
}

// floor(num / (5^a * 2^b)), with where the remainder lies against half the divisor (-1 below, 0 at,
// +1 above) and whether it is zero.
struct Quotient {
    U128 q;
    int half;
    bool exact;
};

Quotient DivideByPowers(const Big& num, int a, int b) {
    if (a == 0) {
        const bool rest = b > 1 && num.AnyBelow(b - 1);
        const bool halfBit = b > 0 && num.Bit(b - 1);
        return {num.BitsFrom(b), halfBit ? (rest ? 1 : 0) : -1, !halfBit && !rest};
    }
    Big den;
    SetPow5(den, a);
    den.ShiftLeft(b);
    Big rem;
    const U128 q = Divide(num, den, rem);
    return {q, CompareTwice(rem, den), rem.n == 0};
}

U128 PowerOfTen128(int n) {
    U128 r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

// floor(e * log10(2)) for |e| < 2^20.
int FloorLog10Pow2(int e) {
    constexpr int64_t kLog10Two40 = 330985980541;  // log10(2) * 2^40, rounded down
    const int64_t scaled = static_cast<int64_t>(e < 0 ? -e : e) * kLog10Two40;
    if (e >= 0) return static_cast<int>(scaled >> 40);
    return -static_cast<int>((scaled + (int64_t{1} << 40) - 1) >> 40);
}

struct Rounded {
    U128 digits;
    int exp10;
};

// The finite nonzero value sig * 2^e (sig != 0) to `count` significant digits, nearest even.
Rounded RoundToDigits(uint64_t sig, int e, int count) {
    const int bitLength = 64 - LeadingZeros(sig) + e;  // the value lies in [2^(bitLength-1), 2^bitLength)
    int k = FloorLog10Pow2(bitLength - 1);             // the decimal exponent or one below it
    const U128 low = PowerOfTen128(count - 1), high = low * 10;
    for (;;) {
        const int p = count - 1 - k;  // value * 10^p = sig * 5^p * 2^(e + p)
        Big num;
        int a = 0, b = 0;
        if (p >= 0) {
            Big pow5;
            SetPow5(pow5, p);
            num = Times(pow5, sig);
        } else {
            num.Set(sig);
            a = -p;
        }
        if (e + p >= 0) {
            num.ShiftLeft(e + p);
        } else {
            b = -(e + p);
        }
        Quotient r = DivideByPowers(num, a, b);
        if (r.q < low) {
            --k;
            continue;
        }
        if (r.q >= high) {  // one digit too many: the last one joins the remainder
            uint32_t last;
            r.q = DivMod<10>(r.q, &last);
            r.half = last > 5 ? 1 : last < 5 ? -1 : (r.exact ? 0 : 1);
            ++k;
        }
        if (r.half > 0 || (r.half == 0 && (r.q & 1) != 0)) ++r.q;
        if (r.q == high) {
            r.q = low;
            ++k;
        }
        return {r.q, k};
    }
}

// The shortest digits that read back as the value, as the library's shortest conversion (Ryu's
// generic 128-bit variant) finds them, its rules for the interval's ends and for ties included: the
// scaled bounds are exact here, the flags follow its tests.
struct Shortest {
    U128 digits;
    int exp10;  // of the last digit
};

uint32_t Log10Pow2(int e) {
    return static_cast<uint32_t>((static_cast<uint64_t>(e) * 169464822037455ull) >> 49);
}
uint32_t Log10Pow5(int e) {
    return static_cast<uint32_t>((static_cast<uint64_t>(e) * 196742565691928ull) >> 48);
}

int Pow5Factor(U128 v) {
    int count = 0;
    for (uint32_t rem = 0; v != 0; ++count) {
        const U128 next = DivMod<5>(v, &rem);
        if (rem != 0) break;
        v = next;
    }
    return count;
}
bool MultipleOfPowerOf5(U128 v, uint32_t p) {
    return static_cast<uint32_t>(Pow5Factor(v)) >= p;
}
bool MultipleOfPowerOf2(U128 v, uint32_t p) {
    return p >= 128 ? v == 0 : (v & ((static_cast<U128>(1) << p) - 1)) == 0;
}

Shortest ShortestDigits(uint16_t exponent, uint64_t sig) {
    const int e2 = (exponent == 0 ? 1 : exponent) - kBias - 63 - 2;
    const U128 mv = static_cast<U128>(sig) * 4;
    const bool acceptBounds = (sig & 1) == 0;
    const uint32_t mmShift = (sig != kIntBit || exponent == 0) ? 1 : 0;
    const U128 mp = mv + 2, mm = mv - 1 - mmShift;
    U128 vr, vp, vm;
    int e10;
    bool vmIsTrailingZeros = false, vrIsTrailingZeros = false;
    if (e2 >= 0) {
        const uint32_t q = Log10Pow2(e2) - (e2 > 3 ? 1 : 0);
        e10 = static_cast<int>(q);
        // m * 2^e2 / 10^q = m * 2^(e2 - q) / 5^q
        const auto scaled = [&](U128 m) {
            Big num;
            num.Set(m);
            num.ShiftLeft(e2 - static_cast<int>(q));
            return DivideByPowers(num, static_cast<int>(q), 0).q;
        };
        vr = scaled(mv);
        vp = scaled(mp);
        vm = scaled(mm);
        if (q <= 55) {
            uint32_t mv5;
            DivMod<5>(mv, &mv5);
            if (mv5 == 0) {
                vrIsTrailingZeros = MultipleOfPowerOf5(mv, q - 1);
            } else if (acceptBounds) {
                vmIsTrailingZeros = MultipleOfPowerOf5(mm, q);
            } else {
                vp -= MultipleOfPowerOf5(mp, q) ? 1 : 0;
            }
        }
    } else {
        const uint32_t q = Log10Pow5(-e2) - (-e2 > 1 ? 1 : 0);
        e10 = static_cast<int>(q) + e2;
        // m * 2^e2 / 10^(q + e2) = m * 5^(-e2 - q) / 2^q
        const int i = -e2 - static_cast<int>(q);
        Big pow5;
        SetPow5(pow5, i);
        const auto scaled = [&](U128 m) { return DivideByPowers(Times(pow5, m), 0, static_cast<int>(q)).q; };
        vr = scaled(mv);
        vp = scaled(mp);
        vm = scaled(mm);
        if (q <= 1) {
            vrIsTrailingZeros = true;
            if (acceptBounds) {
                vmIsTrailingZeros = mmShift == 1;
            } else {
                --vp;
            }
        } else if (q < 127) {
            vrIsTrailingZeros = MultipleOfPowerOf2(mv, q - 1);
        }
    }
    int removed = 0;
    int lastRemovedDigit = 0;
    for (;;) {
        uint32_t vpDigit, vmDigit, vrDigit;
        const U128 vpNext = DivMod<10>(vp, &vpDigit), vmNext = DivMod<10>(vm, &vmDigit);
        if (vpNext <= vmNext) break;
        vmIsTrailingZeros &= vmDigit == 0;
        vrIsTrailingZeros &= lastRemovedDigit == 0;
        vr = DivMod<10>(vr, &vrDigit);
        lastRemovedDigit = static_cast<int>(vrDigit);
        vp = vpNext;
        vm = vmNext;
        ++removed;
    }
    while (vmIsTrailingZeros) {
        uint32_t vmDigit, vpDigit, vrDigit;
        const U128 vmNext = DivMod<10>(vm, &vmDigit);
        if (vmDigit != 0) break;
        vrIsTrailingZeros &= lastRemovedDigit == 0;
        vr = DivMod<10>(vr, &vrDigit);
        lastRemovedDigit = static_cast<int>(vrDigit);
        vp = DivMod<10>(vp, &vpDigit);
        vm = vmNext;
        ++removed;
    }
    if (vrIsTrailingZeros && lastRemovedDigit == 5 && vr % 2 == 0) lastRemovedDigit = 4;  // ties to even
    const bool up = (vr == vm && (!acceptBounds || !vmIsTrailingZeros)) || lastRemovedDigit >= 5;
    return {vr + (up ? 1 : 0), e10 + removed};
}

int DecimalLength(U128 v) {
    int n = 1;
    for (uint32_t digit; v >= 10; v = DivMod<10>(v, &digit)) ++n;
    return n;
}

// Writes v's decimal digits, returns the end.
char* WriteDigits(U128 v, char* out) {
    const int len = DecimalLength(v);
    for (int i = len - 1; i >= 0; --i) {
        uint32_t digit;
        v = DivMod<10>(v, &digit);
        out[i] = static_cast<char>('0' + digit);
    }
    return out + len;
}

// The unbiased power of two of the significand's unit: the value is sig * 2^UnitExponent.
int UnitExponent(uint16_t exponent) {
    return (exponent == 0 ? 1 : exponent) - kBias - 63;
}

// The significand the C library's printf reads: with exponent 0 it drops the integer bit of a
// pseudo-subnormal, unless nothing else is set (that one it reads whole, as 2^-16382).
uint64_t PrintedSignificand(uint16_t exponent, uint64_t sig) {
    return exponent == 0 && sig != kIntBit ? sig & ~kIntBit : sig;
}

}  // namespace

SoftExtended::Decimal SoftExtended::RoundedDecimal(int count) const {
    const uint64_t sig = PrintedSignificand(Exponent(), sig_);
    if (!IsFinite() || sig == 0) return {0, 0};
    const Rounded r = RoundToDigits(sig, UnitExponent(Exponent()), count);
    return {static_cast<uint64_t>(r.digits), r.exp10};
}

int SoftExtended::RoundedDigits(int count, char* out) const {
    const uint64_t sig = PrintedSignificand(Exponent(), sig_);
    if (!IsFinite() || sig == 0) {
        std::memset(out, '0', static_cast<size_t>(count));
        return 0;
    }
    const Rounded r = RoundToDigits(sig, UnitExponent(Exponent()), count);
    WriteDigits(r.digits, out);
    return r.exp10;
}

int SoftExtended::ToChars(char* out) const {
    char* p = out;
    if (IsNaN() || IsInf()) {
        if (Sign()) *p++ = '-';
        std::memcpy(p, IsNaN() ? "nan" : "inf", 3);
        return static_cast<int>(p + 3 - out);
    }
    if (Sign()) *p++ = '-';
    if (sig_ == 0) {
        *p++ = '0';
        return static_cast<int>(p - out);
    }
    const Shortest s = ShortestDigits(Exponent(), sig_);
    const int length = DecimalLength(s.digits);
    // Fixed notation where it is no longer than scientific.
    const int lower = length == 1 ? -3 : -(length + 3), upper = length == 1 ? 4 : 5;
    if (s.exp10 >= lower && s.exp10 <= upper) {
        if (s.exp10 >= 0) {
            // A whole number, written as printf's "%.0Lf" does: its exact value.
            const int e = UnitExponent(Exponent());
            const U128 whole = e >= 0 ? static_cast<U128>(sig_) << e : static_cast<U128>(sig_ >> -e);
            p = WriteDigits(whole, p);
        } else if (length <= -s.exp10) {
            *p++ = '0';
            *p++ = '.';
            for (int i = 0; i < -s.exp10 - length; ++i) *p++ = '0';
            p = WriteDigits(s.digits, p);
        } else {
            char digits[40];
            WriteDigits(s.digits, digits);
            const int point = length + s.exp10;
            std::memcpy(p, digits, static_cast<size_t>(point));
            p += point;
            *p++ = '.';
            std::memcpy(p, digits + point, static_cast<size_t>(length - point));
            p += length - point;
        }
        return static_cast<int>(p - out);
    }
    char digits[40];
    WriteDigits(s.digits, digits);
    *p++ = digits[0];
    if (length > 1) {
        *p++ = '.';
        std::memcpy(p, digits + 1, static_cast<size_t>(length - 1));
        p += length - 1;
    }
    *p++ = 'e';
    int exp = s.exp10 + length - 1;
    *p++ = exp < 0 ? '-' : '+';
    if (exp < 0) exp = -exp;
    if (exp < 10) *p++ = '0';
    p = WriteDigits(static_cast<U128>(exp), p);
    return static_cast<int>(p - out);
}

std::string SoftExtended::ToString() const {
    char buf[kMaxChars];
    return std::string(buf, static_cast<size_t>(ToChars(buf)));
}

}  // namespace paintcalc
