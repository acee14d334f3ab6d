#include "numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace paintcalc {

#ifdef PAINTCALC_EXTENDED_IS_SOFT
namespace literal {

Extended DecimalValue(std::uint64_t significand, int scale) {
    const Extended s = SoftExtended::FromUint64(significand);
    return scale < 0 ? s / SoftExtended::PowerOfTen(-scale) : s * SoftExtended::PowerOfTen(scale);
}

Extended BinaryValue(std::uint64_t significand, int scale) {
    // 2^scale is within the normal range (the literal operator checks it): the product is exact.
    const int biased = 16383 + scale;
    return SoftExtended::FromUint64(significand) *
           SoftExtended::FromBits(false, static_cast<std::uint16_t>(biased), std::uint64_t{1} << 63);
}

}  // namespace literal
#endif

namespace {

// 10^n: exact in extended precision up to 10^27 (5^27 < 2^64); beyond that the
// library's powl, which is within an ulp (the software type reproduces its results).
Extended PowerOfTen(int n) {
#ifdef PAINTCALC_EXTENDED_IS_SOFT
    return SoftExtended::PowerOfTen(n);
#else
    static const auto table = [] {
        struct T {
            Extended v[28];
        } t{};
        t.v[0] = 1.0L;
        for (int i = 1; i < 28; ++i) t.v[i] = t.v[i - 1] * 10.0L;
        return t;
    }();
    if (n < 28) return table.v[n];
    return powl(10.0L, static_cast<Extended>(n));
#endif
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

char32_t DecimalKeyFilter(char32_t ch) {
    if ((ch >= U'0' && ch <= U'9') || ch == U',' || ch == U'\b') return ch;
    if (ch == U'.') return U',';
    return 0;
}

namespace {

// value * 10^scale, in at most two steps where 10^-scale alone would overflow while the
// quotient may still be in range.
Extended Scaled(Extended value, long scale) {
    constexpr int kLargestPower = 4900;  // 10^4900 is still finite in extended precision
    // 10^4900 correctly rounded: the compiler's own value of powl(10, 4900), one unit above the
    // library's, written out so that every build divides by the same bits.
    const Extended kTenTo4900 = 0xa.e9204275937a4c1p+16274_x;
    if (scale < -kLargestPower)
        return value / kTenTo4900 / PowerOfTen(static_cast<int>(-scale - kLargestPower));
    if (scale < 0) return value / PowerOfTen(static_cast<int>(-scale));
    if (scale > 0) return value * PowerOfTen(static_cast<int>(scale));
    return value;
}

struct Decimal {
    Extended value;  // an integer
    long scale;      // times 10^scale
};

// A long or extreme mantissa: its significant digits without the zeros that lead or trail
// them, of which the first 38 count (the rest lie far below the last bit), and the power of
// ten they leave.
Decimal LongMantissa(const std::string_view intPart, const std::string_view fracPart, long long exponent) {
    auto digitAt = [&](size_t k) { return k < intPart.size() ? intPart[k] : fracPart[k - intPart.size()]; };
    const size_t total = intPart.size() + fracPart.size();
    size_t first = 0, last = total;
    while (first < total && digitAt(first) == '0') ++first;
    while (last > first && digitAt(last - 1) == '0') --last;
    if (first == last) return {0.0_x, 0};
    // Two exact 19-digit halves, joined with at most two roundings.
    std::uint64_t hi = 0, lo = 0;
    size_t k = first, hiDigits = 0, loDigits = 0;
    for (; k < last && hiDigits < 19; ++k, ++hiDigits)
        hi = hi * 10 + static_cast<std::uint64_t>(digitAt(k) - '0');
    for (; k < last && loDigits < 19; ++k, ++loDigits)
        lo = lo * 10 + static_cast<std::uint64_t>(digitAt(k) - '0');
    const Extended value =
        ExtendedFromUint(hi) * PowerOfTen(static_cast<int>(loDigits)) + ExtendedFromUint(lo);
    // The digits used end at position k of the total; those after it are dropped, their places kept.
    long long scale = exponent - static_cast<long long>(fracPart.size()) + static_cast<long long>(total - k);
    // Far beyond the extended range either way; keeps the conversion below in int.
    constexpr long long kFar = 100000;
    if (scale > kFar) scale = kFar;
    if (scale < -kFar) scale = -kFar;
    return {value, static_cast<long>(scale)};
}

}  // namespace

std::optional<Extended> ParseNumber(std::string_view text) {
    // The digit-by-digit accumulation below is the conversion for every ordinary text; a text
    // whose mantissa overflows it, or whose counts exceed these caps, is read through
    // LongMantissa instead.
    constexpr long kCountCap = 100000;
    constexpr long long kExponentFar = 1000000000000000LL;  // beyond any text's digit count
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The digits of the mantissa, each step value * 10 + digit in extended precision. While the
    // value stays below 10^19 (< 2^64) every step is exact, so the first 19 digits are gathered as
    // an integer: the same value, without a chain of extended multiplications.
    std::uint64_t whole = 0;
    int wholeDigits = 0;
    Extended value = 0.0_x;
    auto take = [&](char c) {
        if (wholeDigits < 19) {
            whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
            if (++wholeDigits == 19) value = ExtendedFromUint(whole);
        } else {
            value = value * 10.0_x + ExtendedFromInt(c - '0');
        }
    };
    bool took = false;  // the mantissa must take at least one digit or the separator
    const size_t intStart = i;
    while (i < n && IsDigit(text[i])) {
        take(text[i]);
        ++i;
        took = true;
    }
    const std::string_view intPart = text.substr(intStart, i - intStart);
    std::string_view fracPart;
    if (i < n && text[i] == ',') {
        ++i;
        took = true;
        const size_t fracStart = i;
        while (i < n && IsDigit(text[i])) {
            take(text[i]);
            ++i;
        }
        fracPart = text.substr(fracStart, i - fracStart);
    }
    if (!took) return std::nullopt;
    if (wholeDigits < 19) value = ExtendedFromUint(whole);
    long long exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            ++i;
        }
        if (i >= n || !IsDigit(text[i])) return std::nullopt;
        while (i < n && IsDigit(text[i])) {
            if (exponent < kExponentFar) exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (expNegative) exponent = -exponent;
    }
    while (i < n && text[i] == ' ') ++i;
    if (i != n) return std::nullopt;

    Decimal d{value, static_cast<long>(exponent) - static_cast<long>(fracPart.size())};
    if (static_cast<long long>(fracPart.size()) > kCountCap || exponent >= kCountCap ||
        exponent <= -kCountCap || !IsFinite(value)) {
        d = LongMantissa(intPart, fracPart, exponent);
    } else if (d.scale > 0 && value == 0.0_x) {
        d.scale = 0;  // zero whatever its exponent (0 times an overflowed power of ten is no number)
    }
    const Extended result = Scaled(d.value, d.scale);
    // A value beyond the extended range is a failed conversion, not an infinity.
    if (!IsFinite(result)) return std::nullopt;
    return negative ? -result : result;
}

namespace {

// RoundHalfUp's steps, with the integer count of 10^-d units that it multiplies out.
struct Rounded {
    double value;
    std::int64_t units;
};

std::optional<Rounded> RoundSteps(double x, int d) {
    if (d < 0 || d > 18 || !std::isfinite(x)) return std::nullopt;
    // 10^-d as a double, worked out once per d.
    static const auto steps = [] {
        struct S {
            double p[19];
        } s{};
        for (int k = 0; k < 19; ++k) s.p[k] = ToDouble(1.0_x / PowerOfTen(k));
        return s;
    }();
    const double p = steps.p[d];
    const Extended magnitude = Abs(ExtendedFromDouble(x));
    const Extended s = magnitude / ExtendedFromDouble(p) + 0.5_x;
    // The truncation below must fit a signed 64-bit integer; test before converting.
    const Extended kLimit = 9223372036854775808.0_x;  // 2^63
    if (!(s < kLimit)) return std::nullopt;
    const std::int64_t t = ToInt64(s);
    const double r = ToDouble(ExtendedFromInt(t) * ExtendedFromDouble(p));
    return Rounded{x < 0 ? -r : r, t};
}

}  // namespace

std::optional<double> RoundHalfUp(double x, int d) {
    if (auto r = RoundSteps(x, d)) return r->value;
    return std::nullopt;
}

std::optional<std::string> FormatRoundHalfUp(double x, int d) {
    const auto r = RoundSteps(x, d);
    if (!r) return std::nullopt;
    // Below 10^15 units of at most 4 decimals, FormatNumber's 15 digits of the value are exactly
    // the digits of the units (the double is within an ulp of units x 10^-d, far inside half a unit
    // of the 15th digit), and its layout is the fixed one: write them directly.
    constexpr std::int64_t kFifteenDigits = 1000000000000000LL;
    if (d > 4 || r->units >= kFifteenDigits) return FormatNumber(ExtendedFromDouble(r->value));
    std::int64_t units = r->units;
    int decimals = d;
    while (decimals > 0 && units % 10 == 0) {
        units /= 10;
        --decimals;
    }
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units > 0);
    while (n <= decimals) digits[n++] = '0';  // the leading zero of 0,05
    char out[32];
    int k = 0;
    if (x < 0 && r->units != 0) out[k++] = '-';
    for (int i = n - 1; i >= 0; --i) {
        out[k++] = digits[i];
        if (i == decimals && i > 0) out[k++] = ',';
    }
    return std::string(out, static_cast<size_t>(k));
}

