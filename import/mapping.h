// How the columns of an opening table are read: which rows are the header (one or two lines),
// the role of each column, and how its sizes are written. ProposeMapping guesses all of it from
// the table; the user confirms or changes it; ApplyMapping then turns the table into openings,
// all or nothing. A confirmed mapping is remembered by its layout signature. No Qt.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "frame/problem.h"
#include "import/opening.h"
#include "import/table.h"

namespace paintcalc {

enum class ColumnRole {
    Ignore,
    Mark,         // "Поз.", "Марка": the mark the estimator's choices hang on
    Designation,  // "Обозначение": a product designation, may hold the size ("ОП Б2 2100-900")
    Name,         // "Наименование"
    Size,         // "Размер проема, мм": "1460х1460", "1100x2350(h)"
    Count,        // "Кол.", "Всего, шт.": the count where there are no per-floor counts
    FloorCount,   // a count per floor or facade ("1 эт.", "1-10", "Л-А"): one opening per column
    Total,        // "Всего" beside the per-floor counts: checked against their sum
    Note,         // "Примечание": also searched for a size when no other column has one
};
// "mark", "designation", "name", "size", "count", "floor", "total", "note", "ignore" (mapping files)
const char* ColumnRoleKey(ColumnRole role);
bool ColumnRoleFromKey(std::string_view key, ColumnRole& role);
// In the user's words: "марка", "обозначение", "наименование", "размер", "количество",
// "количество по этажу", "всего", "примечание", "не читать".
const char* ColumnRoleTitle(ColumnRole role);

// How sizes are written. A designation gives height-width (mm, or decimetres in the older
// series "ДГ 21-9", "ОС 15-13,5"); a size column gives width×height in mm ("1460х1460",
// separators x, Cyrillic х, ×, *), where "(h)" after a number marks it as the height.
enum class SizeConvention {
    DesignationMm,  // height-width, mm: "ДПС 01 2320-1060"
    DesignationDm,  // height-width, dm: "ДГ 21-9"
    SizeColumnMm,   // width×height, mm, "(h)" honoured: "1100x2350(h)"
};
const char* SizeConventionKey(SizeConvention c);  // "designation-mm", "designation-dm", "size-mm"
bool SizeConventionFromKey(std::string_view key, SizeConvention& c);
const char* SizeConventionTitle(SizeConvention c);  // "обозначение: высота-ширина, мм", ...

struct TableColumn {
    ColumnRole role = ColumnRole::Ignore;
    std::string title;  // the header's text of the column, two header lines joined by a space
};

struct TableMapping {
    std::size_t headerRow = 0;   // index in Table::rows of the header's first line
    std::size_t headerRows = 1;  // 1 or 2: the data begin at headerRow + headerRows
    std::vector<TableColumn> columns;
    SizeConvention sizes = SizeConvention::SizeColumnMm;
    // The layout's signature (see LayoutSignature); set by ProposeMapping, kept in mapping files.
    std::string signature;
    // What the proposal found, in words, for the user to see: "заголовок в две строки (строки 3-4)",
    // "размеры: ширина×высота, мм (столбец «Размер проема, мм»)".
    std::vector<std::string> notes;
};

// The header's texts at the mapping's header rows, normalised (case, spaces, line breaks) and
// joined: two files of the same layout have the same signature, whatever their data.
std::string LayoutSignature(const Table& table, std::size_t headerRow, std::size_t headerRows);

// Finds the header (the first row, within the first 30, whose cells name a mark or count column;
// with the next row when that one continues it: "Количество" over "1 эт. | 2 эт. | Всего"),
// proposes each column's role and the size convention. A remembered mapping whose signature is
// the table's is taken as it is (its note says so).
TableMapping ProposeMapping(const Table& table, const std::vector<TableMapping>& remembered = {});

// The table's data rows as openings: one per row with a count, or one per row and floor column
// with a count there (the floor column's title as the storey). Totals rows ("Итого", "Всего",
// rows without a mark whose counts are sums) and empty rows are skipped and listed in skipped.
// A row with a mark but no size, or a count that is not a whole number, is a Problem naming the
// row and column: nothing is taken then. Sizes become metres as exact decimal text; a per-floor
// sum that differs from the total column flags the opening.
Expected<ImportedOpenings> ApplyMapping(const Table& table, const TableMapping& mapping);
// The same, opening by opening: each handed to take as soon as its row is read (take may move
// from it), and each row not taken added to skipped, so that no list of openings is held. A
// Problem ends the pass: what take was given before it is to be dropped, as the import adds all
// of a table or nothing.
using OpeningSink = std::function<void(ImportedOpening&&)>;
Expected<void> ApplyMapping(const Table& table, const TableMapping& mapping,
                            std::vector<std::string>& skipped, const OpeningSink& take);

// The size of one text by a convention, in mm as exact decimal text ("1460", "2100", "1350" from
// "13,5" dm); false when the text holds none.
bool ParseOpeningSize(std::string_view text, SizeConvention convention, std::string& widthMm,
                      std::string& heightMm);

}  // namespace paintcalc
