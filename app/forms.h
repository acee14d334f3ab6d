// The 26 calculator window classes and their program-wide instances. Each class is its
// unit's window description brought to life by the frame's window machinery.
#pragma once

#include "widgets/calculatorform.h"

#define PAINTCALC_CALCULATOR_WINDOW(N)                  \
    class TForm##N : public paintcalc::CalculatorForm { \
      public:                                           \
        TForm##N();                                     \
    };                                                  \
    extern TForm##N* Form##N;

PAINTCALC_CALCULATOR_WINDOW(2)
PAINTCALC_CALCULATOR_WINDOW(3)
PAINTCALC_CALCULATOR_WINDOW(4)
PAINTCALC_CALCULATOR_WINDOW(5)
PAINTCALC_CALCULATOR_WINDOW(6)
PAINTCALC_CALCULATOR_WINDOW(7)
PAINTCALC_CALCULATOR_WINDOW(8)
PAINTCALC_CALCULATOR_WINDOW(9)
PAINTCALC_CALCULATOR_WINDOW(10)
PAINTCALC_CALCULATOR_WINDOW(11)
PAINTCALC_CALCULATOR_WINDOW(12)
PAINTCALC_CALCULATOR_WINDOW(13)
PAINTCALC_CALCULATOR_WINDOW(14)
PAINTCALC_CALCULATOR_WINDOW(15)
PAINTCALC_CALCULATOR_WINDOW(16)
PAINTCALC_CALCULATOR_WINDOW(17)
PAINTCALC_CALCULATOR_WINDOW(18)
PAINTCALC_CALCULATOR_WINDOW(19)
PAINTCALC_CALCULATOR_WINDOW(20)
PAINTCALC_CALCULATOR_WINDOW(21)
PAINTCALC_CALCULATOR_WINDOW(22)
PAINTCALC_CALCULATOR_WINDOW(23)
PAINTCALC_CALCULATOR_WINDOW(24)
PAINTCALC_CALCULATOR_WINDOW(25)
PAINTCALC_CALCULATOR_WINDOW(26)
PAINTCALC_CALCULATOR_WINDOW(27)

#undef PAINTCALC_CALCULATOR_WINDOW

class TForm1;
extern TForm1* Form1;

// Creates the windows in the order Form1, Form2, ... Form27, all hidden.
void CreateWindows();
// Destroys them again (tests).
void DestroyWindows();
// Form2 .. Form27 by class number; nullptr outside 2..27.
paintcalc::CalculatorForm* CalculatorWindow(int form);
