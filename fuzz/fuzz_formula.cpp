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
    const Expected<FieldText> f = ResolveField(text);
    if (!f) {
        FUZZ_CHECK(IsFormula(text) && !f.problem().message.empty());
    } else if (!f->formula) {
        FUZZ_CHECK(!IsFormula(text) && f->text == text);
    } else {
        FUZZ_CHECK(IsFormula(text) && !ParseNumber(text));
        FUZZ_CHECK(ParseNumber(f->text).has_value());
        FUZZ_CHECK(!IsFormula(f->text));
    }
    const Expected<Extended> v = EvaluateFormula(text);
    if (!v) {
        FUZZ_CHECK(v.problem().message.find("позиция") != std::string::npos);
        const std::size_t column = static_cast<std::size_t>(v.problem().place.column);
        FUZZ_CHECK(column >= 1 && column <= size + 1);
    }
    return 0;
}
