#include "schedule/xlsx.h"

#include <xlsxwriter.h>

namespace paintcalc {

namespace {

// Cells of the sheet: the table starts at kFirstRow; its columns, and the totals below it.
enum Column : lxw_col_t {
    kNo,
    kMark,
    kElement,
    kGroup,
    kMeasurement,
    kConditions,
    kFactors,
    kArea,
    kNote,
    kMessage
};
constexpr lxw_row_t kTableHeader = 6;
constexpr lxw_row_t kFirstRow = kTableHeader + 1;

std::string CellName(lxw_row_t row, lxw_col_t col) {
    std::string s(1, static_cast<char>('A' + col));
    return s + std::to_string(row + 1);
}

double Value(Hundredths h) {
    return static_cast<double>(h) / 100.0;
}

class Cells {
  public:
    explicit Cells(lxw_worksheet* ws) : ws_(ws) {}
    void text(lxw_row_t r, lxw_col_t c, const std::string& s, lxw_format* f = nullptr) {
        if (!s.empty() || f) note(worksheet_write_string(ws_, r, c, s.c_str(), f));
    }
    void number(lxw_row_t r, lxw_col_t c, double v, lxw_format* f = nullptr) {
        note(worksheet_write_number(ws_, r, c, v, f));
    }
    void formula(lxw_row_t r, lxw_col_t c, const std::string& formula, double v, lxw_format* f) {
        note(worksheet_write_formula_num(ws_, r, c, formula.c_str(), f, v));
    }
    lxw_error error() const { return error_; }

  private:
    void note(lxw_error e) {
        if (error_ == LXW_NO_ERROR) error_ = e;
    }
    lxw_worksheet* ws_;
    lxw_error error_ = LXW_NO_ERROR;
};

}  // namespace

bool ExportXlsx(const std::string& path, const Schedule& schedule, const ComputedSchedule& computed,
                std::string* error) {
    lxw_workbook* wb = workbook_new(path.c_str());
    if (!wb) {
        if (error) *error = "файл «" + path + "» не создается";
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Ведомость");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* area = workbook_add_format(wb);
    format_set_num_format(area, "0.00");
    lxw_format* areaBold = workbook_add_format(wb);
    format_set_num_format(areaBold, "0.00");
    format_set_bold(areaBold);
    lxw_format* hundred = workbook_add_format(wb);
    format_set_num_format(hundred, "0.0000");

    Cells s(ws);
    const ScheduleHeader& h = schedule.header;
    s.text(0, 0, "Ведомость подсчета площадей окраски", bold);
    s.text(1, 0, "Объект");
    s.text(1, 1, h.object);
    s.text(2, 0, "Составил");
    s.text(2, 1, h.estimator);
    s.text(3, 0, "Дата");
    s.text(3, 1, h.date);
    s.text(4, 0, "Примечание");
    s.text(4, 1, h.note);
    const char* headings[] = {"№",          "Марка",    "Элемент",      "Группа",
                              "Измерение",  "Условия",  "Коэффициенты", "Площадь окраски, м2",
                              "Примечание", "Сообщение"};
    for (lxw_col_t c = 0; c < 10; ++c) s.text(kTableHeader, c, headings[c], bold);
    worksheet_set_column(ws, kNo, kNo, 5, nullptr);
    worksheet_set_column(ws, kMark, kMark, 16, nullptr);
    worksheet_set_column(ws, kElement, kGroup, 30, nullptr);
    worksheet_set_column(ws, kMeasurement, kConditions, 40, nullptr);
    worksheet_set_column(ws, kFactors, kArea, 14, nullptr);
    worksheet_set_column(ws, kNote, kMessage, 30, nullptr);

    const std::size_t n = schedule.rows.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ScheduleRow& row = schedule.rows[i];
        const RowResult& r = computed.rows[i];
        const lxw_row_t at = kFirstRow + static_cast<lxw_row_t>(i);
        s.number(at, kNo, static_cast<double>(i + 1));
        s.text(at, kMark, row.mark);
        s.text(at, kElement, ElementText(row, r));
        if (r.def) s.text(at, kGroup, GroupTitle(GroupOf(*r.def)));
        s.text(at, kMeasurement, MeasurementText(row, r));
        s.text(at, kConditions, ConditionsText(row, r));
        s.text(at, kFactors, FactorsText(r));
        if (r.counted()) s.number(at, kArea, Value(r.hundredths), area);
        s.text(at, kNote, row.note);
        if (!r.counted()) s.text(at, kMessage, r.message);
    }

    // Totals as formulas over the area column, so the sheet adds up after the user edits it; each
    // with the value computed here for readers that do not recalculate.
    const lxw_row_t last = kFirstRow + static_cast<lxw_row_t>(n) - 1;
    const std::string areas = "$H$" + std::to_string(kFirstRow + 1) + ":$H$" + std::to_string(last + 1);
    auto range = [&](char col) {
        return std::string("$") + col + "$" + std::to_string(kFirstRow + 1) + ":$" + col + "$" +
               std::to_string(last + 1);
    };
    lxw_row_t at = kFirstRow + static_cast<lxw_row_t>(n) + 1;
    s.text(at, kElement, "Итоги", bold);
    s.text(at, kArea, "м2", bold);
    s.text(at, kNote, "100 м2", bold);
    s.text(at, kMessage, "не учтено строк", bold);
    ++at;
    auto total = [&](lxw_col_t labelCol, const std::string& label, const std::string& sum, const AreaSum& a,
                     lxw_format* fmt) {
        s.text(at, labelCol, label, labelCol == kMark ? bold : nullptr);
        if (n == 0)
            s.number(at, kArea, 0, fmt);
        else
            s.formula(at, kArea, sum, Value(a.hundredths), fmt);
        s.formula(at, kNote, "=" + CellName(at, kArea) + "/100", static_cast<double>(a.hundredths) / 10000.0,
                  hundred);
        if (a.leftOut) s.number(at, kMessage, a.leftOut);
        ++at;
    };
    const auto& defs = Calculators();
    for (std::size_t c = 0; c < defs.size(); ++c) {
        const AreaSum& a = computed.totals.calculator(static_cast<int>(c));
        if (a.rows + a.leftOut == 0) continue;
        total(kElement, ElementName(*defs[c]),
              "=SUMIF(" + range('C') + "," + CellName(at, kElement) + "," + areas + ")", a, area);
    }
    for (int g = 0; g < kCalculatorGroupCount; ++g) {
        const AreaSum& a = computed.totals.group(static_cast<CalculatorGroup>(g));
        if (a.rows + a.leftOut == 0) continue;
        total(kGroup, GroupTitle(static_cast<CalculatorGroup>(g)),
              "=SUMIF(" + range('D') + "," + CellName(at, kGroup) + "," + areas + ")", a, area);
    }
    total(kMark, "Всего", "=SUM(" + areas + ")", computed.totals.overall(), areaBold);

    const lxw_error written = s.error();
    const lxw_error closed = workbook_close(wb);
    const lxw_error e = written != LXW_NO_ERROR ? written : closed;
    if (e != LXW_NO_ERROR) {
        if (error) *error = "файл «" + path + "» не записан: " + lxw_strerror(e);
        return false;
    }
    return true;
}

}  // namespace paintcalc
