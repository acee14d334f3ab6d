// The web core's reading of one press, {unit, texts:{Edit1:"1,5"}, ticks:{CheckBox1:true}}: the
// members a press uses, read in one pass over the JSON text without building a tree of it.
// It takes and refuses exactly what nlohmann's parser does (the test compares the two), so a
// request reads as it did when the core parsed it into a tree; a member named twice counts once,
// in its first place, with its last value, as in that tree.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace paintcalc {

struct PressRequest {
    std::string unit;
    std::vector<std::pair<std::string, std::string>> texts;  // the members of "texts" that are strings
    std::vector<std::pair<std::string, bool>> ticks;         // the members of "ticks" that are booleans
};

// False when the text is no JSON, its value no object, or its "unit" missing or no string.
bool ReadPressRequest(std::string_view json, PressRequest& out);

}  // namespace paintcalc
