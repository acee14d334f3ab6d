#include "opening.h"

namespace paintcalc {

void CheckAreaAndSashCount(Press& press, std::string_view areaMessage) {
    if (press.empty("Edit2")) press.fail("Edit2", areaMessage);
    if (press.empty("Edit3")) press.fail("Edit3", "Введите количество переплетов !");
    // Compared as text: 1,0, 01 and "2," fail although their values are 1 or 2.
    const std::string_view sashes = press.text("Edit3");
    if (sashes != "1" && sashes != "2") press.fail("Edit3", "Введите количество переплетов 1 или 2!");
}

}  // namespace paintcalc
