// The window-opening pattern: the calculators of window fillings (and the balcony door, which
// opens with the same checks). The area field Edit2 and the sash-count field Edit3, which must
// hold exactly the text "1" or "2"; the window's own tick tests, which move no focus; a factor
// table chosen by the ticked row, the sash count and the pre-oiled box CheckBox4; the product
// rounded to hundredths into Edit4.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calculator.h"
#include "form.h"
#include "messages.h"

namespace paintcalc {

// Fails the press, with the focus on the field concerned, when the area is empty
// (areaMessage), the sash count is empty, or its text is neither "1" nor "2".
void CheckAreaAndSashCount(Press& press, std::string_view areaMessage);

inline constexpr std::string_view kOpeningAreaMessage = "Введите площадь оконных проемов !";

// The reasons of the factors every window-opening table shares.
inline constexpr std::string_view kOpeningPreOiled = "детали проолифленные";
inline constexpr std::string_view kOpeningTripleGlazing = "с тройным остеклением";

// What a window's tick tests see: the ticks and the sash-count text. A failing tick test
// reports its message and moves no focus.
class OpeningTicks {
  public:
    explicit OpeningTicks(Press& press) : press_(press) {}

    bool ticked(std::string_view box) const { return press_.ticked(box); }
    int count(std::initializer_list<std::string_view> boxes) const;
    // The sash-count text, already known to be "1" or "2".
    std::string_view sashes() const { return press_.text("Edit3"); }
    // Ends the press; written `return t.fail(...);`.
    void fail(std::string_view message) const { press_.fail("", message); }

    // The usual pair: two or more of the row boxes ticked ("Оставьте только одну галочку !"),
    // then none of them ("Поставьте галочку !").
    void exactlyOneOf(std::initializer_list<std::string_view> rowBoxes) const;

  private:
    Press& press_;
};

using OpeningTickTests = void (*)(const OpeningTicks&);

// One cell of a factor table: the factors that multiply the area, left to right in extended
// precision, in the order the table lists them, each with its reason. An empty cell is one the
// tick tests rule out.
class OpeningCell {
  public:
    OpeningCell() = default;
    OpeningCell(std::initializer_list<Factor> factors) : factors_(factors) {}
    bool empty() const { return factors_.empty(); }
    Term of(const Term& area) const;

  private:
    std::vector<Factor> factors_;
};

// One row of a factor table: the row box that selects it and, for rows that come with and
// without triple glazing, the glazing box and whether it is ticked in this row.
struct OpeningRow {
    std::string_view box;
    std::string_view glazing;  // empty: the row has no glazing box
    bool glazed = false;
    OpeningCell one, two, oneOiled, twoOiled;  // N = 1, N = 2, each without and with CheckBox4

    bool selectedBy(const Press& press) const;
    // The cell for the sash count n (compared as a number with 1 and 2) and the pre-oiled tick;
    // nullptr when n is neither.
    const OpeningCell* cell(const Term& sashes, bool oiled) const;
};

// "Расчитать" of the window-opening calculators:
//   1-3. the area and sash-count checks (focus on the field concerned);
//   4.   the window's own tick tests, in its order (no focus move);
//   5.   the area, then the sash count, through ParseNumber;
//   6.   the cell of the first row the ticks select, by sash count and CheckBox4;
//   7.   RoundHalfUp to 2 decimals into Edit4.
// After the tick tests of a window exactly one row applies; should none apply, nothing is written.
void OpeningRule(Press& press, OpeningTickTests tickTests, const std::vector<OpeningRow>& table);

using NamedText = std::pair<std::string, std::string>;  // control name, text

// The window of a window-opening calculator, from top to bottom: the heading, the area and
// sash-count prompts with their fields, the italic "Поставьте галочку там, где условие
// выполняется:", the window's condition block, the italic "Поставьте галочку, если условие
// выполняется:" with "Детали проолифленные:" and CheckBox4, "Расчитать", the result block,
// "Сброс". The picture Image1 stands at the right edge.
struct OpeningWindow {
    enum class PicturePlace {
        BesideHeading,    // its top level with the first heading line
        FromLastHeading,  // its top level with the last heading line
        BelowHeading,     // its top below the heading
    };

    std::vector<NamedText> heading;  // first line is Label2
    FontRole headingFont = FontRole::Label;
    int pictureWidth = 0, pictureHeight = 0;
    PicturePlace picturePlace = PicturePlace::BesideHeading;
    bool promptsCentred = true;  // the two prompts centred across the window, or at the left
    // The condition block: its height, and the function that lays it out from y = top.
    int conditionsHeight = 0;
    void (*conditions)(Sheet& sheet, int top) = nullptr;
    int modifierBoxX = 0;  // x of CheckBox4, so that it lines up with the row boxes
    std::string resultLastLine;  // Label25, after "Площадь окрашиваемой поверхности" and
                                 // "заполнения оконных проемов"
};

// Builds the window into the calculator's record (names, height, rule). Tab order: Edit2, Button1, Button2,
// Edit4, CheckBox1, Edit3, then the other check boxes by number; "Сброс" empties Edit3, Edit2, Edit4 and
// unticks every box by number.
CalculatorDef OpeningCalculator(CalculatorDef def, const OpeningWindow& window);

}  // namespace paintcalc
