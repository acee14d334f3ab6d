/*
 * Turns the rows of a schedule into results, totals and display texts. ComputeRow finds the
 * calculator by the row's unit, checks fields and ticks against its controls, replaces formulas by
 * their values, runs the rule and reads the area as whole hundredths. The RowResult it fills says
 * in its state which stage failed, and the text functions further down read it. ScheduleTotals
 * adds or takes away one RowResult at a time, so a changed row needs no new summing, provided its
 * old result is removed before being overwritten. Tables derived from Calculators() keep its
 * order, so one calculator index serves them.
 */
#include "schedule/compute.h"

#include <algorithm>
#include <cmath>

#include "calculators/registry.h"
#include "frame/numbers.h"
#include "schedule/formula.h"

namespace paintcalc {

namespace {

// A calculator's settable controls, found once: the edit fields and boxes a row may name.
struct Settable {
    // These point into the registry's definitions, so the definitions must stay in place for as
    // long as the static table is used.
    std::vector<const Control*> controls;
    const Control* find(std::string_view name) const {
        for (const Control* c : controls)
            if (SameName(c->name, name)) return c;
        return nullptr;
    }
};

const std::vector<Settable>& SettableControls() {
    // Built on first use, which the language makes thread-safe for a local static. Entry i belongs
    // to Calculators()[i], so the result of CalculatorIndex() fits both lists.
    static const std::vector<Settable> all = [] {
        std::vector<Settable> v;
        for (const CalculatorDef* def : Calculators()) {
            Settable s;
            // The comparison with def->find() drops a control whose name leads to a different
            // control, so that a name means the same one here as in the definition.
            for (const Control& c : def->controls)
                if ((c.kind == ControlKind::Edit || c.kind == ControlKind::CheckBox) &&
                    def->find(c.name) == &c)
                    s.controls.push_back(&c);
            v.push_back(std::move(s));
        }
        return v;
    }();
    return all;
}

// A label text without its request and its closing colon: "площадь ... коробок".
std::string_view Bare(std::string_view describe) {
    constexpr std::string_view kRequest = "Введите ";
    // For example "Введите площадь коробок:" becomes "площадь коробок". A text shorter than the
    // request simply compares unequal.
    if (describe.substr(0, kRequest.size()) == kRequest) describe.remove_prefix(kRequest.size());
    while (!describe.empty() && (describe.back() == ':' || describe.back() == ' ')) describe.remove_suffix(1);
    return describe;
}

// The number of UTF-8 characters in a text (continuation bytes are not counted).
std::size_t Characters(std::string_view s) {
    std::size_t n = 0;
    // Continuation bytes have the top bits 10, so "дом" with its six bytes counts as three.
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// A user's text quoted in a message: at most kQuoted characters of it, the rest as "…".
std::string Quoted(std::string_view text) {
    constexpr std::size_t kQuoted = 40;
    std::size_t i = 0, n = 0;
    // Each turn takes a lead byte and the continuation bytes after it, so the cut falls between
    // characters and the message stays valid UTF-8.
    while (i < text.size() && n < kQuoted) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        ++n;
    }
    std::string s = "«";
    s += text.substr(0, i);
    if (i < text.size()) s += "…";
    s += "»";
    return s;
}

// One character of a text as written, for a message: "«x»", or "пробел".
std::string CharacterAt(std::string_view text, std::size_t i) {
    if (text[i] == ' ') return "пробел";
    // i has to be the first byte of a character inside the text; the bytes that continue it are
    // taken along.
    std::size_t end = i + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return "«" + std::string(text.substr(i, end - i)) + "»";
}

// Follows the calculators' number conversion (spaces, a sign, digits with one decimal comma, an
// exponent, spaces) to the first place it gives up, and says what is wrong there.
std::string NumberFaultAt(std::string_view t) {
    const std::size_t n = t.size();
    // Positions are told in characters from one, not in bytes: for "1.5" the walk stops at index 1
    // and the message says position 2.
    auto at = [&](std::size_t i) { return ", позиция " + std::to_string(Characters(t.substr(0, i)) + 1); };
    auto digit = [&](std::size_t i) { return i < n && t[i] >= '0' && t[i] <= '9'; };
    std::size_t i = 0;
    while (i < n && t[i] == ' ') ++i;
    if (i == n) return n == 0 ? "поле не заполнено" : "в поле одни пробелы";
    if (t[i] == '+' || t[i] == '-') ++i;
    const std::size_t mantissa = i;
    while (digit(i)) ++i;
    if (i < n && t[i] == ',') {
        ++i;
        while (digit(i)) ++i;
    }
    if (i == mantissa) {
        // With no digits and nothing left, a sign must have been taken, since a text of blanks has
        // returned already; so t[i - 1] exists and is that sign.
        if (i == n) return "после знака «" + std::string(1, t[i - 1]) + "» нет цифр" + at(i);
        if (t[i] == '.') return "дробная часть отделяется запятой, а не точкой" + at(i);
        return "ожидалась цифра, а стоит " + CharacterAt(t, i) + at(i);
    }
    if (i < n && (t[i] == 'E' || t[i] == 'e')) {
        const std::size_t e = i++;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        if (!digit(i)) return "после «" + std::string(1, t[e]) + "» нет показателя степени" + at(i);
        while (digit(i)) ++i;
    }
    const std::size_t end = i;
    while (i < n && t[i] == ' ') ++i;
    // The walk found nothing to object to in the form, so the range is named as the reason.
    if (i == n) return "число вне диапазона, который программа может вычислить";
    // Tested before the character that follows, so in "1 000" the blank at position 2 is named and
    // not the zero after it.
    if (i > end) return "пробел внутри числа" + at(end);
    if (t[i] == ',') return "вторая запятая" + at(i);
    if (t[i] == '.') return "дробная часть отделяется запятой, а не точкой" + at(i);
    if (t[i] == '+' || t[i] == '-' || t[i] == '*' || t[i] == '/')
        return "знак " + CharacterAt(t, i) + " без числа после него" + at(i);
    return "лишний знак " + CharacterAt(t, i) + at(i);
}

// The text a row hands its calculator for a field: a formula's value, else the text itself.
std::string_view HandedText(const ScheduleRow& row, const RowResult& r, std::string_view name) {
    // A message has to speak of what the calculator was given: for a formula that is its value,
    // which ComputeRow keeps in r.resolved.
    for (const auto& [field, value] : r.resolved)
        if (SameName(field, name)) return value;
    return row.field(name);
}

// A calculator's conversion or overflow box in the schedule's own words, naming the field: the
// field whose text gives the box's very text, or, for an overflow, the field of the largest value.
void ExplainInRussian(const ScheduleRow& row, RowResult& r) {
    // r.calculator must be a valid index, which holds because ComputeRow comes here only after
    // running that calculator's rule.
    const Settable& settable = SettableControls()[static_cast<std::size_t>(r.calculator)];
    if (r.outcome.kind == Outcome::Kind::ConvertError) {
        // The box does not say which field it means, so the texts are put through ConvertErrorText
        // again until one yields the same message. When two fields hold the same faulty text, the
        // first in control order is named.
        for (const Control* c : settable.controls) {
            if (c->kind != ControlKind::Edit) continue;
            const std::string_view text = HandedText(row, r, c->name);
            if (ConvertErrorText(text) != r.outcome.message) continue;
            r.problem.place.field = c->name;
            r.problem.message = ControlLabel(r, c->name) + ": " + (text.empty() ? "" : Quoted(text) + " — ") +
                                "не число: " + NumberFaultAt(text);
            return;
        }
        r.problem.message = "поле с текстом, который не является числом";
        return;
    }
    const Control* largest = nullptr;
    // Starting below zero lets a field that holds 0 qualify. Texts that do not parse are passed
    // over, and with no number at all the message names no field.
    Extended most = -1.0_x;
    for (const Control* c : settable.controls) {
        if (c->kind != ControlKind::Edit) continue;
        if (const auto v = ParseNumber(HandedText(row, r, c->name)); v && Abs(*v) > most) {
            most = Abs(*v);
            largest = c;
        }
    }
    r.problem.message = "результат слишком велик для расчета и округления";
    if (largest) {
        r.problem.place.field = largest->name;
        r.problem.message += ": проверьте поле «" + ControlLabel(r, largest->name) + "» (" +
                             Quoted(HandedText(row, r, largest->name)) + ")";
    }
}

bool IsResultField(const CalculatorDef& def, std::string_view name) {
    for (const std::string& f : def.resultFields)
        if (SameName(f, name)) return true;
    return false;
}

void Digits(unsigned __int128 v, std::string& out, int minDigits) {
    // An unsigned 128-bit number has at most 39 decimal digits, so the buffer has room for it and
    // for the padding asked for here.
    char buf[48];
    int n = 0;
    // The digits come out lowest first and are appended in reverse. The body runs at least once,
    // so zero is written as "0".
    do {
        buf[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
    } while (v != 0 || n < minDigits);
    while (n > 0) out += buf[--n];
}

std::string FormatScaled(Hundredths h, unsigned __int128 scale, int decimals) {
    std::string s;
    unsigned __int128 a;
    if (h < 0) {
        s += '-';
        a = static_cast<unsigned __int128>(-(h + 1)) + 1;  // the magnitude without overflow
    } else {
        a = static_cast<unsigned __int128>(h);
    }
    // The sign is written separately because a whole part of zero cannot carry it: -5 with scale
    // 100 gives 0 and 5, shown as "-0,05".
    Digits(a / scale, s, 1);
    s += ',';
    Digits(a % scale, s, decimals);
    return s;
}

// Groups by launcher index, looked up once.
CalculatorGroup GroupByIndex(int index) {
    static const std::vector<CalculatorGroup> groups = [] {
        std::vector<CalculatorGroup> v;
        for (const CalculatorDef* def : Calculators()) v.push_back(GroupOf(*def));
        return v;
    }();
    // There is no range check here, so the caller must pass a valid index; ScheduleTotals::apply
    // tests it first.
    return groups[static_cast<std::size_t>(index)];
}

}  // namespace

std::string ControlLabel(const RowResult& r, std::string_view name) {
    // The control's own label comes first, and the bare name is the fallback, so a message about
    // an unknown field still names it.
    if (r.def)
        if (const Control* c = r.def->find(name); c && !c->describe.empty())
            return std::string(Bare(c->describe));
    // A row without a calculator yet holds the opening's area where every window and door
    // calculator takes it.
    if (r.state == RowResult::State::NoKind && name == "Edit2") return "площадь проемов";
    return std::string(name);
}

namespace {

// The order must follow the values of CalculatorGroup, because GroupKey() indexes this list by the
// enum and GroupOfKey() turns a position back into it.
constexpr const char* kGroupKeys[kCalculatorGroupCount] = {"pipes",   "fixtures", "ceilings", "stucco",
                                                           "grilles", "windows",  "doors"};

}  // namespace

const char* GroupKey(CalculatorGroup group) {
    const int i = static_cast<int>(group);
    // A value outside the enum gives an empty key instead of a read past the list.
    return i >= 0 && i < kCalculatorGroupCount ? kGroupKeys[i] : "";
}

std::optional<CalculatorGroup> GroupOfKey(std::string_view key) {
    for (int i = 0; i < kCalculatorGroupCount; ++i)
        if (key == kGroupKeys[i]) return static_cast<CalculatorGroup>(i);
    return std::nullopt;
}

const char* GroupTitle(CalculatorGroup g) {
    // There is no default case, which lets a compiler warn when a group is added without a title;
    // the empty text at the end serves values outside the enum.
    switch (g) {
        case CalculatorGroup::Pipes:
            return "Трубы";
        case CalculatorGroup::FixturesRadiators:
            return "Санитарные приборы и радиаторы";
        case CalculatorGroup::CeilingsWallsSheets:
            return "Потолки, стены и листы";
        case CalculatorGroup::Stucco:
            return "Лепнина";
        case CalculatorGroup::Grilles:
            return "Решетки";
        case CalculatorGroup::Windows:
            return "Окна";
        case CalculatorGroup::Doors:
            return "Двери";
    }
    return "";
}

CalculatorGroup GroupOf(const CalculatorDef& def) {
    return def.group;
}

int CalculatorIndex(std::string_view unit) {
    const auto& all = Calculators();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (SameName(all[i]->unit, unit)) return static_cast<int>(i);
    // ComputeRow takes -1 as an unknown calculator and must not index with it.
    return -1;
}

std::string FormatSquareMetres(Hundredths h) {
    return FormatScaled(h, 100, 2);
}
std::string FormatHundredSquareMetres(Hundredths h) {
    // Hundredths of a square metre over 10000 are hundreds of square metres: 12345 is 123,45 m²
    // and is written here as "1,2345".
    return FormatScaled(h, 10000, 4);
}

bool ParseHundredths(std::string_view s, Hundredths& out) {
    // The arithmetic is done in integers, so sums of areas stay exact. out is written only on
    // success, and a point instead of a comma is refused.
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    unsigned __int128 mantissa = 0;
    int digits = 0, fraction = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            // Thirty digits stay well below 2^128, so the mantissa cannot overflow while it is
            // read; leading zeros count towards the thirty.
            if (++digits > 30) return false;
            mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
            if (point) ++fraction;
        } else if (c == ',' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    int exponent = 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) expNegative = s[i++] == '-';
        if (i == s.size()) return false;
        for (; i < s.size(); ++i) {
            // The size is tested before the multiplication, so the exponent ends at 1009 at most
            // and the scaling loops stay short.
            if (s[i] < '0' || s[i] > '9' || exponent > 100) return false;
            exponent = exponent * 10 + (s[i] - '0');
        }
        if (expNegative) exponent = -exponent;
    }
    if (i != s.size()) return false;
    // For "1,5E2" the mantissa is 15, the fraction 1 and the exponent 2, so the scale is 3 and the
    // result 15000 hundredths, or 150,00.
    int scale = 2 - fraction + exponent;  // hundredths = mantissa * 10^scale
    for (; scale > 0; --scale) {
        // Tested before multiplying, which keeps the product within 2^120.
        if (mantissa > (static_cast<unsigned __int128>(1) << 120) / 10) return false;
        mantissa *= 10;
    }
    for (; scale < 0; ++scale) {
        // A nonzero digit below the hundredths is refused and not rounded away: "1,230" gives 123,
        // while "1,234" fails.
        if (mantissa % 10 != 0) return false;
        mantissa /= 10;
    }
    out = negative ? -static_cast<Hundredths>(mantissa) : static_cast<Hundredths>(mantissa);
    return true;
}

