// The headless tool's reading of settings and schedule lines, shared by the tool and its tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/form.h"
#include "frame/problem.h"

namespace paintcalc::cli {

// A calculator the tool offers: one whose rule exists.
const CalculatorDef* Built(std::string_view unit);
std::string KnownUnits();

// Reads one "Control=text" setting (a box takes 0 or 1) into the inputs; the Problem says why it
// cannot, its place's field the control named where there is one.
Expected<void> Apply(const CalculatorDef& def, std::string_view setting, Inputs& in);
// The same, and a control already in `seen` (set earlier for the same press) is a fault too;
// the control set is added to `seen`.
Expected<void> Apply(const CalculatorDef& def, std::string_view setting, Inputs& in,
                     std::vector<const Control*>& seen);

// Writes a newline, carriage return, NUL or backslash in out[from...] as \n, \r, \0, \\, so that
// a text repeated in an outcome line keeps it one line.
void EscapeFrom(std::string& out, size_t from);

// One schedule line "<unit>\t<Control>=<text>\t..." -> its outcome line, or "USAGE_ERROR <why>",
// appended to out with its newline and escaped as EscapeFrom does; with a trace, a RESULT is
// followed by its trace lines. Empty cells are skipped; a control set twice is a usage error.
// `scratch` (and *trace) are reused between lines.
void AppendBatchLine(std::string_view line, Inputs& scratch, std::string& out, Trace* trace = nullptr);

}  // namespace paintcalc::cli
