#include "calculators/registry.h"

#include <iterator>

#include "calculators/units.h"

namespace paintcalc {

namespace {

// The launcher's order; a calculator's place in it is its one number.
using Unit = CalculatorDef (*)();
constexpr Unit kLauncherOrder[] = {
    units::kalkulyat61,
    units::trubisfason,
    units::chuguntrubi,
    units::moika,
    units::vanna,
    units::smivbachok,
    units::chugunradiator,
    units::chugunradiatori,
    units::leppotolok,
    units::kessonpotolok,
    units::rebristperekritiya,
    units::vagonka,
    units::brevno,
    units::lepizdeliya,
    units::prostreshetki,
    units::sredniereshetki,
    units::slozhniereshetki,
    units::volnistlisti,
    units::oknarazdvizh,
    units::oknasparen,
    units::oknapromish,
    units::dveribalkon,
    units::dverigluhie,
    units::dveriosteklenie,
    units::shkafniedveri,
    units::arka,
};

}  // namespace

const std::vector<const CalculatorDef*>& Calculators() {
    static const std::vector<CalculatorDef> defs = [] {
        std::vector<CalculatorDef> v;
        v.reserve(std::size(kLauncherOrder));
        for (Unit unit : kLauncherOrder) {
            v.push_back(unit());
            v.back().place = static_cast<int>(v.size()) - 1;
        }
        return v;
    }();
    static const std::vector<const CalculatorDef*> all = [] {
        std::vector<const CalculatorDef*> v;
        for (const CalculatorDef& def : defs) v.push_back(&def);
        return v;
    }();
    return all;
}

const CalculatorDef* FindCalculator(std::string_view unit) {
    for (const CalculatorDef* def : Calculators())
        if (def->unit == unit) return def;
    return nullptr;
}

}  // namespace paintcalc
