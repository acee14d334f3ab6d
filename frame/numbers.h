// The calculator frame's numbers: text to value, the program's rounding rule, value to text.
// Nothing here depends on Qt or on the C library locale.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// Every measurement and result is an 80-bit extended value (64-bit significand): the hardware's
// long double where it is that type, else (or when the build asks for it) the same format computed
// in software, with the same results bit for bit.
#if defined(PAINTCALC_SOFT_EXTENDED) || LDBL_MANT_DIG != 64
#define PAINTCALC_EXTENDED_IS_SOFT 1
#include "frame/softextended.h"
// Tables of extended constants: compile-time ones on the hardware type, read once on the software one.
#define PAINTCALC_EXTENDED_CONSTEXPR const
#else
#define PAINTCALC_EXTENDED_CONSTEXPR constexpr
#endif

namespace paintcalc {

static_assert(std::numeric_limits<double>::digits == 53, "double must be IEEE binary64");

// The fields of an extended value: sign, biased 15-bit exponent, significand with its explicit
// integer bit.
struct ExtendedBits {
    bool sign;
    std::uint16_t exponent;
    std::uint64_t significand;
};

// A hexadecimal digit's value (the decimal digits among them), -1 for any other character.
constexpr int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

#ifdef PAINTCALC_EXTENDED_IS_SOFT

using Extended = SoftExtended;

inline Extended ExtendedFromInt(std::int64_t v) {
    return SoftExtended::FromInt64(v);
}
inline Extended ExtendedFromUint(std::uint64_t v) {
    return SoftExtended::FromUint64(v);
}
inline Extended ExtendedFromDouble(double v) {
    return SoftExtended::FromDouble(v);
}
inline double ToDouble(Extended v) {
    return v.ToDouble();
}
// Truncated toward zero; the caller keeps v within the 64-bit range.
inline std::int64_t ToInt64(Extended v) {
    return v.ToInt64();
}
inline bool IsFinite(Extended v) {
    return v.IsFinite();
}
inline bool IsNaN(Extended v) {
    return v.IsNaN();
}
inline bool IsInf(Extended v) {
    return v.IsInf();
}
inline bool IsSubnormal(Extended v) {
    return v.IsSubnormal();
}
inline Extended Abs(Extended v) {
    return fabs(v);
}
inline ExtendedBits BitsOf(Extended v) {
    return {v.Sign(), v.Exponent(), v.Significand()};
}

namespace literal {

// A decimal or hexadecimal literal's digits, read at compile time: the significand as an integer
// and the power of ten (or two) that scales it.
struct LiteralDigits {
    std::uint64_t significand = 0;
    int scale = 0;   // times 10^scale, or 2^scale for a hexadecimal literal
    int digits = 0;  // significant digits
    bool hex = false;
    bool fits = true;  // the significand fits 64 bits
};

template <char... C>
constexpr LiteralDigits ReadLiteral() {
    constexpr char text[] = {C..., '\0'};
    LiteralDigits d;
    int i = 0;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        d.hex = true;
        i = 2;
    }
    // The significand's digits without the point, and where the point stands among them.
    int digits[sizeof text] = {};
    int count = 0, pointAt = -1;
    for (; text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c == '\'') continue;
        if (c == '.') {
            pointAt = count;
            continue;
        }
        if (d.hex ? (c == 'p' || c == 'P') : (c == 'e' || c == 'E')) break;
        digits[count++] = DigitValue(c);
    }
    if (pointAt < 0) pointAt = count;
    int exponent = 0;
    if (text[i] != '\0') {
        ++i;
        bool negative = false;
        if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
        for (; text[i] != '\0'; ++i) exponent = exponent * 10 + (text[i] - '0');
        if (negative) exponent = -exponent;
    }
    // Leading and trailing zeros dropped: the significant digits as an integer.
    int first = 0, last = count;
    while (first < last && digits[first] == 0) ++first;
    while (last > first && digits[last - 1] == 0) --last;
    const std::uint64_t base = d.hex ? 16 : 10;
    for (int k = first; k < last; ++k) {
        const auto v = static_cast<std::uint64_t>(digits[k]);
        if (d.significand > (std::numeric_limits<std::uint64_t>::max() - v) / base) d.fits = false;
        d.significand = d.significand * base + v;
    }
    d.digits = last - first;
    d.scale = first == last ? 0 : (pointAt - last) * (d.hex ? 4 : 1) + exponent;
    return d;
}

