// The fonts of the program's windows, by role.
#pragma once

#include <QFont>

#include "frame/form.h"

namespace paintcalc {

QFont RoleFont(FontRole role, bool bold = false, bool italic = false);
QFont ButtonFont();
QFont WindowFont();  // "MS Sans Serif", 8 points: edit boxes and cells

}  // namespace paintcalc
