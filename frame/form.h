// The description of a calculator window, without Qt: its controls with their names, texts,
// sizes and places, its tab and Reset order, and its rule. The window layer builds the real
// window from it; the headless tool reads its names and label texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calculator.h"

namespace paintcalc {

enum class ControlKind {
    Label,     // static text in the label font
    Edit,      // numeric field, 121 x 21 unless stated
    CheckBox,  // a box without a caption of its own
    Button,    // 75 x 25
    Image,     // picture box
    Cell,      // sunken static-text cell, centred and wrapped, in the window font
};

enum class FontRole {
    Label,       // "Times New Roman", 13-pixel character height
    LabelSmall,  // "Times New Roman", 11-pixel character height
    LabelLarge,  // "Times New Roman", 15-pixel character height
    Window,      // "MS Sans Serif", 8 points
};

struct Control {
    ControlKind kind = ControlKind::Label;
    std::string name;
    int x = 0, y = 0;
    int w = 0, h = 0;  // a label with w == 0 takes the width of its text
    std::string text;
    FontRole font = FontRole::Label;
    bool italic = false;
    bool bold = false;
    bool centred = false;  // a label centred across the window (x is ignored) or centred text
    unsigned color = 0;    // 0xRRGGBB; 0 is the default black
    std::string picture;   // Image: the embedded picture's name
    std::string describe;  // Edit / CheckBox: the label text beside it, for the headless tool
};

// The groups of a schedule's totals, in the order the sheet shows them.
enum class CalculatorGroup {
    Pipes,                // трубы
    FixturesRadiators,    // санитарные приборы и радиаторы
    CeilingsWallsSheets,  // потолки, стены и листы
    Stucco,               // лепнина
    Grilles,              // решетки
    Windows,              // окна
    Doors,                // двери
};
inline constexpr int kCalculatorGroupCount = 7;

// One calculator, all of it: the names users, files and the command line know it by, its
// launcher button, its place in a schedule, its window and its rule.
struct CalculatorDef {
    // The calculator's place in the launcher, 0-25, given by the registry's order: the one
    // numbering. Its launcher button is "Button<place + 1>", its window "Form<place + 2>".
    int place = -1;
    std::string unit;          // the unit name, also the calculator's identifier
    std::string caption;       // window caption, trailing space included
    std::string launcherText;  // the text of its launcher button
    // The element as an estimator names it in a schedule column, in the nominative: "Мойки и раковины".
    std::string element;
    CalculatorGroup group = CalculatorGroup(-1);  // out of range until the unit sets it
    int width = 492;                              // client area below the menu bar
    int height = 0;
    std::vector<Control> controls;
    std::vector<std::string> tabOrder;      // focusable controls, first one focused at first show
    std::vector<std::string> resetOrder;    // fields emptied and boxes unticked by "Сброс"
    std::vector<std::string> resultFields;  // fields the calculation writes
    std::string errorField;                 // the result field that ShowInputError empties
    Rule rule = nullptr;                    // nullptr: the calculator is not built yet

    const Control* find(std::string_view name) const;
    int buttonNumber() const { return place + 1; }  // N of the launcher's ButtonN
    int formNumber() const { return place + 2; }    // N of the window's object name FormN
};

// A small helper for writing window descriptions: each call appends one control and
// returns it for further settings.
class Sheet {
  public:
    explicit Sheet(CalculatorDef& def) : def_(def) {}

    Control& label(std::string name, std::string text, int x, int y, FontRole font = FontRole::Label);
    // A label centred across the window.
    Control& centred(std::string name, std::string text, int y, FontRole font = FontRole::Label);
    Control& edit(std::string name, int x, int y, std::string describe, int w = 121);
    Control& check(std::string name, int x, int y, std::string describe);
    Control& button(std::string name, std::string text, int x, int y);
    Control& image(std::string name, int x, int y, int w, int h, std::string picture);
    Control& cell(std::string name, std::string text, int x, int y, int w, int h);

  private:
    Control& add(Control c);
    CalculatorDef& def_;
};

}  // namespace paintcalc
