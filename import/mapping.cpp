/*
 * Turns a table of windows and doors into opening records in two stages. ProposeMapping finds the
 * header, gives each column a role and picks how sizes are written; ApplyMapping then walks the
 * rows below that header with the mapping it is given and hands each opening to a sink. Titles are
 * matched through Normal and RoleOf, while sizes pass through ParseOpeningSize and ShiftDecimal as
 * decimal text, so no floating-point rounding enters. Rows left out are listed with a reason, but
 * an unreadable count or a missing size ends the run with a Problem. Nothing is kept between
 * calls; everything travels in the arguments.
 */
#include "import/mapping.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace paintcalc {

namespace {

// Bounds both searches in ProposeMapping, the one for a remembered layout and the one for a new
// header. A header further down is not found and its columns must be given roles by hand.
constexpr std::size_t kHeaderSearchRows = 30;
// The largest count accepted in a single cell, itself included; ParseCount refuses more and the
// Problem text quotes this number.
constexpr long long kMostOfOneMark = 1000000;

// Lower case (ASCII and Russian, ё as е), every run of blanks (also line breaks and no-break
// spaces) as one space, no blanks at the ends. With most, only the first most bytes of that (or a
// few more): enough to tell how it begins.
std::string Normal(std::string_view s, std::size_t most = std::string::npos) {
    std::string out;
    out.reserve(std::min(s.size(), most));
    bool blank = false;
    // The limit is tested on the bytes already written, before each character. A pending space and
    // a two-byte letter can therefore still be added when one byte is left, which ends two bytes
    // over the limit.
    for (std::size_t i = 0; i < s.size() && out.size() < most; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // At the last byte d is 0, which matches none of the two-byte cases, so a character cut
        // off at the end is copied as it is and nothing is read past the text.
        const unsigned char d = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
        bool isBlank = c == ' ' || c == '\t' || c == '\n' || c == '\r' || (c == 0xC2 && d == 0xA0);
        if (isBlank) {
            if (c == 0xC2) ++i;
            // A blank is only remembered here and written when the next visible character comes.
            // Leading blanks are dropped because out is still empty, trailing ones because no
            // character follows.
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c + 32);
        } else if (c == 0xD0 && d >= 0x90 && d <= 0x9F) {  // А-П
            // In UTF-8 these capitals share the lead byte D0 with their small letters and lie 0x20
            // below them: П is D0 9F, п is D0 BF.
            out += '\xD0';
            out += static_cast<char>(d + 0x20);
            ++i;
        } else if (c == 0xD0 && d >= 0xA0 && d <= 0xAF) {  // Р-Я
            // The small letters р-я have another lead byte, so both bytes change: Р (D0 A0)
            // becomes р (D1 80) and Я (D0 AF) becomes я (D1 8F).
            out += '\xD1';
            out += static_cast<char>(d - 0x20);
            ++i;
        } else if ((c == 0xD0 && d == 0x81) || (c == 0xD1 && d == 0x91)) {  // Ё, ё
            out += "е";
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Returns a view into s, so the result must not outlive the text behind it. Unlike Normal it
// leaves no-break spaces in place.
std::string_view Trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r' || s[a] == '\n')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n')) --b;
    return s.substr(a, b - a);
}

