// The meaning of an operating-system error number in Russian words, for the messages of the
// schedule's files and exports ("на диске нет места", not "Unknown error"). No Qt.
#pragma once

#include <string>

namespace paintcalc {

// A short Russian phrase for errno value err, lower case, without a final full stop; for a value
// it does not know, "системная ошибка N".
std::string SystemErrorText(int err);

}  // namespace paintcalc
