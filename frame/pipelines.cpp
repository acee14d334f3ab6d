/*
 * Lays out a window with one input row per table entry and adds up the area those rows describe.
 * The builder walks down the sheet with a running y, then fills in the tab, reset and result
 * lists. The total rule reads the same row table, so both must be given the same rows and count.
 */
#include "pipelines.h"

namespace paintcalc {

CalculatorDef PipelineCalculator(CalculatorDef d, const PipelineWindow& w) {
    constexpr int kLabelX = 96, kFieldX = 268, kFirstRow = 98, kRowPitch = 32;

    Sheet s(d);
    s.centred("Label2", w.heading, 14);
    s.centred("Label9", w.subheading, 34);
    s.centred("Label17", w.prompt, 68);
    int y = kFirstRow;
    int unitLabel = w.firstUnitLabel;
    for (int i = 0; i < w.rowCount; ++i) {
        const PipelineRow& row = w.rows[i];
        s.label(row.label, row.text, kLabelX, y + 3);
        std::string describe = w.prompt;
        // A prompt ending in a colon loses it here, so the row text follows as one phrase in the
        // field's description.
        if (!describe.empty() && describe.back() == ':') describe.pop_back();
        s.edit(row.field, kFieldX, y, describe + " " + row.text);
        s.label("Label" + std::to_string(unitLabel++), "м.п.", kFieldX + 121 + 8, y + 3);
        y += kRowPitch;
    }
    // The loop leaves y one pitch past the last row. With 3 rows it ends at 194, and 194 + 13 =
    // 207, which is 45 below the last row's top at 162.
    y += 21 - kRowPitch + 24;
    s.button("Button1", "Расчитать", (d.width - 75) / 2, y);
    y += 25 + 30;
    s.label("Label6", w.totalLabel, 12, y + 3);
    s.edit("Edit1", 330, y, w.totalLabel);
    s.label("Label1", "м2", 330 + 121 + 8, y + 3);
    y += 21 + 30;
    s.button("Button2", "Сброс", (d.width - 75) / 2, y);

    d.tabOrder = {"Edit1", "Button1", "Button2"};
    for (int i = 0; i < w.rowCount; ++i) d.tabOrder.push_back(w.rows[i].field);
    // Counts the result field plus the rows, so 3 rows give Edit1 to Edit4; row fields must be
    // named Edit2 onwards without gaps to be reset.
    for (int n = 1; n <= w.rowCount + 1; ++n) d.resetOrder.push_back("Edit" + std::to_string(n));
    d.resultFields = {"Edit1"};
    d.errorField = "Edit1";  // these windows report no input errors of their own
    return d;
}

void PipelineTotal(Press& p, const PipelineRow* rows, int rowCount) {
    Term total = 0.0_x;
    for (int i = 0; i < rowCount; ++i) {
        if (p.empty(rows[i].field)) continue;  // no metres: adding 0 would change nothing
        Term metres;
        // An unreadable number ends the press before the total is shown.
        if (!p.number(rows[i].field, metres)) return;
        total += metres * Factor{rows[i].perMetre, rows[i].text};
    }
    p.show("Edit1", total, 2);
}

}  // namespace paintcalc