RowResult ComputeRow(const ScheduleRow& row, bool trace) {
    RowResult r;
    r.outcome.results.reserve(8);  // one allocation for the result fields of any window
    ComputeRow(row, trace, r);
    return r;
}

void ComputeRow(const ScheduleRow& row, bool trace, RowResult& r) {
    // r may still hold another row's result, so what it carries is reset first. Clearing instead
    // of building a new result lets the strings and lists keep their storage from row to row.
    r.state = RowResult::State::Computed;
    r.outcome.kind = Outcome::Kind::Result;
    r.outcome.results.clear();
    r.outcome.focus.clear();
    r.outcome.message.clear();
    r.trace.clear();
    r.resolved.clear();
    r.problem.message.clear();
    r.problem.place = Place();
    r.areaField.clear();
    r.area.clear();
    r.hundredths = 0;
    r.shownDiffers = false;
    r.def = nullptr;
    r.calculator = -1;
    // A row without a calculator (an imported opening whose mark has no kind chosen yet): kept,
    // flagged and out of the totals until one is chosen.
    if (row.unit.empty()) {
        r.state = RowResult::State::NoKind;
        r.problem.message = "не выбран вид";
        // Without a calculator there is nothing to compare stored values with, so having some
        // already counts as a difference.
        r.shownDiffers = !row.shown.empty();
        return;
    }
    r.calculator = CalculatorIndex(row.unit);
    if (r.calculator >= 0) r.def = Calculators()[static_cast<std::size_t>(r.calculator)];
    if (!r.def || !r.def->rule) {
        r.state = RowResult::State::UnknownUnit;
        r.problem.message = "неизвестный калькулятор " + Quoted(row.unit);
        // Both are reset even when a definition was found but has no rule, so that labels and
        // totals treat the row as having no calculator.
        r.calculator = -1;
        r.def = nullptr;
        r.shownDiffers = !row.shown.empty();
        return;
    }
    const Settable& settable = SettableControls()[static_cast<std::size_t>(r.calculator)];
    // One set of inputs per thread, reused: a schedule computes many rows in a row.
    thread_local Inputs in;
    // Without this, a field that the row leaves out could keep the text of the row computed before
    // on this thread.
    in.clear();
    auto flag = [&](RowResult::State state, std::string message, std::string_view field, int column = 0) {
        if (r.state != RowResult::State::Computed) return;  // the first fault of a row is shown
        r.state = state;
        r.problem = Problem(std::move(message), Place{0, column, std::string(field)});
    };
    // The loop goes on after a fault, but flag() keeps the first one, and Calculate() is not
    // reached once the state has changed.
    for (const auto& [name, text] : row.fields) {
        const Control* c = settable.find(name);
        // The kind is checked too: a check box listed among the fields is refused here, as an edit
        // field among the ticks is below.
        if (!c || c->kind != ControlKind::Edit) {
            flag(RowResult::State::UnknownControl, "у калькулятора нет поля " + Quoted(name), name);
            continue;
        }
        if (!IsFormula(text)) {
            in.setText(name, text);
            continue;
        }
        Expected<std::string> f = FormulaText(text);
        if (!f) {
            flag(RowResult::State::FormulaError, ControlLabel(r, name) + ": " + f.problem().message, name,
                 f.problem().place.column);
            continue;
        }
        // This must come before the next line, which moves the string out of f.
        in.setText(name, *f);
        r.resolved.emplace_back(name, std::move(*f));
    }
    for (const std::string& name : row.ticks) {
        const Control* c = settable.find(name);
        if (!c || c->kind != ControlKind::CheckBox)
            flag(RowResult::State::UnknownControl, "у калькулятора нет флажка " + Quoted(name), name);
        else
            in.setTick(name, true);
    }
    if (r.state == RowResult::State::Computed) {
        Calculate(r.def->rule, in, r.outcome, trace ? &r.trace : nullptr);
        if (r.outcome.kind == Outcome::Kind::Result) {
            // The first result field of a definition is its area, so the list must not be empty.
            // If the outcome has no such field, r.area stays empty and the parse below fails the
            // row.
            r.areaField = r.def->resultFields.front();
            for (const auto& [field, text] : r.outcome.results)
                if (SameName(field, r.areaField)) r.area = text;
            // Totals add whole hundredths, so an area that is not exact in them fails the row and
            // is not rounded.
            if (!ParseHundredths(r.area, r.hundredths))
                flag(RowResult::State::Failed, "площадь «" + r.area + "» не в сотых долях", r.areaField);
        } else {
            r.state = RowResult::State::Failed;
            r.problem.message = r.outcome.message;
            r.problem.place.field = r.outcome.focus;
            // The calculators' conversion and overflow boxes keep their own texts in the outcome
            // (the headless tool's contract); the schedule says what is wrong in its own words.
            if (r.outcome.kind == Outcome::Kind::ConvertError || r.outcome.kind == Outcome::Kind::FpError)
                ExplainInRussian(row, r);
        }
    }
    // The stored values against the recomputed ones: any difference is shown, none is taken over.
    if (!row.shown.empty()) {
        const auto& now = r.outcome.results;
        // Equal counts are required first, since the loop below looks for the stored values only
        // and would miss an additional new one.
        if (r.state != RowResult::State::Computed || now.size() != row.shown.size()) {
            r.shownDiffers = true;
        } else {
            for (const auto& stored : row.shown) {
                const auto it = std::find_if(now.begin(), now.end(),
                                             [&](const auto& p) { return SameName(p.first, stored.first); });
                // The texts are compared, not the numbers, so "1,5" against "1,50" is a
                // difference.
                if (it == now.end() || it->second != stored.second) r.shownDiffers = true;
            }
        }
    }
}

