#include "exchange/gge.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "exchange/text.h"
#include "schedule/export.h"
#include "schedule/formula.h"

#ifndef PAINTCALC_VERSION
#define PAINTCALC_VERSION "dev"
#endif

namespace paintcalc {

namespace {

constexpr const char* kDefaultScheduleFile = "ведомость окраски.paintcalc";
constexpr const char* kDefaultReason = "Ведомость окраски";

// ---- The quantity formula -------------------------------------------------------------------

enum Precedence { kSum = 1, kProduct = 2, kAtom = 3 };

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number of a formula or trace ("1,5", ",5", "5,", "1.5", "9E-5") as plain decimals with a point:
// "1.5", "0.5", "5", "0.00009". The E form is spelled out, since a formula has no exponents.
std::string PlainNumber(std::string_view s) {
    std::string mantissa;
    int exponent = 0;
    bool seenPoint = false;
    int fraction = 0;
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (IsDigit(c)) {
            mantissa += c;
            fraction += seenPoint;
        } else if (c == ',' || c == '.') {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        int e = 0;
        for (; i < s.size() && IsDigit(s[i]) && e < 100000; ++i) e = e * 10 + (s[i] - '0');
        exponent = negative ? -e : e;
    }
    // The value is mantissa * 10^(exponent - fraction).
    int shift = exponent - fraction;
    if (shift > 0) {
        mantissa.append(static_cast<std::size_t>(shift), '0');
        shift = 0;
    }
    const std::size_t decimals = static_cast<std::size_t>(-shift);
    if (mantissa.size() <= decimals) mantissa.insert(0, decimals - mantissa.size() + 1, '0');
    std::string whole = mantissa.substr(0, mantissa.size() - decimals);
    std::string frac = mantissa.substr(mantissa.size() - decimals);
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    std::size_t lead = 0;
    while (lead + 1 < whole.size() && whole[lead] == '0') ++lead;
    whole.erase(0, lead);
    return frac.empty() ? whole : whole + "." + frac;
}

struct Normalized {
    std::string text;
    int precedence = kAtom;
};

// A user's formula that evaluated: its numbers with points, its multiplication signs as '*', no
// spaces; and how tightly it binds at its top level (a sum, a product, or a single operand).
Normalized NormalizeFormula(std::string_view s) {
    Normalized n;
    int depth = 0;
    bool operandBefore = false;  // the last token ends an operand: a '-' after it is binary
    bool sum = false, product = false, leadingMinus = false;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (IsDigit(c) || c == ',' || c == '.') {
            std::size_t j = i;
            bool separator = false;
            while (j < s.size() && (IsDigit(s[j]) || ((s[j] == ',' || s[j] == '.') && !separator))) {
                separator |= !IsDigit(s[j]);
                ++j;
            }
            n.text += PlainNumber(s.substr(i, j - i));
            operandBefore = true;
            i = j;
            continue;
        }
        std::size_t len = 1;
        if (c == '*' || c == 'x' || s.substr(i, 2) == "\xC3\x97" || s.substr(i, 2) == "\xD1\x85") {
            len = (c == '*' || c == 'x') ? 1 : 2;
            n.text += '*';
            if (depth == 0) product = true;
            operandBefore = false;
        } else if (c == '/') {
            n.text += '/';
            if (depth == 0) product = true;
            operandBefore = false;
        } else if (c == '+' || c == '-') {
            n.text += c;
            if (depth == 0) {
                if (operandBefore)
                    sum = true;
                else if (n.text.size() == 1)
                    leadingMinus = true;
            }
            operandBefore = false;
        } else if (c == '(') {
            n.text += c;
            ++depth;
            operandBefore = false;
        } else if (c == ')') {
            n.text += c;
            --depth;
            operandBefore = true;
        } else if (s.substr(i, 2) == "\xC2\xA0") {
            len = 2;  // a no-break space
        }
        i += len;
    }
    // A leading unary minus binds as loosely as a sum wherever it stands after an operator.
    n.precedence = (sum || leadingMinus) ? kSum : product ? kProduct : kAtom;
    return n;
}

struct ExprToken {
    bool atom = false;
    std::string text;  // an atom as the trace wrote it, or an operator or parenthesis
};

// Splits a trace expression ("10,8*2,8 + (-0,75)*1E-5") into atoms and the other characters.
std::vector<ExprToken> Tokens(std::string_view e) {
    std::vector<ExprToken> out;
    auto number = [&](std::size_t i) {
        std::size_t j = i;
        while (j < e.size() && (IsDigit(e[j]) || e[j] == ',')) ++j;
        if (j < e.size() && e[j] == 'E') {
            ++j;
            if (j < e.size() && (e[j] == '-' || e[j] == '+')) ++j;
            while (j < e.size() && IsDigit(e[j])) ++j;
        }
        return j;
    };
    for (std::size_t i = 0; i < e.size();) {
        const char c = e[i];
        if (c == ' ') {
            ++i;
        } else if (IsDigit(c) || c == ',') {
            const std::size_t j = number(i);
            out.push_back({true, std::string(e.substr(i, j - i))});
            i = j;
        } else if (c == '(' && i + 1 < e.size() && e[i + 1] == '-') {
            // A negative atom is written "(-x)".
            const std::size_t j = number(i + 2);
            if (j < e.size() && e[j] == ')' && j > i + 2) {
                out.push_back({true, std::string(e.substr(i, j + 1 - i))});
                i = j + 1;
            } else {
                out.push_back({false, "("});
                ++i;
            }
        } else {
            out.push_back({false, std::string(1, c)});
            ++i;
        }
    }
    return out;
}

std::string AtomText(std::string_view atom) {
    if (!atom.empty() && atom.front() == '(')
        return "(-" + PlainNumber(atom.substr(2, atom.size() - 3)) + ")";
    return PlainNumber(atom);
}

bool IsOperator(const std::string& t) {
    return t == "*" || t == "/" || t == "+" || t == "-";
}

// ---- XML text -----------------------------------------------------------------------------

class XmlWriter {
  public:
    XmlWriter(ExportSummary* summary) : summary_(summary) {}

