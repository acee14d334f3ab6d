// How a press obtained its numbers: the inputs it read, and for every result field it wrote the
// expression with the numbers put in, the factors with the conditions that chose them, the
// unrounded value and the shown text. Plain data, recorded by the press itself; the headless
// tool, the schedule window and the printed sheet each render it their own way.
#pragma once

#include <string>
#include <vector>

namespace paintcalc {

struct TraceFactor {
    std::string factor;  // as in the factor table, decimal comma: "2,5"
    std::string reason;  // the window's own words: "Стены каменные, ...; 2 переплета"
};

struct TraceInput {
    std::string field;  // "Edit2"
    std::string text;   // the field text as read
    std::string value;  // the parsed value, FormatNumber with up to 18 significant digits
};

struct TraceStep {
    std::string field;       // the result field written
    std::string expression;  // decimal commas, * / + and parentheses, numbers as read
    std::string unrounded;   // the value of the expression, up to 18 significant digits
    std::string shown;       // the text the field shows
    std::vector<TraceFactor> because;
};

struct Trace {
    std::vector<TraceInput> inputs;
    std::vector<TraceStep> steps;  // in the order the fields are written
    void clear() {
        inputs.clear();
        steps.clear();
    }
};

}  // namespace paintcalc
