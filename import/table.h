// A designer's opening table read into rows of cell texts: CSV (";", "," or tab), tab-separated
// text and XLSX, whatever the text's encoding (UTF-8 with or without BOM, UTF-16 with BOM,
// Windows-1251). Every cell is UTF-8 afterwards; each row remembers where in the file it was.
// Bounded: a reader never holds more than a small multiple of the file, and an XLSX's parts are
// read within caps on their uncompressed sizes. No Qt.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "frame/problem.h"

namespace paintcalc {

struct Table {
    enum class Format { Csv, Text, Xlsx };
    Format format = Format::Csv;
    std::string fileName;  // without its folder, kept in each opening's source
    std::string encoding;  // "UTF-8", "UTF-8 с BOM", "UTF-16LE", "UTF-16BE", "Windows-1251"; XLSX: empty
    char separator = 0;    // ';', ',' or '\t'; XLSX: 0
    std::string sheet;     // XLSX: the name of the sheet read (the first one)
    // Rows of cells, trailing empty cells cut; empty lines are kept as empty rows, so that
    // row i of a text file is not necessarily line i + 1 (a quoted cell may span lines).
    std::vector<std::vector<std::string>> rows;
    // Per row, where it is: the 1-based line of a text file where the row begins, or the XLSX
    // row number.
    std::vector<int> lines;

    // "строка 12" (text) or "строка 12 листа «Лист1»" (XLSX): the place of row i for messages
    // and for the source of what it becomes.
    std::string placeOf(std::size_t row) const;
};

// The caps of a read. A file or an XLSX part beyond them is refused, naming the cap.
struct TableLimits {
    std::size_t fileBytes = 64u << 20;  // the file itself
    std::size_t partBytes = 64u << 20;  // one XLSX part uncompressed (sheet, shared strings)
    std::size_t cells = 4u << 20;       // all cells of the table
    std::size_t cellBytes = 64u << 10;  // one cell's text
    std::size_t columns = 1024;         // cells in one row
};

// What a file is by its content: an IFC model ("ISO-10303-21;" after optional blanks), an XLSX
// (a zip archive), or text.
enum class ImportKind { Ifc, Xlsx, Text };
ImportKind DetectImportKind(std::string_view bytes);

// Reads a text table: finds the encoding (BOM, then valid UTF-8, else Windows-1251) and the
// separator (tab, ';' or ',', the one that splits the first lines most consistently); cells may
// be quoted with '"' ("" inside is one quote). Text format when tab-separated, CSV otherwise.
// A Problem names the line: an unterminated quote, a NUL byte, a cap exceeded.
Expected<Table> ReadTextTable(std::string_view bytes, const std::string& fileName,
                              const TableLimits& limits = {});
// Reads the first worksheet of an XLSX (libzip, libxml2): shared and inline strings, numbers as
// their shortest text with a decimal comma, the cells at their column letters (gaps kept as empty
// cells). A Problem names the part and the row or cell ("лист «Лист1», ячейка C7: ...").
Expected<Table> ReadXlsxTable(std::string_view bytes, const std::string& fileName,
                              const TableLimits& limits = {});
// Either of the two by DetectImportKind; an IFC file is refused here (see import/ifc.h).
Expected<Table> ReadTable(std::string_view bytes, const std::string& fileName,
                          const TableLimits& limits = {});

// The bytes of the regular file at path, at most maxBytes; a Problem with the reason otherwise
// (missing, not permitted, a folder or device, too large).
Expected<std::string> ReadImportFile(const std::string& path, std::size_t maxBytes = 64u << 20);

}  // namespace paintcalc
