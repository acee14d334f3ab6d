// Measurement formulas on any text: no crash or hang; a text that is not a formula passes
// unchanged; a formula's value is a text the calculator reads; a fault names a place inside
// the text (or just past its end).
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "schedule/formula.h"

using namespace paintcalc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const FieldText f = ResolveField(text);
    FUZZ_CHECK(f.formula == IsFormula(text));
    if (!f.formula) {
        FUZZ_CHECK(f.ok && f.text == text);
        FUZZ_CHECK(!IsFormula(text) || !ParseNumber(text));
    } else if (f.ok) {
        FUZZ_CHECK(ParseNumber(f.text).has_value());
        FUZZ_CHECK(!IsFormula(f.text));
    } else {
        FUZZ_CHECK(!f.error.empty() && f.text.empty());
    }
    const FormulaValue v = EvaluateFormula(text);
    if (!v.ok) {
        FUZZ_CHECK(v.error.find("позиция") != std::string::npos);
        FUZZ_CHECK(v.position >= 1 && v.position <= size + 1);
    }
    return 0;
}
