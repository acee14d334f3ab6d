#include "numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace paintcalc {

namespace {

// 10^n: exact in extended precision up to 10^27 (5^27 < 2^64); beyond that the
// library's powl, which is within an ulp.
Extended PowerOfTen(int n) {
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

std::optional<Extended> ParseNumber(std::string_view text) {
    // The exponent is capped far beyond the extended range so that a long run of
    // exponent digits cannot overflow the counter.
    constexpr long kExponentCap = 100000;
    constexpr int kLargestPower = 4900;  // 10^4900 is still finite in extended precision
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
    Extended value = 0.0L;
    auto take = [&](char c) {
        if (wholeDigits < 19) {
            whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
            if (++wholeDigits == 19) value = static_cast<Extended>(whole);
        } else {
            value = value * 10.0L + static_cast<Extended>(c - '0');
        }
    };
    long fractionDigits = 0;
    bool took = false;  // the mantissa must take at least one digit or the separator
    while (i < n && IsDigit(text[i])) {
        take(text[i]);
        ++i;
        took = true;
    }
    if (i < n && text[i] == ',') {
        ++i;
        took = true;
        while (i < n && IsDigit(text[i])) {
            take(text[i]);
            if (fractionDigits < kExponentCap) ++fractionDigits;
            ++i;
        }
    }
    if (!took) return std::nullopt;
    if (wholeDigits < 19) value = static_cast<Extended>(whole);
    long exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            ++i;
        }
        if (i >= n || !IsDigit(text[i])) return std::nullopt;
        while (i < n && IsDigit(text[i])) {
            if (exponent < kExponentCap) exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (expNegative) exponent = -exponent;
    }
    while (i < n && text[i] == ' ') ++i;
    if (i != n) return std::nullopt;

    const long scale = exponent - fractionDigits;
    Extended result = value;
    if (scale < -kLargestPower) {
        // 10^-scale itself would overflow while the quotient may still be in range: divide twice.
        result = value / PowerOfTen(kLargestPower) / PowerOfTen(static_cast<int>(-scale - kLargestPower));
    } else if (scale < 0) {
        result = value / PowerOfTen(static_cast<int>(-scale));
    } else if (scale > 0) {
        result = value * PowerOfTen(static_cast<int>(scale));
    }
    // A value beyond the extended range is a failed conversion, not an infinity.
    if (!std::isfinite(result)) return std::nullopt;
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
        for (int k = 0; k < 19; ++k) s.p[k] = static_cast<double>(1.0L / PowerOfTen(k));
        return s;
    }();
    const double p = steps.p[d];
    const Extended magnitude = std::fabs(static_cast<Extended>(x));
    const Extended s = magnitude / static_cast<Extended>(p) + 0.5L;
    // The truncation below must fit a signed 64-bit integer; test before converting.
    constexpr Extended kLimit = 9223372036854775808.0L;  // 2^63
    if (!(s < kLimit)) return std::nullopt;
    const auto t = static_cast<std::int64_t>(s);
    const double r = static_cast<double>(static_cast<Extended>(t) * static_cast<Extended>(p));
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
    if (d > 4 || r->units >= kFifteenDigits) return FormatNumber(r->value);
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

// The first 18 significant digits of v > 0 as the library prints them ("%.17Le": correctly
// rounded, ties to even) and the decimal exponent of the first digit.
struct Digits18 {
    std::uint64_t digits;  // in [10^17, 10^18)
    int exp10;
};

// The library's route: any finite value, slowly.
Digits18 LibraryDigits(Extended v) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 17);
    const std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    const size_t ePos = sci.find('e');
    Digits18 d{0, 0};
    if (ePos == std::string_view::npos || ePos + 1 >= sci.size()) return d;  // not a finite value
    for (size_t k = 0; k < ePos; ++k)
        if (IsDigit(sci[k])) d.digits = d.digits * 10 + static_cast<std::uint64_t>(sci[k] - '0');
    std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), d.exp10);
    return d;
}

constexpr std::uint64_t kE17 = 100000000000000000ULL;