namespace {

// The first significant digits of v > 0 as an integer, and the decimal exponent of the first
// digit: 15 rounded half up from the exact value for the shown text, 18 correctly rounded for
// a trace's unrounded value.
struct Digits15 {
    std::uint64_t digits;  // in [10^14, 10^15), or [10^17, 10^18) for 18 digits
    int exp10;
};

constexpr std::uint64_t kE14 = 100000000000000ULL;
constexpr std::uint64_t kE15 = 1000000000000000ULL;
constexpr std::uint64_t kE16 = 10000000000000000ULL;
constexpr std::uint64_t kE17 = 100000000000000000ULL;
constexpr std::uint64_t kE18 = 1000000000000000000ULL;

constexpr struct PowersOfFive {
    std::uint64_t v[28];
    constexpr PowersOfFive() : v() {
        v[0] = 1;
        for (int k = 1; k < 28; ++k) v[k] = v[k - 1] * 5;
    }
} kPowersOfFive;

// v = significand * 2^exp2 with the significand as stored (the top bit set for a normal value).
struct Binary {
    std::uint64_t significand;
    int exp2;
    bool normal;
};

Binary Decompose(Extended v) {
    const ExtendedBits bits = BitsOf(v);
    const std::uint64_t m = bits.significand;
    const int biased = bits.exponent;
    const bool normal = biased != 0 && biased != 0x7fff && (m >> 63) != 0;
    return {m, (biased == 0 ? 1 : biased) - 16383 - 63, normal};
}

// From the first 15 digits and what follows them: half up.
Digits15 RoundedFrom(std::uint64_t digits15, bool up, int exp10) {
    if (up) ++digits15;
    if (digits15 == kE15) {
        digits15 = kE14;
        ++exp10;
    }
    return {digits15, exp10};
}

// The library's digits and its shortest text; SoftExtended gives them digit for digit for its values.
#ifdef PAINTCALC_EXTENDED_IS_SOFT
std::to_chars_result ShortestChars(char* first, char* last, Extended v) {
    char text[SoftExtended::kMaxChars];
    const auto n = static_cast<std::ptrdiff_t>(v.ToChars(text));
    if (last - first < n) return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(n));
    return {first + n, std::errc()};
}
#else
std::to_chars_result ShortestChars(char* first, char* last, Extended v) {
    return std::to_chars(first, last, v);
}
#endif