    // <name>text</name>, the text escaped and cleaned; `where` names it in the summary.
    void element(std::string_view name, std::string_view text, std::size_t row, const char* where) {
        open(name);
        this->text(text, row, where);
        close(name);
    }
    void open(std::string_view name) {
        out += '<';
        out += name;
        out += '>';
    }
    void close(std::string_view name) {
        out += "</";
        out += name;
        out += '>';
    }
    // Our own texts and numbers, which need no escaping.
    void raw(std::string_view name, std::string_view text) {
        open(name);
        out += text;
        close(name);
    }
    void text(std::string_view s, std::size_t row, const char* where) {
        std::string what;
        out += XmlEscaped(s, &what);
        if (!what.empty() && summary_) summary_->changed.push_back({row, where, what});
    }

    std::string out;

  private:
    ExportSummary* summary_;
};

// ---- Links ----------------------------------------------------------------------------------

// The files of justification, numbered from 1; the schedule's own file is 1.
class FileTable {
  public:
    explicit FileTable(std::string schedule) { id(schedule); }
    std::size_t id(const std::string& name) {
        const auto [it, added] = ids_.emplace(name, names_.size() + 1);
        if (added) names_.push_back(name);
        return it->second;
    }
    const std::vector<std::string>& names() const { return names_; }

