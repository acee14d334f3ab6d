#include "calculators/registry.h"

#include <array>
#include <iterator>
#include <mutex>
#include <optional>

#include "calculators/units.h"

namespace paintcalc {

namespace {

// The launcher's order; a calculator's place in it is its one number. Each unit's name is here
// too, so that `FindCalculator` finds a calculator before building it.
using Unit = CalculatorDef (*)();
struct Entry {
    std::string_view unit;
    Unit make;
};
constexpr Entry kLauncherOrder[] = {
    {"kalkulyat61", units::kalkulyat61},
    {"trubisfason", units::trubisfason},
    {"chuguntrubi", units::chuguntrubi},
    {"moika", units::moika},
    {"vanna", units::vanna},
    {"smivbachok", units::smivbachok},
    {"chugunradiator", units::chugunradiator},
    {"chugunradiatori", units::chugunradiatori},
    {"leppotolok", units::leppotolok},
    {"kessonpotolok", units::kessonpotolok},
    {"rebristperekritiya", units::rebristperekritiya},
    {"vagonka", units::vagonka},
    {"brevno", units::brevno},
    {"lepizdeliya", units::lepizdeliya},
    {"prostreshetki", units::prostreshetki},
    {"sredniereshetki", units::sredniereshetki},
    {"slozhniereshetki", units::slozhniereshetki},
    {"volnistlisti", units::volnistlisti},
    {"oknarazdvizh", units::oknarazdvizh},
    {"oknasparen", units::oknasparen},
    {"oknapromish", units::oknapromish},
    {"dveribalkon", units::dveribalkon},
    {"dverigluhie", units::dverigluhie},
    {"dveriosteklenie", units::dveriosteklenie},
    {"shkafniedveri", units::shkafniedveri},
    {"arka", units::arka},
};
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
