/*
 * Finds a group's norm by scanning the schedule's table for the group's key, and recognises the
 * hundred-metre unit by comparing its text with the spaces taken out.
 */
#include "exchange/norms.h"

#include <string>

namespace paintcalc {

namespace {

// The text without spaces (ordinary and no-break) around and inside.
std::string Squeezed(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ' ' || s[i] == '\t') continue;
        // A no-break space is two bytes in UTF-8: this step passes the first, the loop's own step
        // the second.
        if (s.substr(i, 2) == "\xC2\xA0") {
            ++i;
            continue;
        }
        out += s[i];
    }
    return out;
}

}  // namespace

const GroupNorm* NormOf(const Schedule& schedule, CalculatorGroup group) {
    const std::string_view key = GroupKey(group);
    for (const GroupNorm& n : schedule.norms)
        if (n.group == key) return &n;
    return nullptr;
}

bool IsHundredSquareMetres(std::string_view unit) {
    const std::string s = Squeezed(unit);
    return s == "100м2" || s == "100m2" || s == "100м²" || s == "100m²";
}

}  // namespace paintcalc
