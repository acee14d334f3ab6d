// The 80-bit extended format (sign, 15-bit exponent, 64-bit significand with an explicit integer
// bit) computed in software, with the results of the x87 unit in round-to-nearest-even at 64-bit
// precision and all exceptions masked: for targets whose long double is another format.
#pragma once

#include <cstdint>
#include <string>

namespace paintcalc {

class SoftExtended {
  public:
    constexpr SoftExtended() = default;  // +0

    // The value with exactly these bits; any pattern, the unsupported ones included.
    static constexpr SoftExtended FromBits(bool sign, uint16_t exponent, uint64_t significand) {
        SoftExtended r;
        r.signExp_ = static_cast<uint16_t>((sign ? 0x8000u : 0u) | (exponent & 0x7fffu));
        r.sig_ = significand;
        return r;
    }
    // Exact, like fild.
    static SoftExtended FromInt64(int64_t v);
    // Exact, as a compiler converts an unsigned 64-bit integer.
    static SoftExtended FromUint64(uint64_t v);
    // Exact, like fld of a double; a signalling NaN comes back quiet.
    static SoftExtended FromDouble(double v);

    // 10^n (0 <= n; infinity above 10^4932) as the native build's numbers compute it: exact up to
    // 10^27, the C library's powl(10, n) beyond.
    static SoftExtended PowerOfTen(int n);

    // Rounded to nearest even with double's subnormals and overflow to infinity, like fstp to a double.
    double ToDouble() const;
    // Truncated toward zero, like the compiler's conversion; NaN, infinities and values out of range
    // give INT64_MIN (the integer indefinite).
    int64_t ToInt64() const;

    // Decimal text, digit for digit as libstdc++'s std::to_chars gives it for the hardware long double.
    struct Decimal {
        uint64_t digits;  // exactly `count` digits: 10^(count - 1) <= digits < 10^count
        int exp10;        // the decimal exponent of the first digit
    };
    // |v| rounded to `count` (1..19) significant digits, to nearest with ties to even, as
    // to_chars(first, last, v, chars_format::scientific, count - 1) shows them. Zero, NaN and the
    // infinities give {0, 0}.
    Decimal RoundedDecimal(int count) const;
    // The same for count 1..21 as text: writes `count` ASCII digits to `out` (no terminator) and
    // returns the decimal exponent of the first; zero, NaN and the infinities write zeros and give 0.
    int RoundedDigits(int count, char* out) const;

    // The most characters ToChars writes.
    static constexpr int kMaxChars = 32;
    // The shortest text that reads back as this value, in to_chars(first, last, v)'s notation:
    // "0.001", "123.5", "1e+20", "-2.5e-07", "inf", "-nan". Writes at most kMaxChars characters
    // (no terminator) and returns how many.
    int ToChars(char* out) const;
    std::string ToString() const;

    bool Sign() const { return (signExp_ & 0x8000u) != 0; }
    uint16_t Exponent() const { return signExp_ & 0x7fffu; }
    uint64_t Significand() const { return sig_; }

    // The classes as std::isnan, std::isinf, std::isfinite and std::fpclassify's FP_SUBNORMAL give
    // them for the hardware type: the unsupported patterns count as NaN, a pseudo-subnormal as normal.
    bool IsNaN() const;
    bool IsInf() const;
    bool IsFinite() const;
    bool IsSubnormal() const;

    friend SoftExtended operator+(SoftExtended a, SoftExtended b);
    friend SoftExtended operator-(SoftExtended a, SoftExtended b);
    friend SoftExtended operator*(SoftExtended a, SoftExtended b);
    friend SoftExtended operator/(SoftExtended a, SoftExtended b);
    SoftExtended operator-() const { return FromBits(!Sign(), Exponent(), sig_); }
    friend SoftExtended fabs(SoftExtended a) { return FromBits(false, a.Exponent(), a.sig_); }
    SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
    SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
    SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
    SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

    friend bool operator==(SoftExtended a, SoftExtended b);
    friend bool operator!=(SoftExtended a, SoftExtended b) { return !(a == b); }
    friend bool operator<(SoftExtended a, SoftExtended b);
    friend bool operator<=(SoftExtended a, SoftExtended b);
    friend bool operator>(SoftExtended a, SoftExtended b) { return b < a; }
    friend bool operator>=(SoftExtended a, SoftExtended b) { return b <= a; }

  private:
    uint16_t signExp_ = 0;
    uint64_t sig_ = 0;
};

}  // namespace paintcalc
