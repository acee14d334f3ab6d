// Every calculator's rule on any field texts and ticks: each press ends in exactly one
// consistent outcome, the same press gives the same outcome again, traced or not.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "calculators/registry.h"
#include "check.h"
#include "frame/form.h"

using namespace paintcalc;

namespace {

std::vector<const CalculatorDef*> BuiltCalculators() {
    std::vector<const CalculatorDef*> built;
    // Entries without a rule are left out, since the target hands def->rule straight to Calculate.
    for (const CalculatorDef* def : Calculators())
        if (def->rule) built.push_back(def);
    return built;
}

bool IsResultField(const CalculatorDef& def, const std::string& name) {
    for (const auto& r : def.resultFields)
        if (r == name) return true;
    return false;
}

// Mostly the characters of numbers, so that presses reach the factor tables too.
std::string FieldText(FuzzedDataProvider& in) {
    static const char alphabet[] = "0123456789,,,E-+ 12";
    std::string s;
    const size_t n = in.ConsumeIntegralInRange<size_t>(0, 24);
    // Stops when the data runs out; ConsumeIntegral would then keep returning 0 and pad the text
    // with '0' characters.
    for (size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) {
        const uint8_t b = in.ConsumeIntegral<uint8_t>();
        // The - 1 drops the terminating NUL, leaving 19 characters: byte 200 gives 200 % 19 = 10,
        // a comma. Bytes from 240 up go in raw, and no such byte is valid UTF-8 here.
        s += b < 240 ? alphabet[b % (sizeof alphabet - 1)] : static_cast<char>(b);
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<const CalculatorDef*> built = BuiltCalculators();
    // Must come before the pick below, where size() - 1 would wrap around on an empty list.
    if (built.empty()) return 0;
    FuzzedDataProvider in(data, size);
    const CalculatorDef& def = *built[in.ConsumeIntegralInRange<size_t>(0, built.size() - 1)];
    Inputs inputs;
    std::vector<std::string> texts;
    for (const Control& c : def.controls) {
        if (c.kind == ControlKind::CheckBox) {
            inputs.setTick(c.name, in.ConsumeBool());
        } else if (c.kind == ControlKind::Edit) {
            // Kept so that a conversion error can be matched to a text that was entered.
            texts.push_back(FieldText(in));
            inputs.setText(c.name, texts.back());
        }
    }
    const Outcome o = Calculate(def.rule, inputs);
    // A second press on the same inputs exposes state carried over from the first.
    FUZZ_CHECK(OutcomeLine(o) == OutcomeLine(Calculate(def.rule, inputs)));
    // The traced press ends the same way, with a step for each field written, in its order.
    Trace trace;
    FUZZ_CHECK(OutcomeLine(Calculate(def.rule, inputs, &trace)) == OutcomeLine(o));
    // A press that fails must leave no steps. This check also keeps the indexing of o.results
    // below in range.
    FUZZ_CHECK(trace.steps.size() == (o.kind == Outcome::Kind::Result ? o.results.size() : 0));
    for (size_t i = 0; i < trace.steps.size(); ++i)
        FUZZ_CHECK(trace.steps[i].field == o.results[i].first && trace.steps[i].shown == o.results[i].second);
    switch (o.kind) {
        case Outcome::Kind::Result:
            FUZZ_CHECK(!o.results.empty() && o.message.empty() && o.focus.empty());
            for (const auto& [field, text] : o.results) {
                FUZZ_CHECK(IsResultField(def, field));
                FUZZ_CHECK(ParseNumber(text).has_value());
                const auto comma = text.find(',');
                // At most three digits may follow the comma: "12,345" gives 6 - 2 - 1 = 3. Texts
                // with an exponent are exempt, as its characters would be counted too.
                if (text.find('E') == std::string::npos && comma != std::string::npos)
                    FUZZ_CHECK(text.size() - comma - 1 <= 3);
            }
            break;
        case Outcome::Kind::InputError:
            FUZZ_CHECK(o.results.empty() && !o.message.empty());
            // The focus may be empty, but a name given there must be found in this calculator.
            FUZZ_CHECK(o.focus.empty() || def.find(o.focus) != nullptr);
            break;
        case Outcome::Kind::ConvertError: {
            FUZZ_CHECK(o.results.empty());
            bool named = false;
            // The message must be the one built from some entered text; without edit fields this
            // outcome fails the check.
            for (const auto& t : texts) named = named || o.message == ConvertErrorText(t);
            FUZZ_CHECK(named);
            break;
        }
        case Outcome::Kind::FpError:
            FUZZ_CHECK(o.results.empty() && o.message == "Invalid floating point operation.");
            break;
    }
    return 0;
}