// The library's digits of any finite v, correctly rounded to `count` (ties to even).
Digits15 SciDigits(Extended v, int count) {
#ifdef PAINTCALC_EXTENDED_IS_SOFT
    const SoftExtended::Decimal d = v.RoundedDecimal(count);
    return {d.digits, d.exp10};
#else
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, count - 1);
    const std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    const size_t ePos = sci.find('e');
    Digits15 d{0, 0};
    if (ePos == std::string_view::npos || ePos + 1 >= sci.size()) return d;  // not a finite value
    for (size_t k = 0; k < ePos; ++k)
        if (IsDigit(sci[k])) d.digits = d.digits * 10 + static_cast<std::uint64_t>(sci[k] - '0');
    std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), d.exp10);
    return d;
#endif
}

// The library's route, for any finite v: its 15 digits are correctly rounded to the nearest,
// which is half up except at an exact tie, when the digits after the 15th are exactly a
// 5. Such a tie is v = T * 10^k with T a 16-digit integer ending in 5; as T is odd, k is the
// power of two in v, so T follows from the significand alone.
Digits15 LibraryDigits(Extended v) {
    const Binary b = Decompose(v);
    if (b.significand != 0) {
        const int zeros = __builtin_ctzll(b.significand);
        const std::uint64_t odd = b.significand >> zeros;
        const int k = b.exp2 + zeros;
        std::uint64_t t = 0;
        if (k >= 0 && k < 28 && odd % kPowersOfFive.v[k] == 0) {
            t = odd / kPowersOfFive.v[k];
        } else if (k < 0 && k > -28 && odd <= kE16 / kPowersOfFive.v[-k]) {
            t = odd * kPowersOfFive.v[-k];
        }
        if (t >= kE15 && t < kE16 && t % 5 == 0) return RoundedFrom(t / 10, true, k + 15);
    }
    return SciDigits(v, 15);
}

