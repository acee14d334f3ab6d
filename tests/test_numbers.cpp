// The frame's numbers: the key rule, ParseNumber, RoundHalfUp and FormatNumber, digit for digit.
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "check.h"
#include "frame/numbers.h"

using namespace paintcalc;

namespace {

void keyRule() {
    struct Case {
        const char* name;
        unsigned typed;
        unsigned inserted;
    };
    static const Case cases[] = {
        {"0 -> 0", uint('0'), uint('0')},
        {"9 -> 9", uint('9'), uint('9')},
        {", -> ,", uint(','), uint(',')},
        {". -> ,", uint('.'), uint(',')},
        {"backspace -> backspace", 8u, 8u},
        {"a -> none", uint('a'), 0u},
        {"space -> none", uint(' '), 0u},
        {"- -> none", uint('-'), 0u},
        {"+ -> none", uint('+'), 0u},
        {"E -> none", uint('E'), 0u},
        {"enter -> none", 13u, 0u},
        {"esc -> none", 27u, 0u},
        {"ctrl+v -> none", 22u, 0u},
        {"ctrl+c -> none", 3u, 0u},
        {"arabic-indic three -> none", 0x0663u, 0u},
        {"fullwidth one -> none", 0xFF11u, 0u},
    };
    for (const Case& c : cases) {
        CASE(c.name);
        CHECK_EQ(unsigned(DecimalKeyFilter(char32_t(c.typed))), c.inserted);
    }
}

// Texts that convert, shown through FormatNumber; "fail" where the conversion fails.
struct ParseCase {
    std::string name;
    std::string text;
    std::string shown;
};

std::vector<ParseCase> ParseCases() {
    const char* rows[][2] = {
        {",", "0"},         {"5,", "5"},     {",5", "0,5"},      {"  7,5  ", "7,5"}, {"+3", "3"},
        {"-1,25", "-1,25"}, {"1E2", "100"},  {"2,5e-1", "0,25"}, {"1e+3", "1000"},   {"0007", "7"},
        {"1E-5000", "0"},   {"-", "fail"},   {"+", "fail"},      {"", "fail"},       {" ", "fail"},
        {"1,2,3", "fail"},  {"abc", "fail"}, {"1 2", "fail"},    {"1.5", "fail"},    {"1E", "fail"},
        {"1E+", "fail"},    {"E5", "fail"},  {"--1", "fail"},    {"1E5000", "fail"}, {"12x", "fail"},
    };
    std::vector<ParseCase> cases;
    for (const auto& r : rows) cases.push_back({"'" + std::string(r[0]) + "' -> " + r[1], r[0], r[1]});
    const ParseCase more[] = {
        // Whitespace other than the space, and digits of other scripts, are no part of a number.
        {"tab before -> fail", "\t1", "fail"},
        {"newline after -> fail", "1,5\n", "fail"},
        {"arabic-indic digit -> fail", std::string("\xD9\xA3"), "fail"},
        // A long run of exponent digits neither overflows nor hangs.
        {"1E999...9 -> fail", std::string("1E") + std::string(5000, '9'), "fail"},
        // Near the bottom of the extended range the power of ten alone would overflow.
        {"1,5E-4932 -> 1,5E-4932", "1,5E-4932", "1,5E-4932"},
        {"123E-4934 -> 1,23E-4932", "123E-4934", "1,23E-4932"},
        {"1E-999...9 -> 0", std::string("1E-") + std::string(5000, '9'), "0"},
        // Zero stays zero whatever its exponent.
        {"0e4933 -> 0", "0e4933", "0"},
        {"0,0e4935 -> 0", "0,0e4935", "0"},
        {"-000,000E+999...9 -> 0", std::string("-000,000E+") + std::string(5000, '9'), "0"},
        // Leading and trailing zeros change no value, however many there are.
        {"1, and 4933 zeros -> 1", std::string("1,") + std::string(4933, '0'), "1"},
        {"12,5 and 200000 zeros -> 12,5", std::string("12,5") + std::string(200000, '0'), "12,5"},
        {"6000 zeros and 7,25 -> 7,25", std::string(6000, '0') + "7,25", "7,25"},
        {"3 and 5000 zeros E-5000 -> 3", std::string("3") + std::string(5000, '0') + "E-5000", "3"},
        // Fraction digits are counted however many there are.
        {"0, 100009 zeros 5e100008 -> 0,05", std::string("0,") + std::string(100009, '0') + "5e100008",
         "0,05"},
        {"0, 99999 zeros 1e1000000 -> fail", std::string("0,") + std::string(99999, '0') + "1e1000000",
         "fail"},
        {"0, 150000 zeros 25E150001 -> 2,5", std::string("0,") + std::string(150000, '0') + "25E150001",
         "2,5"},
        // Thousands of significant digits: the first ones make the value.
        {"1,2 then 6000 threes -> 1,23333333333333", std::string("1,2") + std::string(6000, '3'),
         "1,23333333333333"},
        {"6000 nines E-6000 -> 1", std::string(6000, '9') + "E-6000", "1"},
        {"5000 sevens -> fail", std::string(5000, '7'), "fail"},
        // The 16th and later digits are rounded off from the exact value, in one step.
        {"1014222992251,2449951 -> 1014222992251,24", "1014222992251,2449951", "1014222992251,24"},
    };
    cases.insert(cases.end(), std::begin(more), std::end(more));
    return cases;
}

void parse() {
    for (const ParseCase& c : ParseCases()) {
        CASE(c.name);
        const auto v = ParseNumber(c.text);
        CHECK_EQ(v ? FormatNumber(*v) : std::string("fail"), c.shown);
    }
}

// Up to 19 significant digits the value is the extended value nearest to the decimal number.
void parseNearest() {
    CHECK_EQ(*ParseNumber("0,1"), 0.1L);
    CHECK_EQ(*ParseNumber("2,05"), 2.05L);
    CHECK_EQ(*ParseNumber("70,05"), 70.05L);
    CHECK_EQ(*ParseNumber("1234,567"), 1234.567L);
    CHECK_EQ(*ParseNumber("0,3333333333333333333"), 0.3333333333333333333L);
    CHECK_EQ(*ParseNumber("1234567890123456789"), 1234567890123456789.0L);
    CHECK_EQ(*ParseNumber("-0,005"), -0.005L);
}

void round() {
    struct Case {
        const char* name;
        double x;
        int d;
        std::string shown;
    };
    static const Case cases[] = {
        {"2,5 -> 2,5", 2.5, 2, "2,5"},
        {"0,005 -> 0,01", 0.005, 2, "0,01"},
        {"0,015 -> 0,01", 0.015, 2, "0,01"},
        {"0,125 -> 0,12", 0.125, 2, "0,12"},
        {"1,125 -> 1,12", 1.125, 2, "1,12"},
        {"7,875 -> 7,87", 7.875, 2, "7,87"},
        {"2,345 -> 2,35", 2.345, 2, "2,35"},
        {"2,675 -> 2,67", 2.675, 2, "2,67"},
        {"1,455 -> 1,46", 1.455, 2, "1,46"},
        {"0,995 -> 0,99", 0.995, 2, "0,99"},
        {"1,005 -> 1", 1.005, 2, "1"},
        {"1234,567 -> 1234,57", 1234.567, 2, "1234,57"},
        {"0,1235 d3 -> 0,123", 0.1235, 3, "0,123"},
        {"0,0005 d3 -> 0,001", 0.0005, 3, "0,001"},
        {"0 -> 0", 0.0, 2, "0"},
        // Negative values round symmetrically to positive ones.
        {"-1,234 -> -1,23", -1.234, 2, "-1,23"},
        {"-2,5 -> -2,5", -2.5, 2, "-2,5"},
        {"-0,125 -> -0,12", -0.125, 2, "-0,12"},
        {"-0,001 -> 0", -0.001, 2, "0"},
        // The largest values that still fit the 64-bit intermediate.
        {"9,2E16 -> 9,2E16", 9.2e16, 2, "9,2E16"},
        {"1E15 -> 1E15", 1e15, 2, "1E15"},
    };
    for (const Case& c : cases) {
        CASE(c.name);
        const auto r = RoundHalfUp(c.x, c.d);
        CHECK(r.has_value());
        CHECK_EQ(FormatNumber(*r), c.shown);
    }
}

void roundFailures() {
    struct Case {
        const char* name;
        double x;
        int d;
    };
    static const Case cases[] = {
        {"1E17 d2", 1e17, 2},
        {"9,23E16 d2", 9.23e16, 2},
        {"-1E17 d2", -1e17, 2},
        {"1E16 d3", 1e16, 3},
        {"max double", std::numeric_limits<double>::max(), 2},
        {"+inf", std::numeric_limits<double>::infinity(), 2},
        {"-inf", -std::numeric_limits<double>::infinity(), 2},
        {"nan", std::numeric_limits<double>::quiet_NaN(), 2},
    };
    for (const Case& c : cases) {
        CASE(c.name);
        CHECK(!RoundHalfUp(c.x, c.d).has_value());
    }
}

void format() {
    struct Case {
        const char* name;
        double v;
        std::string shown;
    };
    static const Case cases[] = {
        {"0 -> 0", 0.0, "0"},
        {"-0 -> 0", -0.0, "0"},
        {"12,5 -> 12,5", 12.5, "12,5"},
        {"3,10 -> 3,1", 3.10, "3,1"},
        {"-2,5 -> -2,5", -2.5, "-2,5"},
        {"0,0001 -> 0,0001", 0.0001, "0,0001"},
        {"9E-5 -> 9E-5", 9e-5, "9E-5"},
        {"1,5E-7 -> 1,5E-7", 1.5e-7, "1,5E-7"},
        {"999999999999999 -> fixed", 999999999999999.0, "999999999999999"},
        {"1E15 -> 1E15", 1e15, "1E15"},
        {"1,5E16 -> 1,5E16", 1.5e16, "1,5E16"},
        {"12345678901234,56 -> 15 digits", 12345678901234.56, "12345678901234,6"},
        {"999999999999999,5 -> carries to 1E15", 999999999999999.5, "1E15"},
        {"123456789012345678 -> 1,23456789012346E17", 123456789012345678.0, "1,23456789012346E17"},
        {"0,1 -> 0,1", 0.1, "0,1"},
        {"1/3 -> 15 digits", 1.0 / 3.0, "0,333333333333333"},
        {"100 -> 100", 100.0, "100"},
        // 4223,827469097624998539...: the 16th digit is a 4, whatever the digits after it.
        {"4223,827469097624999 -> 4223,82746909762", 4223.827469097624998539686, "4223,82746909762"},
        // Exact ties at the 16th digit go up: 2^-j times an odd q, with q * 5^j of 16 digits.
        {"100000000000000,5 -> 100000000000001", 100000000000000.5, "100000000000001"},
        {"100000000000,0625 -> 100000000000,063", 100000000000.0625, "100000000000,063"},
    };
    for (const Case& c : cases) {
        CASE(c.name);
        CHECK_EQ(FormatNumber(c.v), c.shown);
    }
}

// The shown text of a result, written directly for the values calculators show, is the text of
// the rounded value: random values across the ranges of measurements, tiny and huge ones, both signs.
void roundedText() {
    std::mt19937_64 rng(12);
    for (int k = 0; k < 300000; ++k) {
        const int d = static_cast<int>(rng() % 6);
        double x = 0;
        switch (rng() % 4) {
            case 0:
                x = static_cast<double>(rng() % 100000) / std::pow(10.0, static_cast<double>(rng() % 6));
                break;
            case 1:
                x = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 80) - 70);
                break;
            case 2:
                x = static_cast<double>(rng() % 1000000000000000000ULL) / std::pow(10.0, rng() % 8);
                break;
            default:
                x = (static_cast<double>(rng() % 2000000) - 1000000) / 1000.0 + 0.0005;
        }
        const auto rounded = RoundHalfUp(x, d);
        const auto text = FormatRoundHalfUp(x, d);
        CHECK_EQ(text.has_value(), rounded.has_value());
        if (rounded) CHECK_EQ(*text, FormatNumber(*rounded));
    }
    CHECK_EQ(*FormatRoundHalfUp(-0.004, 2), std::string("0"));
    CHECK_EQ(*FormatRoundHalfUp(0.05, 2), std::string("0,05"));
    CHECK(!FormatRoundHalfUp(1e300, 2));
}

}  // namespace

CHECK_MAIN({"keyRule", keyRule}, {"parse", parse}, {"parseNearest", parseNearest}, {"round", round},
           {"roundFailures", roundFailures}, {"format", format}, {"roundedText", roundedText})
