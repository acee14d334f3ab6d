/*
 * Turns the raw bytes of a table file into rows of UTF-8 cells, or into a Problem. ReadTable sorts
 * the bytes by how they begin and hands whatever is neither a zip archive nor an IFC model to
 * ReadTextTable. That works in a fixed order: encoding, NUL check, separator, then a single pass
 * that splits cells and rows; the later stages rely on the text already being UTF-8. Rows and
 * their line numbers are added and removed together, because placeOf looks both up by one index.
 * ReadImportFile stands apart: it only fetches bytes from disk, within a cap.
 */
#include "import/table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "frame/utf8.h"
#include "schedule/syserror.h"

namespace paintcalc {

std::string Table::placeOf(std::size_t row) const {
    std::string s = "строка " + std::to_string(row < lines.size() ? lines[row] : 0);
    if (format == Format::Xlsx && !sheet.empty()) s += " листа «" + sheet + "»";
    return s;
}

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool StartsWith(std::string_view s, std::string_view head) {
    return s.size() >= head.size() && s.substr(0, head.size()) == head;
}

// The length of the valid UTF-8 prefix of s.
std::size_t ValidUtf8Prefix(std::string_view s) {
    // The result is the offset where the first bad sequence starts, or the full size. The caller
    // uses it both as a validity test and as the point up to which it counts line breaks for the
    // message.
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t min;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            len = 2, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, min = 0x10000, cp = c & 0x07;
        } else {
            return i;
        }
        // A sequence cut off by the end of the text counts as invalid; the check also keeps the
        // loop below within bounds.
        if (n - i < len) return i;
        for (std::size_t k = 1; k < len; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return i;
            cp = (cp << 6) | (d & 0x3F);
        }
        // min is the smallest code point that needs this many bytes, so overlong forms fail: C0 80
        // decodes to 0, below 0x80. Surrogates and values above 10FFFF are not valid UTF-8 either.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
        i += len;
    }
    return n;
}

std::string FromCp1251(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 2);
    for (const char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else
            AppendUtf8(out, Cp1251(c));
    }
    return out;
}

// UTF-16 (after its BOM) to UTF-8; a lone surrogate or an odd last byte is a Problem naming its line.
Expected<std::string> FromUtf16(std::string_view s, bool bigEndian) {
    std::string out;
    out.reserve(s.size() + s.size() / 2);
    int line = 1;
    auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(s[i]);
        const auto b = static_cast<unsigned char>(s[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    if (s.size() % 2 != 0) return Problem("текст в UTF-16 оборван на середине знака", Place{0, 0, {}});
    for (std::size_t i = 0; i < s.size(); i += 2) {
        std::uint32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate in the last unit has no partner; the 0 then falls outside the low
            // range and is reported like any other lone surrogate.
            const std::uint32_t d = i + 3 < s.size() ? unit(i + 2) : 0;
            if (d < 0xDC00 || d > 0xDFFF) return Problem("неправильный знак UTF-16", Place{line, 0, {}});
            // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step
            // of i skips the low half, which would otherwise be refused as a lone surrogate on the
            // next turn.
            c = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
            i += 2;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return Problem("неправильный знак UTF-16", Place{line, 0, {}});
        }
        if (c == '\n') ++line;
        AppendUtf8(out, c);
    }
    return out;
}

// The separator count of one line, outside quotes.
std::array<int, 3> CountSeparators(std::string_view line) {
    // The slots follow the order of kSeparators in DetectSeparator, which indexes both with the
    // same k.
    std::array<int, 3> n{};
    bool quoted = false;
    for (const char c : line) {
        // A doubled quote inside a quoted cell flips the state twice and so leaves it unchanged.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\t') ++n[0];
        if (c == ';') ++n[1];
        if (c == ',') ++n[2];
    }
    return n;
}

// The separator that splits the first lines most consistently: for each, the count most lines
// share and how many do; tab before ';' before ',' where they tie.
char DetectSeparator(std::string_view text) {
    constexpr char kSeparators[3] = {'\t', ';', ','};
    std::vector<std::array<int, 3>> counts;
    std::size_t at = 0;
    // Only the first 60 lines are sampled, which also bounds the pairwise comparison below.
    while (at < text.size() && counts.size() < 60) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        counts.push_back(CountSeparators(text.substr(at, end - at)));
        at = end + 1;
    }
    // Text without any separator keeps this default, ';', and is read as a one-column CSV.
    int best = 1;
    int bestScore = 0;
    for (int k = 0; k < 3; ++k) {
        // The count shared by the most lines (lines without the separator left out).
        int score = 0;
        for (const auto& c : counts) {
            if (c[k] == 0) continue;
            int same = 0;
            for (const auto& d : counts) same += d[k] == c[k];
            // The number of agreeing lines decides; the extra point only breaks ties in favour of
            // more than one separator per line. Ten lines with three ';' each score 21, ten lines
            // with one ',' each score 20.
            score = std::max(score, same * 2 + (c[k] > 1 ? 1 : 0));
        }
        // The strict comparison keeps the earlier candidate on equal scores, which is what gives
        // tab its precedence.
        if (score > bestScore) {
            bestScore = score;
            best = k;
        }
    }
    return kSeparators[best];
}

