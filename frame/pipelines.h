// The pipeline windows (steel and cast-iron): running metres for each of a fixed set of
// diameters, each times its painted area per running metre; only the rounded total is shown.
#pragma once

#include <string>
#include <vector>

#include "form.h"

namespace paintcalc {

struct PipelineRow {
    const char* label;  // the row's label, naming the diameter
    const char* text;
    const char* field;  // running metres
    Extended perMetre;  // painted area of one running metre, m2
};

// The window's shape; the calculator's record (names, height, rule) is the CalculatorDef it is
// built into.
struct PipelineWindow {
    std::string heading;     // Label2
    std::string subheading;  // Label9
    std::string prompt;      // Label17, above the rows
    const PipelineRow* rows = nullptr;
    int rowCount = 0;
    int firstUnitLabel = 0;  // the "м.п." labels are numbered from here
    std::string totalLabel;  // Label6, beside the result field Edit1
};

// The window, built into the record: headings, the rows of label, field and "м.п.", "Расчитать", the total
// line with Edit1 and "м2", "Сброс". Tab order Edit1, Button1, Button2, then the rows; Reset empties Edit1 ..
// EditN in numeric order.
CalculatorDef PipelineCalculator(CalculatorDef def, const PipelineWindow& window);

// "Расчитать": an empty field is zero metres; the unrounded row areas are added in row order
// and the total, rounded to hundredths, goes into Edit1.
void PipelineTotal(Press& press, const PipelineRow* rows, int rowCount);

}  // namespace paintcalc