  private:
    std::vector<std::string> names_;
    std::map<std::string, std::size_t> ids_;
};

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The name of a file with its extension, without a folder: the last part of a path whose name
// ends in a dot and one to five letters or digits. Empty where the text names no file.
std::string FileNameIn(std::string_view s) {
    s = Trimmed(s);
    const std::size_t slash = s.find_last_of("/\\");
    if (slash != std::string_view::npos) s = s.substr(slash + 1);
    const std::size_t dot = s.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || s.size() - dot < 2 || s.size() - dot > 6) return {};
    for (std::size_t i = dot + 1; i < s.size(); ++i) {
        const char c = s[i];
        if (!IsDigit(c) && !((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) return {};
    }
    return std::string(s);
}

// The page numbers a text names ("л. 5, 7", "стр. 3-5"), separated by spaces: the numbers after a
// page word ("л.", "лист", "листы", "стр.", "с.", "страница"), or, where bare is true and the
// text has no page word, every whole number in it. A range "a-b" is spelled out when short.
std::string PageNumbers(std::string_view s, bool bare) {
    static constexpr std::string_view kWords[] = {"листы",    "лист", "л.", "страницы",
                                                  "страница", "стр.", "с."};
    std::vector<std::size_t> starts;  // where numbers may begin
    for (std::size_t i = 0; i < s.size(); ++i) {
        for (std::string_view word : kWords) {
            if (s.substr(i, word.size()) != word) continue;
            const bool wordStart =
                i == 0 || s[i - 1] == ' ' || s[i - 1] == ',' || s[i - 1] == ';' || s[i - 1] == '(';
            if (wordStart) starts.push_back(i + word.size());
            i += word.size() - 1;
            break;
        }
    }
    if (starts.empty() && bare) starts.push_back(0);
    std::vector<unsigned long> pages;
    auto number = [&](std::size_t& i, unsigned long& v) {
        if (i >= s.size() || !IsDigit(s[i])) return false;
        v = 0;
        for (; i < s.size() && IsDigit(s[i]); ++i)
            v = std::min(v * 10 + static_cast<unsigned long>(s[i] - '0'), 1000000000UL);
        return true;
    };
    for (std::size_t i : starts) {
        // Numbers separated by spaces, commas and dashes; anything else ends the list.
        for (;;) {
            while (i < s.size() && (s[i] == ' ' || s[i] == ',' || s[i] == '.')) ++i;
            unsigned long a = 0, b = 0;
            if (!number(i, a)) break;
            b = a;
            if (i + 1 < s.size() && s[i] == '-' && IsDigit(s[i + 1])) {
                ++i;
                number(i, b);
            }
            if (a == 0) continue;
            if (b >= a && b - a < 200) {
                for (unsigned long p = a; p <= b; ++p) pages.push_back(p);
            } else {
                pages.push_back(a);
                if (b > 0 && b != a) pages.push_back(b);
            }
        }
    }
    std::string out;
    for (unsigned long p : pages) {
        if (!out.empty()) out += ' ';
        out += std::to_string(p);
    }
    return out;
}

// The file of an imported row's source (its name without a folder), or empty.
std::string SourceFile(const ScheduleRow& row) {
    const std::string name = FileNameIn(row.source.file);
    return name.empty() ? row.source.file : name;
}

// The file a row's drawing names ("АР.pdf, л. 5"), or empty for a sheet of the design ("АР-5").
std::string DrawingFile(const ScheduleRow& row) {
    const std::size_t cut = std::min(row.drawing.find_first_of(",;"), row.drawing.size());
    return FileNameIn(std::string_view(row.drawing).substr(0, cut));
}

// ---- Dates ----------------------------------------------------------------------------------

bool ValidDate(int y, int m, int d) {
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return !(m == 2 && d == 29 && !leap);
}

// "17.12.2026", "17.12.26", "2026-12-17", "17.12.2026 г.": the year, month and day.
bool ParseDate(std::string_view s, int& y, int& m, int& d) {
    std::vector<std::string_view> parts;
    for (std::size_t i = 0; i < s.size();) {
        if (!IsDigit(s[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && IsDigit(s[j])) ++j;
        parts.push_back(s.substr(i, j - i));
        i = j;
    }
    if (parts.size() != 3) return false;
    auto value = [](std::string_view p) { return p.size() > 4 ? -1 : std::stoi(std::string(p)); };
    if (parts[0].size() == 4) {
        y = value(parts[0]);
        m = value(parts[1]);
        d = value(parts[2]);
    } else {
        d = value(parts[0]);
        m = value(parts[1]);
        y = value(parts[2]);
        if (parts[2].size() == 2)
            y += 2000;
        else if (parts[2].size() != 4)
            return false;
    }
    return ValidDate(y, m, d);
}

std::string IsoDateTime(const std::tm& t) {
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &t);
    long off = t.tm_gmtoff / 60;
    const char sign = off < 0 ? '-' : '+';
    if (off < 0) off = -off;
    char zone[48];
    std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", sign, off / 60, off % 60);
    return std::string(buf) + zone;
}

// ---- The work's name ------------------------------------------------------------------------

// The text with its first letter in lower case where it is a capital Cyrillic or Latin letter
// ("Оконные проемы" -> "оконные проемы"), to follow "Окраска: ".
std::string LowerFirst(std::string s) {
    if (s.size() >= 2 && s[0] == '\xD0') {
        const auto b = static_cast<unsigned char>(s[1]);
        if (b >= 0x90 && b <= 0x9F) {
            s[1] = static_cast<char>(b + 0x20);  // А..П -> а..п
        } else if (b >= 0xA0 && b <= 0xAF) {
            s[0] = '\xD1';  // Р..Я -> р..я
            s[1] = static_cast<char>(b - 0x20);
        } else if (b == 0x81) {
            s[0] = '\xD1';  // Ё -> ё
            s[1] = '\x91';
        }
    } else if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') {
        s[0] = static_cast<char>(s[0] + 32);
    }
    return s;
}

// "Окраска: оконные проемы с раздельными переплетами — ОК-1, кухня (стены каменные, ...;
// 2 переплета; коэффициент 2,8)": the element, the mark and the conditions of the factors.
std::string WorkName(const ScheduleRow& row, const RowResult& r) {
    std::string name = "Окраска: " + LowerFirst(ElementText(row, r));
    if (!row.mark.empty()) name += " — " + row.mark;
    std::vector<std::string> reasons;
    std::string factors;
    for (const TraceStep& step : r.trace.steps) {
        if (!SameName(step.field, r.areaField)) continue;
        for (const TraceFactor& f : step.because) {
            // A band's words end in a colon in the window ("при диаметре труб, мм: 15:").
            std::string_view reason = Trimmed(f.reason);
            while (!reason.empty() && (reason.back() == ':' || reason.back() == ' ')) reason.remove_suffix(1);
            if (!reason.empty() && std::find(reasons.begin(), reasons.end(), reason) == reasons.end())
                reasons.emplace_back(reason);
            if (!factors.empty()) factors += " и ";
            factors += f.factor;
        }
    }
    std::string because;
    for (const std::string& s : reasons) {
        if (!because.empty()) because += "; ";
        because += s;
    }
    if (!factors.empty()) {
        if (!because.empty()) because += "; ";
        because += (factors.find(" и ") == std::string::npos ? "коэффициент " : "коэффициенты ") + factors;
    }
    if (!because.empty()) name += " (" + because + ")";
    return name;
}

const char* kChangedWhere[] = {"наименование", "примечание", "ссылка на чертеж", "источник"};

}  // namespace

std::string QuantityFormula(const ScheduleRow& row, const RowResult& r) {
    if (!r.counted()) return {};
    const TraceStep* step = nullptr;
    for (const TraceStep& s : r.trace.steps)
        if (SameName(s.field, r.areaField)) step = &s;
    if (!step) return {};

    // The formula fields, by the value the calculator read from them: their formula in its place.
    struct Substitute {
        std::string value;
        std::vector<Normalized> formulas;
        std::size_t next = 0;
    };
    std::vector<Substitute> subs;
    for (const TraceInput& in : r.trace.inputs) {
        const std::string_view text = row.field(in.field);
        if (!IsFormula(text)) continue;
        Normalized n = NormalizeFormula(text);
        auto it =
            std::find_if(subs.begin(), subs.end(), [&](const Substitute& s) { return s.value == in.value; });
        if (it == subs.end()) {
            subs.push_back({in.value, {}, 0});
            it = subs.end() - 1;
        }
        it->formulas.push_back(std::move(n));
    }

    const std::vector<ExprToken> tokens = Tokens(step->expression);
    std::size_t factor = 0;
    std::string out;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const ExprToken& t = tokens[i];
        if (!t.atom) {
            out += t.text;
            continue;
        }
        const std::string* before = i > 0 ? &tokens[i - 1].text : nullptr;
        const std::string* after = i + 1 < tokens.size() ? &tokens[i + 1].text : nullptr;
        // A table's factor follows its term as "*factor", in the order of the becauses.
        if (factor < step->because.size() && before && *before == "*" &&
            t.text == step->because[factor].factor) {
            ++factor;
            out += AtomText(t.text);
            continue;
        }
        // A negative value is written "(-x)" in the expression, "-x" among the inputs.
        const std::string value = t.text.front() == '(' ? t.text.substr(1, t.text.size() - 2) : t.text;
        auto it =
            std::find_if(subs.begin(), subs.end(), [&](const Substitute& s) { return s.value == value; });
        if (it == subs.end()) {
            out += AtomText(t.text);
            continue;
        }
        const Normalized& f = it->formulas[std::min(it->next, it->formulas.size() - 1)];
        ++it->next;
        // Parentheses where an operator beside the formula binds tighter, or on its left as tight,
        // so that it is evaluated as the calculator evaluated its value, in the same order.
        auto precedence = [](const std::string* op) {
            if (!op || !IsOperator(*op)) return 0;
            return (*op == "*" || *op == "/") ? static_cast<int>(kProduct) : static_cast<int>(kSum);
        };
        const bool parens =
            f.precedence != kAtom && (f.precedence <= precedence(before) || f.precedence < precedence(after));
        out += parens ? "(" + f.text + ")" : f.text;
    }
    return out;
}

