/*
 * Decides why a computed row stays out of an export and turns the finished ExportSummary into the
 * report shown to the user. LeftOutReasonOf maps a row's state to a reason, which
 * LeftOutReasonText words and leftOutCount tallies. text() puts these together: totals first, then
 * left-out rows, changed texts and notes, with one line limit shared by all three lists.
 */
#include "exchange/summary.h"

#include <algorithm>

namespace paintcalc {

namespace {

// The order of the counts in the report. A reason missing here would go uncounted, and if it were
// the only one, the bracket closed in text() would never have been opened.
constexpr LeftOutRow::Reason kReasons[] = {
    LeftOutRow::Reason::Failed, LeftOutRow::Reason::FormulaError, LeftOutRow::Reason::UnknownUnit,
    LeftOutRow::Reason::UnknownControl, LeftOutRow::Reason::ShownDiffers};

// A user's text for one line of the report: cut short, its control characters (a line break, NUL)
// shown as their pictures, so that the report keeps its lines and a terminal shows every one.
std::string Shown(std::string_view s, std::size_t limit) {
    std::string out;
    for (char c : Clipped(s, limit)) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20) {
            // The picture's third byte is 0x80 + b, so a line break (0x0A) becomes E2 90 8A,
            // U+240A. Bytes of multi-byte characters are 0x80 or more and pass through unchanged.
            out += "\xE2\x90";  // U+2400 + b
            out += static_cast<char>(0x80 + b);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

const char* LeftOutReasonText(LeftOutRow::Reason reason) {
    switch (reason) {
        case LeftOutRow::Reason::Failed:
            return "расчет закончился ошибкой";
        case LeftOutRow::Reason::FormulaError:
            return "ошибка в формуле";
        case LeftOutRow::Reason::UnknownUnit:
            return "неизвестный калькулятор";
        case LeftOutRow::Reason::UnknownControl:
            return "поле или флажок, которых у калькулятора нет";
        case LeftOutRow::Reason::ShownDiffers:
            return "сохраненный результат отличается от пересчитанного";
    }
    return "";
}

std::optional<LeftOutRow::Reason> LeftOutReasonOf(const RowResult& r) {
    switch (r.state) {
        case RowResult::State::Computed:
            break;
        case RowResult::State::Failed:
            return LeftOutRow::Reason::Failed;
        case RowResult::State::FormulaError:
            return LeftOutRow::Reason::FormulaError;
        case RowResult::State::UnknownUnit:
            return LeftOutRow::Reason::UnknownUnit;
        case RowResult::State::UnknownControl:
            return LeftOutRow::Reason::UnknownControl;
    }
    // Looked at only for a row that computed; for the others the state already gives the reason.
    if (r.shownDiffers) return LeftOutRow::Reason::ShownDiffers;
    return std::nullopt;
}

std::size_t ExportSummary::leftOutCount(LeftOutRow::Reason reason) const {
    std::size_t n = 0;
    for (const LeftOutRow& r : leftOut) n += r.reason == reason;
    return n;
}

std::string ExportSummary::text(std::size_t maxLines) const {
    std::string out = "Выгружено позиций: " + std::to_string(works) +
                      " (строк ведомости: " + std::to_string(rowsExported) + "), площадь " +
                      FormatSquareMetres(total) + " м2.\n";
    std::size_t lines = 0;
    // Counts a line even when it is past the limit and not printed, so that the end of the report
    // can tell how many were dropped: 23 lines with a limit of 20 print 20 and "и еще 3". The
    // heading lines are added directly and don't count.
    auto line = [&](const std::string& s) {
        if (lines < maxLines) out += "  " + Shown(s, 2000) + "\n";
        ++lines;
    };
    if (!leftOut.empty()) {
        out += "Не выгружено строк: " + std::to_string(leftOut.size());
        // Opens the bracket before the first reason that has rows and becomes "; " after it, so
        // reasons with no rows leave no stray separator.
        const char* sep = " (";
        for (LeftOutRow::Reason reason : kReasons) {
            if (const std::size_t n = leftOutCount(reason)) {
                out += sep;
                out += LeftOutReasonText(reason);
                out += ": " + std::to_string(n);
                sep = "; ";
            }
        }
        out += ").\n";
        for (const LeftOutRow& r : leftOut) {
            std::string s = "строка " + std::to_string(r.row);
            if (!r.mark.empty()) s += " «" + Clipped(r.mark, 60) + "»";
            s += ": ";
            s += LeftOutReasonText(r.reason);
            if (!r.message.empty()) s += " — " + Clipped(r.message, 120);
            line(s);
        }
    }
    if (!changed.empty()) {
        out += "Тексты, записанные с заменой символов: " + std::to_string(changed.size()) + ".\n";
        for (const ChangedText& c : changed)
            line((c.row ? "строка " + std::to_string(c.row) + ", " : std::string()) + c.where + ": " +
                 c.what);
    }
    for (const std::string& n : notes) line(n);
    if (lines > maxLines) out += "  … и еще " + std::to_string(lines - maxLines) + "\n";
    return out;
}

}  // namespace paintcalc
