// One unit per calculator; each returns its record: names, launcher text, schedule group and
// element, window description and rule. The registry gives each its place.
#pragma once

#include "frame/form.h"

namespace paintcalc::units {

CalculatorDef kalkulyat61();
CalculatorDef trubisfason();
CalculatorDef chuguntrubi();
CalculatorDef moika();
CalculatorDef vanna();
CalculatorDef smivbachok();
CalculatorDef chugunradiator();
CalculatorDef chugunradiatori();
CalculatorDef leppotolok();
CalculatorDef kessonpotolok();
CalculatorDef rebristperekritiya();
CalculatorDef vagonka();
CalculatorDef brevno();
CalculatorDef lepizdeliya();
CalculatorDef prostreshetki();
CalculatorDef sredniereshetki();
CalculatorDef slozhniereshetki();
CalculatorDef volnistlisti();
CalculatorDef oknarazdvizh();
CalculatorDef oknasparen();
CalculatorDef oknapromish();
CalculatorDef dveribalkon();
CalculatorDef dverigluhie();
CalculatorDef dveriosteklenie();
CalculatorDef shkafniedveri();
CalculatorDef arka();

}  // namespace paintcalc::units
