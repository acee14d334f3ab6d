/*
 * Turns the ticks of a door window into its painted area, and separately builds the window's
 * description. At calculation time ApplyDoorRules reads the ticks from a Press and writes the
 * product to the result field. At build time the DoorLayout calls only queue blocks in blocks_,
 * and finish, called last, knows the total height and runs them against a Sheet that appends the
 * controls to def_. The width and unit of def_ are copied while queuing, so they must be set
 * before those calls, and its height before finish.
 */
#include "doors.h"

#include <algorithm>

namespace paintcalc {

namespace {
constexpr int kLine = 16;       // line pitch of the 13-pixel label font
constexpr int kSmallLine = 14;  // line pitch of the 11-pixel heading font
constexpr int kAttachGap = 4;   // distance of an attached block from the one above
constexpr int kMargin = 8;      // left margin of prompts and result lines
}  // namespace

int CountTicked(const Press& press, std::initializer_list<std::string_view> boxes) {
    return static_cast<int>(
        std::count_if(boxes.begin(), boxes.end(), [&](std::string_view b) { return press.ticked(b); }));
}

void ApplyDoorRules(Press& press, const Term& area, const std::vector<DoorRule>& rules, Extended sashes) {
    for (const DoorRule& rule : rules) {
        // Empty lists put no condition on the ticks: all_of and none_of are both true for them, so
        // a rule with both lists empty and sashes 0 matches every press.
        const bool matches = std::all_of(rule.ticked.begin(), rule.ticked.end(),
                                         [&](const std::string& b) { return press.ticked(b); }) &&
                             std::none_of(rule.clear.begin(), rule.clear.end(),
                                          [&](const std::string& b) { return press.ticked(b); }) &&
                             (rule.sashes == 0 || sashes == ExtendedFromInt(rule.sashes));
        if (!matches) continue;
        // Each rule starts again from the unrounded area, so factors never carry over: area 10
        // with factors 2 and 1.5 gives 30 whatever matched before.
        Term v = area;
        for (const Factor& factor : rule.factors) v *= factor;
        // A false from show ends the run, and later rules write nothing.
        if (!press.show(kDoorResultField, v, 2)) return;
    }
}

void DoorPanel(Sheet& sheet, std::string panel, std::string text, int x, int y, int w, int h,
               std::string box) {
    // Copied first because the next line moves text away, while the check box still needs it as
    // its description.
    std::string describe = text;
    sheet.cell(std::move(panel), std::move(text), x, y, w, h);
    if (!box.empty()) sheet.check(std::move(box), x + w + 5, y + (h - 17) / 2, std::move(describe));
}

// place is only stored here and runs in finish, after the caller's locals are gone, so the
// closures capture by value.
void DoorLayout::block(int height, std::function<void(Sheet&, int)> place, bool attached) {
    blocks_.push_back({height, std::move(place), attached});
}

void DoorLayout::heading(const std::vector<NamedText>& lines) {
    block(static_cast<int>(lines.size()) * kSmallLine, [lines](Sheet& s, int y) {
        for (const auto& [name, text] : lines) {
            s.centred(name, text, y, FontRole::LabelSmall);
            y += kSmallLine;
        }
    });
}

void DoorLayout::prompts(int pictureWidth, int pictureHeight, const std::vector<DoorPrompt>& prompts) {
    int promptsHeight = 0;
    for (const DoorPrompt& p : prompts)
        promptsHeight += static_cast<int>(p.lines.size()) * kLine + 2 + 21 + 10;
    // The last prompt needs no 10-pixel space below it. One prompt of two lines takes 2 * 16 + 33
    // - 10 = 55.
    promptsHeight -= 10;
    // Local copies let the closure hold plain values instead of reaching def_ through this.
    const int width = def_.width;
    const std::string picture = def_.unit;
    block(std::max(pictureHeight, promptsHeight), [=](Sheet& s, int y) {
        s.image("Image1", width - pictureWidth - 6, y, pictureWidth, pictureHeight, picture);
        // Centres the prompts beside a taller picture: 155 against 55 starts them 50 lower.
        // Prompts taller than the picture start at the block's top.
        int py = y + std::max(0, (pictureHeight - promptsHeight) / 2);
        for (const DoorPrompt& p : prompts) {
            for (const auto& [name, text] : p.lines) {
                s.label(name, text, kMargin, py);
                py += kLine;
            }
            py += 2;
            s.edit(p.field, kMargin + 12, py, p.describe);
            // 121 is the default width of Sheet::edit, which the call above relies on; the two
            // must change together.
            s.label(p.unit.first, p.unit.second, kMargin + 12 + 121 + 8, py + 3);
            py += 21 + 10;
        }
    });
}

void DoorLayout::areaPrompt(int pictureWidth, int pictureHeight) {
    prompts(pictureWidth, pictureHeight,
            {{{{"Label3", "Введите площадь дверных проемов "}, {"Label10", "по наружному обводу коробок: "}},
              "Edit2",
              "Введите площадь дверных проемов по наружному обводу коробок:",
              {"Label5", "м2"}}});
}

void DoorLayout::instruction(std::string name, std::string text, bool attached) {
    block(
        kLine, [name, text](Sheet& s, int y) { s.centred(name, text, y).italic = true; }, attached);
}

void DoorLayout::preOiled() {
    const int width = def_.width;
    block(kLine + 4 + 17, [width](Sheet& s, int y) {
        s.centred("Label26", "Поставьте галочку, если условие выполняется:", y).italic = true;
        // "Детали проолифленные:" is about 136 pixels wide; the pair is centred.
        const int labelWidth = 136, x = (width - (labelWidth + 8 + 17)) / 2;
        // In a window 492 wide, x is (492 - 161) / 2 = 165 and the box starts at 309.
        s.label("Label1", "Детали проолифленные:", x, y + kLine + 4 + 1);
        s.check("CheckBox4", x + labelWidth + 8, y + kLine + 4, "Детали проолифленные:");
    });
}

void DoorLayout::result(const std::vector<NamedText>& lines, int editWidth, std::string describe) {
    const int centre = def_.width / 2;
    block(25, [centre](Sheet& s, int y) { s.button("Button1", "Расчитать", centre - 75 / 2, y); });
    const int n = static_cast<int>(lines.size());
    block(n * kLine, [lines, n, editWidth, describe](Sheet& s, int y) {
        int ly = y;
        for (const auto& [name, text] : lines) {
            s.label(name, text, kMargin, ly);
            ly += kLine;
        }
        // Beside the last two lines.
        const int editX = 290, editY = y + (n - 1) * kLine - 21 / 2 - 1;
        // With two lines editY is y + 16 - 10 - 1 = y + 5, so the 21-pixel field straddles the
        // boundary between them.
        s.edit(kDoorResultField, editX, editY, describe, editWidth);
        s.label("Label14", "м2", editX + editWidth + 8, editY + 3);
    });
    block(25, [centre](Sheet& s, int y) { s.button("Button2", "Сброс", centre - 75 / 2, y); });
    // Set at once, not in finish, and replacing earlier values. The name must stay the one
    // ApplyDoorRules writes to.
    def_.resultFields = {kDoorResultField};
    def_.errorField = kDoorResultField;
}

void ThickPartitionPanel(Sheet& sheet, int y) {
    const DoorColumn* c = kDoorGrid;
    DoorPanel(sheet, "StaticText5",
              "Дополнительно поставьте галочку, если перегородки толщиной 140-160 мм с коробками "
              "на всю ширину перегородки:",
              c[1].x, y, c[2].right() - c[1].x, 57, "CheckBox6");
}

void DoorLayout::finish() {
    // Attached blocks use up a fixed 4 pixels each; only the free ones count as gaps.
    int used = 0, gaps = 0;
    for (const Block& b : blocks_) {
        used += b.height;
        if (b.attached)
            used += kAttachGap;
        else
            ++gaps;
    }
    // The free height shared by the gaps between the free blocks, with half a gap above the
    // first and the rest below the last.
    const int gap = std::max(4, (def_.height - used) / std::max(1, gaps));
    // The blocks stay queued and Sheet appends, so a second finish would add every control again.
    Sheet sheet(def_);
    // Height 300 with four free blocks totalling 200 gives gap 25: 12 above the first, 75 between
    // them, 13 left below.
    int y = gap / 2;
    bool first = true;
    for (const Block& b : blocks_) {
        if (!first) y += b.attached ? kAttachGap : gap;
        first = false;
        b.place(sheet, y);
        y += b.height;
    }
}

}  // namespace paintcalc
