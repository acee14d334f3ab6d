// The calculator frame's numbers: text to value, the program's rounding rule, value to text.
// Nothing here depends on Qt or on the C library locale.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace paintcalc {

// Every measurement and result is an 80-bit extended value (64-bit significand).
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "paintcalc needs the x87 80-bit extended type for long double");
static_assert(std::numeric_limits<double>::digits == 53, "double must be IEEE binary64");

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
