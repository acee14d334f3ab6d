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
//
// What it reads (IfcWindow, IfcDoor and their ...StandardCase forms):
// - one opening per type (IFC4 IfcWindowType/IfcDoorType, IFC2x3 IfcWindowStyle/IfcDoorStyle),
//   storey, mark and size, in the order of the storeys' elevation (elements without a storey
//   last), windows before doors, marks in natural order; count = its elements, source.ids their
//   GlobalIds, source.place and storey the storey's name;
// - mark: the type's "Маркировка типоразмера" / "Type Mark" or "Марка" / "Mark", the element's
//   type mark, the common set's Reference (type, then element), the type's tag (unless digits or
//   an identifier), the type's name; an element without a type: its "Марка", ObjectType, Name,
//   tag; with none of these "Окно без марки" / "Дверь без марки", flagged. name: the type's name
//   (or the element's ObjectType or Name);
// - size: Width and Height of the base quantities (Qto_WindowBaseQuantities,
//   Qto_DoorBaseQuantities or "BaseQuantities") where the element (or its type) has both, else
//   OverallWidth and OverallHeight (the element's height comes first); lengths in metres to whole
//   millimetres, half away from zero ("1,46"; 1459.9999999999998 mm is "1,46"). Where the Area of
//   the base quantities is smaller than width × height by more than half a per cent, or there is
//   no width and height, the opening is measured by its area (m2 to 0,0001, width and height left
//   empty): a round or arched window;
// - flags, with sizeNote saying which value was used and why: base quantities against overall
//   sizes, an area larger than width × height, a size in the type's name ("1460х1460",
//   "1100x2350(h)" width×height, "ОП Б2 2100-900" height-width, mm) against the element's, no
//   length unit in the file (metres assumed), and elements of one type in more than one size (the
//   type is split into one opening per size, each flagged);
// - skipped: elements with no size at all, references to records the file lacks.
Expected<ImportedOpenings> ReadIfc(std::string_view bytes, const std::string& fileName);

}  // namespace paintcalc