bool Starts(std::string_view s, std::string_view head) {
    return s.size() >= head.size() && s.substr(0, head.size()) == head;
}
bool Has(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A UTF-8 letter of the Russian alphabet at s[i] (two bytes), or an ASCII letter.
std::size_t LetterAt(std::string_view s, std::size_t i) {
    // The result is the letter's length in bytes, 0 for no letter, so a caller can both test it
    // and step over the letter with it.
    if (i >= s.size()) return 0;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return 1;
    if ((c == 0xD0 || c == 0xD1) && i + 1 < s.size()) return 2;
    return 0;
}

// A floor or facade column's title: "1 эт.", "этаж 2", "подвал", "фасад 1-10", "1-10", "л-а".
bool IsFloorTitle(std::string_view n) {
    for (std::string_view w :
         {"эт.", "эт ", "этаж", "фасад", "подвал", "цокол", "мансард", "чердак", "секци", "блок "})
        if (Has(n, w)) return true;
    if (n.size() >= 3 && n.substr(n.size() - 3) == " эт") return true;
    if (n == "эт") return false;
    // Axes: "1-10", "л-а".
    std::size_t i = 0;
    // Reads one side of an axis pair from i onward and leaves i behind it. The limit is in bytes:
    // six digits or ASCII letters, but only three Russian letters, so longer hyphenated words are
    // not taken for axes.
    auto run = [&](bool digits) {
        std::size_t start = i;
        if (digits)
            while (i < n.size() && IsDigit(n[i])) ++i;
        else
            while (std::size_t l = LetterAt(n, i)) i += l;
        return i > start && i - start <= 6;
    };
    // The first character decides the kind for both sides: "1-10" and "л-а" pass, "1-а" does not.
    // The whole text must be used up, so "1-10 мм" fails as well.
    const bool digits = !n.empty() && IsDigit(n[0]);
    if (!run(digits)) return false;
    while (i < n.size() && n[i] == ' ') ++i;
    if (i >= n.size() || n[i] != '-') return false;
    ++i;
    while (i < n.size() && n[i] == ' ') ++i;
    return run(digits) && i == n.size();
}

// The role a header text names; nothing when it names none.
std::optional<ColumnRole> RoleOf(std::string_view title) {
    const std::string n = Normal(title);
    if (n.empty()) return std::nullopt;
    if (Starts(n, "примеч") || Starts(n, "прим.")) return ColumnRole::Note;
    if (Starts(n, "поз") || Starts(n, "№ поз") || Starts(n, "марк") || Starts(n, "mark") || n == "№")
        return ColumnRole::Mark;
    if (Starts(n, "обозн")) return ColumnRole::Designation;
    if (Starts(n, "наим") || Starts(n, "назв")) return ColumnRole::Name;
    if (Has(n, "размер") || Has(n, "габарит") || (Has(n, "ширин") && Has(n, "высот")))
        return ColumnRole::Size;
    // Ignore is returned as a real answer, not as nothing: a mass column is recognised, and so
    // counts towards the score that makes a row a header.
    if (Has(n, "масса") || Has(n, "вес")) return ColumnRole::Ignore;
    if (Starts(n, "всего") || Starts(n, "итого") || Starts(n, "общее")) return ColumnRole::Total;
    if (Starts(n, "кол") || Starts(n, "шт")) return ColumnRole::Count;
    if (IsFloorTitle(n)) return ColumnRole::FloorCount;
    return std::nullopt;
}

// Second header lines that only give units.
bool IsUnitLine(std::string_view title) {
    const std::string n = Normal(title);
    return n == "мм" || n == "шт" || n == "шт." || n == "кг" || n == "м2" || n == "м" || n == "ед.";
}

// The cell's text without blanks at its ends; it lives as long as the table.
std::string_view Cell(const Table& t, std::size_t row, std::size_t column) {
    // Rows may differ in length; a cell beyond the end of its row, or a row beyond the table,
    // reads as empty. Callers rely on this instead of checking the bounds themselves.
    if (row >= t.rows.size() || column >= t.rows[row].size()) return {};
    return Trim(t.rows[row][column]);
}

// The longest of the given rows, so that a second header line longer than the first still gets all
// its columns. Rows past the end of the table are left out.
std::size_t Width(const Table& t, std::size_t from, std::size_t count) {
    std::size_t w = 0;
    for (std::size_t r = from; r < from + count && r < t.rows.size(); ++r) w = std::max(w, t.rows[r].size());
    return w;
}

// How many cells of the row name a role, and whether one names the mark, designation or name.
int HeaderScore(const Table& t, std::size_t row, bool& namesElement) {
    // The row must exist. The flag is cleared first, so its value always belongs to this row and
    // not to the one scored before.
    int score = 0;
    namesElement = false;
    for (const std::string& c : t.rows[row]) {
        const auto role = RoleOf(c);
        if (!role) continue;
        ++score;
        namesElement |=
            *role == ColumnRole::Mark || *role == ColumnRole::Designation || *role == ColumnRole::Name;
    }
    return score;
}

// Whether row (below a header at row - 1) continues it: its mark cell is empty and one of its
// cells names a role, a floor or a unit.
bool ContinuesHeader(const Table& t, std::size_t row, std::size_t markColumn) {
    if (row >= t.rows.size() || t.rows[row].empty()) return false;
    // Text under the mark column means that the openings have already begun. Without this test a
    // first data row with a word like "этаж" in it would be swallowed as a header line. With
    // SIZE_MAX there is no mark column to look at and only the words decide.
    if (markColumn != SIZE_MAX && !Cell(t, row, markColumn).empty()) return false;
    for (const std::string& c : t.rows[row])
        if (RoleOf(c) || IsUnitLine(c)) return true;
    return false;
}

// The header texts of each column: the top line (a merged top cell carried over the empty top
// cells to its right that have a second line under them) and the second line.
struct HeaderTexts {
    std::vector<std::string> top, bottom;
};

// For a top line "Марка | Кол-во | (empty)" over "(empty) | 1 эт. | 2 эт.", the third column gets
// the top text "Кол-во" carried from the second. "Марка" is not carried, because nothing stands
// under it.
HeaderTexts HeaderOf(const Table& t, std::size_t headerRow, std::size_t headerRows) {
    const std::size_t width = Width(t, headerRow, headerRows);
    HeaderTexts h;
    h.top.resize(width);
    h.bottom.resize(width);
    std::string carried;
    for (std::size_t c = 0; c < width; ++c) {
        std::string top(Cell(t, headerRow, c));
        std::string bottom(headerRows > 1 ? Cell(t, headerRow + 1, c) : std::string_view());
        if (!top.empty())
            carried = bottom.empty() ? std::string() : top;
        else if (!bottom.empty())
            top = carried;
        h.top[c] = top;
        h.bottom[c] = bottom;
    }
    return h;
}

// The h parameter lets calls be chained, each going on from the hash before it. Bytes are taken as
// unsigned so that the result does not depend on the sign of char, and the multiplication wraps
// modulo 2^64. Remembered signatures match only while this arithmetic stays as it is.
std::uint64_t Fnv(std::string_view s, std::uint64_t h = 1469598103934665603ULL) {
    for (const char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

// A decimal text ("1460", "13,5", "1.47") shifted by 10^shift, as text with a comma and no
// redundant zeros; false when it is no plain decimal.
bool ShiftDecimal(std::string_view text, int shift, std::string& out) {
    std::string digits;
    // The decimal point is held as a position in digits, counted from the left, with -1 for none
    // seen yet. Shifting then only moves this position; the digits themselves stay exact.
    int point = -1;
    for (const char c : text) {
        if (IsDigit(c)) {
            digits += c;
        } else if ((c == ',' || c == '.') && point < 0) {
            point = static_cast<int>(digits.size());
        } else {
            return false;
        }
    }
    if (digits.empty() || digits.size() > 30) return false;
    if (point < 0) point = static_cast<int>(digits.size());
    point += shift;
    // The point has moved before the first digit, so zeros are put in front until one stands
    // before it. "900" shifted by -3 has point 0, becomes "0900" with point 1 and gives "0,9"; "5"
    // becomes "0005" and gives "0,005".
    if (point <= 0) {
        digits.insert(0, static_cast<std::size_t>(1 - point), '0');
        point = 1;
    }
    // The point lies beyond the last digit, so zeros are added behind: "13,5" shifted by 2 is
    // "135" with point 4, becomes "1350" and has no fraction left.
    if (static_cast<std::size_t>(point) > digits.size())
        digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
    std::string whole = digits.substr(0, static_cast<std::size_t>(point));
    std::string fraction = digits.substr(static_cast<std::size_t>(point));
    while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    out = fraction.empty() ? whole : whole + "," + fraction;
    return true;
}

// Meant for the output of ShiftDecimal, which holds only digits and a comma.
bool IsZero(const std::string& decimal) {
    return decimal.find_first_not_of("0,") == std::string::npos;
}

// A number at s[i]: digits with at most one decimal comma or point followed by a digit. The end
// in `end`; false when s[i] starts none or a digit stands right before it.
bool NumberAt(std::string_view s, std::size_t i, std::size_t& end, std::string& number) {
    // The callers try every position of the text in turn, so a number must be refused from its
    // middle: without this "1460" would be offered again as "460".
    if (i >= s.size() || !IsDigit(s[i]) || (i > 0 && IsDigit(s[i - 1]))) return false;
    // Likewise the 5 of "13,5" is a fraction and starts no number of its own.
    if (i > 1 && (s[i - 1] == ',' || s[i - 1] == '.') && IsDigit(s[i - 2])) return false;
    std::size_t j = i;
    while (j < s.size() && IsDigit(s[j])) ++j;
    // A comma or point is taken only with a digit behind it, so in "1460, белый" the number ends
    // before the comma.
    if (j + 1 < s.size() && (s[j] == ',' || s[j] == '.') && IsDigit(s[j + 1])) {
        ++j;
        while (j < s.size() && IsDigit(s[j])) ++j;
    }
    if (j - i > 12) return false;
    end = j;
    number = std::string(s.substr(i, j - i));
    return true;
}

std::size_t SkipBlanks(std::string_view s, std::size_t i) {
    while (i < s.size() && s[i] == ' ') ++i;
    return i;
}

// "(h)", "(H)", "(в)" after a number: it is the height.
bool HeightMarkAt(std::string_view s, std::size_t& i) {
    const std::size_t j = SkipBlanks(s, i);
    for (std::string_view m : {"(h)", "(H)", "(в)", "(В)"}) {
        if (s.substr(j, m.size()) == m) {
            i = j + m.size();
            return true;
        }
    }
    return false;
}

// x, X, Cyrillic х and Х, ×, *.
bool TimesAt(std::string_view s, std::size_t& i) {
    const std::size_t j = SkipBlanks(s, i);
    for (std::string_view m : {"x", "X", "*", "х", "Х", "×"}) {
        if (s.substr(j, m.size()) == m) {
            i = SkipBlanks(s, j + m.size());
            return true;
        }
    }
    return false;
}

// Expects text from ShiftDecimal and compares only its whole part. The length limit comes before
// std::stol, which would throw on a number too large for long.
bool InRange(const std::string& mm, long low, long high) {
    const std::size_t comma = mm.find(',');
    const std::string whole = mm.substr(0, comma);
    if (whole.size() > 7) return false;
    const long v = std::stol(whole);
    return v >= low && v <= high;
}

// The text without anything in brackets (a glazing formula "(4М-12-4М-20-И4)").
std::string WithoutBrackets(std::string_view s) {
    std::string out;
    int depth = 0;
    for (const char c : s) {
        if (c == '(') ++depth;
        if (depth == 0) out += c;
        if (c == ')' && depth > 0) --depth;
    }
    return out;
}

}  // namespace

const char* ColumnRoleKey(ColumnRole role) {
    switch (role) {
        case ColumnRole::Mark:
            return "mark";
        case ColumnRole::Designation:
            return "designation";
        case ColumnRole::Name:
            return "name";
        case ColumnRole::Size:
            return "size";
        case ColumnRole::Count:
            return "count";
        case ColumnRole::FloorCount:
            return "floor";
        case ColumnRole::Total:
            return "total";
        case ColumnRole::Note:
            return "note";
        case ColumnRole::Ignore:
            break;
    }
    return "ignore";
}

// Searches with ColumnRoleKey itself, so the two directions cannot drift apart. A new role must
// also be added to this list or its key will not be read back. For an unknown key role is left as
// it was.
bool ColumnRoleFromKey(std::string_view key, ColumnRole& role) {
    for (ColumnRole r :
         {ColumnRole::Ignore, ColumnRole::Mark, ColumnRole::Designation, ColumnRole::Name, ColumnRole::Size,
          ColumnRole::Count, ColumnRole::FloorCount, ColumnRole::Total, ColumnRole::Note}) {
        if (key == ColumnRoleKey(r)) {
            role = r;
            return true;
        }
    }
    return false;
}

const char* ColumnRoleTitle(ColumnRole role) {
    switch (role) {
        case ColumnRole::Mark:
            return "марка";
        case ColumnRole::Designation:
            return "обозначение";
        case ColumnRole::Name:
            return "наименование";
        case ColumnRole::Size:
            return "размер";
        case ColumnRole::Count:
            return "количество";
        case ColumnRole::FloorCount:
            return "количество по этажу";
        case ColumnRole::Total:
            return "всего";
        case ColumnRole::Note:
            return "примечание";
        case ColumnRole::Ignore:
            break;
    }
    return "не читать";
}

const char* SizeConventionKey(SizeConvention c) {
    switch (c) {
        case SizeConvention::DesignationMm:
            return "designation-mm";
        case SizeConvention::DesignationDm:
            return "designation-dm";
        case SizeConvention::SizeColumnMm:
            break;
    }
    return "size-mm";
}

// Works like ColumnRoleFromKey: the keys come from SizeConventionKey, and c is written only on
// success.
bool SizeConventionFromKey(std::string_view key, SizeConvention& c) {
    for (SizeConvention s :
         {SizeConvention::DesignationMm, SizeConvention::DesignationDm, SizeConvention::SizeColumnMm}) {
        if (key == SizeConventionKey(s)) {
            c = s;
            return true;
        }
    }
    return false;
}

const char* SizeConventionTitle(SizeConvention c) {
    switch (c) {
        case SizeConvention::DesignationMm:
            return "обозначение: высота-ширина, мм";
        case SizeConvention::DesignationDm:
            return "обозначение: высота-ширина, дм";
        case SizeConvention::SizeColumnMm:
            break;
    }
    return "размер: ширина×высота, мм, (h) — высота";
}

// The first pair of numbers that fits wins; a number that leads nowhere, like the 2 in "ОК-2
// 1460х1170", just moves the search on. Both outputs are written only on success, which lets
// ApplyMapping try one column after another with the same two strings.
bool ParseOpeningSize(std::string_view text, SizeConvention convention, std::string& widthMm,
                      std::string& heightMm) {
    if (convention == SizeConvention::SizeColumnMm) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            std::size_t end;
            std::string first, second;
            if (!NumberAt(text, i, end, first)) continue;
            std::size_t j = end;
            const bool firstIsHeight = HeightMarkAt(text, j);
            if (!TimesAt(text, j) || !NumberAt(text, j, end, second)) continue;
            j = end;
            HeightMarkAt(text, j);
            std::string a, b;
            // Zero sizes are refused here, but no range applies in this convention: any other pair
            // joined by a times sign is taken.
            if (!ShiftDecimal(first, 0, a) || !ShiftDecimal(second, 0, b) || IsZero(a) || IsZero(b)) continue;
            // Width comes first unless the first number is marked as the height: "1100x2350(h)"
            // and "2350(h)x1100" both give width 1100 and height 2350.
            widthMm = firstIsHeight ? b : a;
            heightMm = firstIsHeight ? a : b;
            return true;
        }
        return false;
    }
    const bool dm = convention == SizeConvention::DesignationDm;
    const std::string s = WithoutBrackets(text);
    for (std::size_t i = 0; i < s.size(); ++i) {
        std::size_t end;
        std::string first, second;
        if (!NumberAt(s, i, end, first)) continue;
        std::size_t j = SkipBlanks(s, end);
        if (j >= s.size() || s[j] != '-') continue;
        j = SkipBlanks(s, j + 1);
        if (!NumberAt(s, j, end, second)) continue;
        std::string h, w;
        // Decimetres become millimetres by a shift of two places: "13,5-9" gives height 1350 and
        // width 900. In a designation the height stands first, the reverse of a size column.
        if (!ShiftDecimal(first, dm ? 2 : 0, h) || !ShiftDecimal(second, dm ? 2 : 0, w)) continue;
        const bool wholeMm = dm || (first.find_first_of(",.") == std::string::npos &&
                                    second.find_first_of(",.") == std::string::npos);
        const long low = dm ? 100 : 300;
        // The bounds are in millimetres for both conventions. They keep hyphenated numbers that
        // are no size out of the millimetre reading: "12-24" fails there because both numbers are
        // below 300.
        if (!wholeMm || !InRange(h, low, 9900) || !InRange(w, low, 9900)) continue;
        // A decimetre designation has short numbers; a millimetre one has three or four digits.
        const std::size_t digitsFirst =
            first.find_first_of(",.") == std::string::npos ? first.size() : first.find_first_of(",.");
        const std::size_t digitsSecond =
            second.find_first_of(",.") == std::string::npos ? second.size() : second.find_first_of(",.");
        // Decimetre readings need at most two digits before the comma on both sides, millimetre
        // readings more on at least one. "099-9" shows why the range is not enough: it shifts to
        // 9900 and 900, which are in range, but its three digits refuse it.
        if (dm != (digitsFirst <= 2 && digitsSecond <= 2)) continue;
        heightMm = h;
        widthMm = w;
        return true;
    }
    return false;
}