// The same digits by exact integer arithmetic, for a normal v of about 10^-10 to 10^18 (every
// value a calculator shows). v = m * 2^e and v * 10^s = m * 5^s * 2^(e + s): with s <= 27 the
// product m * 5^s fits 128 bits, and the shift leaves the first 18 digits, truncated. Their
// last three decide the 15th at once: 500 and more is at least a half. With `eighteen`, the 18
// digits correctly rounded instead. False outside that range.
bool ExactDigits(Extended v, Digits15& out, bool eighteen = false) {
    const Binary b = Decompose(v);
    if (!b.normal) return false;
    const std::uint64_t m = b.significand;
    const int e = b.exp2;        // v = m * 2^e
    const int e2 = b.exp2 + 63;  // 2^e2 <= v < 2^(e2 + 1)
    // floor(log10 v) is floor(e2 log10 2) or one more; the loop below moves to the right one.
    int exp10 = e2 * 78913;  // floor(e2 * log10 2) as floor(e2 * 78913 / 2^18)
    exp10 = (exp10 >= 0 ? exp10 : exp10 - 262143) / 262144;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int s = 17 - exp10;
        const int shift = -(e + s);
        if (s < 0 || s > 27 || shift < 1 || shift > 127) return false;
        const unsigned __int128 product = static_cast<unsigned __int128>(m) * kPowersOfFive.v[s];
        const unsigned __int128 whole = product >> shift;
        if (whole >= kE18) {
            ++exp10;
            continue;
        }
        if (whole < kE17) {
            --exp10;
            continue;
        }
        auto digits18 = static_cast<std::uint64_t>(whole);
        if (!eighteen) {
            out = RoundedFrom(digits18 / 1000, digits18 % 1000 >= 500, exp10);
            return true;
        }
        // 18 digits correctly rounded, ties to even, as the library rounds them.
        const unsigned __int128 rest = product & ((static_cast<unsigned __int128>(1) << shift) - 1);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        if (rest > half || (rest == half && (digits18 & 1) != 0)) ++digits18;
        if (digits18 == kE18) {
            digits18 = kE17;
            ++exp10;
        }
        out = {digits18, exp10};
        return true;
    }
    return false;
}

