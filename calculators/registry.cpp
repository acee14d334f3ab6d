#include "calculators/registry.h"

#include "calculators/units.h"

namespace paintcalc {

const std::vector<const CalculatorDef*>& Calculators() {
    static const std::vector<const CalculatorDef*> all = {&units::kalkulyat61(),
                                                          &units::trubisfason(),
                                                          &units::chuguntrubi(),
                                                          &units::moika(),
                                                          &units::vanna(),
                                                          &units::smivbachok(),
                                                          &units::chugunradiator(),
                                                          &units::chugunradiatori(),
                                                          &units::leppotolok(),
                                                          &units::kessonpotolok(),
                                                          &units::rebristperekritiya(),
                                                          &units::vagonka(),
                                                          &units::brevno(),
                                                          &units::lepizdeliya(),
                                                          &units::prostreshetki(),
                                                          &units::sredniereshetki(),
                                                          &units::slozhniereshetki(),
                                                          &units::volnistlisti(),
                                                          &units::oknarazdvizh(),
                                                          &units::oknasparen(),
                                                          &units::oknapromish(),
                                                          &units::dveribalkon(),
                                                          &units::dverigluhie(),
                                                          &units::dveriosteklenie(),
                                                          &units::shkafniedveri(),
                                                          &units::arka()};
    return all;
}

const CalculatorDef* FindCalculator(std::string_view unit) {
    for (const CalculatorDef* def : Calculators())
        if (def->unit == unit) return def;
    return nullptr;
}

}  // namespace paintcalc
