// Measurement formulas as estimators write them on a takeoff sheet: "1,5*1,2*14 + 0,9*2,1*3".
// A field text that the calculator's own conversion accepts, or any text without a binary
// operator between two operands, goes to the calculator unchanged, so a row gives exactly what
// the window gives for that text. Only the rest is a formula: numbers with a decimal comma (a
// point is read as a comma), + - * / (also ×, х and x for multiplication), parentheses, unary
// minus and spaces; nothing else. No Qt.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "frame/numbers.h"
#include "frame/problem.h"

namespace paintcalc {

// True when the text holds a binary operator between two operands and the calculator's
// conversion (ParseNumber) does not accept it as it stands.
bool IsFormula(std::string_view text);

// Evaluates a formula: its value in extended precision, or the fault in the user's words naming
// its place ("ожидалось число после «*», позиция 7"), the place's column the 1-based character
// (not byte) position of the fault, 0 for the whole. Division by zero, overflow and a value
// outside the extended range are faults like a bad character; none of them crashes or hangs,
// whatever the text.
Expected<Extended> EvaluateFormula(std::string_view text);

// What a field of a schedule row hands to its calculator.
struct FieldText {
    bool formula = false;  // the text was a formula
    std::string text;      // what the calculator receives: the text itself, or FormatNumber of the value
};

// The field's text resolved, or the fault of its formula (as EvaluateFormula's); a text that is
// no formula never fails.
Expected<FieldText> ResolveField(std::string_view text);
// What a text that IsFormula takes for a formula hands its calculator: FormatNumber of its value,
// or the fault (as ResolveField's). For a caller that has asked IsFormula already.
Expected<std::string> FormulaText(std::string_view formula);

}  // namespace paintcalc
