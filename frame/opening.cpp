/*
 * Computes the painted area of a window filling from a press and builds the form that feeds it.
 * OpeningRule runs the field checks, the window's tick tests and the parsing in that order, then
 * takes the first matching table row and multiplies the area by that row's cell. Failures are
 * recorded on the shared Press rather than returned, so ended() is tested between the steps.
 * OpeningCalculator places the controls with a running y and afterwards derives the tab and reset
 * orders from the check boxes in def.controls. Both halves rely on the same control names: Edit2,
 * Edit3, Edit4 and CheckBox4.
 */
#include "opening.h"

#include <algorithm>
#include <cstdlib>

namespace paintcalc {

void CheckAreaAndSashCount(Press& press, std::string_view areaMessage) {
    if (press.empty("Edit2")) return press.fail("Edit2", areaMessage);
    if (press.empty("Edit3")) return press.fail("Edit3", "Введите количество переплетов !");
    // Compared as text: 1,0, 01 and "2," fail although their values are 1 or 2.
    const std::string_view sashes = press.text("Edit3");
    if (sashes != "1" && sashes != "2") return press.fail("Edit3", "Введите количество переплетов 1 или 2!");
}

// A box listed twice counts twice, so callers pass distinct names.
int OpeningTicks::count(std::initializer_list<std::string_view> boxes) const {
    int n = 0;
    for (std::string_view box : boxes)
        if (press_.ticked(box)) ++n;
    return n;
}

// Nothing is returned, so a failure shows only in the press's ended state, which OpeningRule tests
// after the tick tests.
void OpeningTicks::exactlyOneOf(std::initializer_list<std::string_view> rowBoxes) const {
    const int rows = count(rowBoxes);
    if (rows >= 2) return fail(kOnlyOneTickMessage);
    if (rows == 0) return fail(kPutTickMessage);
}

// Factors are applied one after another in table order; regrouping them could change the last bits
// and so a borderline rounding. An empty cell would give back the bare area, which is why
// OpeningRule tests empty() first.
Term OpeningCell::of(const Term& area) const {
    Term v = area;
    for (const Factor& f : factors_) v *= f;
    return v;
}

// Two rows may share a box and differ in glazed: with the glazing box unticked, the row with
// glazed = false matches and its twin does not.
bool OpeningRow::selectedBy(const Press& press) const {
    if (!press.ticked(box)) return false;
    return glazing.empty() || press.ticked(glazing) == glazed;
}

// Exact comparison is sound here because small integers have exact extended values. The pointer
// refers into this row, so it lives no longer than the table.
const OpeningCell* OpeningRow::cell(const Term& sashes, bool oiled) const {
    const Extended n = sashes.value();
    if (n == 1.0_x) return oiled ? &oneOiled : &one;
    if (n == 2.0_x) return oiled ? &twoOiled : &two;
    return nullptr;
}

void OpeningRule(Press& press, OpeningTickTests tickTests, const std::vector<OpeningRow>& table) {
    CheckAreaAndSashCount(press, kOpeningAreaMessage);
    if (press.ended()) return;
    tickTests(OpeningTicks(press));
    if (press.ended()) return;
    Term area, sashes;
    // The area is read first, and a failure there leaves the sash count unread.
    if (!press.number("Edit2", area) || !press.number("Edit3", sashes)) return;
    const bool oiled = press.ticked("CheckBox4");
    for (const OpeningRow& row : table) {
        if (!row.selectedBy(press)) continue;
        const OpeningCell* cell = row.cell(sashes, oiled);
        if (cell && !cell->empty()) press.show("Edit4", cell->of(area), 2);
        // The first selected row ends the search even when its cell is empty, so row order matters
        // if several rows match.
        return;
    }
}

namespace {

constexpr int kLine = 16;       // line pitch of the 13-pixel label font
constexpr int kSmallLine = 14;  // line pitch of the 11-pixel label font
constexpr int kMargin = 12;     // left margin of the left-aligned labels

// The name must begin with the eight characters of "CheckBox", since the offset is applied
// unchecked.
int BoxNumber(const std::string& name) {
    return std::atoi(name.c_str() + std::string_view("CheckBox").size());
}

}  // namespace

CalculatorDef OpeningCalculator(CalculatorDef def, const OpeningWindow& w) {
    const int centre = def.width / 2;

    // The blocks from top to bottom, with the free height shared out evenly between them.
    const int pitch = w.headingFont == FontRole::LabelSmall ? kSmallLine : kLine;
    const int headingH = static_cast<int>(w.heading.size()) * pitch;
    const int inputsH = 2 * (kLine + 2 + 21) + 6;
    const int conditionsH = kLine + 6 + w.conditionsHeight;
    const int modifierH = kLine + 6 + 21;
    const int resultH = 3 * kLine;
    const int used = headingH + inputsH + conditionsH + modifierH + 25 + resultH + 25;
    // Six whole gaps separate the seven blocks and the seventh is split between top and bottom.
    // For height 500, two 16-pixel heading lines and a condition block of 100, used is 379, gap is
    // 17, top is 10, and the last button ends at 491. A height below used makes the gap negative
    // and the blocks overlap.
    const int gap = (def.height - used) / 7;

    Sheet s(def);
    const int top = gap / 2 + 2;
    int y = top;
    for (const auto& [name, text] : w.heading) {
        s.centred(name, text, y, w.headingFont);
        y += pitch;
    }

    int pictureTop = top;
    // After the loop y is one pitch below the last heading line, so stepping back gives that
    // line's top.
    if (w.picturePlace == OpeningWindow::PicturePlace::FromLastHeading) pictureTop = y - pitch;
    if (w.picturePlace == OpeningWindow::PicturePlace::BelowHeading) pictureTop = y + 4;
    s.image("Image1", def.width - w.pictureWidth - 8, pictureTop, w.pictureWidth, w.pictureHeight, def.unit);
    y += gap;

    // The area and the sash count, each prompt with its field under it and the unit to its right.
    const std::string areaPrompt = "Введите площадь оконных проемов по наружному обводу коробок:";
    const std::string sashPrompt = "Введите количество переплетов (1 или 2):";
    const int fieldX = w.promptsCentred ? centre - 121 / 2 : kMargin + 24;
    // Advances the captured y past the label, so the field placed next lands directly under its
    // prompt.
    auto prompt = [&](const char* name, const std::string& text) {
        if (w.promptsCentred)
            s.centred(name, text, y);
        else
            s.label(name, text, kMargin, y);
        y += kLine + 2;
    };
    prompt("Label3", areaPrompt);
    s.edit("Edit2", fieldX, y, areaPrompt);
    s.label("Label5", "м2", fieldX + 121 + 8, y + 3);
    y += 21 + 6;
    prompt("Label8", sashPrompt);
    s.edit("Edit3", fieldX, y, sashPrompt);
    s.label("Label4", "шт.", fieldX + 121 + 8, y + 3);
    y += 21 + gap;

    s.centred("Label9", "Поставьте галочку там, где условие выполняется:", y).italic = true;
    y += kLine + 6;
    // The function must be set, as it is called unchecked. It gets y by value, so conditionsHeight
    // has to match what it draws or the blocks below shift.
    w.conditions(s, y);
    y += w.conditionsHeight + gap;

    s.centred("Label26", "Поставьте галочку, если условие выполняется:", y).italic = true;
    y += kLine + 6;
    s.label("Label1", "Детали проолифленные:", w.modifierBoxX - 142, y + 2);
    s.check("CheckBox4", w.modifierBoxX, y + 2, "Детали проолифленные:");
    y += 21 + gap;

    s.button("Button1", "Расчитать", centre - 75 / 2, y);
    y += 25 + gap;

    // The result: three lines on the left, Edit4 beside the second and third, "м2" to its right.
    const int resultX = 330;
    s.label("Label13", "Площадь окрашиваемой поверхности", kMargin, y);
    s.label("Label24", "заполнения оконных проемов", kMargin, y + kLine);
    s.label("Label25", w.resultLastLine, kMargin, y + 2 * kLine);
    // Centres the 21-pixel field on the second and third lines: (32 - 21) / 2 gives 5, so it
    // starts at y + 21.
    const int editY = y + kLine + (2 * kLine - 21) / 2;
    s.edit("Edit4", resultX, editY,
           "Площадь окрашиваемой поверхности заполнения оконных проемов " + w.resultLastLine);
    s.label("Label14", "м2", resultX + 121 + 8, editY + 3);
    y += resultH + gap;
    s.button("Button2", "Сброс", centre - 75 / 2, y);

    // Collected after the layout, because the condition block adds its own boxes.
    std::vector<std::string> boxes;
    for (const Control& c : def.controls)
        if (c.kind == ControlKind::CheckBox) boxes.push_back(c.name);
    // Sorted by number because text order would put CheckBox10 before CheckBox2.
    std::sort(boxes.begin(), boxes.end(),
              [](const std::string& a, const std::string& b) { return BoxNumber(a) < BoxNumber(b); });

    def.tabOrder = {"Edit2", "Button1", "Button2", "Edit4"};
    for (size_t i = 0; i < boxes.size(); ++i) {
        def.tabOrder.push_back(boxes[i]);
        // Edit3 follows the lowest-numbered box; CheckBox4 is placed above, so the list is never
        // empty and Edit3 is not lost.
        if (i == 0) def.tabOrder.push_back("Edit3");
    }
    def.resetOrder = {"Edit3", "Edit2", "Edit4"};
    def.resetOrder.insert(def.resetOrder.end(), boxes.begin(), boxes.end());
    def.resultFields = {"Edit4"};
    def.errorField = "Edit4";
    return def;
}

}  // namespace paintcalc
