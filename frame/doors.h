// The shape the door-opening windows share: their messages, the factor rules that turn the
// ticks into the painted area, and a layout helper that stacks a window's blocks from top
// to bottom and shares the free height evenly between them.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "form.h"
#include "messages.h"

namespace paintcalc {

inline constexpr const char* kDoorAreaMessage = "Введите площадь дверных проемов !";
inline constexpr const char* kDoorOnlyOneCasingMessage = "Оставьте только одну галочку для наличников!";

// The reason of the pre-oiled factor of the door windows.
inline constexpr std::string_view kDoorPreOiled = "детали проолифленные";
// The condition rows the solid and the glazed door windows share, as the reasons of their factors.
inline constexpr std::string_view kDoorStone = "стены каменные, коробка, полотно";
inline constexpr std::string_view kDoorStoneOneSide =
    "стены каменные, коробка, полотно; с наличниками с одной стороны проема";
inline constexpr std::string_view kDoorStoneTwoSides =
    "стены каменные, коробка, полотно; с наличниками с двух сторон проема";
inline constexpr std::string_view kDoorPartition =
    "перегородки, коробка, полотно, с наличниками с двух сторон";
inline constexpr std::string_view kDoorThickPartition =
    "перегородки, коробка, полотно, с наличниками с двух сторон; перегородки толщиной 140-160 мм";

// The result field of every door window.
inline constexpr const char* kDoorResultField = "Edit4";

// How many of the boxes are ticked.
int CountTicked(const Press& press, std::initializer_list<std::string_view> boxes);

// One rule of a door window's factor table. It matches when every box of `ticked` is ticked,
// every box of `clear` is clear and, where `sashes` is not 0, the sash count equals it.
struct DoorRule {
    std::vector<std::string> ticked;
    std::vector<std::string> clear;
    std::vector<Factor> factors;  // the product is area x factors[0] x factors[1] ..., left to right
    int sashes = 0;
};

// Runs the rules in their order. Every rule that matches forms its product from the area,
// rounds it to hundredths and writes it into the result field, so where several match the
// last one's value is the one shown.
void ApplyDoorRules(Press& press, const Term& area, const std::vector<DoorRule>& rules,
                    Extended sashes = 0.0_x);

using NamedText = std::pair<std::string, std::string>;  // control name, text

// A prompt: its label lines, the field under them and the unit label to the field's right.
struct DoorPrompt {
    std::vector<NamedText> lines;
    std::string field;
    std::string describe;  // the prompt's text as the headless tool names the field
    NamedText unit;
};

// The columns of a grid of condition panels: each panel is followed by its check box.
struct DoorColumn {
    int x = 0, w = 0;
    constexpr int right() const { return x + w; }
};

// The three columns of the grids of the solid-leaf, glazed-leaf and open-framing windows.
inline constexpr DoorColumn kDoorGrid[3] = {{6, 204}, {238, 98}, {364, 98}};

// A panel of the grid with its check box to its right, vertically centred (no box when
// box is empty).
void DoorPanel(Sheet& sheet, std::string panel, std::string text, int x, int y, int w, int h,
               std::string box = {});

// The grid's panel "... перегородки толщиной 140-160 мм ..." over the last two columns, with CheckBox6.
void ThickPartitionPanel(Sheet& sheet, int y);

class DoorLayout {
  public:
    explicit DoorLayout(CalculatorDef& def) : def_(def) {}

    // A block of the given height; place(sheet, y) puts its controls with y as its top.
    // An attached block follows the one before it at a small fixed distance.
    void block(int height, std::function<void(Sheet&, int)> place, bool attached = false);

    // Centred heading lines in the smaller label type.
    void heading(const std::vector<NamedText>& lines);
    // The picture Image1 at the right, the prompts at the left beside it.
    void prompts(int pictureWidth, int pictureHeight, const std::vector<DoorPrompt>& prompts);
    // The one prompt of the windows that take only the area: "Введите площадь дверных проемов " over
    // "по наружному обводу коробок: " (Label3, Label10), Edit2 and "м2", beside the picture.
    void areaPrompt(int pictureWidth, int pictureHeight);
    // A centred italic line (an instruction or a notice).
    void instruction(std::string name, std::string text, bool attached = false);
    // "Поставьте галочку, если условие выполняется:" over "Детали проолифленные:" and CheckBox4.
    void preOiled();
    // "Расчитать", the result lines with Edit4 beside the last two and "м2", "Сброс"; Edit4 is the
    // window's result field.
    void result(const std::vector<NamedText>& lines, int editWidth, std::string describe);

    // Places every block.
    void finish();

  private:
    struct Block {
        int height;
        std::function<void(Sheet&, int)> place;
        bool attached;
    };
    CalculatorDef& def_;
    std::vector<Block> blocks_;
};

}  // namespace paintcalc