// The general format of `digits` (no trailing zeros, `count` of them) with the first digit at
// 10^(pointPos - 1): fixed where the point falls within the precision, else d,dddE<exp>.
std::string Layout(bool negative, const char* digits, size_t count, int pointPos, int precision) {
    char out[64];
    size_t n = 0;
    if (negative) out[n++] = '-';
    auto put = [&](const char* p, size_t len) {
        std::memcpy(out + n, p, len);
        n += len;
    };
    auto zeros = [&](size_t len) {
        std::memset(out + n, '0', len);
        n += len;
    };
    if (pointPos <= precision && pointPos >= -3) {
        if (pointPos <= 0) {
            put("0,", 2);
            zeros(static_cast<size_t>(-pointPos));
            put(digits, count);
        } else if (static_cast<size_t>(pointPos) >= count) {
            put(digits, count);
            zeros(static_cast<size_t>(pointPos) - count);
        } else {
            put(digits, static_cast<size_t>(pointPos));
            out[n++] = ',';
            put(digits + pointPos, count - static_cast<size_t>(pointPos));
        }
    } else {
        out[n++] = digits[0];
        if (count > 1) {
            out[n++] = ',';
            put(digits + 1, count - 1);
        }
        out[n++] = 'E';
        const auto res = std::to_chars(out + n, out + sizeof out, pointPos - 1);
        n = static_cast<size_t>(res.ptr - out);
    }
    return std::string(out, n);
}

// The digits of an integer of `count` digits without its trailing zeros, into digits[]; their
// count. The zeros go in steps of 16, 8, 4, 2 and 1 (a non-zero integer below 10^18 has at most 17).
size_t DigitsWithoutTrailingZeros(std::uint64_t d, char* digits, size_t count) {
    for (const auto& [power, zeros] : {std::pair<std::uint64_t, size_t>{10000000000000000ULL, 16},
                                       {100000000, 8},
                                       {10000, 4},
                                       {100, 2},
                                       {10, 1}}) {
        if (d % power == 0) {
            d /= power;
            count -= zeros;
        }
    }
    for (size_t k = count; k > 0; --k) {
        digits[k - 1] = static_cast<char>('0' + d % 10);
        d /= 10;
    }
    return count;
}

// The general format of v with `precision` significant digits as digitsOf gives them for |v|.
template <typename DigitsOf>
std::string Formatted(Extended v, int precision, DigitsOf digitsOf) {
    if (IsNaN(v)) return "NAN";
    if (IsInf(v)) return v < 0.0_x ? "-INF" : "INF";
    if (v == 0.0_x) return "0";
    const bool negative = v < 0.0_x;
    const Digits15 d = digitsOf(negative ? -v : v);
    if (d.digits == 0) return "0";  // cannot happen for a non-zero value; kept for safety
    char digits[18];
    const size_t count = DigitsWithoutTrailingZeros(d.digits, digits, static_cast<size_t>(precision));
    return Layout(negative, digits, count, d.exp10 + 1, precision);
}

}  // namespace

std::string FormatNumber(Extended v) {
    return Formatted(v, 15, [](Extended m) {
        Digits15 d;
        if (!ExactDigits(m, d)) d = LibraryDigits(m);
        return d;
    });
}

std::string FormatNumber18(Extended v) {
    return Formatted(v, 18, [](Extended m) {
        Digits15 d;
        if (!ExactDigits(m, d, true)) d = SciDigits(m, 18);
        return d;
    });
}

std::string ExactNumberText(Extended v) {
    if (!IsFinite(v)) return FormatNumber(v);
    char buf[64];
    const auto res = ShortestChars(buf, buf + sizeof buf, v);
    std::string s;
    for (const char* p = buf; p < res.ptr; ++p) {
        if (*p == '.') {
            s += ',';
        } else if (*p == 'e') {
            s += 'E';
            ++p;
            if (*p == '-') s += '-';
            ++p;
            while (p + 1 < res.ptr && *p == '0') ++p;  // "1e+05" -> "1E5"
            s.append(p, static_cast<size_t>(res.ptr - p));
            break;
        } else {
            s += *p;
        }
    }
    return s;
}

}  // namespace paintcalc