std::string LayoutSignature(const Table& table, std::size_t headerRow, std::size_t headerRows) {
    // The position of the header is not part of the hash, so the same layout is recognised when it
    // starts on another row. Cell texts go through Normal, so case and spacing do not matter, but
    // wording, column order and the number of cells do.
    std::uint64_t h = Fnv(std::to_string(headerRows));
    std::size_t columns = 0;
    for (std::size_t r = headerRow; r < headerRow + headerRows && r < table.rows.size(); ++r) {
        columns = std::max(columns, table.rows[r].size());
        // The separator after each cell, and the one after each row, keep the boundaries in the
        // hash; otherwise "аб", "в" and "а", "бв" would give the same signature.
        for (const std::string& c : table.rows[r]) h = Fnv(Normal(c) + '\x1f', h);
        h = Fnv("\x1e", h);
    }
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%zu-%zu-%016llx", headerRows, columns,
                  static_cast<unsigned long long>(h));
    return buffer;
}

TableMapping ProposeMapping(const Table& table, const std::vector<TableMapping>& remembered) {
    const std::size_t searched = std::min(table.rows.size(), kHeaderSearchRows);
    // A remembered layout, wherever its header stands in the first rows.
    for (const TableMapping& m : remembered) {
        for (std::size_t r = 0; r < searched; ++r) {
            // The length test comes first because LayoutSignature quietly hashes fewer rows when
            // the table ends early.
            if (r + m.headerRows > table.rows.size() ||
                LayoutSignature(table, r, m.headerRows) != m.signature)
                continue;
            TableMapping out = m;
            // Only the place and the notes are replaced; roles, titles and the size convention are
            // kept as they were confirmed.
            out.headerRow = r;
            out.notes = {"столбцы сопоставлены, как было подтверждено для таблиц этого вида"};
            return out;
        }
    }

    TableMapping m;
    std::size_t header = SIZE_MAX;
    for (std::size_t r = 0; r < searched; ++r) {
        bool namesElement = false;
        // One matching cell is not enough, since a caption above the table may contain such a
        // word. At least one cell must also name the element itself.
        if (HeaderScore(table, r, namesElement) >= 2 && namesElement) {
            header = r;
            break;
        }
    }
    if (header == SIZE_MAX) {
        m.headerRow = 0;
        m.headerRows = 1;
        // The first row's texts still serve as column titles, so that the user can tell the
        // columns apart when choosing roles. An empty table gives no columns.
        m.columns.resize(Width(table, 0, 1));
        for (std::size_t c = 0; c < m.columns.size(); ++c) m.columns[c].title = Cell(table, 0, c);
        m.signature = LayoutSignature(table, 0, 1);
        m.notes.push_back("строка заголовка не найдена: укажите роли столбцов");
        return m;
    }
    std::size_t markColumn = SIZE_MAX;
    for (std::size_t c = 0; c < table.rows[header].size(); ++c)
        if (RoleOf(table.rows[header][c]) == ColumnRole::Mark) {
            markColumn = c;
            break;
        }
    m.headerRow = header;
    m.headerRows = ContinuesHeader(table, header + 1, markColumn) ? 2 : 1;
    const HeaderTexts h = HeaderOf(table, header, m.headerRows);
    const std::size_t width = h.top.size();
    m.columns.resize(width);
    bool floors = false;
    for (std::size_t c = 0; c < width; ++c) {
        TableColumn& col = m.columns[c];
        col.title = h.bottom[c].empty() ? h.top[c]
                    : h.top[c].empty()  ? h.bottom[c]
                                        : h.top[c] + " " + h.bottom[c];
        // The lower line is asked first because it is more specific: under "Количество" the text
        // "1 эт." makes a floor column, while the joined title would read as a plain count. A unit
        // such as "мм" names no role, and the upper line decides.
        std::optional<ColumnRole> role = RoleOf(h.bottom[c]);
        if (!role || h.bottom[c].empty()) role = RoleOf(h.top[c]);
        col.role = role.value_or(ColumnRole::Ignore);
        floors |= col.role == ColumnRole::FloorCount;
    }
    // With per-floor counts a count column is their total; without, a total is the count. One each.
    bool haveMark = false, haveCount = false, haveTotal = false, haveSize = false, haveDesignation = false,
         haveName = false, haveNote = false;
    for (TableColumn& col : m.columns) {
        // These two swaps must come before the duplicates are dropped. In a table without floors,
        // "Кол." and "Всего" both become counts; the first is kept and the second is ignored.
        if (floors && col.role == ColumnRole::Count) col.role = ColumnRole::Total;
        if (!floors && col.role == ColumnRole::Total) col.role = ColumnRole::Count;
        // Keeps the first column of a role and turns later ones to Ignore. Floor columns do not
        // pass through it, as a table may have many of them.
        auto once = [&col](bool& have) {
            if (have) col.role = ColumnRole::Ignore;
            have = true;
        };
        switch (col.role) {
            case ColumnRole::Mark:
                once(haveMark);
                break;
            case ColumnRole::Count:
                once(haveCount);
                break;
            case ColumnRole::Total:
                once(haveTotal);
                break;
            case ColumnRole::Size:
                once(haveSize);
                break;
            case ColumnRole::Designation:
                once(haveDesignation);
                break;
            case ColumnRole::Name:
                once(haveName);
                break;
            case ColumnRole::Note:
                once(haveNote);
                break;
            default:
                break;
        }
    }
    // Depends on the header texts alone, not on the roles, so correcting a role by hand does not
    // change which tables the mapping is recognised for.
    m.signature = LayoutSignature(table, m.headerRow, m.headerRows);
    const int line = table.lines[header];
    m.notes.push_back(m.headerRows == 2 ? "заголовок в две строки (строки " + std::to_string(line) + "-" +
                                              std::to_string(table.lines[header + 1]) + ")"
                                        : "заголовок в строке " + std::to_string(line));
    if (floors) m.notes.push_back("количество по этажам или фасадам: одна строка ведомости на этаж");

    // The size convention: a size column; else the designations' numbers (millimetres or
    // decimetres, whichever more of them read as); else sizes in the notes.
    auto firstOf = [&](ColumnRole role) {
        for (std::size_t c = 0; c < width; ++c)
            if (m.columns[c].role == role) return c;
        return SIZE_MAX;
    };
    const std::size_t data = m.headerRow + m.headerRows;
    // Counts how many cells of the column can be read in the given convention. The first 200 data
    // rows are enough for the choice and keep large tables quick.
    auto matches = [&](std::size_t column, SizeConvention convention) {
        int n = 0;
        std::string w, hh;
        for (std::size_t r = data; r < table.rows.size() && r < data + 200; ++r)
            n += ParseOpeningSize(Cell(table, r, column), convention, w, hh);
        return n;
    };
    const std::size_t size = firstOf(ColumnRole::Size);
    std::size_t from = size;
    m.sizes = SizeConvention::SizeColumnMm;
    if (size == SIZE_MAX) {
        int best = 0;
        for (ColumnRole role : {ColumnRole::Designation, ColumnRole::Name, ColumnRole::Note}) {
            const std::size_t c = firstOf(role);
            if (c == SIZE_MAX) continue;
            for (SizeConvention conv : {SizeConvention::DesignationMm, SizeConvention::DesignationDm,
                                        SizeConvention::SizeColumnMm}) {
                const int n = matches(c, conv);
                // Only a strictly better result replaces the best, so a tie goes to the earlier
                // candidate: designation before name before note, and millimetres before
                // decimetres. A column where nothing reads is never chosen, because best starts at
                // 0.
                if (n > best) {
                    best = n;
                    m.sizes = conv;
                    from = c;
                }
            }
        }
    }
    if (from != SIZE_MAX)
        m.notes.push_back(std::string("размеры: ") + SizeConventionTitle(m.sizes) + " (столбец «" +
                          m.columns[from].title + "»)");
    else
        m.notes.push_back("размеры не найдены: укажите столбец размера");
    return m;
}

