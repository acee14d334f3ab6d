#include "schedule/export.h"

#include <cstdio>

#include "frame/numbers.h"

namespace paintcalc {

namespace {

// A spreadsheet reads a cell that starts with = + - @ (or a tab or carriage return before one) as
// a formula, so a mark or note from someone else's file could run one: such a text, unless it is
// a plain number, is written with a leading apostrophe, which keeps it text.
bool ReadAsFormula(std::string_view text) {
    if (text.empty()) return false;
    const char c = text.front();
    if (c != '=' && c != '+' && c != '-' && c != '@' && c != '\t' && c != '\r') return false;
    return !ParseNumber(text).has_value();
}

// One cell: quoted when it holds the separator, a quote or a line break (quotes doubled).
void Cell(std::string& out, std::string_view text) {
    const bool guard = ReadAsFormula(text);
    if (text.find_first_of(";\"\r\n") == std::string_view::npos) {
        if (guard) out += '\'';
        out += text;
        return;
    }
    out += '"';
    if (guard) out += '\'';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void Line(std::string& out, std::initializer_list<std::string_view> cells) {
    bool first = true;
    for (std::string_view c : cells) {
        if (!first) out += ';';
        first = false;
        Cell(out, c);
    }
    out += "\r\n";
}

void SumLine(std::string& out, std::string_view label, const AreaSum& s) {
    Line(out, {label, FormatSquareMetres(s.hundredths), FormatHundredSquareMetres(s.hundredths),
               std::to_string(s.rows), std::to_string(s.leftOut)});
}

}  // namespace

std::string ScheduleCsv(const Schedule& schedule, const ComputedSchedule& computed) {
    std::string out = "\xEF\xBB\xBF";  // the byte-order mark that tells spreadsheets it is UTF-8
    const ScheduleHeader& h = schedule.header;
    Line(out, {"Ведомость подсчета площадей окраски"});
    Line(out, {"Объект", h.object});
    Line(out, {"Составил", h.estimator});
    Line(out, {"Дата", h.date});
    Line(out, {"Примечание", h.note});
    out += "\r\n";
    Line(out, {"№", "Марка", "Элемент", "Измерение", "Условия", "Коэффициенты", "Площадь окраски, м2",
               "Примечание", "Сообщение"});
    for (std::size_t i = 0; i < schedule.rows.size(); ++i) {
        const ScheduleRow& row = schedule.rows[i];
        const RowResult& r = computed.rows[i];
        Line(out,
             {std::to_string(i + 1), row.mark, ElementText(row, r), MeasurementText(row, r),
              ConditionsText(row, r), FactorsText(r), r.counted() ? FormatSquareMetres(r.hundredths) : "",
              row.note, r.counted() ? "" : r.message});
    }
    out += "\r\n";
    Line(out, {"Итоги", "м2", "100 м2", "строк", "не учтено"});
    const auto& defs = Calculators();
    for (std::size_t c = 0; c < defs.size(); ++c) {
        const AreaSum& s = computed.totals.calculator(static_cast<int>(c));
        if (s.rows + s.leftOut == 0) continue;
        SumLine(out, ElementName(*defs[c]), s);
    }
    for (int g = 0; g < kCalculatorGroupCount; ++g) {
        const AreaSum& s = computed.totals.group(static_cast<CalculatorGroup>(g));
        if (s.rows + s.leftOut == 0) continue;
        SumLine(out, GroupTitle(static_cast<CalculatorGroup>(g)), s);
    }
    SumLine(out, "Всего", computed.totals.overall());
    return out;
}

bool ExportCsv(const std::string& path, const Schedule& schedule, const ComputedSchedule& computed,
               std::string* error) {
    const std::string text = ScheduleCsv(schedule, computed);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = "файл «" + path + "» не открывается для записи";
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        if (error) *error = "файл «" + path + "» не записан до конца";
        return false;
    }
    return true;
}

}  // namespace paintcalc
