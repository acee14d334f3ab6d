/*
 * Renders a recorded trace as text lines appended to the caller's string, whose earlier contents
 * stay; an empty trace adds nothing, and a step without factors adds just its TRACE line.
 */
#include "trace.h"

namespace paintcalc {

void AppendTraceLines(const Trace& trace, std::string& out) {
    for (const TraceStep& s : trace.steps) {
        out += "TRACE ";
        out += s.field;
        out += ' ';
        out += s.expression;
        out += " = ";
        out += s.unrounded;
        out += " -> ";
        out += s.shown;
        out += '\n';
        for (const TraceFactor& f : s.because) {
            out += "BECAUSE ";
            out += s.field;
            out += ' ';
            out += f.factor;
            out += ' ';
            out += f.reason;
            out += '\n';
        }
    }
}

}  // namespace paintcalc