Problem TooMany(const std::string& what, int line) {
    return Problem("в таблице больше " + what + ": такая таблица не читается", Place{line, 0, {}});
}

}  // namespace

ImportKind DetectImportKind(std::string_view bytes) {
    if (StartsWith(bytes, "PK\x03\x04")) return ImportKind::Xlsx;
    std::string_view s = bytes;
    if (StartsWith(s, kUtf8Bom)) s.remove_prefix(kUtf8Bom.size());
    // The blanks are skipped in a local view, so the text reader still gets the bytes whole and
    // its line numbers stay right.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    if (StartsWith(s, "ISO-10303-21;")) return ImportKind::Ifc;
    return ImportKind::Text;
}

Expected<Table> ReadTextTable(std::string_view bytes, const std::string& fileName,
                              const TableLimits& limits) {
    if (bytes.size() > limits.fileBytes)
        return Problem("файл больше " + std::to_string(limits.fileBytes >> 20) +
                       " МБ: такая таблица не читается");
    Table t;
    t.fileName = fileName;
    // UTF-8 is read where it lies; only another encoding is converted into a copy.
    std::string converted;
    // Points either into the caller's bytes or into converted, so converted must not change once
    // text is set. Cells are copied out, and the returned table keeps no view of either.
    std::string_view text;
    if (StartsWith(bytes, kUtf8Bom)) {
        bytes.remove_prefix(3);
        t.encoding = "UTF-8 с BOM";
        const std::size_t valid = ValidUtf8Prefix(bytes);
        if (valid != bytes.size()) {
            int line = 1;
            for (std::size_t i = 0; i < valid; ++i) line += bytes[i] == '\n';
            return Problem("текст с отметкой UTF-8 содержит байты не в UTF-8", Place{line, 0, {}});
        }
        text = bytes;
    } else if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
        const bool big = bytes[0] == '\xFE';
        t.encoding = big ? "UTF-16BE" : "UTF-16LE";
        Expected<std::string> d = FromUtf16(bytes.substr(2), big);
        if (!d) return d.problem();
        converted = std::move(*d);
        text = converted;
    } else if (ValidUtf8Prefix(bytes) == bytes.size()) {
        t.encoding = "UTF-8";
        text = bytes;
    } else {
        t.encoding = "Windows-1251";
        converted = FromCp1251(bytes);
        text = converted;
    }
    // ASCII text in UTF-16 without a BOM is also valid UTF-8, with a NUL in every other byte, so
    // it gets past the encoding step and is stopped here.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        int line = 1;
        for (std::size_t i = 0; i < nul; ++i) line += text[i] == '\n';
        return Problem("нулевой байт: это не текстовая таблица (или UTF-16 без отметки порядка байтов)",
                       Place{line, 0, {}});
    }

    const char sep = DetectSeparator(text);
    t.separator = sep;
    t.format = sep == '\t' ? Table::Format::Text : Table::Format::Csv;

    const std::size_t n = text.size();
    std::size_t i = 0;
    int line = 1;
    std::size_t cells = 0;
    std::vector<std::string> row;
    std::string cell;
    int rowLine = 1;
    // Closes the current cell and applies the caps before storing it. Empty cells count towards
    // them too, even those endRow cuts afterwards.
    auto endCell = [&]() -> Expected<void> {
        if (cell.size() > limits.cellBytes)
            return Problem("ячейка длиннее " + std::to_string(limits.cellBytes >> 10) + " КБ",
                           Place{line, 0, {}});
        if (row.size() >= limits.columns) return TooMany(std::to_string(limits.columns) + " столбцов", line);
        if (++cells > limits.cells) return TooMany(std::to_string(limits.cells) + " ячеек", line);
        row.push_back(std::move(cell));
        // A moved-from string has an unspecified value, so it is cleared before the next cell is
        // appended to it.
        cell.clear();
        return {};
    };
    // "a;;" is stored as one cell, and a blank line, which yields a single empty cell, as an empty
    // row. It still gets its entry in lines, so the two vectors stay parallel.
    auto endRow = [&] {
        while (!row.empty() && row.back().empty()) row.pop_back();
        row.shrink_to_fit();
        t.rows.push_back(std::move(row));
        t.lines.push_back(rowLine);
        row.clear();
    };
    while (i < n) {
        // One cell.
        if (text[i] == '"') {
            // Kept apart from line, which moves on through a multi-line cell, so that the message
            // points at the opening quote.
            const int quoteLine = line;
            ++i;
            for (;;) {
                const std::size_t q = text.find('"', i);
                if (q == std::string_view::npos)
                    return Problem("кавычка, открытая здесь, не закрыта до конца файла",
                                   Place{quoteLine, 0, {}});
                for (std::size_t k = i; k < q; ++k) line += text[k] == '\n';
                cell.append(text.substr(i, q - i));
                // Checked after every piece, so an overlong quoted cell is refused before the rest
                // of it is gathered.
                if (cell.size() > limits.cellBytes)
                    return Problem("ячейка длиннее " + std::to_string(limits.cellBytes >> 10) + " КБ",
                                   Place{quoteLine, 0, {}});
                i = q + 1;
                // A quote straight after a quote is a literal one and the cell goes on: "a""b" is
                // gathered as a, then a quote, then b. Anything else means the cell was closed.
                if (i < n && text[i] == '"') {
                    cell += '"';
                    ++i;
                    continue;
                }
                break;
            }
        }
        // The unquoted part (or what follows a closing quote, taken as it is).
        std::size_t j = i;
        while (j < n && text[j] != sep && text[j] != '\n' && text[j] != '\r') ++j;
        // Quotes are special only at the start of a cell; here they are plain text, so 5" stays as
        // written.
        cell.append(text.substr(i, j - i));
        i = j;
        if (Expected<void> e = endCell(); !e) return e.problem();
        if (i < n && text[i] == sep) {
            ++i;
            continue;
        }
        // A line break (\r\n, \n or \r) or the end ends the row.
        if (i < n && text[i] == '\r') ++i;
        // Testing '\r' first and then '\n' takes \r\n as one break rather than as a break and an
        // empty row.
        if (i < n && text[i] == '\n') ++i;
        endRow();
        ++line;
        rowLine = line;
    }
    if (!row.empty()) endRow();  // the text ended right after a separator
    // The empty rows of trailing blank lines go.
    while (!t.rows.empty() && t.rows.back().empty()) {
        t.rows.pop_back();
        t.lines.pop_back();
    }
    return t;
}

