#include "app/forms.h"

#include "app/prob02.h"
#include "calculators/registry.h"
#include "calculators/units.h"

TForm1* Form1 = nullptr;

namespace {
paintcalc::CalculatorForm* windows[28] = {};
}

#define PAINTCALC_CALCULATOR_WINDOW(N) \
    TForm##N* Form##N = nullptr;       \
    TForm##N::TForm##N() : CalculatorForm(*paintcalc::Calculators().at((N)-2)) {}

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

void CreateWindows() {
    paintcalc::DeferMenuBarIcons();
    Form1 = new TForm1;
    windows[2] = Form2 = new TForm2;
    windows[3] = Form3 = new TForm3;
    windows[4] = Form4 = new TForm4;
    windows[5] = Form5 = new TForm5;
    windows[6] = Form6 = new TForm6;
    windows[7] = Form7 = new TForm7;
    windows[8] = Form8 = new TForm8;
    windows[9] = Form9 = new TForm9;
    windows[10] = Form10 = new TForm10;
    windows[11] = Form11 = new TForm11;
    windows[12] = Form12 = new TForm12;
    windows[13] = Form13 = new TForm13;
    windows[14] = Form14 = new TForm14;
    windows[15] = Form15 = new TForm15;
    windows[16] = Form16 = new TForm16;
    windows[17] = Form17 = new TForm17;
    windows[18] = Form18 = new TForm18;
    windows[19] = Form19 = new TForm19;
    windows[20] = Form20 = new TForm20;
    windows[21] = Form21 = new TForm21;
    windows[22] = Form22 = new TForm22;
    windows[23] = Form23 = new TForm23;
    windows[24] = Form24 = new TForm24;
    windows[25] = Form25 = new TForm25;
    windows[26] = Form26 = new TForm26;
    windows[27] = Form27 = new TForm27;
    // The calculators belong to the launcher: transient for it, so the taskbar shows the program
    // once and minimising the launcher takes the open calculator along.
    for (int n = 2; n <= 27; ++n) windows[n]->setParent(Form1, windows[n]->windowFlags());
}

void DestroyWindows() {
    for (int n = 27; n >= 2; --n) {
        delete windows[n];
        windows[n] = nullptr;
    }
    Form2 = nullptr, Form3 = nullptr, Form4 = nullptr, Form5 = nullptr, Form6 = nullptr, Form7 = nullptr;
    Form8 = nullptr, Form9 = nullptr, Form10 = nullptr, Form11 = nullptr, Form12 = nullptr, Form13 = nullptr;
    Form14 = nullptr, Form15 = nullptr, Form16 = nullptr, Form17 = nullptr, Form18 = nullptr,
    Form19 = nullptr;
    Form20 = nullptr, Form21 = nullptr, Form22 = nullptr, Form23 = nullptr, Form24 = nullptr,
    Form25 = nullptr;
    Form26 = nullptr, Form27 = nullptr;
    delete Form1;
    Form1 = nullptr;
}

paintcalc::CalculatorForm* CalculatorWindow(int form) {
    return form >= 2 && form <= 27 ? windows[form] : nullptr;
}