void AcceptShown(ScheduleRow& row, const RowResult& r) {
    // Cleared first, so a row that could not be computed keeps no old values. r itself is
    // unchanged: its shownDiffers holds until the row is computed again.
    row.shown.clear();
    if (r.state == RowResult::State::Computed) row.shown = r.outcome.results;
}

std::string ElementText(const ScheduleRow& row, const RowResult& r) {
    return r.def ? ElementName(*r.def) : row.unit;
}

std::string ElementText(const ScheduleRow& row, const RowResult& r, std::size_t limit) {
    // The limit applies to the row's own unit text only; a calculator's element name is returned
    // whole.
    return r.def ? ElementName(*r.def) : Clipped(row.unit, limit);
}

std::string ElementName(const CalculatorDef& def) {
    return def.element;
}

std::string FactorsText(const RowResult& r) {
    std::string s;
    // The steps exist only if the row was computed with trace set; otherwise the text is empty.
    // Steps for other result fields are passed over, so the factors shown are those of the area.
    for (const TraceStep& step : r.trace.steps) {
        if (!SameName(step.field, r.areaField)) continue;
        for (const TraceFactor& f : step.because) {
            if (!s.empty()) s += ' ';
            s += "×";
            s += f.factor;
        }
    }
    return s;
}

std::string ConditionsText(const ScheduleRow& row, const RowResult& r) {
    std::string s;
    for (const std::string& name : row.ticks) {
        if (!s.empty()) s += "; ";
        s += ControlLabel(r, name);
    }
    return s;
}