Expected<Table> ReadTable(std::string_view bytes, const std::string& fileName, const TableLimits& limits) {
    switch (DetectImportKind(bytes)) {
        case ImportKind::Xlsx:
            return ReadXlsxTable(bytes, fileName, limits);
        case ImportKind::Ifc:
            return Problem("это модель IFC, а не таблица");
        case ImportKind::Text:
            break;
    }
    return ReadTextTable(bytes, fileName, limits);
}

Expected<std::string> ReadImportFile(const std::string& path, std::size_t maxBytes) {
    struct stat st {};
    auto notRegular = [](const struct stat& s) -> std::string {
        if (S_ISDIR(s.st_mode)) return "это папка";
        if (!S_ISREG(s.st_mode)) return "это не обычный файл";
        return {};
    };
    // Checked before opening, since merely opening a device or a pipe can have effects or block.
    if (::stat(path.c_str(), &st) != 0) return Problem("файл не открывается: " + SystemErrorText(errno));
    if (std::string what = notRegular(st); !what.empty()) return Problem("файл не открывается: " + what);
    // O_NONBLOCK keeps the open from hanging if the path has become a pipe since the check above.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Problem("файл не открывается: " + SystemErrorText(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // The path may name another file by now, so type and size are taken again from the descriptor
    // that will be read.
    if (::fstat(fd, &st) != 0) return Problem("файл не открывается: " + SystemErrorText(errno));
    if (std::string what = notRegular(st); !what.empty()) return Problem("файл не открывается: " + what);
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return Problem("файл больше " + std::to_string(maxBytes >> 20) + " МБ: такой файл не читается");
    std::string bytes;
    // The spare byte lets the read that meets the end of file return 0 without the buffer having
    // to grow first.
    bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            // The file grew while it was read.
            if (bytes.size() > maxBytes)
                return Problem("файл больше " + std::to_string(maxBytes >> 20) + " МБ");
            // The buffer stops at maxBytes + 1, and filling that last byte proves the file too
            // large. With a cap of 100 and a file of 40 bytes at first, it goes 41, 82, 101.
            bytes.resize(std::min(maxBytes + 1, bytes.size() * 2));
        }
        const ssize_t r = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            return Problem("файл не читается: " + SystemErrorText(errno));
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    if (got > maxBytes) return Problem("файл больше " + std::to_string(maxBytes >> 20) + " МБ");
    bytes.resize(got);
    return bytes;
}

}  // namespace paintcalc
