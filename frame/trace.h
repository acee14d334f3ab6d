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
    std::string value;  // the parsed value, exactly: the shortest text that reads back as it
};

struct TraceStep {
    std::string field;       // the result field written
    std::string expression;  // decimal commas, * / + and parentheses, numbers as read
    std::string unrounded;   // the value of the expression, up to 18 significant digits
    std::string shown;       // the text the field shows
    std::vector<TraceFactor> because;
    int decimals = 2;  // the rounding that turned `unrounded` into `shown`
};

struct Trace {
    std::vector<TraceInput> inputs;
    std::vector<TraceStep> steps;  // in the order the fields are written
    void clear() {
        inputs.clear();
        steps.clear();
    }
};

// A trace as the headless tool prints it after the outcome line: for each step
// "TRACE <Field> <expression> = <unrounded> -> <shown>", then its "BECAUSE <Field> <factor> <reason>"
// lines; each line ends in a newline.
void AppendTraceLines(const Trace& trace, std::string& out);

}  // namespace paintcalc