// limit counts bytes, not characters, and the ellipsis comes on top of it. The cut moves back to
// the start of a character: "дом" with limit 3 would split the second letter, so it becomes "д…".
std::string Clipped(std::string_view s, std::size_t limit) {
    if (s.size() <= limit) return std::string(s);
    while (limit > 0 && (static_cast<unsigned char>(s[limit]) & 0xC0) == 0x80) --limit;
    std::string out(s.substr(0, limit));
    out += "…";
    return out;
}

std::string MeasurementTyped(const ScheduleRow& row, const RowResult& r, std::size_t limit) {
    std::string s;
    for (const auto& [name, text] : row.fields) {
        // Fields that the calculator fills in itself are results and not measurements, so they are
        // left out.
        if (text.empty() || (r.def && IsResultField(*r.def, name))) continue;
        // Tested before a part is added, so the text may pass the limit by one part, yet does not
        // grow with the number of fields.
        if (s.size() > limit) break;
        if (!s.empty()) s += "; ";
        s += Clipped(text, limit);
        for (const auto& [field, value] : r.resolved) {
            if (SameName(field, name)) {
                s += " = ";
                s += Clipped(value, limit);
            }
        }
    }
    return s;
}

std::string MeasurementText(const ScheduleRow& row, const RowResult& r) {
    std::string s;
    for (const auto& [name, text] : row.fields) {
        if (text.empty() || (r.def && IsResultField(*r.def, name))) continue;
        if (!s.empty()) s += "; ";
        s += ControlLabel(r, name);
        s += ": ";
        s += text;
        // A formula is shown as typed, followed by the value the calculator received.
        for (const auto& [field, value] : r.resolved) {
            if (SameName(field, name)) {
                s += " = ";
                s += value;
            }
        }
    }
    if (!row.source.empty()) {
        if (!s.empty()) s += "; ";
        s += "источник: " + SourceText(row.source);
    }
    return s;
}

