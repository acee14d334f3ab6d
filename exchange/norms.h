// The schedule's norms table: per calculator group, the painting norm the estimate prices it by.
// Groups are keyed in the file by stable names, in the groups' order. No Qt.
#pragma once

#include <optional>
#include <string_view>

#include "frame/form.h"
#include "schedule/compute.h"
#include "schedule/document.h"

namespace paintcalc {

// The schedule's norm for a group (the first given for its key), or null.
const GroupNorm* NormOf(const Schedule& schedule, CalculatorGroup group);

// The units a norm may count in: square metres or hundreds of them.
inline constexpr const char* kNormUnitSquareMetres = "м2";
inline constexpr const char* kNormUnitHundredSquareMetres = "100 м2";
// True for "100 м2" (also written "100м2", "100 m2", with a Latin m); false for anything else,
// which counts as "м2".
bool IsHundredSquareMetres(std::string_view unit);

}  // namespace paintcalc
