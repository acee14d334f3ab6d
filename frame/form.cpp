/*
 * Appends controls to a window description and finds them by name. Each Sheet method fills a
 * default Control with what its kind needs and hands it to add, which stores it in def_.controls,
 * so the list keeps the order of the calls. Positions and names are stored as given, without a
 * check for overlaps or duplicates.
 */
#include "form.h"

namespace paintcalc {

// Linear search: the first of several equal names wins, and nullptr means none. The pointer goes
// stale if controls grows.
const Control* CalculatorDef::find(std::string_view name) const {
    for (const auto& c : controls)
        if (c.name == name) return &c;
    return nullptr;
}

// The reference points into a vector that may reallocate, so use it before the next control is
// added.
Control& Sheet::add(Control c) {
    def_.controls.push_back(std::move(c));
    return def_.controls.back();
}

// w stays 0, which stands for the width of the text.
Control& Sheet::label(std::string name, std::string text, int x, int y, FontRole font) {
    Control c;
    c.kind = ControlKind::Label;
    c.name = std::move(name);
    c.text = std::move(text);
    c.x = x;
    c.y = y;
    c.font = font;
    return add(std::move(c));
}

Control& Sheet::centred(std::string name, std::string text, int y, FontRole font) {
    Control& c = label(std::move(name), std::move(text), 0, y, font);
    c.centred = true;
    return c;
}

Control& Sheet::edit(std::string name, int x, int y, std::string describe, int w) {
    Control c;
    c.kind = ControlKind::Edit;
    c.name = std::move(name);
    c.x = x;
    c.y = y;
    c.w = w;
    c.h = 21;
    c.font = FontRole::Window;
    c.describe = std::move(describe);
    return add(std::move(c));
}

// DoorPanel and DoorLayout::preOiled place boxes by this 17-pixel size.
Control& Sheet::check(std::string name, int x, int y, std::string describe) {
    Control c;
    c.kind = ControlKind::CheckBox;
    c.name = std::move(name);
    c.x = x;
    c.y = y;
    c.w = 17;
    c.h = 17;
    c.describe = std::move(describe);
    return add(std::move(c));
}

// DoorLayout::result centres its buttons by this width of 75.
Control& Sheet::button(std::string name, std::string text, int x, int y) {
    Control c;
    c.kind = ControlKind::Button;
    c.name = std::move(name);
    c.text = std::move(text);
    c.x = x;
    c.y = y;
    c.w = 75;
    c.h = 25;
    return add(std::move(c));
}

Control& Sheet::image(std::string name, int x, int y, int w, int h, std::string picture) {
    Control c;
    c.kind = ControlKind::Image;
    c.name = std::move(name);
    c.x = x;
    c.y = y;
    c.w = w;
    c.h = h;
    c.picture = std::move(picture);
    return add(std::move(c));
}

// Here centred applies to the text inside the cell; x still counts.
Control& Sheet::cell(std::string name, std::string text, int x, int y, int w, int h) {
    Control c;
    c.kind = ControlKind::Cell;
    c.name = std::move(name);
    c.text = std::move(text);
    c.x = x;
    c.y = y;
    c.w = w;
    c.h = h;
    c.font = FontRole::Window;
    c.centred = true;
    return add(std::move(c));
}

}  // namespace paintcalc
