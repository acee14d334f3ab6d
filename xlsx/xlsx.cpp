#include "xlsx/xlsx.h"

#include <locale.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "calculators/registry.h"
#include "schedule/export.h"
#include "schedule/syserror.h"

namespace paintcalc {

namespace {

// The longest text a cell of a spreadsheet holds, in UTF-16 units.
constexpr std::size_t kCellLimit = 32767;

// The C locale for this thread while it lives: libxlsxwriter prints numbers and column widths
// with the process's locale, and a Russian one gives "35,28", which no reader takes. In
// constant-memory mode it prints a row's numbers as the next row begins, so every call into it is
// made under this scope.
class CLocaleScope {
  public:
    explicit CLocaleScope(locale_t c) : c_(c) {
        if (c_) old_ = uselocale(c_);
    }
    ~CLocaleScope() {
        if (c_) uselocale(old_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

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
    kMessage,
    kDrawing  // last, so that the columns before it stand where they always have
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
// "строка 5" or "заголовок", field the column's name (the Problem's field too).
Expected<void> Ready(std::string_view text, std::string* out, const std::string& where, const char* field,
                     const std::string& path) {
    std::size_t units = 0;
    *out = CellText(text, &units);
    // libxlsxwriter counts code points of what it writes; a reader counts UTF-16 units of what it
    // reads back: both must be within the limit.
    std::size_t points = 0;
    for (char c : *out) points += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (units <= kCellLimit && points <= kCellLimit) return {};
    return Problem("файл «" + path + "» не записан: " + where + ", поле «" + field +
                       "»: текст длиннее, чем вмещает ячейка XLSX (" +
                       std::to_string(std::max(units, points)) + " знаков, можно не больше " +
                       std::to_string(kCellLimit) +
                       "). Сократите его или сохраните ведомость в CSV или PDF, где он поместится целиком",
                   Place{0, 0, field});
}

std::string XlsxFailure(lxw_error e) {
    return "библиотека XLSX не собрала книгу (код " + std::to_string(static_cast<int>(e)) + ")";
}

}  // namespace

struct XlsxExportStream::Book {
    explicit Book(const std::string& path) : file(path) {}
    ~Book() {
        if (wb) {
            // A book given up: the library frees it without closing the file the rows wait in.
            if (ws && ws->optimize_tmpfile) {
                std::fclose(ws->optimize_tmpfile);
                ws->optimize_tmpfile = nullptr;
            }
            lxw_workbook_free(wb);
        }
        if (c) freelocale(c);
    }
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    locale_t c = static_cast<locale_t>(nullptr);
    ReplacingFile file;
    std::string tmpdir;
    lxw_workbook* wb = nullptr;
    lxw_worksheet* ws = nullptr;
    lxw_format *bold = nullptr, *area = nullptr, *areaBold = nullptr, *hundred = nullptr;
    std::unique_ptr<Cells> cells;
    std::size_t rows = 0;
    Expected<void> refusal;  // why a text was refused; ok while none was
    // One row's texts, made ready for cells; kept between rows for their buffers.
    std::string mark, element, group, measurement, conditions, factors, note, message, drawing;
};

XlsxExportStream::XlsxExportStream(std::string path, bool constantMemory)
    : path_(std::move(path)), constantMemory_(constantMemory) {}

XlsxExportStream::~XlsxExportStream() = default;

Expected<void> XlsxExportStream::begin(const ScheduleHeader& h) {
    book_.reset();
    std::string object, estimator, date, headerNote, number, estimatorPosition, checker, checkerPosition;
    const std::string inHeader = "заголовок";
    Expected<void> ready;
    auto take = [&](std::string_view text, std::string* out, const char* field) {
        if (ready) ready = Ready(text, out, inHeader, field, path_);
        return ready.ok();
    };
    if (!take(h.object, &object, "Объект") || !take(h.estimator, &estimator, "Составил") ||
        !take(h.date, &date, "Дата") || !take(h.note, &headerNote, "Примечание") ||
        !take(h.number, &number, "Номер") ||
        !take(h.estimatorPosition, &estimatorPosition, "Должность составителя") ||
        !take(h.checker, &checker, "Проверил") ||
        !take(h.checkerPosition, &checkerPosition, "Должность проверившего"))
        return ready;

    auto book = std::make_unique<Book>(path_);
    // Numbers and widths in the file's own notation whatever the process's locale.
    book->c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (!book->c) return Problem("файл «" + path_ + "» не записан: " + SystemErrorText(errno));
    if (Expected<void> opened = book->file.open(); !opened) return opened;
    // The rows wait in a temporary file beside the target, on the disk that takes the workbook,
    // rather than in a /tmp that may be held in memory.
    const std::size_t slash = path_.rfind('/');
    book->tmpdir = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
    const CLocaleScope scope(book->c);
    lxw_workbook_options options = {};
    options.constant_memory = constantMemory_ ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = book->tmpdir.data();
    book->wb = workbook_new_opt(book->file.writePath().c_str(), &options);
    lxw_worksheet* ws = book->wb ? workbook_add_worksheet(book->wb, "Ведомость") : nullptr;
    if (!ws) {
        book->file.fail(ENOMEM);
        return book->file.commit();
    }
    book->ws = ws;
    book->bold = workbook_add_format(book->wb);
    format_set_bold(book->bold);
    book->area = workbook_add_format(book->wb);
    format_set_num_format(book->area, "0.00");
    book->areaBold = workbook_add_format(book->wb);
    format_set_num_format(book->areaBold, "0.00");
    format_set_bold(book->areaBold);
    book->hundred = workbook_add_format(book->wb);
    format_set_num_format(book->hundred, "0.0000");

    worksheet_set_column(ws, kNo, kNo, 5, nullptr);
    worksheet_set_column(ws, kMark, kMark, 16, nullptr);
    worksheet_set_column(ws, kElement, kGroup, 30, nullptr);
    worksheet_set_column(ws, kMeasurement, kConditions, 40, nullptr);
    worksheet_set_column(ws, kFactors, kArea, 14, nullptr);
    worksheet_set_column(ws, kNote, kMessage, 30, nullptr);
    worksheet_set_column(ws, kDrawing, kDrawing, 20, nullptr);

    book->cells = std::make_unique<Cells>(ws);
    Cells& s = *book->cells;
    s.text(0, 0, "Ведомость подсчета площадей окраски", book->bold);
    // Beside the object, the estimator, the date and the note: the document's number, the signers'
    // positions and the checker, where the schedule has them, so that the table starts where it
    // always has. Row by row: a workbook of constant memory writes each row once.
    const std::pair<const char*, const std::string*> lines[4][2] = {
        {{"Объект", &object}, {"Номер", &number}},
        {{"Составил", &estimator}, {"Должность составителя", &estimatorPosition}},
        {{"Дата", &date}, {"Проверил", &checker}},
        {{"Примечание", &headerNote}, {"Должность проверившего", &checkerPosition}}};
    for (lxw_row_t k = 0; k < 4; ++k) {
        s.text(1 + k, 0, lines[k][0].first);
        s.text(1 + k, 1, *lines[k][0].second);
        if (!lines[k][1].second->empty()) {
            s.text(1 + k, kElement, lines[k][1].first);
            s.text(1 + k, kGroup, *lines[k][1].second);
        }
    }
    const char* headings[] = {"№",          "Марка",     "Элемент",      "Группа",
                              "Измерение",  "Условия",   "Коэффициенты", "Площадь окраски, м2",
                              "Примечание", "Сообщение", "Чертеж"};
    for (lxw_col_t c = 0; c <= kDrawing; ++c) s.text(kTableHeader, c, headings[c], book->bold);
    book_ = std::move(book);
    return {};
}

void XlsxExportStream::row(const ScheduleRow& row, const RowResult& r) {
    if (!book_ || !book_->refusal) return;
    Book& b = *book_;
    const std::size_t i = b.rows++;
    const std::string where = "строка " + std::to_string(i + 1);
    auto take = [&](std::string_view text, std::string* out, const char* field) {
        b.refusal = Ready(text, out, where, field, path_);
        return b.refusal.ok();
    };
    if (!take(row.mark, &b.mark, "Марка") || !take(ElementText(row, r), &b.element, "Элемент") ||
        !take(r.def ? GroupTitle(GroupOf(*r.def)) : std::string(), &b.group, "Группа") ||
        !take(MeasurementText(row, r), &b.measurement, "Измерение") ||
        !take(ConditionsText(row, r), &b.conditions, "Условия") ||
        !take(FactorsText(r), &b.factors, "Коэффициенты") || !take(row.note, &b.note, "Примечание") ||
        !take(r.counted() ? std::string() : r.problem.message, &b.message, "Сообщение") ||
        !take(row.drawing, &b.drawing, "Чертеж"))
        return;
    const CLocaleScope scope(b.c);
    Cells& s = *b.cells;
    const lxw_row_t at = kFirstRow + static_cast<lxw_row_t>(i);
    s.number(at, kNo, static_cast<double>(i + 1));
    s.text(at, kMark, b.mark);
    s.text(at, kElement, b.element);
    s.text(at, kGroup, b.group);
    s.text(at, kMeasurement, b.measurement);
    s.text(at, kConditions, b.conditions);
    s.text(at, kFactors, b.factors);
    if (r.counted()) s.number(at, kArea, Value(r.hundredths), b.area);
    s.text(at, kNote, b.note);
    s.text(at, kMessage, b.message);
    s.text(at, kDrawing, b.drawing);
}

Expected<void> XlsxExportStream::finish(const ScheduleTotals& totals) {
    if (!book_) return Problem("файл «" + path_ + "» не записан: книга не начата");
    const std::unique_ptr<Book> book = std::move(book_);
    Book& b = *book;
    if (!b.refusal) return b.refusal;  // the book is freed and the file discarded with it
    const CLocaleScope scope(b.c);
    Cells& s = *b.cells;
    const std::size_t n = b.rows;

    // Totals as formulas over the area column, so the sheet adds up after the user edits it; each
    // with the value computed here for readers that do not recalculate.
    const lxw_row_t last = kFirstRow + static_cast<lxw_row_t>(n) - 1;
    const std::string areas = "$H$" + std::to_string(kFirstRow + 1) + ":$H$" + std::to_string(last + 1);
    auto range = [&](char col) {
        return std::string("$") + col + "$" + std::to_string(kFirstRow + 1) + ":$" + col + "$" +
               std::to_string(last + 1);
    };
    lxw_row_t at = kFirstRow + static_cast<lxw_row_t>(n) + 1;
    s.text(at, kElement, "Итоги", b.bold);
    s.text(at, kArea, "м2", b.bold);
    s.text(at, kNote, "100 м2", b.bold);
    s.text(at, kMessage, "не учтено строк", b.bold);
    ++at;
    std::size_t units = 0;
    auto total = [&](lxw_col_t labelCol, const std::string& label, const std::string& sum, const AreaSum& a,
                     lxw_format* fmt) {
        s.text(at, labelCol, CellText(label, &units), labelCol == kMark ? b.bold : nullptr);
        if (n == 0)
            s.number(at, kArea, 0, fmt);
        else
            s.formula(at, kArea, sum, Value(a.hundredths), fmt);
        s.formula(at, kNote, "=" + CellName(at, kArea) + "/100", static_cast<double>(a.hundredths) / 10000.0,
                  b.hundred);
        if (a.leftOut) s.number(at, kMessage, a.leftOut);
        ++at;
    };
    const auto& defs = Calculators();
    for (std::size_t c = 0; c < defs.size(); ++c) {
        const AreaSum& a = totals.calculator(static_cast<int>(c));
        if (a.rows + a.leftOut == 0) continue;
        total(kElement, ElementName(*defs[c]),
              "=SUMIF(" + range('C') + "," + CellName(at, kElement) + "," + areas + ")", a, b.area);
    }
    for (int g = 0; g < kCalculatorGroupCount; ++g) {
        const AreaSum& a = totals.group(static_cast<CalculatorGroup>(g));
        if (a.rows + a.leftOut == 0) continue;
        total(kGroup, GroupTitle(static_cast<CalculatorGroup>(g)),
              "=SUMIF(" + range('D') + "," + CellName(at, kGroup) + "," + areas + ")", a, b.area);
    }
    total(kMark, "Всего", "=SUM(" + areas + ")", totals.overall(), b.areaBold);

    const lxw_error written = s.error();
    errno = 0;
    const lxw_error closed = workbook_close(b.wb);  // frees the book whatever it returns
    b.wb = nullptr;
    const int err = errno;
    if (written != LXW_NO_ERROR) {
        b.file.fail(0, XlsxFailure(written));
    } else if (closed != LXW_NO_ERROR) {
        // The library's file errors leave the system's reason in errno.
        if (err != 0)
            b.file.fail(err);
        else
            b.file.fail(0, XlsxFailure(closed));
    }
    return b.file.commit();
}

Expected<void> ExportXlsx(const std::string& path, const Schedule& schedule,
                          const ComputedSchedule& computed) {
    XlsxExportStream xlsx(path, false);
    if (Expected<void> begun = xlsx.begin(schedule.header); !begun) return begun;
    for (std::size_t i = 0; i < schedule.rows.size(); ++i) xlsx.row(schedule.rows[i], computed.rows[i]);
    return xlsx.finish(computed.totals);
}

}  // namespace paintcalc
