// Until the model reader is linked in, a model file is refused in words.
#include "import/ifc.h"

namespace paintcalc {

Expected<ImportedOpenings> ReadIfc(std::string_view, const std::string&) {
    return Problem("чтение моделей IFC еще не подключено");
}

}  // namespace paintcalc