// The exact value, correctly rounded: the significand and 10^|scale| are both exact, so the one
// multiplication or division rounds once (a hexadecimal significand is exact as it stands).
Extended DecimalValue(std::uint64_t significand, int scale);
Extended BinaryValue(std::uint64_t significand, int scale);

}  // namespace literal

// A constant of the core, as the compiler would read it for the hardware type: the text's value
// correctly rounded to 64 bits. Only texts that convert with a single rounding are taken (a decimal
// significand and a power of ten both exact; a hexadecimal significand of at most 64 bits), so the
// value never rounds twice.
template <char... C>
Extended operator""_x() {
    constexpr literal::LiteralDigits d = literal::ReadLiteral<C...>();
    static_assert(d.fits, "an extended constant has at most 19 significant decimal digits (64 bits)");
    static_assert(d.hex || (d.scale >= -27 && d.scale <= 27),
                  "an extended constant's power of ten lies within 10^-27..10^27");
    static_assert(!d.hex || (d.scale >= -16382 && d.scale <= 16383), "an extended constant's power of two");
    static const Extended value =
        d.hex ? literal::BinaryValue(d.significand, d.scale) : literal::DecimalValue(d.significand, d.scale);
    return value;
}

#else

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "the hardware extended type is x87's 80-bit format");

constexpr Extended ExtendedFromInt(std::int64_t v) {
    return static_cast<Extended>(v);
}
constexpr Extended ExtendedFromUint(std::uint64_t v) {
    return static_cast<Extended>(v);
}
constexpr Extended ExtendedFromDouble(double v) {
    return static_cast<Extended>(v);
}
constexpr double ToDouble(Extended v) {
    return static_cast<double>(v);
}
// Truncated toward zero; the caller keeps v within the 64-bit range.
constexpr std::int64_t ToInt64(Extended v) {
    return static_cast<std::int64_t>(v);
}
inline bool IsFinite(Extended v) {
    return std::isfinite(v);
}
inline bool IsNaN(Extended v) {
    return std::isnan(v);
}
inline bool IsInf(Extended v) {
    return std::isinf(v);
}
inline bool IsSubnormal(Extended v) {
    return std::fpclassify(v) == FP_SUBNORMAL;
}
inline Extended Abs(Extended v) {
    return std::fabs(v);
}
inline ExtendedBits BitsOf(Extended v) {
    unsigned char bytes[sizeof(Extended)];
    std::memcpy(bytes, &v, sizeof bytes);
    std::uint64_t m;
    std::memcpy(&m, bytes, sizeof m);
    return {(bytes[9] & 0x80) != 0, static_cast<std::uint16_t>(((bytes[9] & 0x7f) << 8) | bytes[8]), m};
}

// A constant of the core: the compiler's own reading of the text, correctly rounded.
constexpr Extended operator""_x(long double v) {
    return v;
}
constexpr Extended operator""_x(unsigned long long v) {
    return static_cast<Extended>(v);
}

#endif

// The character rule of the numeric fields: digits, the comma and backspace pass,
// a full stop becomes a comma, anything else yields 0 (the field does not change).
char32_t DecimalKeyFilter(char32_t ch);

// Reads a field text (UTF-8): [spaces][+|-](digits[,digits] | ,digits | ,)[(E|e)[+|-]digits][spaces].
// Fails on anything else and on a value beyond the extended range.
std::optional<Extended> ParseNumber(std::string_view text);

// The program's rounding rule to d decimals (d in 0..18). Fails (the floating-point error)
// when x is not finite or too large for the 64-bit intermediate. Negative values round
// symmetrically: RoundHalfUp(-x) == -RoundHalfUp(x).
std::optional<double> RoundHalfUp(double x, int d);

// FormatNumber(*RoundHalfUp(x, d)), the text a result field shows, without the detour through the
// 18 digits for the values calculators show.
std::optional<std::string> FormatRoundHalfUp(double x, int d);

// The general format with 15 significant digits and a decimal comma (1,5; 1E15; 9E-5; 0).
std::string FormatNumber(Extended v);

// The same format with up to 18 significant digits (the digits of v correctly rounded, trailing
// zeros dropped): a value before rounding, as a press's trace shows it.
std::string FormatNumber18(Extended v);

// The shortest decimal text, with a decimal comma and an E exponent ("2,5", "1E20", "-0,75"), that
// a correctly rounding reader turns back into exactly v: the numbers of a trace's expressions.
std::string ExactNumberText(Extended v);

}  // namespace paintcalc
