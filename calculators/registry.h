// The 26 calculators in launcher order, and the lookup of one by its unit name.
#pragma once

#include <string_view>
#include <vector>

#include "frame/form.h"

namespace paintcalc {

// In launcher order: the record at index i has place i (its button Button<i + 1>, its window
// Form<i + 2>).
const std::vector<const CalculatorDef*>& Calculators();
const CalculatorDef* FindCalculator(std::string_view unit);

}  // namespace paintcalc
