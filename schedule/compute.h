// Computing a schedule: each row through its calculator's own rule (Calculate, never a second
// implementation), its painted area, its trace and its flags; and totals per calculator, per
// group and overall that follow one changed row without a pass over the others. No Qt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/calculator.h"
#include "frame/form.h"
#include "frame/problem.h"
#include "schedule/document.h"

namespace paintcalc {

const char* GroupTitle(CalculatorGroup group);  // "Трубы", "Санитарные приборы и радиаторы", ...
// The group's stable name, as a schedule file's norms key it: "pipes", "fixtures", "ceilings",
// "stucco", "grilles", "windows", "doors".
const char* GroupKey(CalculatorGroup group);
// The group of a key; none for a key this program does not know.
std::optional<CalculatorGroup> GroupOfKey(std::string_view key);
CalculatorGroup GroupOf(const CalculatorDef& def);
// The calculator's place in Calculators() (launcher order), or -1 for a unit not known.
int CalculatorIndex(std::string_view unit);

// An area in exact hundredths of a square metre. The sums of many rows stay exact.
using Hundredths = __int128;
// "1234,56" (always two decimals, decimal comma, no grouping).
std::string FormatSquareMetres(Hundredths h);
// The same area in the norms' unit of 100 m2: "12,3456" (always four decimals).
std::string FormatHundredSquareMetres(Hundredths h);
// A shown text ("12,35", "1E15", "0") as exact hundredths; false when it is not a number with
// at most two decimals.
bool ParseHundredths(std::string_view shown, Hundredths& out);

struct RowResult {
    enum class State {
        Computed,        // the calculator gave a result
        Failed,          // the calculator ended with its message (input, conversion or floating-point error)
        FormulaError,    // a field's formula has a fault; the calculator was not run
        UnknownUnit,     // the row names no calculator this program has
        UnknownControl,  // the row sets a field or box its calculator does not have
        NoKind,  // the row has no calculator yet (an imported mark not chosen): "не выбран вид"
    };
    State state = State::Computed;
    const CalculatorDef* def = nullptr;  // null for an unknown unit
    int calculator = -1;                 // CalculatorIndex of the unit, -1 when unknown
    Outcome outcome;                     // Computed / Failed: the calculator's outcome
    Trace trace;                         // Computed: how each result field was obtained
    // Field -> text handed to the calculator where it differs from the row's text (a formula's value).
    std::vector<std::pair<std::string, std::string>> resolved;
    // Not Computed: the message the window would show (Failed), or the fault ("Edit2: ожидалось
    // число после «*», позиция 7", "неизвестный калькулятор «abc»", "нет поля «Edit9»"); its place's
    // field the control it concerns (focus of an input error, the formula's field), or empty, and
    // for a formula's fault its column the fault's position in the field's text.
    Problem problem;
    // Computed: the painted area, the calculator's first result field (the total of the pipe windows).
    std::string areaField;
    std::string area;  // its shown text
    Hundredths hundredths = 0;
    bool shownDiffers = false;  // the row's stored shown values differ from the recomputed ones

    bool counted() const { return state == State::Computed; }  // in the totals
};

// Computes one row. With trace false the trace is left empty (the fast path of the headless tool).
RowResult ComputeRow(const ScheduleRow& row, bool trace = true);
// The same into r, reused from row to row (a long schedule computed row by row): its strings and
// lists keep their storage.
void ComputeRow(const ScheduleRow& row, bool trace, RowResult& r);
// Puts the recomputed values into row.shown (empty for a row that did not compute), so that a
// save stores them; the user's acceptance of a flagged difference.
void AcceptShown(ScheduleRow& row, const RowResult& result);

// The element a row paints, its calculator's element name ("Мойки и раковины", "Оконные проемы с
// раздельными переплетами"); the unit's name itself for an unknown unit.
std::string ElementText(const ScheduleRow& row, const RowResult& result);
// The same, an unknown unit's name cut to at most limit bytes (see Clipped).
std::string ElementText(const ScheduleRow& row, const RowResult& result, std::size_t limit);
// The calculator's element name, as its unit sets it.
std::string ElementName(const CalculatorDef& def);
// "×2,8 ×0,3": the factors of the painted area's trace, in the order applied.
std::string FactorsText(const RowResult& result);
// The short text of the ticked boxes: their condition texts joined by "; ".
std::string ConditionsText(const ScheduleRow& row, const RowResult& result);
// The measurement: each filled input field as "label text: formula = value" or "label text: value";
// an imported row's source after it ("источник: «окна.csv», строка 12").
std::string MeasurementText(const ScheduleRow& row, const RowResult& result);
// Where an imported row came from: "«окна.csv», строка 12", "«дом.ifc», этаж 2, элементы
// 2O2Fr$t4X7Zf8NOew3FLOH, ...".
std::string SourceText(const RowSource& source);
// The measurement as typed, for a narrow column: each filled input field's text, a formula with
// its value ("1,5*1,2*6 = 10,8"), joined by "; ".
// Each text is cut to at most limit bytes (at a character's start) and marked "…", so that a
// huge text costs no more than what a cell can show.
std::string MeasurementTyped(const ScheduleRow& row, const RowResult& result,
                             std::size_t limit = std::string::npos);
// The first at most limit bytes of s, cut at a character's start, with "…" where s is longer.
std::string Clipped(std::string_view s, std::size_t limit);
// A field's or box's label without its request and colon ("площадь оконных проемов по
// наружному обводу коробок"); the control's name where the calculator has no such control.
std::string ControlLabel(const RowResult& result, std::string_view name);

struct AreaSum {
    Hundredths hundredths = 0;
    int rows = 0;     // rows counted
    int leftOut = 0;  // rows that failed and are left out
};

// Totals that follow the rows by add() and remove() of each row's result: changing one row is
// remove(old) + add(new), with no pass over the others.
class ScheduleTotals {
  public:
    ScheduleTotals();
    void add(const RowResult& r);
    void remove(const RowResult& r);
    void clear();

    const AreaSum& overall() const { return overall_; }
    const AreaSum& group(CalculatorGroup g) const { return groups_[static_cast<int>(g)]; }
    // By CalculatorIndex; rows of an unknown unit count only in overall().leftOut.
    const AreaSum& calculator(int index) const { return calculators_[static_cast<std::size_t>(index)]; }

  private:
    void apply(const RowResult& r, int sign);
    AreaSum overall_;
    AreaSum groups_[kCalculatorGroupCount];
    std::vector<AreaSum> calculators_;
};

// A whole schedule computed: one result per row, in row order, and the totals.
struct ComputedSchedule {
    std::vector<RowResult> rows;
    ScheduleTotals totals;
};

ComputedSchedule ComputeSchedule(const Schedule& schedule, bool trace = true);
// Recomputes row i after an edit and updates the totals by that row alone.
void RecomputeRow(const Schedule& schedule, std::size_t i, ComputedSchedule& computed);

}  // namespace paintcalc