constexpr struct PowersOfFive {
    std::uint64_t v[28];
    constexpr PowersOfFive() : v() {
        v[0] = 1;
        for (int k = 1; k < 28; ++k) v[k] = v[k - 1] * 5;
    }
} kPowersOfFive;
constexpr std::uint64_t kE18 = 1000000000000000000ULL;

// The same digits by exact integer arithmetic, for a normal v of about 10^-10 to 10^18 (every
// value a calculator shows). v = m * 2^e and v * 10^s = m * 5^s * 2^(e + s): with s <= 27 the
// product m * 5^s fits 128 bits, and the shift splits it into the digits and the remainder
// that decides the rounding. False outside that range.
bool ExactDigits(Extended v, Digits18& out) {
    unsigned char bytes[sizeof(Extended)];
    std::memcpy(bytes, &v, sizeof bytes);
    std::uint64_t m;
    std::memcpy(&m, bytes, sizeof m);
    const int biased = ((bytes[9] & 0x7f) << 8) | bytes[8];
    if (biased == 0 || biased == 0x7fff || (m >> 63) == 0) return false;  // not a normal value
    const int e2 = biased - 16383;                                        // 2^e2 <= v < 2^(e2 + 1)
    const int e = e2 - 63;                                                // v = m * 2^e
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
        auto digits = static_cast<std::uint64_t>(whole);
        const unsigned __int128 rest = product & ((static_cast<unsigned __int128>(1) << shift) - 1);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        if (rest > half || (rest == half && (digits & 1) != 0)) ++digits;
        if (digits == kE18) {
            digits = kE17;
            ++exp10;
        }
        out = {digits, exp10};
        return true;
    }
    return false;
}

}  // namespace

namespace {

// The general format of `digits` (no trailing zeros, count of them) with the first digit at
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

Digits18 DigitsOf(Extended v) {
    Digits18 d18;
    if (!ExactDigits(v, d18)) d18 = LibraryDigits(v);
    return d18;
}

}  // namespace

std::string FormatNumber(Extended v) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    if (v == 0.0L) return "0";
    const bool negative = v < 0;
    if (negative) v = -v;
    // 18 significant digits first, then rounded half up to 15 on the decimal digits: the
    // 16th digit decides, the 17th and 18th do not.
    const Digits18 d18 = DigitsOf(v);
    std::uint64_t d15 = d18.digits / 1000;
    // value = 0.D * 10^pointPos
    int pointPos = d18.exp10 + 1;
    if (d18.digits % 1000 >= 500) ++d15;
    if (d15 == 1000000000000000ULL) {
        d15 /= 10;
        ++pointPos;
    }
    if (d15 == 0) return "0";  // cannot happen for a non-zero value; kept for safety
    // The 15 digits without their trailing zeros (at most 14 of them, as d15 >= 10^14).
    size_t count = 15;
    for (const auto& [power, zeros] :
         {std::pair<std::uint64_t, size_t>{100000000, 8}, {10000, 4}, {100, 2}, {10, 1}}) {
        if (d15 % power == 0) {
            d15 /= power;
            count -= zeros;
        }
    }
    char digits[15];
    for (size_t k = count; k > 0; --k) {
        digits[k - 1] = static_cast<char>('0' + d15 % 10);
        d15 /= 10;
    }
    return Layout(negative, digits, count, pointPos, 15);
}

std::string FormatNumber18(Extended v) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    if (v == 0.0L) return "0";
    const bool negative = v < 0;
    if (negative) v = -v;
    const Digits18 d18 = DigitsOf(v);
    std::uint64_t d = d18.digits;
    size_t count = 18;
    while (d % 10 == 0) {
        d /= 10;
        --count;
    }
    char digits[18];
    for (size_t k = count; k > 0; --k) {
        digits[k - 1] = static_cast<char>('0' + d % 10);
        d /= 10;
    }
    return Layout(negative, digits, count, d18.exp10 + 1, 18);
}

std::string ExactNumberText(Extended v) {
    if (!std::isfinite(v)) return FormatNumber(v);
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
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