std::string SourceText(const RowSource& source) {
    // The pieces are joined by commas and absent ones leave no stray separator, as in "«a.xlsx»,
    // лист 1, элементы 12, 15".
    std::string s;
    if (!source.file.empty()) s.append("«").append(source.file).append("»");
    if (!source.place.empty()) {
        if (!s.empty()) s += ", ";
        s += source.place;
    }
    if (!source.ids.empty()) {
        if (!s.empty()) s += ", ";
        s += source.ids.size() == 1 ? "элемент " : "элементы ";
        for (std::size_t i = 0; i < source.ids.size(); ++i) {
            if (i) s += ", ";
            s += source.ids[i];
        }
    }
    return s;
}

// One sum per calculator, so that a valid calculator index fits; clear() resets the sums but keeps
// the size.
ScheduleTotals::ScheduleTotals() : calculators_(Calculators().size()) {}

void ScheduleTotals::clear() {
    overall_ = AreaSum();
    for (AreaSum& g : groups_) g = AreaSum();
    for (AreaSum& c : calculators_) c = AreaSum();
}

void ScheduleTotals::add(const RowResult& r) {
    apply(r, 1);
}
void ScheduleTotals::remove(const RowResult& r) {
    // Pass the same result that was added: if its area or state has changed since, the subtraction
    // does not cancel the addition and the totals drift.
    apply(r, -1);
}