namespace {

// A count cell: empty or a dash is none; "12", "1 200", "12 шт.", "12,0" a whole number.
bool ParseCount(std::string_view text, bool& present, long long& count) {
    present = false;
    count = 0;
    std::string_view t = Trim(text);
    if (t.empty() || t == "-" || t == "—" || t == "–") return true;
    for (std::string_view unit : {"шт.", "шт"})
        if (t.size() > unit.size() && t.compare(t.size() - unit.size(), unit.size(), unit) == 0) {
            t = Trim(t.substr(0, t.size() - unit.size()));
            break;
        }
    std::string digits;
    std::size_t i = 0;
    for (; i < t.size(); ++i) {
        if (IsDigit(t[i]))
            digits += t[i];
        else if (t[i] == ' ' && !digits.empty())
            continue;
        else if (t.compare(i, 2, "\xC2\xA0") == 0 && !digits.empty())
            ++i;
        else
            break;
    }
    // Only zeros may follow the decimal sign: "12,0" is read to its end and gives 12, while "12,5"
    // stops at the 5 and is refused below.
    if (i < t.size() && (t[i] == ',' || t[i] == '.')) {
        for (++i; i < t.size() && t[i] == '0'; ++i) {
        }
    }
    // The digit limit stands before std::stoll so that a long run of digits cannot make it throw.
    if (digits.empty() || i != t.size() || digits.size() > 7) return false;
    count = std::stoll(digits);
    present = true;
    return count <= kMostOfOneMark;
}

bool IsTotalsText(std::string_view text) {
    // 32 bytes are enough for the longest beginning tested, "общее кол", which takes 17, and spare
    // the work on long cells.
    const std::string n = Normal(text, 32);
    return Starts(n, "итог") || Starts(n, "всего") || Starts(n, "общее кол");
}

// A row "1 | 2 | 3 | ..." under the header: the columns' numbers.
bool IsColumnNumbers(const std::vector<std::string>& row) {
    int expected = 1;
    int seen = 0;
    for (const std::string& c : row) {
        const std::string_view t = Trim(c);
        if (t.empty()) continue;
        if (t != std::to_string(expected)) return false;
        ++expected;
        ++seen;
    }
    return seen >= 3;
}

ImportedOpening::Kind KindOf(std::string_view mark, std::string_view name) {
    const std::string m = Normal(mark);
    const std::string n = Normal(name);
    // Doors are tested first, and the name or the mark alone is enough: a row named "Блок дверной"
    // is a door even with the mark "ОК-3". Later tests see only what is not a door.
    if (Has(n, "двер") || Has(n, "дверн") || Starts(m, "д") || Starts(m, "бд"))
        return ImportedOpening::Kind::Door;
    if (Has(n, "окн") || Has(n, "окон") || Starts(m, "ок") || Starts(m, "о"))
        return ImportedOpening::Kind::Window;
    return ImportedOpening::Kind::Unknown;
}

}  // namespace

