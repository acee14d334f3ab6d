// The checks that open the window-opening and balcony-door calculators: the area field
// Edit2 and the sash-count field Edit3, which must hold exactly the text "1" or "2".
#pragma once

#include <string_view>

#include "calculator.h"

namespace paintcalc {

// Fails the press, with the focus on the field concerned, when the area is empty
// (areaMessage), the sash count is empty, or its text is neither "1" nor "2".
void CheckAreaAndSashCount(Press& press, std::string_view areaMessage);

}  // namespace paintcalc