void ScheduleTotals::apply(const RowResult& r, int sign) {
    auto put = [&](AreaSum& s) {
        // A row that does not count changes leftOut alone, so its area cannot enter a sum.
        if (r.counted()) {
            s.hundredths += sign * r.hundredths;
            s.rows += sign;
        } else {
            s.leftOut += sign;
        }
    };
    put(overall_);
    // A row without a calculator appears only in the overall sum, so the leftOut of the groups may
    // add up to less than the overall one.
    if (r.def && r.calculator >= 0) {
        put(groups_[static_cast<int>(GroupByIndex(r.calculator))]);
        put(calculators_[static_cast<std::size_t>(r.calculator)]);
    }
}

ComputedSchedule ComputeSchedule(const Schedule& schedule, bool trace) {
    ComputedSchedule c;
    c.rows.reserve(schedule.rows.size());
    for (const ScheduleRow& row : schedule.rows) {
        // Results keep the order of the schedule's rows, and RecomputeRow relies on that when it
        // uses one index for both.
        c.rows.push_back(ComputeRow(row, trace));
        c.totals.add(c.rows.back());
    }
    return c;
}

void RecomputeRow(const Schedule& schedule, std::size_t i, ComputedSchedule& computed) {
    // The old result is taken out while it still exists; after the assignment its contribution
    // would be lost and remain in the totals. The index must be valid in both the schedule and the
    // computed rows.
    computed.totals.remove(computed.rows[i]);
    // Computed with the trace, which FactorsText() needs for the row.
    computed.rows[i] = ComputeRow(schedule.rows[i], true);
    computed.totals.add(computed.rows[i]);
}

}  // namespace paintcalc
