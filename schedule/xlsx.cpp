#include "schedule/xlsx.h"

#include <locale.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "schedule/export.h"
#include "schedule/syserror.h"

namespace paintcalc {

namespace {

// The longest text a cell of a spreadsheet holds, in UTF-16 units.
constexpr std::size_t kCellLimit = 32767;

// The C locale for this thread while it lives: libxlsxwriter prints numbers and column widths
// with the process's locale, and a Russian one gives "35,28", which no reader takes.
class CLocaleScope {
  public:
    CLocaleScope() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
        if (c_) old_ = uselocale(c_);
    }
    ~CLocaleScope() {
        if (!c_) return;
        uselocale(old_);
        freelocale(c_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;
    bool ok() const { return c_ != static_cast<locale_t>(nullptr); }

  private:
    locale_t c_;
    locale_t old_ = static_cast<locale_t>(nullptr);
};

// A text as a cell's XML takes it. XML 1.0 has no U+FFFE, U+FFFF or control characters other
// than tab and line feed (a carriage return would be read back as a line feed), and a reader
// takes "_xHHHH_" as an escaped UTF-16 unit: those are written as such escapes, and a literal
// "_xHHHH_" gets its underscore escaped (_x005F_), so every text reads back as it was. A byte
// that is not UTF-8 becomes U+FFFD. *units gets the text's length in UTF-16 units.
std::string CellText(std::string_view in, std::size_t* units) {
    static const char kHex[] = "0123456789ABCDEF";
    const auto escape = [](std::string& out, unsigned u) {
        out += "_x";
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(u >> shift) & 0xF];
        out += '_';
    };
    const auto isHex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    std::string out;
    out.reserve(in.size());
    *units = 0;
    std::size_t i = 0;
    while (i < in.size()) {
        const auto b = static_cast<unsigned char>(in[i]);
        if (b < 0x80) {
            ++*units;
            if (b == '_' && i + 6 < in.size() && in[i + 1] == 'x' && isHex(in[i + 2]) && isHex(in[i + 3]) &&
                isHex(in[i + 4]) && isHex(in[i + 5]) && in[i + 6] == '_') {
                escape(out, '_');
            } else if (b < 0x20 && b != '\t' && b != '\n') {
                escape(out, b);
            } else {
                out += static_cast<char>(b);
            }
            ++i;
            continue;
        }
        // One UTF-8 sequence: its length, its code point, and whether it is well formed.
        const int len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        unsigned cp = len == 4 ? b & 0x07u : len == 3 ? b & 0x0Fu : b & 0x1Fu;
        bool good = len > 0 && b < 0xF5 && i + static_cast<std::size_t>(len) <= in.size();
        for (int k = 1; good && k < len; ++k) {
            const auto c = static_cast<unsigned char>(in[i + static_cast<std::size_t>(k)]);
            good = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        good = good && !(len == 2 && cp < 0x80) && !(len == 3 && cp < 0x800) && !(len == 4 && cp < 0x10000) &&
               !(cp >= 0xD800 && cp <= 0xDFFF) && cp <= 0x10FFFF;
        if (!good) {
            out += "\xEF\xBF\xBD";
            ++*units;
            ++i;
            continue;
        }
        *units += cp >= 0x10000 ? 2 : 1;
        if (cp == 0xFFFE || cp == 0xFFFF)
            escape(out, cp);
        else
            out.append(in.substr(i, static_cast<std::size_t>(len)));
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// The texts of one row of the table, made ready for cells before anything is written.
struct RowTexts {
    std::string mark, element, group, measurement, conditions, factors, note, message;
};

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
    // s is a text made ready by CellText.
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

// Makes text ready for a cell, or says in Russian which text is too long for one: where is
// "строка 5" or "заголовок", field the column's name.
bool Ready(std::string_view text, std::string* out, const std::string& where, const char* field,
           const std::string& path, std::string* error) {
    std::size_t units = 0;
    *out = CellText(text, &units);
    // libxlsxwriter counts code points of what it writes; a reader counts UTF-16 units of what it
    // reads back: both must be within the limit.
    std::size_t points = 0;
    for (char c : *out) points += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (units <= kCellLimit && points <= kCellLimit) return true;
    if (error)
        *error = "файл «" + path + "» не записан: " + where + ", поле «" + field +
                 "»: текст длиннее, чем вмещает ячейка XLSX (" + std::to_string(std::max(units, points)) +
                 " знаков, можно не больше " + std::to_string(kCellLimit) +
                 "). Сократите его или сохраните ведомость в CSV или PDF, где он поместится целиком";
    return false;
}

std::string XlsxFailure(lxw_error e) {
    return "библиотека XLSX не собрала книгу (код " + std::to_string(static_cast<int>(e)) + ")";
}

}  // namespace

bool ExportXlsx(const std::string& path, const Schedule& schedule, const ComputedSchedule& computed,
                std::string* error) {
    // Every text is checked before anything is written: one too long for a cell refuses the
    // export, naming its row and field, and leaves the file at path as it was.
    const std::size_t n = schedule.rows.size();
    const ScheduleHeader& h = schedule.header;
    std::string object, estimator, date, headerNote;
    const std::string inHeader = "заголовок";
    if (!Ready(h.object, &object, inHeader, "Объект", path, error) ||
        !Ready(h.estimator, &estimator, inHeader, "Составил", path, error) ||
        !Ready(h.date, &date, inHeader, "Дата", path, error) ||
        !Ready(h.note, &headerNote, inHeader, "Примечание", path, error))
        return false;
    std::vector<RowTexts> texts(n);
    for (std::size_t i = 0; i < n; ++i) {
        const ScheduleRow& row = schedule.rows[i];
        const RowResult& r = computed.rows[i];
        RowTexts& t = texts[i];
        const std::string where = "строка " + std::to_string(i + 1);
        if (!Ready(row.mark, &t.mark, where, "Марка", path, error) ||
            !Ready(ElementText(row, r), &t.element, where, "Элемент", path, error) ||
            !Ready(r.def ? GroupTitle(GroupOf(*r.def)) : std::string(), &t.group, where, "Группа", path,
                   error) ||
            !Ready(MeasurementText(row, r), &t.measurement, where, "Измерение", path, error) ||
            !Ready(ConditionsText(row, r), &t.conditions, where, "Условия", path, error) ||
            !Ready(FactorsText(r), &t.factors, where, "Коэффициенты", path, error) ||
            !Ready(row.note, &t.note, where, "Примечание", path, error) ||
            !Ready(r.counted() ? std::string() : r.message, &t.message, where, "Сообщение", path, error))
            return false;
    }

    // Numbers and widths in the file's own notation whatever the process's locale.
    const CLocaleScope cLocale;
    if (!cLocale.ok()) {
        if (error) *error = "файл «" + path + "» не записан: " + SystemErrorText(errno);
        return false;
    }
    ReplacingFile file(path);
    if (!file.open(error)) return false;
    lxw_workbook* wb = workbook_new(file.writePath().c_str());
    if (!wb) {
        file.fail(ENOMEM);
        return file.commit(error);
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
    s.text(0, 0, "Ведомость подсчета площадей окраски", bold);
    s.text(1, 0, "Объект");
    s.text(1, 1, object);
    s.text(2, 0, "Составил");
    s.text(2, 1, estimator);
    s.text(3, 0, "Дата");
    s.text(3, 1, date);
    s.text(4, 0, "Примечание");
    s.text(4, 1, headerNote);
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

    for (std::size_t i = 0; i < n; ++i) {
        const RowResult& r = computed.rows[i];
        const RowTexts& t = texts[i];
        const lxw_row_t at = kFirstRow + static_cast<lxw_row_t>(i);
        s.number(at, kNo, static_cast<double>(i + 1));
        s.text(at, kMark, t.mark);
        s.text(at, kElement, t.element);
        s.text(at, kGroup, t.group);
        s.text(at, kMeasurement, t.measurement);
        s.text(at, kConditions, t.conditions);
        s.text(at, kFactors, t.factors);
        if (r.counted()) s.number(at, kArea, Value(r.hundredths), area);
        s.text(at, kNote, t.note);
        s.text(at, kMessage, t.message);
    }
    texts = {};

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
    std::size_t units = 0;
    auto total = [&](lxw_col_t labelCol, const std::string& label, const std::string& sum, const AreaSum& a,
                     lxw_format* fmt) {
        s.text(at, labelCol, CellText(label, &units), labelCol == kMark ? bold : nullptr);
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
    errno = 0;
    const lxw_error closed = workbook_close(wb);
    const int err = errno;
    if (written != LXW_NO_ERROR) {
        file.fail(0, XlsxFailure(written));
    } else if (closed != LXW_NO_ERROR) {
        // The library's file errors leave the system's reason in errno.
        if (err != 0)
            file.fail(err);
        else
            file.fail(0, XlsxFailure(closed));
    }
    return file.commit(error);
}

}  // namespace paintcalc
