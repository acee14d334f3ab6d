/*
 * Stacks a heading, picture, prompt with input, button, result row and reset button down a window,
 * spacing them by the height left over. The block heights are summed first, and the placing code
 * then advances y by the same amounts, so a changed size has to be changed in both places. The
 * press rule reads Edit2, multiplies by the factor and shows the result in Edit1.
 */
#include "singlefactor.h"

namespace paintcalc {

namespace {
constexpr int kLine = 16;  // line pitch of the 13-pixel label font
}

CalculatorDef SingleFactorCalculator(CalculatorDef def, const SingleFactorWindow& w) {
    // The blocks from top to bottom, with the free height shared out evenly between them.
    const int headingH = static_cast<int>(w.heading.size()) * kLine;
    const int promptH = static_cast<int>(w.prompt.size()) * kLine + 4 + 21;
    const int resultLines = static_cast<int>(w.resultLabel.size());
    // Two result lines take 16 + 21 = 37; a single line takes just the 21 of its field.
    const int resultH = resultLines > 1 ? (resultLines - 1) * kLine + 21 : 21;
    const int used = headingH + w.pictureHeight + promptH + 25 + resultH + 25;
    const int gaps = 7;
    // Integer division drops the remainder. Blocks totalling 228 in a height of 403 leave 175, so
    // gap is 25. The height must be no less than the total, or gap turns negative.
    const int gap = (def.height - used) / gaps;
    const int centre = def.width / 2;

    Sheet s(def);
    int y = gap / 2 + 4;
    for (const auto& [name, text] : w.heading) {
        s.centred(name, text, y);
        y += kLine;
    }
    y += gap;
    s.image("Image1", centre - w.pictureWidth / 2, y, w.pictureWidth, w.pictureHeight, def.unit);
    y += w.pictureHeight + gap;
    for (const auto& [name, text] : w.prompt) {
        s.centred(name, text, y);
        y += kLine;
    }
    y += 4;
    std::string promptText;
    for (const auto& line : w.prompt) promptText += (promptText.empty() ? "" : " ") + line.second;
    const int fieldX = centre - 121 / 2;
    s.edit("Edit2", fieldX, y, promptText);
    s.label("Label5", w.inputUnit, fieldX + 121 + 8, y + 3);
    y += 21 + gap;
    s.button("Button1", "Расчитать", centre - 75 / 2, y);
    y += 25 + gap;

    // Result label on the left, Edit1 beside its last line, "м2" to the right.
    const int resultX = 330;
    std::string resultText;
    int ly = y;
    for (const auto& [name, text] : w.resultLabel) {
        s.label(name, text, 12, ly + (resultLines > 1 ? 0 : 3));
        resultText += (resultText.empty() ? "" : " ") + text;
        ly += kLine;
    }
    // Lines up the field with the last label line. For two lines that label is at y + 16 and the
    // field at y + 13, keeping the 3-pixel offset a single line has.
    const int editY = resultLines > 1 ? y + (resultLines - 1) * kLine - 3 : y;
    s.edit("Edit1", resultX, editY, resultText);
    s.label("Label1", "м2", resultX + 121 + 8, editY + 3);
    y += resultH + gap;
    s.button("Button2", "Сброс", centre - 75 / 2, y);

    def.tabOrder = {"Edit1", "Edit2", "Button1", "Button2"};
    def.resetOrder = {"Edit1", "Edit2"};
    def.resultFields = {"Edit1"};
    def.errorField = "Edit1";
    return def;
}

void SingleFactorRule(Press& press, Factor k) {
    Term v = 0.0_x;  // an empty field
    if (!press.empty("Edit2")) {
        // On a failed read Edit1 is not written here.
        if (!press.number("Edit2", v)) return;
        // The product stays unrounded until it is shown.
        v *= k;
    }
    press.show("Edit1", v, 2);
}

}  // namespace paintcalc
