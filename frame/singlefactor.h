// The family of windows that turn one measurement into a painted area with one factor:
// one input field, one result field, no check boxes and no message of their own.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "form.h"

namespace paintcalc {

using NamedText = std::pair<std::string, std::string>;  // control name, text

// The window's shape; the calculator's record (names, height, rule) is the CalculatorDef it is
// built into.
struct SingleFactorWindow {
    std::vector<NamedText> heading;           // first line is Label2
    std::vector<NamedText> prompt;            // lines above the input field Edit2
    std::string inputUnit;                    // the unit label Label5 beside Edit2
    std::vector<NamedText> resultLabel;       // Label6, in one window continued by a second line
    int pictureWidth = 0, pictureHeight = 0;  // the box Image1
};

// Builds the window into the record: heading, picture, prompt and Edit2 with its unit, "Расчитать",
// the result row with Edit1 and "м2", "Сброс"; tab order Edit1, Edit2, Button1, Button2.
CalculatorDef SingleFactorCalculator(CalculatorDef def, const SingleFactorWindow& window);

// "Расчитать" of the family: V = Edit2 x k (0 when Edit2 is empty), rounded to hundredths, into Edit1.
void SingleFactorRule(Press& press, Factor k);

}  // namespace paintcalc
