// One unit per calculator window; each returns its window description and rule.
#pragma once

#include "frame/form.h"

namespace paintcalc::units {

const CalculatorDef& kalkulyat61();  // TForm2
const CalculatorDef& trubisfason();  // TForm3
const CalculatorDef& chuguntrubi();  // TForm4
const CalculatorDef& moika();  // TForm5
const CalculatorDef& vanna();  // TForm6
const CalculatorDef& smivbachok();  // TForm7
const CalculatorDef& chugunradiator();  // TForm8
const CalculatorDef& chugunradiatori();  // TForm9
const CalculatorDef& leppotolok();  // TForm10
const CalculatorDef& kessonpotolok();  // TForm11
const CalculatorDef& rebristperekritiya();  // TForm12
const CalculatorDef& vagonka();  // TForm13
const CalculatorDef& brevno();  // TForm14
const CalculatorDef& lepizdeliya();  // TForm15
const CalculatorDef& prostreshetki();  // TForm16
const CalculatorDef& sredniereshetki();  // TForm17
const CalculatorDef& slozhniereshetki();  // TForm18
const CalculatorDef& volnistlisti();  // TForm19
const CalculatorDef& oknarazdvizh();  // TForm20
const CalculatorDef& oknasparen();  // TForm21
const CalculatorDef& oknapromish();  // TForm22
const CalculatorDef& dveribalkon();  // TForm23
const CalculatorDef& dverigluhie();  // TForm24
const CalculatorDef& dveriosteklenie();  // TForm25
const CalculatorDef& shkafniedveri();  // TForm26
const CalculatorDef& arka();  // TForm27

}  // namespace paintcalc::units
