#include "exchange/arp.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "exchange/norms.h"
#include "exchange/text.h"

#ifndef PAINTCALC_VERSION
#define PAINTCALC_VERSION "dev"
#endif

namespace paintcalc {

namespace {

// Fields of the records, the record type counted as field 0.
constexpr std::size_t kHeaderFields = 21;  // record 3: fields 0..20
constexpr std::size_t kItemFields = 30;    // records 20 and 30: fields 0..29
constexpr std::size_t kItemQuantity = 26;

class Writer {
  public:
    Writer(Cp866& cp866, ExportSummary& summary) : cp866_(cp866), summary_(summary) {}

    // One record: its fields joined by '#', in code page 866, then CR LF.
    void record(const std::vector<std::string>& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i) out += '#';
            out += fields[i];
        }
        out += "\r\n";
    }

    // A text for a field, in code page 866: '#' and line breaks become spaces, so that the text
    // stays one field of one record; a control character and what the code page cannot carry
    // become "?". Every change is listed under row and where.
    std::string text(std::string_view s, std::size_t row, const std::string& where) {
        std::string clean, changes;
        clean.reserve(s.size());
        auto note = [&](const char* change) {
            if (changes.find(change) != std::string::npos) return;
            if (!changes.empty()) changes += "; ";
            changes += change;
        };
        for (std::size_t i = 0; i < s.size(); ++i) {
            const char c = s[i];
            const auto b = static_cast<unsigned char>(c);
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;  // CR LF: one line break
            if (c == '#') {
                clean += ' ';
                note("«#» заменен пробелом");
            } else if (c == '\n' || c == '\r') {
                clean += ' ';
                note("перевод строки заменен пробелом");
            } else if (c == '\t') {
                clean += ' ';
                note("табуляция заменена пробелом");
            } else if (b < 0x20 || b == 0x7F) {
                clean += '?';
                note("управляющий символ заменен на «?»");
            } else {
                clean += c;
            }
        }
        std::string encoded, lost;
        cp866_.append(clean, encoded, &lost);
        if (!lost.empty()) {
            if (!changes.empty()) changes += "; ";
            changes += "нет в кодовой странице 866: " + lost;
        }
        if (!changes.empty()) summary_.changed.push_back({row, where, changes});
        return encoded;
    }

    std::string out;

  private:
    Cp866& cp866_;
    ExportSummary& summary_;
};

// The quantity in the norm's unit to four decimals with a decimal point: "30.2400", "0.3024".
std::string Quantity(Hundredths h, bool hundreds) {
    std::string s = hundreds ? FormatHundredSquareMetres(h) : FormatSquareMetres(h) + "00";
    std::replace(s.begin(), s.end(), ',', '.');
    return s;
}

struct Item {
    CalculatorGroup group;
    std::string mark;  // PerMark: the mark; PerGroup: empty
    std::size_t firstRow = 0;
    Hundredths hundredths = 0;
    std::size_t rows = 0;
};

}  // namespace

