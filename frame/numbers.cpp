#include "numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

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
    Extended value = 0.0L;
    long fractionDigits = 0;
    bool took = false;  // the mantissa must take at least one digit or the separator
    while (i < n && IsDigit(text[i])) {
        value = value * 10.0L + static_cast<Extended>(text[i] - '0');
        ++i;
        took = true;
    }
    if (i < n && text[i] == ',') {
        ++i;
        took = true;
        while (i < n && IsDigit(text[i])) {
            value = value * 10.0L + static_cast<Extended>(text[i] - '0');
            if (fractionDigits < kExponentCap) ++fractionDigits;
            ++i;
        }
    }
    if (!took) return std::nullopt;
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

std::optional<double> RoundHalfUp(double x, int d) {
    if (d < 0 || d > 18 || !std::isfinite(x)) return std::nullopt;
    const double p = static_cast<double>(1.0L / PowerOfTen(d));
    const Extended magnitude = std::fabs(static_cast<Extended>(x));
    const Extended s = magnitude / static_cast<Extended>(p) + 0.5L;
    // The truncation below must fit a signed 64-bit integer; test before converting.
    constexpr Extended kLimit = 9223372036854775808.0L;  // 2^63
    if (!(s < kLimit)) return std::nullopt;
    const auto t = static_cast<std::int64_t>(s);
    const double r = static_cast<double>(static_cast<Extended>(t) * static_cast<Extended>(p));
    return x < 0 ? -r : r;
}

std::string FormatNumber(Extended v) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    if (v == 0.0L) return "0";
    std::string out;
    if (v < 0) {
        out = "-";
        v = -v;
    }
    // 18 significant digits first, then rounded half up to 15 on the decimal string.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 17);
    const std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    const size_t ePos = sci.find('e');
    std::string digits;
    for (size_t k = 0; k < ePos; ++k)
        if (IsDigit(sci[k])) digits += sci[k];
    int exp10 = 0;
    std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp10);
    // value = 0.D * 10^pointPos
    int pointPos = exp10 + 1;
    const bool roundUp = digits[15] >= '5';
    digits.resize(15);
    if (roundUp) {
        int k = 14;
        while (k >= 0 && digits[static_cast<size_t>(k)] == '9') digits[static_cast<size_t>(k--)] = '0';
        if (k < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++pointPos;
        } else {
            ++digits[static_cast<size_t>(k)];
        }
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) return "0";  // cannot happen for a non-zero value; kept for safety

    if (pointPos <= 15 && pointPos >= -3) {
        if (pointPos <= 0) {
            out += "0,";
            out.append(static_cast<size_t>(-pointPos), '0');
            out += digits;
        } else if (static_cast<size_t>(pointPos) >= digits.size()) {
            out += digits;
            out.append(static_cast<size_t>(pointPos) - digits.size(), '0');
        } else {
            out += digits.substr(0, static_cast<size_t>(pointPos));
            out += ',';
            out += digits.substr(static_cast<size_t>(pointPos));
        }
    } else {
        out += digits[0];
        if (digits.size() > 1) {
            out += ',';
            out += digits.substr(1);
        }
        out += 'E';
        out += std::to_string(pointPos - 1);
    }
    return out;
}

}  // namespace paintcalc
