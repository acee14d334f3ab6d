#include "calculators/registry.h"

#include <array>
#include <iterator>
#include <mutex>
#include <optional>

#include "calculators/units.h"

namespace paintcalc {

namespace {

// The launcher's order; a calculator's place in it is its one number. Each unit's function is
// named as its unit (`FindCalculator` looks a calculator up by that name, before building it).
using Unit = CalculatorDef (*)();
struct Entry {
    std::string_view unit;
    Unit make;
};
#define PAINTCALC_UNIT(name) \
    Entry {                  \
#name, units::name   \
    }
constexpr Entry kLauncherOrder[] = {
    PAINTCALC_UNIT(kalkulyat61),
    PAINTCALC_UNIT(trubisfason),
    PAINTCALC_UNIT(chuguntrubi),
    PAINTCALC_UNIT(moika),
    PAINTCALC_UNIT(vanna),
    PAINTCALC_UNIT(smivbachok),
    PAINTCALC_UNIT(chugunradiator),
    PAINTCALC_UNIT(chugunradiatori),
    PAINTCALC_UNIT(leppotolok),
    PAINTCALC_UNIT(kessonpotolok),
    PAINTCALC_UNIT(rebristperekritiya),
    PAINTCALC_UNIT(vagonka),
    PAINTCALC_UNIT(brevno),
    PAINTCALC_UNIT(lepizdeliya),
    PAINTCALC_UNIT(prostreshetki),
    PAINTCALC_UNIT(sredniereshetki),
    PAINTCALC_UNIT(slozhniereshetki),
    PAINTCALC_UNIT(volnistlisti),
    PAINTCALC_UNIT(oknarazdvizh),
    PAINTCALC_UNIT(oknasparen),
    PAINTCALC_UNIT(oknapromish),
    PAINTCALC_UNIT(dveribalkon),
    PAINTCALC_UNIT(dverigluhie),
    PAINTCALC_UNIT(dveriosteklenie),
    PAINTCALC_UNIT(shkafniedveri),
    PAINTCALC_UNIT(arka),
};
#undef PAINTCALC_UNIT
constexpr size_t kCount = std::size(kLauncherOrder);

// A calculator is built the first time it is wanted: one press or one description needs only its
// own record (the web page's first result, a single press of the tool), the launcher all of them.
const CalculatorDef& At(size_t place) {
    static std::array<std::optional<CalculatorDef>, kCount> built;
    static std::array<std::once_flag, kCount> once;
    std::call_once(once[place], [place] {
        built[place] = kLauncherOrder[place].make();
        built[place]->place = static_cast<int>(place);
    });
    return *built[place];
}

}  // namespace

const std::vector<const CalculatorDef*>& Calculators() {
    static const std::vector<const CalculatorDef*> all = [] {
        std::vector<const CalculatorDef*> v;
        v.reserve(kCount);
        for (size_t place = 0; place < kCount; ++place) v.push_back(&At(place));
        return v;
    }();
    return all;
}

const CalculatorDef* FindCalculator(std::string_view unit) {
    for (size_t place = 0; place < kCount; ++place)
        if (kLauncherOrder[place].unit == unit) return &At(place);
    return nullptr;
}

}  // namespace paintcalc
