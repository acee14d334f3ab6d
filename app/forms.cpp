#include "app/forms.h"

#include <vector>

#include "app/prob02.h"
#include "calculators/registry.h"

TForm1* Form1 = nullptr;

namespace {
// By launcher place.
std::vector<paintcalc::CalculatorForm*> windows;
}  // namespace

void CreateWindows() {
    paintcalc::DeferMenuBarIcons();
    Form1 = new TForm1;
    for (const paintcalc::CalculatorDef* def : paintcalc::Calculators()) {
        auto* w = new paintcalc::CalculatorForm(*def);
        // The calculators belong to the launcher: transient for it, so the taskbar shows the
        // program once and minimising the launcher takes the open calculator along.
        w->setParent(Form1, w->windowFlags());
        windows.push_back(w);
    }
}

void DestroyWindows() {
    while (!windows.empty()) {
        delete windows.back();
        windows.pop_back();
    }
    delete Form1;
    Form1 = nullptr;
}

paintcalc::CalculatorForm* CalculatorWindow(const paintcalc::CalculatorDef& def) {
    const auto place = static_cast<std::size_t>(def.place);
    return place < windows.size() ? windows[place] : nullptr;
}

paintcalc::CalculatorForm* CalculatorWindow(int form) {
    const auto place = static_cast<std::size_t>(form - 2);
    return form >= 2 && place < windows.size() ? windows[place] : nullptr;
}
