// The windows and doors of a building model (IFC2x3, IFC4; STEP text), one opening per type and
// storey. No Qt.
#pragma once

#include <string>
#include <string_view>

#include "frame/problem.h"
#include "import/opening.h"

namespace paintcalc {

// bytes: the whole file; fileName: its name without the folder, kept in each opening's source.
// A damaged, truncated or foreign file gives a Problem naming the place (line, entity #id).
Expected<ImportedOpenings> ReadIfc(std::string_view bytes, const std::string& fileName);

}  // namespace paintcalc