Expected<ImportedOpenings> ApplyMapping(const Table& table, const TableMapping& mapping) {
    ImportedOpenings out;
    std::size_t floors = 0;
    for (const TableColumn& c : mapping.columns) floors += c.role == ColumnRole::FloorCount;
    // Only a first guess at the size, with the factor for floors capped at 8 so that a table with
    // many floor columns does not claim memory it may never use.
    out.openings.reserve(table.rows.size() * std::min<std::size_t>(std::max<std::size_t>(floors, 1), 8));
    // If this fails, the openings collected so far are dropped with out and the caller gets only
    // the Problem.
    Expected<void> done = ApplyMapping(table, mapping, out.skipped,
                                       [&out](ImportedOpening&& o) { out.openings.push_back(std::move(o)); });
    if (!done) return done.problem();
    return out;
}

// Openings are handed over row by row, so when a later row ends in a Problem, take has already
// received those before it, and skipped has grown too. A caller that wants all or nothing must
// discard them itself.
Expected<void> ApplyMapping(const Table& table, const TableMapping& mapping,
                            std::vector<std::string>& skipped, const OpeningSink& take) {
    auto column = [&](ColumnRole role) {
        for (std::size_t c = 0; c < mapping.columns.size(); ++c)
            if (mapping.columns[c].role == role) return c;
        return SIZE_MAX;
    };
    const std::size_t markCol = column(ColumnRole::Mark);
    const std::size_t designationCol = column(ColumnRole::Designation);
    const std::size_t nameCol = column(ColumnRole::Name);
    const std::size_t countCol = column(ColumnRole::Count);
    const std::size_t totalCol = column(ColumnRole::Total);
    const std::size_t noteCol = column(ColumnRole::Note);
    std::vector<std::size_t> floorCols;
    for (std::size_t c = 0; c < mapping.columns.size(); ++c)
        if (mapping.columns[c].role == ColumnRole::FloorCount) floorCols.push_back(c);
    if (markCol == SIZE_MAX && designationCol == SIZE_MAX)
        return Problem("не указан столбец марки или обозначения");
    if (countCol == SIZE_MAX && totalCol == SIZE_MAX && floorCols.empty())
        return Problem("не указан столбец количества");
    // Where sizes are read, in order.
    std::vector<std::size_t> sizeCols;
    const std::size_t sizeCol = column(ColumnRole::Size);
    // The convention decides which column is asked first. The others remain as a reserve for rows
    // where the first gives no size.
    if (mapping.sizes == SizeConvention::SizeColumnMm) {
        for (std::size_t c : {sizeCol, noteCol, designationCol, nameCol})
            if (c != SIZE_MAX) sizeCols.push_back(c);
    } else {
        for (std::size_t c : {designationCol, nameCol, noteCol, sizeCol})
            if (c != SIZE_MAX) sizeCols.push_back(c);
    }
    if (sizeCols.empty()) return Problem("не указан столбец размера");
    auto title = [&](std::size_t c) { return "«" + mapping.columns[c].title + "»"; };
    // The storey of each floor column: its last header line.
    std::vector<std::string> storeys;
    for (std::size_t c : floorCols) {
        // The second header line alone is the storey, "1 эт.", while the column's title would
        // carry the merged cell as well: "Количество 1 эт.".
        const std::string_view s =
            mapping.headerRows > 1 ? Cell(table, mapping.headerRow + 1, c) : std::string_view();
        storeys.push_back(s.empty() ? mapping.columns[c].title : std::string(s));
    }
    const std::string sheet = table.format == Table::Format::Xlsx ? "лист «" + table.sheet + "», " : "";

    for (std::size_t r = mapping.headerRow + mapping.headerRows; r < table.rows.size(); ++r) {
        const std::vector<std::string>& cells = table.rows[r];
        const std::string place = table.placeOf(r);
        const int line = table.lines[r];
        bool empty = true;
        for (const std::string& c : cells) empty &= Trim(c).empty();
        if (empty) continue;
        if (IsColumnNumbers(cells)) {
            skipped.push_back(place + ": номера столбцов");
            continue;
        }
        std::string_view mark = markCol != SIZE_MAX ? Cell(table, r, markCol) : std::string_view();
        const std::string_view designation =
            designationCol != SIZE_MAX ? Cell(table, r, designationCol) : std::string_view();
        const std::string_view name = nameCol != SIZE_MAX ? Cell(table, r, nameCol) : std::string_view();
        // The first text of the row, whatever its column. It finds totals written in a column
        // without a role, and it names the row in the skipped list.
        std::string_view firstText;
        for (const std::string& c : cells)
            if (!Trim(c).empty()) {
                firstText = Trim(c);
                break;
            }
        if (IsTotalsText(mark) || IsTotalsText(designation) || IsTotalsText(name) ||
            IsTotalsText(firstText)) {
            skipped.push_back(place + ": итоговая строка «" + std::string(firstText) + "»");
            continue;
        }
        // The counts.
        auto count = [&](std::size_t c, bool& present, long long& n) -> Expected<void> {
            if (c == SIZE_MAX) {
                present = false;
                return {};
            }
            const std::string_view text = Cell(table, r, c);
            if (!ParseCount(text, present, n))
                return Problem(sheet + "столбец " + title(c) + ": количество «" + std::string(text) +
                                   "» не целое число от 0 до " + std::to_string(kMostOfOneMark),
                               Place{line, 0, mapping.columns[c].title});
            return {};
        };
        struct FloorCount {
            // Points into storeys, which is filled before the row loop and does not grow
            // afterwards, so the pointer stays valid.
            const std::string* storey;
            long long n;
        };
        std::vector<FloorCount> perFloor;
        long long floorSum = 0;
        bool anyCount = false;
        for (std::size_t f = 0; f < floorCols.size(); ++f) {
            bool present;
            long long n;
            if (auto e = count(floorCols[f], present, n); !e) return e.problem();
            if (present) {
                anyCount = true;
                floorSum += n;
                // A floor with 0 gives no opening of its own but still counts as a stated
                // quantity, so the row is later reported as zero and not as having no count.
                if (n > 0) perFloor.push_back({&storeys[f], n});
            }
        }
        bool totalPresent = false, countPresent = false;
        long long total = 0, plain = 0;
        if (auto e = count(totalCol, totalPresent, total); !e) return e.problem();
        if (auto e = count(countCol, countPresent, plain); !e) return e.problem();
        anyCount |= totalPresent || countPresent;
        // Stands before the size is read: a heading such as "Окна" between the rows has neither
        // count nor size and would otherwise stop the whole table with a Problem.
        if (!anyCount) {
            skipped.push_back(place + ": нет количества, строка «" + std::string(firstText) + "» не взята");
            continue;
        }
        if (mark.empty()) mark = designation;
        if (mark.empty()) {
            skipped.push_back(place + ": нет марки и обозначения (итог?), строка не взята");
            continue;
        }
        // The size.
        std::string widthMm, heightMm;
        std::size_t from = SIZE_MAX;
        SizeConvention used = mapping.sizes;
        for (std::size_t c : sizeCols) {
            if (ParseOpeningSize(Cell(table, r, c), used, widthMm, heightMm)) {
                from = c;
                break;
            }
        }
        // Designations of both kinds share a table (PVC windows in mm, timber doors in dm); the
        // numbers' lengths tell them apart, so the other kind is read where the chosen one finds none.
        if (from == SIZE_MAX && mapping.sizes != SizeConvention::SizeColumnMm) {
            // Strings are still empty here, as failed readings leave them alone. The convention
            // that worked is kept in used, so sizeNote names the real one: in a millimetre table a
            // door "21-9" is read in decimetres as 2100 by 900 mm.
            used = mapping.sizes == SizeConvention::DesignationMm ? SizeConvention::DesignationDm
                                                                  : SizeConvention::DesignationMm;
            for (std::size_t c : sizeCols) {
                if (ParseOpeningSize(Cell(table, r, c), used, widthMm, heightMm)) {
                    from = c;
                    break;
                }
            }
        }
        // A row with a mark and a count but no size is not skipped: leaving it out would lose
        // openings, so the import ends and names the place.
        if (from == SIZE_MAX)
            return Problem(sheet + "у марки «" + std::string(mark) + "» не найден размер (" +
                               SizeConventionTitle(mapping.sizes) + ") в столбце " + title(sizeCols.front()),
                           Place{line, 0, mapping.columns[sizeCols.front()].title});
        ImportedOpening o;
        o.mark = mark;
        if (designation.empty() || name.empty()) {
            o.name = designation.empty() ? name : designation;
        } else {
            o.name.reserve(designation.size() + 1 + name.size());
            o.name.append(designation).append(1, ' ').append(name);
        }
        // Millimetres become metres by moving the comma: "1460" gives "1,46". The result needs no
        // check, because ParseOpeningSize hands over only plain decimals.
        ShiftDecimal(widthMm, -3, o.width);
        ShiftDecimal(heightMm, -3, o.height);
        o.kind = KindOf(mark, o.name);
        o.sizeNote = "ширина " + o.width + " м, высота " + o.height + " м из «" +
                     std::string(Cell(table, r, from)) + "» (столбец " + title(from) + ": " +
                     SizeConventionTitle(used) + ")";
        o.source.file = table.fileName;
        o.source.place = place;
        // Floors of 3 and 4 against a total of 8 give this flag. The floor counts are still the
        // ones used, and since the flag is set before the copies below, it appears on each
        // storey's opening.
        if (!floorCols.empty() && totalPresent && floorSum != total && !perFloor.empty())
            o.flags.push_back("сумма по этажам " + std::to_string(floorSum) + " не равна «Всего» " +
                              std::to_string(total));
        if (!perFloor.empty()) {
            for (std::size_t k = 0; k < perFloor.size(); ++k) {
                // Each storey but the last gets a copy and the last takes o itself. The row ends
                // right after the loop, so the emptied o is not used again.
                ImportedOpening e = k + 1 < perFloor.size() ? o : std::move(o);
                e.storey = *perFloor[k].storey;
                e.count = perFloor[k].n;
                take(std::move(e));
            }
            continue;
        }
        // Reached when the table has no floor columns or no floor of this row has a count above 0.
        // In the second case the total stands in, and the opening carries no storey.
        const long long n = floorCols.empty() ? (countPresent ? plain : total) : total;
        if (n <= 0) {
            skipped.push_back(place + ": количество марки «" + std::string(mark) + "» равно 0");
            continue;
        }
        o.count = n;
        take(std::move(o));
    }
    return {};
}

}  // namespace paintcalc