Expected<std::string> EstimateExchangeText(const Schedule& schedule, const ComputedSchedule& computed,
                                           const ArpOptions& options, ExportSummary* summary) {
    ExportSummary local;
    ExportSummary& sum = summary ? *summary : local;
    sum = ExportSummary{};
    Cp866 cp866;
    if (!cp866.ok())
        return Problem("перекодировка в кодовую страницу 866 недоступна: в системе нет ее таблицы (iconv)");
    Writer w(cp866, sum);

    // The work items, in the groups' order, and within a group by the first row of each mark.
    const bool perMark = options.items == ArpOptions::Items::PerMark;
    std::vector<Item> items;
    std::map<std::pair<int, std::string>, std::size_t> index;  // (group, mark) -> its item
    const std::size_t n = std::min(schedule.rows.size(), computed.rows.size());
    for (std::size_t i = 0; i < n; ++i) {
        const RowResult& r = computed.rows[i];
        const ScheduleRow& row = schedule.rows[i];
        if (auto reason = LeftOutReasonOf(r)) {
            sum.leftOut.push_back({i + 1, row.mark, *reason, r.problem.message});
            continue;
        }
        const CalculatorGroup g = r.def->group;
        const std::string mark = perMark ? row.mark : std::string();
        const auto [at, added] = index.emplace(std::make_pair(static_cast<int>(g), mark), items.size());
        if (added) items.push_back({g, mark, i + 1, 0, 0});
        Item& item = items[at->second];
        item.hundredths += r.hundredths;
        ++item.rows;
        ++sum.rowsExported;
        sum.total += r.hundredths;
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return static_cast<int>(a.group) < static_cast<int>(b.group);
    });

    const ScheduleHeader& h = schedule.header;
    const std::string version = options.programVersion.empty() ? PAINTCALC_VERSION : options.programVersion;
    w.record({"1", w.text("АРПС 1.10", 0, "заголовок"), "paintcalc", w.text(version, 0, "версия программы")});
    std::vector<std::string> header(kHeaderFields);
    header[0] = "3";
    header[3] = w.text(h.object, 0, "шапка, объект");
    header[4] = w.text(h.number, 0, "шапка, номер");
    header[5] = w.text("Ведомость окраски", 0, "шапка");
    if (options.priceBaseYear > 0) header[15] = std::to_string(options.priceBaseYear);
    w.record(header);

    // Per group: one section for all the work items; per mark: a section per group.
    std::size_t section = 0, number = 0;
    bool noteDone[kCalculatorGroupCount] = {};
    for (std::size_t k = 0; k < items.size(); ++k) {
        const Item& item = items[k];
        const char* groupTitle = GroupTitle(item.group);
        if (perMark ? (k == 0 || items[k - 1].group != item.group) : k == 0)
            w.record({"10", "1", std::to_string(++section),
                      w.text(perMark ? groupTitle : "Окраска", 0, "раздел")});

        const GroupNorm* norm = NormOf(schedule, item.group);
        const int gi = static_cast<int>(item.group);
        const std::string where = std::string("расценка группы «") + groupTitle + "»";
        std::string code, name, unit = kNormUnitSquareMetres;
        bool hundreds = false;
        if (norm) {
            code = norm->code;
            name = norm->name;
            hundreds = IsHundredSquareMetres(norm->unit);
            if (hundreds)
                unit = kNormUnitHundredSquareMetres;
            else if (norm->unit != kNormUnitSquareMetres && !norm->unit.empty() && !noteDone[gi])
                sum.notes.push_back("единица «" + Clipped(norm->unit, 40) + "» группы «" + groupTitle +
                                    "» не м2 и не 100 м2: количество записано в м2");
        }
        if (code.empty() && !noteDone[gi])
            sum.notes.push_back(std::string("для группы «") + groupTitle +
                                "» не задан шифр расценки: позиция записана без шифра");
        noteDone[gi] = true;
        if (name.empty()) name = std::string("Окраска: ") + groupTitle;
        // The code page has no dash: a comma before the mark.
        if (perMark) name += ", " + (item.mark.empty() ? std::string("без марки") : "марка " + item.mark);

        std::vector<std::string> work(kItemFields);
        work[0] = "20";
        work[1] = std::to_string(++number);
        work[2] = w.text(code, 0, where + ", шифр");
        work[3] = w.text(unit, 0, where + ", единица");
        work[4] = w.text(name, perMark ? item.firstRow : 0,
                         perMark ? "марка в наименовании позиции" : where + ", наименование");
        work[kItemQuantity] = Quantity(item.hundredths, hundreds);
        work[kItemQuantity + 1] = "0";
        w.record(work);
        // The service resource line: the estimate program prices on import only a work item that
        // has a resource under it.
        std::vector<std::string> resource(kItemFields);
        resource[0] = "30";
        resource[1] = "1";
        resource[2] = work[2];
        resource[3] = work[3];
        resource[4] = w.text("Служебный ресурс", 0, "ресурс");
        resource[kItemQuantity] = Quantity(0, false);
        resource[kItemQuantity + 1] = "0";
        w.record(resource);
        ++sum.works;
    }
    std::stable_sort(sum.changed.begin(), sum.changed.end(),
                     [](const ChangedText& a, const ChangedText& b) { return a.row < b.row; });
    return std::move(w.out);
}

Expected<ExportSummary> ExportEstimateExchange(const std::string& path, const Schedule& schedule,
                                               const ComputedSchedule& computed, const ArpOptions& options) {
    ExportSummary summary;
    Expected<std::string> text = EstimateExchangeText(schedule, computed, options, &summary);
    if (!text) return text.problem();
    if (auto written = WriteWholeFile(path, *text); !written) return written.problem();
    return summary;
}

}  // namespace paintcalc
