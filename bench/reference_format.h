// FormatNumber the straightforward way: every digit of the exact value from the library (to_chars,
// which prints them through printf; a binary fraction has a finite decimal expansion), then
// rounded half up to 15 on the decimal string. The frame's FormatNumber must give the same text
// for every value; the benchmarks time the two side by side.
#pragma once

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "frame/numbers.h"

namespace paintcalc::bench {

inline std::string ReferenceFormat(Extended v) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    if (v == 0.0L) return "0";
    std::string out;
    if (v < 0) {
        out = "-";
        v = -v;
    }
    // v = m * 2^e has digits down to 10^e when e < 0, and none below 10^0 otherwise.
    int e2 = 0;
    std::frexp(v, &e2);
    const int e = e2 - 64;
    const int precision = 17 + 4 + (e < 0 ? -e : 0) + static_cast<int>(e2 * 0.30103);
    std::string buf(static_cast<size_t>(precision) + 32, '\0');
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific,
                                   precision < 17 ? 17 : precision);
    const std::string_view sci(buf.data(), static_cast<size_t>(res.ptr - buf.data()));
    const size_t ePos = sci.find('e');
    std::string digits;
    for (size_t k = 0; k < ePos; ++k)
        if (sci[k] >= '0' && sci[k] <= '9') digits += sci[k];
    int exp10 = 0;
    std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp10);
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
    if (digits.empty()) return "0";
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

}  // namespace paintcalc::bench
