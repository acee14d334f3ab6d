// The launcher and the 26 calculator windows, one a record of the registry, program-wide.
#pragma once

#include "widgets/calculatorform.h"

class TForm1;
extern TForm1* Form1;

// Creates the windows, all hidden: the launcher, then each calculator's in launcher order.
void CreateWindows();
// Destroys them again (tests).
void DestroyWindows();
// A calculator's window; nullptr before CreateWindows.
paintcalc::CalculatorForm* CalculatorWindow(const paintcalc::CalculatorDef& def);
// By the number N of its object name FormN (2..27), derived from the launcher place; nullptr
// outside.
paintcalc::CalculatorForm* CalculatorWindow(int form);