std::string BillOfQuantitiesXml(const Schedule& schedule, const ComputedSchedule& computed,
                                const GgeOptions& options, ExportSummary* summary) {
    ExportSummary local;
    ExportSummary& sum = summary ? *summary : local;
    sum = ExportSummary{};
    XmlWriter w(&sum);
    const ScheduleHeader& h = schedule.header;

    const std::time_t now = options.exportTime ? options.exportTime : std::time(nullptr);
    std::tm local_tm{};
    localtime_r(&now, &local_tm);

    // Which rows go in, by section.
    const std::size_t n = std::min(schedule.rows.size(), computed.rows.size());
    struct Section {
        std::string name;
        std::vector<std::size_t> rows;
    };
    std::vector<Section> sections;
    if (options.sections == GgeOptions::Sections::PerGroup) {
        for (int g = 0; g < kCalculatorGroupCount; ++g)
            sections.push_back({GroupTitle(static_cast<CalculatorGroup>(g)), {}});
    } else {
        sections.push_back({"Окраска", {}});
    }
    for (std::size_t i = 0; i < n; ++i) {
        const RowResult& r = computed.rows[i];
        if (auto reason = LeftOutReasonOf(r)) {
            sum.leftOut.push_back({i + 1, schedule.rows[i].mark, *reason, r.problem.message});
            continue;
        }
        const std::size_t s =
            options.sections == GgeOptions::Sections::PerGroup ? static_cast<std::size_t>(r.def->group) : 0;
        sections[s].rows.push_back(i);
    }
    sections.erase(
        std::remove_if(sections.begin(), sections.end(), [](const Section& s) { return s.rows.empty(); }),
        sections.end());

    // The files of justification, numbered in the order the works first link to them, so that the
    // header lists them before the works.
    FileTable files(options.scheduleFileName.empty() ? kDefaultScheduleFile : options.scheduleFileName);
    for (const Section& section : sections) {
        for (std::size_t i : section.rows) {
            if (const std::string f = SourceFile(schedule.rows[i]); !f.empty()) files.id(f);
            if (const std::string f = DrawingFile(schedule.rows[i]); !f.empty()) files.id(f);
        }
    }

    w.out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    w.out +=
        "<Construction xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"QuantityTakeoff-3_01.xsd\">\n";
    w.out += "<Meta><Soft><Name>paintcalc</Name>";
    w.element("Version", options.programVersion.empty() ? PAINTCALC_VERSION : options.programVersion, 0,
              "версия программы");
    w.out += "</Soft><File><Type>Ведомость объемов работ</Type><Version>3.01</Version></File></Meta>\n";
    w.element("ConstructionSite", h.object, 0, "шапка, объект");
    w.element("ObjectName", h.object, 0, "шапка, объект");
    if (!h.number.empty()) w.element("Num", h.number, 0, "шапка, номер");
    w.element("Reason", options.reason.empty() ? kDefaultReason : options.reason, 0, "основание");
    w.out += '\n';
    int y = 0, m = 0, d = 0;
    if (!ParseDate(h.date, y, m, d)) {
        y = local_tm.tm_year + 1900;
        m = local_tm.tm_mon + 1;
        d = local_tm.tm_mday;
        sum.notes.push_back(h.date.empty()
                                ? "дата в шапке не указана: записана дата выгрузки"
                                : "дата «" + Clipped(h.date, 60) +
                                      "» не прочитана как день, месяц и год: записана дата выгрузки");
    }
    w.out += "<Date><Year>" + std::to_string(y) + "</Year><Month>" + std::to_string(m) + "</Month><Day>" +
             std::to_string(d) + "</Day></Date>\n";
    w.raw("ExportDateTime", IsoDateTime(local_tm));
    w.out += "\n<Signatures><Composer>";
    w.element("Name", h.estimator, 0, "шапка, составил");
    w.element("Position", h.estimatorPosition, 0, "шапка, должность составителя");
    w.out += "</Composer><Verifier>";
    w.element("Name", h.checker, 0, "шапка, проверил");
    w.element("Position", h.checkerPosition, 0, "шапка, должность проверяющего");
    w.out += "</Verifier></Signatures>\n<Files>";
    for (std::size_t i = 0; i < files.names().size(); ++i) {
        w.out += "<File>";
        w.raw("ID", std::to_string(i + 1));
        w.element("FileName", files.names()[i], 0, "имя файла");
        w.out += "</File>";
    }
    w.out += "</Files>\n<Sections>\n";
    std::size_t sectionNum = 0;
    for (const Section& section : sections) {
        w.open("Section");
        w.raw("Num", std::to_string(++sectionNum));
        w.raw("Name", section.name);
        w.open("Works");
        for (std::size_t i : section.rows) {
            const ScheduleRow& row = schedule.rows[i];
            // A schedule computed without traces (a long one, to spare memory) has each exported
            // row traced here, one at a time.
            RowResult traced;
            if (computed.rows[i].trace.steps.empty()) traced = ComputeRow(row, true);
            const RowResult& r = traced.counted() && !traced.trace.steps.empty() ? traced : computed.rows[i];
            const std::size_t num = i + 1;
            w.open("Work");
            w.raw("Num", std::to_string(num));
            w.raw("Type", "работа");
            w.element("Name", WorkName(row, r), num, kChangedWhere[0]);
            w.raw("Unit", "м2");
            std::string q = FormatSquareMetres(r.hundredths);
            std::replace(q.begin(), q.end(), ',', '.');
            w.raw("Quantity", q);
            w.raw("QuantityFormula", QuantityFormula(row, r));
            w.open("Links");
            bool linked = false;
            const std::string element = ElementText(row, r);
            if (!row.source.empty()) {
                const std::string file = SourceFile(row);
                w.open("Link");
                w.raw("FileID", std::to_string(file.empty() ? 1 : files.id(file)));
                std::string description = element;
                if (!row.mark.empty()) description += ", " + row.mark;
                if (!row.source.place.empty()) description += ", " + row.source.place;
                if (!row.source.ids.empty()) {
                    // A GlobalId has no spaces; a space inside one would split it in two.
                    std::string ids;
                    bool spaced = false;
                    for (const std::string& id : row.source.ids) {
                        if (id.empty()) continue;
                        if (!ids.empty()) ids += ' ';
                        for (char c : id) {
                            const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
                            spaced |= space;
                            ids += space ? '_' : c;
                        }
                    }
                    w.open("ifcGuid");
                    w.text(ids, num, kChangedWhere[3]);
                    w.close("ifcGuid");
                    if (spaced)
                        sum.changed.push_back(
                            {num, kChangedWhere[3], "пробелы в идентификаторе элемента заменены на «_»"});
                    w.element("ifcDescription", description, num, kChangedWhere[3]);
                } else {
                    w.raw("PageNumber", PageNumbers(row.source.place, false));
                    w.element("PageDescription", description, num, kChangedWhere[3]);
                }
                w.close("Link");
                linked = true;
            }
            if (!row.drawing.empty()) {
                // "АР.pdf, л. 5": a file and its pages; "АР-5": a sheet of the documentation,
                // named in the description of a link to the schedule itself.
                const std::size_t cut = std::min(row.drawing.find_first_of(",;"), row.drawing.size());
                const std::string file = DrawingFile(row);
                w.open("Link");
                w.raw("FileID", std::to_string(file.empty() ? 1 : files.id(file)));
                w.raw("PageNumber", file.empty()
                                        ? std::string()
                                        : PageNumbers(std::string_view(row.drawing).substr(cut), true));
                w.element("PageDescription", (file.empty() ? "чертеж " : "") + row.drawing, num,
                          kChangedWhere[2]);
                w.close("Link");
                linked = true;
            }
            if (!linked) {
                w.open("Link");
                w.raw("FileID", "1");
                w.raw("PageNumber", "");
                w.raw("PageDescription", "строка " + std::to_string(num) + " ведомости окраски");
                w.close("Link");
            }
            w.close("Links");
            if (!row.note.empty()) w.element("Comment", row.note, num, kChangedWhere[1]);
            w.close("Work");
            ++sum.works;
            ++sum.rowsExported;
            sum.total += r.hundredths;
        }
        w.close("Works");
        w.close("Section");
    }
    if (sections.empty()) {
        // The schema wants at least one section: an empty one says there is nothing to price.
        w.open("Section");
        w.raw("Num", "1");
        w.raw("Name", "Окраска: нет выгружаемых строк");
        w.close("Section");
    }

    w.out += "\n</Sections>\n</Construction>\n";
    // The header's texts first, then the rows', each change once.
    std::stable_sort(sum.changed.begin(), sum.changed.end(),
                     [](const ChangedText& a, const ChangedText& b) { return a.row < b.row; });
    sum.changed.erase(std::unique(sum.changed.begin(), sum.changed.end(),
                                  [](const ChangedText& a, const ChangedText& b) {
                                      return a.row == b.row && a.where == b.where && a.what == b.what;
                                  }),
                      sum.changed.end());
    return std::move(w.out);
}

Expected<ExportSummary> ExportBillOfQuantities(const std::string& path, const Schedule& schedule,
                                               const ComputedSchedule& computed, const GgeOptions& options) {
    ExportSummary summary;
    const std::string xml = BillOfQuantitiesXml(schedule, computed, options, &summary);
    if (auto written = WriteWholeFile(path, xml); !written) return written.problem();
    return summary;
}

}  // namespace paintcalc
