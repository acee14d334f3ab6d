// The headless tool's reading of settings and schedule lines, shared by the tool and its tests.
#pragma once

#include <string>
#include <string_view>

#include "frame/form.h"

namespace paintcalc::cli {

// A calculator the tool offers: one whose rule exists.
const CalculatorDef* Built(std::string_view unit);
std::string KnownUnits();

// Reads one "Control=text" setting (a box takes 0 or 1) into the inputs; returns why it
// cannot, or an empty string.
std::string Apply(const CalculatorDef& def, std::string_view setting, Inputs& in);

// One schedule line "<unit>\t<Control>=<text>\t..." -> its outcome line, or "USAGE_ERROR <why>",
// appended to out with its newline; with a trace, a RESULT is followed by its trace lines.
// `scratch` (and *trace) are reused between lines.
void AppendBatchLine(std::string_view line, Inputs& scratch, std::string& out, Trace* trace = nullptr);

}  // namespace paintcalc::cli
