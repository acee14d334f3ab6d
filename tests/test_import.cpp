// The import of opening tables: reading CSV, text and XLSX in every encoding, the proposed
// mapping (header, roles, size convention), openings from it with totals rows skipped, the
// estimator's choices per mark, the rows they make and how those compute, the mapping file, and
// damaged or hostile files refused by place.
#include <iconv.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "frame/form.h"
#include "import/choices.h"
#include "import/mapping.h"
#include "import/table.h"
#include "schedule/compute.h"

using namespace paintcalc;

namespace {

// std::string cells and messages are UTF-8 here, and fromStdString decodes them as such. Comparing
// QStrings lets QCOMPARE print readable Cyrillic for both sides when a check fails.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// UTF-8 text in another encoding, through the C library's iconv.
std::string Encode(const std::string& utf8, const char* encoding) {
    // iconv_open takes the target encoding first and the source second, so this converts away from
    // UTF-8.
    iconv_t cd = iconv_open(encoding, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    // Four output bytes for each input byte plus eight spare is enough for the encodings used
    // here: an ASCII letter grows from one byte to two in UTF-16, and a Cyrillic letter shrinks
    // from two to one in CP1251.
    std::string out(utf8.size() * 4 + 8, '\0');
    // iconv declares its input as char**, though it only moves the pointer and leaves the text
    // itself alone, hence the cast.
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    // The call advances both pointers and counts both lengths down, so afterwards outLeft is the
    // part of the buffer that was not filled.
    const std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    // The descriptor is closed before the result is looked at, so the failure path releases it
    // too.
    iconv_close(cd);
    // iconv returns -1 for malformed input, for a character it cannot convert, or for a full
    // buffer. Half-converted text is dropped and an empty string returned instead.
    if (r == static_cast<std::size_t>(-1)) return {};
    // The buffer was made too large on purpose; this cuts it to the bytes really written,
    // otherwise the text would end in NUL bytes.
    out.resize(out.size() - outLeft);
    return out;
}

// Binary mode keeps archive bytes as they are on every platform. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A zip archive of the given parts, written by libzip.
std::string Zip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& parts) {
    int err = 0;
    // ZIP_TRUNCATE starts from an empty archive even if the path already exists, so parts left by
    // an earlier file of that name cannot mix in.
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return {};
    for (const auto& [name, data] : parts) {
        // The last argument 0 tells libzip not to free the buffer. It does not copy it either: the
        // bytes are read in zip_close, so the strings in parts must stay alive and unchanged until
        // then, which the caller's reference guarantees.
        zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
        zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8);
    }
    // Nothing reaches the disk before zip_close, so the file can be read back only after it.
    zip_close(z);
    return ReadAll(path);
}

// The parts of a minimal workbook whose first sheet is the given sheet XML.
std::vector<std::pair<std::string, std::string>> Workbook(std::string sheet, std::string strings = {}) {
    // The reader gets to the sheet in steps: the workbook part names sheet «Проемы» with rId1, and
    // the relationships part resolves rId1 to worksheets/sheet1.xml. The order of the list matters
    // as well, because xlsxRefused takes the first two entries to build a workbook that lacks its
    // relationships.
    std::vector<std::pair<std::string, std::string>> parts = {
        {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"Проемы\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", std::move(sheet)}};
    // The shared strings part is left out when no text is given for it. A cell with t="s" then
    // refers to a string that does not exist, which one case of xlsxRefused relies on.
    if (!strings.empty()) parts.emplace_back("xl/sharedStrings.xml", std::move(strings));
    return parts;
}

// The rows are pasted in without escaping or checking, so a test can pass broken markup, such as
// an unclosed row, as easily as a good one.
std::string SheetXml(const std::string& rows) {
    return "<?xml version=\"1.0\"?><worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>" +
           rows + "</sheetData></worksheet>";
}

// The counts-by-floor table: a title line, a header over two lines with "Количество" merged over
// the floor columns, designations of both kinds (mm and dm), a totals row.
const std::string kFloors =
    "Спецификация заполнения оконных и дверных проемов\n"
    "Поз.;Обозначение;Наименование;Количество;;;Примечание\n"
    ";;;1 эт.;2 эт.;Всего;\n"
    "ОК-1;ОП Б2 1470-1460;Окно ПВХ;4;5;9;\n"
    "ОК-2;\"ОП Б2 2100-900 (4М-12-4М-20-И4)\";\"Окно; балконное\";2;2;5;\n"
    "Д-1;ДГ 21-9;Дверь глухая;3;;3;\n"
    "Итого;;;9;7;17;\n";

// For texts that are expected to read. A refusal is printed as a warning and an empty Table comes
// back, so check something about the result before indexing into its rows.
Table ReadText(const std::string& text, const std::string& name = "окна.csv") {
    Expected<Table> t = ReadTextTable(text, name);
    if (!t) qWarning("%s", t.problem().text().c_str());
    return t ? *t : Table();
}

std::string Joined(const Table& t) {
    std::string s;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        // lines runs parallel to rows: the entry at index r is the line or sheet row number that
        // row r came from, counted from 1.
        s += std::to_string(t.lines[r]) + ":";
        for (const std::string& c : t.rows[r]) s += "[" + c + "]";
        s += "\n";
    }
    return s;
}

}  // namespace

// Qt Test runs each private slot as a test and calls the slot with the same name plus _data first,
// to fill the table of cases that QFETCH reads from. The pairs must therefore keep matching names.
class TestImport : public QObject {
    Q_OBJECT
  private slots:
    void encodings_data();
    void encodings();
    void separatorsAndQuotes();
    void sizes_data();
    void sizes();
    void twoLineHeaderCountsByFloor();
    void layouts_data();
    void layouts();
    void xlsxAsTheSameTable();
    void xlsxCells();
    void refusedWithPlace_data();
    void refusedWithPlace();
    void xlsxRefused();
    void allOrNothing();
    void rowsComputeAsTyped();
    void markWithoutKind();
    void mappingFileAndRememberedLayout();
    void badMappingFiles_data();
    void badMappingFiles();

  private:
    // One directory serves all the tests of the object and is removed with it. Workbooks written
    // here need different names, as with shared.xlsx, inline.xlsx, cells.xlsx and the numbered bad
    // files.
    QTemporaryDir dir_;
};

// The encoding column steers how encodings() builds its bytes: empty means the text as it is, and
// "BOM" is a marker of this test. The other values are passed to iconv as encoding names.
void TestImport::encodings_data() {
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("reported");
    QTest::newRow("UTF-8") << ""
                           << "UTF-8";
    QTest::newRow("UTF-8 with BOM") << "BOM"
                                    << "UTF-8 с BOM";
    QTest::newRow("UTF-16LE with BOM") << "UTF-16LE"
                                       << "UTF-16LE";
    QTest::newRow("UTF-16BE with BOM") << "UTF-16BE"
                                       << "UTF-16BE";
    QTest::newRow("Windows-1251") << "CP1251"
                                  << "Windows-1251";
}

// The same table in every encoding reads as the same cells.
void TestImport::encodings() {
    QFETCH(QString, encoding);
    QFETCH(QString, reported);
    std::string bytes;
    const std::string e = encoding.toStdString();
    // iconv writes no byte order mark when the target name states the byte order, so the UTF-16
    // branches put one in front themselves: FF FE for little endian, FE FF for big endian. The
    // CP1251 bytes carry no mark at all, so the reader has to recognise that encoding from the
    // content.
    if (e.empty())
        bytes = kFloors;
    else if (e == "BOM")
        bytes = "\xEF\xBB\xBF" + kFloors;
    else if (e == "CP1251")
        bytes = Encode(kFloors, "CP1251");
    else
        bytes = (e == "UTF-16LE" ? std::string("\xFF\xFE") : std::string("\xFE\xFF")) +
                Encode(kFloors, e.c_str());
    QVERIFY(!bytes.empty());
    const Table t = ReadText(bytes);
    QCOMPARE(Q(t.encoding), reported);
    // The comparison covers line numbers as well as cells, so a decoder that gained or lost a line
    // break would show up too.
    QCOMPARE(Q(Joined(t)), Q(Joined(ReadText(kFloors))));
    // A fixed value is needed beside the comparison above, which would also pass if both readings
    // were wrong in the same way. Index 3 is the first data row, after the title and the two
    // header lines.
    QCOMPARE(Q(t.rows[3][1]), QStringLiteral("ОП Б2 1470-1460"));
    QCOMPARE(t.separator, ';');
}

void TestImport::separatorsAndQuotes() {
    // Tab (as a schedule export writes it, with the text qualifier), comma and semicolon.
    const Table tab =
        ReadText("Марка\tНаименование\tКол.\r\n\"ОК-1\"\t\"Окно \"\"Люкс\"\", 2 створки\"\t3\r\n", "a.txt");
    // The quoted cell holds a comma, which must not win over the tabs as the separator. Its
    // doubled quotes come out as single ones, and the lines end in CRLF here.
    QCOMPARE(tab.separator, '\t');
    QVERIFY(tab.format == Table::Format::Text);
    QCOMPARE(Q(tab.rows[1][1]), QStringLiteral("Окно \"Люкс\", 2 створки"));
    const Table comma = ReadText("Марка,Размер,Кол.\nОК-1,\"1460,5х1460\",3\nОК-2,900х2100,1\n");
    // The comma is both the separator and the decimal sign in this text; only the quotes around
    // 1460,5х1460 keep that size in one cell.
    QCOMPARE(comma.separator, ',');
    QCOMPARE(Q(comma.rows[1][1]), QStringLiteral("1460,5х1460"));
    // Decimal commas in a ';' table do not make it a ',' table; a quoted line break stays in its
    // cell and the next row keeps its own line number.
    const Table semi = ReadText("Марка;Размер;Кол.\nОК-1;1,46х1,47;3\n\"ОК\n2\";0,9х2,1;1\nД-1;0,9х2,1;2\n");
    QCOMPARE(semi.separator, ';');
    QCOMPARE(Q(semi.rows[2][0]), QStringLiteral("ОК\n2"));
    QCOMPARE(semi.lines, (std::vector<int>{1, 2, 3, 5}));
}

// Each case gives a cell text, the convention it is read under, and the width and height expected
// in millimetres. An empty width means that ParseOpeningSize has to report that it found nothing.
void TestImport::sizes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("convention");
    QTest::addColumn<QString>("width");  // mm; empty: none found
    QTest::addColumn<QString>("height");
    // The conventions travel as int, which Qt's test table can store without registering the enum
    // as a metatype; sizes() casts them back.
    const int mm = static_cast<int>(SizeConvention::DesignationMm);
    const int dm = static_cast<int>(SizeConvention::DesignationDm);
    const int size = static_cast<int>(SizeConvention::SizeColumnMm);
    // Size columns: width×height, any of the separators, "(h)" marks the height wherever it stands.
    QTest::newRow("Cyrillic х") << "1460х1460" << size << "1460"
                                << "1460";
    QTest::newRow("Latin x, (h) second") << "1100x2350(h)" << size << "1100"
                                         << "2350";
    // The "(h)" outranks the order of the numbers: 2350 stands first but is the height, so the
    // width is the second number, 1100.
    QTest::newRow("(h) first: height before width") << "2350(h) x 1100" << size << "1100"
                                                    << "2350";
    QTest::newRow("times sign") << "2070×1310" << size << "2070"
                                << "1310";
    // Sizes are returned as text with the decimal comma kept, so 1460,5 is neither rounded nor
    // turned into a point.
    QTest::newRow("asterisk, decimal") << "1460,5*1200" << size << "1460,5"
                                       << "1200";
    QTest::newRow("in a note") << "проем 900 х 2100 мм" << size << "900"
                               << "2100";
    QTest::newRow("no size") << "Окно ПВХ" << size << ""
                             << "";
    // Designations: height-width, so the first number is the height.
    QTest::newRow("designation mm, glazing formula") << "ОП Б2 2100-900 (4М-12-4М-20-И4)" << mm << "900"
                                                     << "2100";
    // Numbers that stand near the size, here 01 and the 30 of EI 30, must not be taken for part of
    // it.
    QTest::newRow("door designation mm") << "ДПС 01 2320-1060 л EI 30" << mm << "1060"
                                         << "2320";
    // In decimetres each number is multiplied by 100: 21-9 means a height of 2100 mm and a width
    // of 900 mm.
    QTest::newRow("designation dm") << "ДГ 21-9" << dm << "900"
                                    << "2100";
    // Half decimetres have to survive the conversion: 13,5 dm becomes 1350 mm, and 15 dm becomes
    // 1500 mm.
    QTest::newRow("designation dm, decimal comma") << "ОС 15-13,5" << dm << "1350"
                                                   << "1500";
    QTest::newRow("designation dm, decimal second") << "БС 22-7,5" << dm << "750"
                                                    << "2200";
    // Under the wrong convention the text must give no size at all. Accepting it would make an
    // opening of 9 by 21 mm, and the mistake would run on into the areas.
    QTest::newRow("dm text is no mm size") << "ДГ 21-9" << mm << ""
                                           << "";
    QTest::newRow("mm text is no dm size") << "ДПС 01 2320-1060" << dm << ""
                                           << "";
    // Pairs such as 4М-12 resemble height-width, but glass thicknesses and gaps are not a size,
    // even when nothing else in the cell competes with them.
    QTest::newRow("glazing formula alone") << "(4М-12-4М-20-И4)" << mm << ""
                                           << "";
}

void TestImport::sizes() {
    QFETCH(QString, text);
    QFETCH(int, convention);
    QFETCH(QString, width);
    QFETCH(QString, height);
    std::string w, h;
    const bool found = ParseOpeningSize(text.toStdString(), static_cast<SizeConvention>(convention), w, h);
    // An empty expected width stands for "not found", so this one line checks both outcomes. The
    // strings w and h are looked at only after a successful parse.
    QCOMPARE(found, !width.isEmpty());
    if (found) {
        QCOMPARE(Q(w), width);
        QCOMPARE(Q(h), height);
    }
}

// Counts split over floors under a two-line header, a totals row, a per-floor sum that differs
// from the total, designations in mm and in dm in one table.
void TestImport::twoLineHeaderCountsByFloor() {
    const Table t = ReadText(kFloors);
    const TableMapping m = ProposeMapping(t);
    // headerRow is an index from 0, so 1 is the second line of the file; the title line above it
    // is passed over. headerRows then says that the header takes up two lines.
    QCOMPARE(m.headerRow, std::size_t(1));
    QCOMPARE(m.headerRows, std::size_t(2));
    std::vector<ColumnRole> roles;
    for (const TableColumn& c : m.columns) roles.push_back(c.role);
    QCOMPARE(roles, (std::vector<ColumnRole>{ColumnRole::Mark, ColumnRole::Designation, ColumnRole::Name,
                                             ColumnRole::FloorCount, ColumnRole::FloorCount,
                                             ColumnRole::Total, ColumnRole::Note}));
    // The merged «Количество» leaves the cells to its right empty in the text form. Its title is
    // carried over them and joined with the second header line, which gives «Количество 2 эт.» for
    // column 4.
    QCOMPARE(Q(m.columns[4].title), QStringLiteral("Количество 2 эт."));
    // The table mixes both kinds of designation, and the proposal settles on millimetres, which
    // fits two of the three marks. The door in decimetres is still sized when the mapping is
    // applied, as the checks on its opening below show.
    QVERIFY(m.sizes == SizeConvention::DesignationMm);

    Expected<ImportedOpenings> o = ApplyMapping(t, m);
    QVERIFY2(o.ok(), o ? "" : o.problem().text().c_str());
    // Each opening is packed into one string of mark, storey, size, count, place and number of
    // flags, so a failure shows the whole difference at once.
    QStringList got;
    for (const ImportedOpening& e : o->openings)
        got << Q(e.mark + "|" + e.storey + "|" + e.width + "x" + e.height + "|" + std::to_string(e.count) +
                 "|" + e.source.place + "|" + std::to_string(e.flags.size()));
    // Sizes turn from millimetres into metres and from height-width into width x height: 1470-1460
    // becomes 1,46x1,47. Each floor with a count gives an opening of its own; Д-1 has an empty
    // cell for the second floor and so gives only one.
    QCOMPARE(got, (QStringList{"ОК-1|1 эт.|1,46x1,47|4|строка 4|0", "ОК-1|2 эт.|1,46x1,47|5|строка 4|0",
                               "ОК-2|1 эт.|0,9x2,1|2|строка 5|1", "ОК-2|2 эт.|0,9x2,1|2|строка 5|1",
                               "Д-1|1 эт.|0,9x2,1|3|строка 6|0"}));
    // The floors of ОК-2 add up to 2 + 2 = 4 while its total says 5. The mismatch does not stop
    // the import: both openings of the mark carry the flag, and the floor counts are used.
    QCOMPARE(Q(o->openings[2].flags[0]), QStringLiteral("сумма по этажам 4 не равна «Всего» 5"));
    // The door ДГ 21-9 was read in decimetres although the mapping says millimetres, so the
    // opening carries a note that mentions the unit.
    QVERIFY(o->openings[4].sizeNote.find("дм") != std::string::npos);
    // Only the totals row is reported as skipped. The title and the header lines do not count, as
    // they lie outside the data rows.
    QCOMPARE(o->skipped.size(), std::size_t(1));
    QCOMPARE(Q(o->skipped[0]), QStringLiteral("строка 7: итоговая строка «Итого»"));
    QCOMPARE(Q(o->openings[0].source.file), QStringLiteral("окна.csv"));
}

void TestImport::layouts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("sizes");
    // The storey is empty when the table has a single count column. With several, it holds the
    // title of the column, as in 1-10 or Л-А, and an empty count gives no opening: ОК-4 appears
    // only under Л-А.
    QTest::addColumn<QStringList>("openings");  // mark|storey|width x height|count
    // The number of rows left out with a reason. The first layout has one, a row holding nothing
    // but the sum 14; the second has three, namely the column numbers, the heading «Окна» and the
    // total; the third has none.
    QTest::addColumn<int>("skipped");
    // The office schedule: a size column, width×height, "(h)"; "Всего, шт." is the count.
    QTest::newRow("size column")
        << "Марка\tОбозначение\tНаименование\tРазмер проема, мм\tВсего, шт.\tПримечание\n"
           "ОК-1\tОП Б2 1470-1460\tОкно\t1460х1470\t12\t\n"
           "Д-2\t\tДверь\t1100x2350(h)\t2\t\n"
           "\t\t\t\t14\t\n"
        << static_cast<int>(SizeConvention::SizeColumnMm)
        << QStringList{"ОК-1||1,46x1,47|12", "Д-2||1,1x2,35|2"} << 1;
    // The standard form with the size in the note, a column-number row, a section heading, totals.
    QTest::newRow("standard form, size in the note")
        << "Поз.;Обозначение;Наименование;Кол.;Масса ед., кг;Примечание\n"
           "1;2;3;4;5;6\n"
           ";;Окна;;;\n"
           "ОК-3;ГОСТ 23166;Блок оконный;7;35;2070×1310\n"
           "Всего:;;;7;;\n"
        << static_cast<int>(SizeConvention::SizeColumnMm) << QStringList{"ОК-3||2,07x1,31|7"} << 3;
    // Older timber series in decimetres; facade columns with their total.
    QTest::newRow("decimetres by facade")
        << "Поз.;Обозначение;1-10;Л-А;Всего\n"
           "Д-1;ДГ 21-9;2;1;3\n"
           "ОК-4;ОС 15-13,5;;4;4\n"
        << static_cast<int>(SizeConvention::DesignationDm)
        << QStringList{"Д-1|1-10|0,9x2,1|2", "Д-1|Л-А|0,9x2,1|1", "ОК-4|Л-А|1,35x1,5|4"} << 0;
}

void TestImport::layouts() {
    QFETCH(QString, text);
    QFETCH(int, sizes);
    QFETCH(QStringList, openings);
    QFETCH(int, skipped);
    const Table t = ReadText(text.toStdString());
    const TableMapping m = ProposeMapping(t);
    // The proposed convention is checked before the mapping is applied, so a wrong guess fails
    // here and not as a puzzling difference in the sizes.
    QCOMPARE(static_cast<int>(m.sizes), sizes);
    Expected<ImportedOpenings> o = ApplyMapping(t, m);
    QVERIFY2(o.ok(), o ? "" : o.problem().text().c_str());
    QStringList got;
    for (const ImportedOpening& e : o->openings)
        got << Q(e.mark + "|" + e.storey + "|" + e.width + "x" + e.height + "|" + std::to_string(e.count));
    QCOMPARE(got, openings);
    QCOMPARE(static_cast<int>(o->skipped.size()), skipped);
}

// The counts-by-floor table written by a spreadsheet writer (shared strings, numbers as numbers,
// the merged "Количество") and in constant-memory mode (inline strings) reads as the CSV does.
void TestImport::xlsxAsTheSameTable() {
    // The CSV reading is the yardstick for both workbooks; its own values are checked in
    // twoLineHeaderCountsByFloor.
    const Table csv = ReadText(kFloors);
    const Expected<ImportedOpenings> fromCsv = ApplyMapping(csv, ProposeMapping(csv));
    QVERIFY(fromCsv.ok());
    for (const bool constantMemory : {false, true}) {
        const std::string path =
            (dir_.path() + (constantMemory ? "/inline.xlsx" : "/shared.xlsx")).toStdString();
        lxw_workbook_options options = {};
        // In constant-memory mode libxlsxwriter keeps only the current row, writes strings into
        // the cells and needs the rows in ascending order, which the loop below respects.
        options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
        lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Лист1");
        // Splitting at line breaks is enough because no quoted cell of kFloors contains one. Each
        // line then lands in the sheet row with the same number, so the places reported for the
        // workbook match the CSV.
        std::istringstream lines(kFloors);
        std::string line;
        for (lxw_row_t r = 0; std::getline(lines, line); ++r) {
            // Each line is read as a table of its own to reuse the unquoting. This matters for
            // ОК-2, whose cells contain a semicolon inside quotes.
            const Table one = ReadText(line);
            for (lxw_col_t c = 0; !one.rows.empty() && c < one.rows[0].size(); ++c) {
                const std::string& cell = one.rows[0][c];
                // Empty cells are not written, so the sheet has real gaps that the reader must
                // fill by column letter.
                if (cell.empty()) continue;
                // Cells of digits alone are stored as numbers, as a spreadsheet user would have
                // them; marks, sizes and headings stay strings.
                if (cell.find_first_not_of("0123456789") == std::string::npos)
                    worksheet_write_number(ws, r, c, std::stod(cell), nullptr);
                else
                    worksheet_write_string(ws, r, c, cell.c_str(), nullptr);
            }
        }
        // Rows and columns count from 0, so this merges D2:F2. It goes back to the second row
        // after the later ones are written, which constant-memory mode cannot do; the inline
        // workbook therefore has the title in D2 with empty cells after it.
        if (!constantMemory) worksheet_merge_range(ws, 1, 3, 1, 5, "Количество", nullptr);
        // workbook_close writes the file and frees the workbook, so neither wb nor ws may be used
        // after it, and reading the file has to wait for it.
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
        Expected<Table> t = ReadTable(ReadAll(path), "окна.xlsx");
        QVERIFY2(t.ok(), t ? "" : t.problem().text().c_str());
        QVERIFY(t->format == Table::Format::Xlsx);
        QCOMPARE(Q(t->sheet), QStringLiteral("Лист1"));
        const TableMapping m = ProposeMapping(*t);
        QCOMPARE(m.headerRows, std::size_t(2));
        const Expected<ImportedOpenings> o = ApplyMapping(*t, m);
        QVERIFY2(o.ok(), o ? "" : o.problem().text().c_str());
        // The numbers of openings are compared first, since the loop indexes both lists with the
        // same i.
        QCOMPARE(o->openings.size(), fromCsv->openings.size());
        for (std::size_t i = 0; i < o->openings.size(); ++i) {
            QCOMPARE(Q(o->openings[i].width), Q(fromCsv->openings[i].width));
            QCOMPARE(Q(o->openings[i].height), Q(fromCsv->openings[i].height));
            QCOMPARE(o->openings[i].count, fromCsv->openings[i].count);
            QCOMPARE(Q(o->openings[i].storey), Q(fromCsv->openings[i].storey));
        }
        QCOMPARE(Q(o->openings[0].source.place), QStringLiteral("строка 4 листа «Лист1»"));
    }
}

// Cells at their column letters with gaps, rich text, numbers in exponent form, rows numbered
// with gaps.
void TestImport::xlsxCells() {
    // The second shared string is split into two runs that must be joined to «Размер », with the
    // final space kept by xml:space. The rPh element holds a phonetic hint and must not end up in
    // the cell text.
    const std::string strings =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<si><t>Марка</t></si><si><r><t>Раз</t></r><r><t xml:space=\"preserve\">мер </t></r>"
        "<rPh><t>фонетика</t></rPh></si></sst>";
    // Row 2 skips column B, row 9 skips A and C, and rows 3 to 8 are absent. Position must come
    // from the r attributes, not from the order of the elements.
    const std::string sheet = SheetXml(
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"C2\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"9\"><c r=\"B9\" t=\"inlineStr\"><is><t>ОК-1</t></is></c><c r=\"D9\"><v>1.5E-2</v></c>"
        "<c r=\"E9\"><v>1460</v></c><c r=\"F9\" t=\"b\"><v>1</v></c></row>");
    Expected<Table> t =
        ReadXlsxTable(Zip((dir_.path() + "/cells.xlsx").toStdString(), Workbook(sheet, strings)), "c.xlsx");
    QVERIFY2(t.ok(), t ? "" : t.problem().text().c_str());
    QCOMPARE(Q(t->sheet), QStringLiteral("Проемы"));
    // Gaps become empty cells only up to the last filled column of each row, so one row has three
    // cells and the other six. 1.5E-2 is written out as 0,015 with a decimal comma, and the
    // boolean 1 becomes ИСТИНА.
    QCOMPARE(Q(Joined(*t)), QStringLiteral("2:[Марка][][Размер ]\n9:[][ОК-1][][0,015][1460][ИСТИНА]\n"));
}

void TestImport::refusedWithPlace_data() {
    // Raw bytes are kept in a QByteArray, since several cases are not valid text and a QString
    // would alter them.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("xlsx");
    QTest::addColumn<QString>("message");  // Problem::text()
    // The place is the line where the quote opens, not the end of the file where the trouble is
    // noticed.
    QTest::newRow("unterminated quote") << QByteArray("Марка;Кол.\nОК-1;3\n\"ОК-2;4\nД-1;1\n") << false
                                        << "строка 3: кавычка, открытая здесь, не закрыта до конца файла";
    // The two NUL bytes are appended as a separate array because a QByteArray made from a plain
    // literal stops at the first NUL.
    QTest::newRow("NUL byte")
        << QByteArray("Марка;Кол.\nОК-1;3\n") + QByteArray(2, '\0') << false
        << "строка 3: нулевой байт: это не текстовая таблица (или UTF-16 без отметки порядка байтов)";
    // CE opens a two-byte UTF-8 sequence, but CA is no continuation byte. With the UTF-8 mark in
    // front, the text is refused and not tried as another encoding.
    QTest::newRow("UTF-8 BOM, then no UTF-8") << QByteArray("\xEF\xBB\xBFМарка\n\xCE\xCA-1\n") << false
                                              << "строка 2: текст с отметкой UTF-8 содержит байты не в UTF-8";
    // After the mark come the letter A, a line break, the high surrogate D800 and another A where
    // a low surrogate would have to stand. The explicit length 10 keeps the zero bytes in the
    // array.
    QTest::newRow("lone UTF-16 surrogate") << QByteArray("\xFF\xFE\x41\x00\x0A\x00\x00\xD8\x41\x00", 10)
                                           << false << "строка 2: неправильный знак UTF-16";
    QTest::newRow("a zip that is no workbook") << QByteArray("PK\x03\x04garbage", 11) << true << "";
}

void TestImport::refusedWithPlace() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, xlsx);
    QFETCH(QString, message);
    // The view is given its length, so NUL bytes inside the data reach the reader. The name "x"
    // has no extension, which leaves only the content to tell the format by.
    Expected<Table> t =
        ReadTable(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), "x");
    QVERIFY(!t.ok());
    // For the workbook case only the start of the message is fixed, which is why its expected text
    // in the table is empty.
    if (xlsx)
        QVERIFY2(Q(t.problem().message).startsWith(QStringLiteral("это не книга XLSX")),
                 t.problem().message.c_str());
    else
        QCOMPARE(Q(t.problem().text()), message);
}

// XLSX: damaged, a zip bomb, a cell beyond the columns, a shared string that is not there, a DTD.
void TestImport::xlsxRefused() {
    const std::string ok =
        SheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Марка</t></is></c></row>");
    struct Case {
        std::vector<std::pair<std::string, std::string>> parts;
        TableLimits limits;
        std::string message;
    };
    const auto parts = Workbook(ok);
    TableLimits small;
    // The limit applies to the unpacked size of a part: 1 << 20 is 1048576 bytes, the 1 МБ of the
    // message. The 2 << 20 spaces below exceed it, though they pack into very little.
    small.partBytes = 1 << 20;
    const std::string bomb = SheetXml(std::string(2 << 20, ' '));
    // Each case has one fault and the message that must name its place. ZZZ, for instance, is
    // column 26 × 676 + 26 × 26 + 26 = 18278, far beyond 1024; a shared string index of 5 fails
    // because this workbook has no strings part.
    const std::vector<Case> cases = {
        {Workbook(bomb), small, "часть «xl/worksheets/sheet1.xml» больше 1 МБ в распакованном виде"},
        {Workbook(SheetXml("<row r=\"3\"><c r=\"ZZZ3\"><v>1</v></c></row>")), TableLimits(),
         "лист «Проемы», ячейка ZZZ3: столбец дальше 1024-го"},
        {Workbook(SheetXml("<row r=\"0\"><c r=\"A1\"><v>1</v></c></row>")), TableLimits(),
         "лист «Проемы»: неправильный номер строки «0»"},
        {Workbook(SheetXml("<row r=\"7\"><c r=\"C7\" t=\"s\"><v>5</v></c></row>")), TableLimits(),
         "лист «Проемы», ячейка C7: нет общей строки «5»"},
        {Workbook(SheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v><row/></c></row>")), TableLimits(),
         "лист «Проемы», строка 1: строка внутри ячейки"},
        {Workbook(SheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row>")), TableLimits(),
         "часть «xl/worksheets/sheet1.xml», строка 1: поврежденный XML"},
        {Workbook("<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY a \"aaaa\">]><worksheet/>"), TableLimits(),
         "объявление DTD в части «xl/worksheets/sheet1.xml» не допускается"},
        {{parts[0], parts[1]}, TableLimits(), "нет части «xl/_rels/workbook.xml.rels»"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives every case its own file, and the expected message doubles as the label
        // when a case is wrongly accepted.
        const std::string zipped =
            Zip((dir_.path() + "/bad" + QString::number(n++) + ".xlsx").toStdString(), c.parts);
        Expected<Table> x = ReadXlsxTable(zipped, "x.xlsx", c.limits);
        QVERIFY2(!x.ok(), c.message.c_str());
        QVERIFY2(x.problem().message.find(c.message) != std::string::npos, x.problem().message.c_str());
        // Truncated anywhere, the archive is refused, never read in part.
        for (std::size_t cut : {zipped.size() / 2, zipped.size() - 10})
            QVERIFY(!ReadXlsxTable(zipped.substr(0, cut), "x").ok());
    }
}

void TestImport::allOrNothing() {
    // All or nothing: a row with a mark but no size, a count that is no whole number.
    const Table noSize = ReadText("Марка;Размер;Кол.\nОК-1;1460х1460;2\nОК-2;;3\n");
    // ОК-1 in this table is complete, yet its row is not returned: one row without a size refuses
    // the whole import, so a schedule is never quietly short of openings.
    Expected<ImportedOpenings> o = ApplyMapping(noSize, ProposeMapping(noSize));
    QVERIFY(!o.ok());
    QCOMPARE(Q(o.problem().text()),
             QStringLiteral(
                 "строка 3: у марки «ОК-2» не найден размер (размер: ширина×высота, мм, (h) — высота) в "
                 "столбце «Размер»"));
    // The problem also carries the column title separately from its text, so a caller can point at
    // the column without parsing the message.
    QCOMPARE(Q(o.problem().place.field), QStringLiteral("Размер"));
    const Table badCount = ReadText("Марка;Размер;Кол.\nОК-1;1460х1460;2,5\n");
    o = ApplyMapping(badCount, ProposeMapping(badCount));
    QVERIFY(!o.ok());
    QCOMPARE(Q(o.problem().text()),
             QStringLiteral("строка 2: столбец «Кол.»: количество «2,5» не целое число от 0 до 1000000"));
}

// An imported row computes exactly as the same row typed by hand: the same calculator, the same
// digits; its measurement names its source.
void TestImport::rowsComputeAsTyped() {
    const Table t = ReadText(kFloors);
    Expected<ImportedOpenings> o = ApplyMapping(t, ProposeMapping(t));
    QVERIFY(o.ok());
    // A choice consists of the calculator, its ticked boxes and its field values. The area field
    // Edit2 is absent, because MakeScheduleRows fills it from the size and the count.
    MarkChoices choices = {{"ОК-1", {"oknarazdvizh", {"CheckBox1"}, {{"Edit3", "2"}}}},
                           {"ОК-2", {"oknasparen", {"CheckBox1"}, {{"Edit3", "2"}}}},
                           {"Д-1", {"dverigluhie", {"CheckBox1", "CheckBox7"}, {}}}};
    for (const auto& [mark, choice] : choices) QVERIFY(CheckChoice(mark, choice).ok());
    const std::vector<ScheduleRow> rows = MakeScheduleRows(*o, choices);
    QCOMPARE(rows.size(), std::size_t(5));
    // There is one row for each opening, not for each mark, and the storey is added to the mark so
    // that the rows of ОК-1 can be told apart.
    QCOMPARE(Q(rows[0].mark), QStringLiteral("ОК-1, 1 эт."));
    // The area goes in as an expression of width, height and count in metres, not as a finished
    // number, so the estimator can still see where it came from.
    QCOMPARE(Q(std::string(rows[0].field("Edit2"))), QStringLiteral("1,46*1,47*4"));
    QCOMPARE(Q(std::string(rows[4].field("Edit2"))), QStringLiteral("0,9*2,1*3"));
    for (const ScheduleRow& row : rows) {
        // The typed row gets everything the calculator works on but not the source, so equal
        // results show that the origin of a row has no influence on its figures.
        ScheduleRow typed;
        typed.mark = row.mark;
        typed.unit = row.unit;
        typed.fields = row.fields;
        typed.ticks = row.ticks;
        const RowResult a = ComputeRow(row);
        const RowResult b = ComputeRow(typed);
        QVERIFY2(a.counted(), a.problem.message.c_str());
        QCOMPARE(Q(a.area), Q(b.area));
        QCOMPARE(a.outcome.results, b.outcome.results);
        QCOMPARE(a.hundredths, b.hundredths);
        QVERIFY(MeasurementText(row, a).find("источник: «окна.csv», строка ") != std::string::npos);
    }
    // 1,46 × 1,47 × 4 = 8,5848 m2 of openings; × 2,8 (stone walls, sill, 2 sashes) = 24,04.
    QCOMPARE(Q(ComputeRow(rows[0]).area), QStringLiteral("24,04"));
}

// A mark without a choice: the row is kept with its measurement, flagged «не выбран вид», out of
// the totals; a choice later makes it compute.
void TestImport::markWithoutKind() {
    const Table t = ReadText(kFloors);
    Expected<ImportedOpenings> o = ApplyMapping(t, ProposeMapping(t));
    QVERIFY(o.ok());
    // A mark is listed once, in the order of its first appearance, though ОК-1 and ОК-2 have two
    // openings each.
    QCOMPARE(ImportMarks(*o), (std::vector<std::string>{"ОК-1", "ОК-2", "Д-1"}));
    Schedule s;
    s.rows = MakeScheduleRows(*o, {{"ОК-1", {"oknarazdvizh", {"CheckBox1"}, {{"Edit3", "2"}}}}});
    const ComputedSchedule c = ComputeSchedule(s);
    // Rows 0 and 1 belong to ОК-1, which has a choice; row 2 is the first of ОК-2, which has none.
    QCOMPARE(c.rows[2].state, RowResult::State::NoKind);
    QCOMPARE(Q(c.rows[2].problem.message), QStringLiteral("не выбран вид"));
    QVERIFY(!c.rows[2].counted());
    // Two rows of ОК-1 are counted; two of ОК-2 and one of Д-1 are left out, which makes all five.
    QCOMPARE(c.totals.overall().rows, 2);
    QCOMPARE(c.totals.overall().leftOut, 3);
    QCOMPARE(Q(MeasurementText(s.rows[2], c.rows[2])),
             QStringLiteral("площадь проемов: 0,9*2,1*2; источник: «окна.csv», строка 5"));
    // The file keeps the row as it is; a choice made afterwards computes it.
    s.rows[2].unit = "oknasparen";
    s.rows[2].ticks = {"CheckBox1"};
    s.rows[2].setField("Edit3", "2");
    // Filling in the unit, ticks and fields is enough. The Edit2 set at import is still in the
    // row, so the size need not be entered again.
    QVERIFY(ComputeRow(s.rows[2]).counted());
    // A choice the calculator cannot take is refused by mark.
    Expected<void> bad = CheckChoice("Д-1", {"dverigluhie", {"CheckBox99"}, {}});
    QVERIFY(!bad.ok());
    QCOMPARE(Q(bad.problem().message),
             QStringLiteral("марка «Д-1»: у калькулятора dverigluhie нет флажка «CheckBox99»"));
    // moika exists as a name but does not belong to the window and door calculators, so it cannot
    // be chosen for an opening.
    QVERIFY(!CheckChoice("Т-1", {"moika", {}, {}}).ok());
    // This pins the number of calculators offered for openings; adding or removing one means
    // changing it here too.
    QCOMPARE(OpeningUnits().size(), std::size_t(8));
}

// The mapping file round-trips, and a confirmed mapping is found again for a table of the same
// layout (other data, the header lower down) but not for another layout.
void TestImport::mappingFileAndRememberedLayout() {
    const Table t = ReadText(kFloors);
    ImportMapping m;
    m.hasTable = true;
    m.table = ProposeMapping(t);
    // Both changes differ from what ProposeMapping suggests for this table, Note and millimetres.
    // When they turn up again below, they can only come from the remembered mapping.
    m.table.columns[6].role = ColumnRole::Ignore;  // the user's change
    m.table.sizes = SizeConvention::DesignationDm;
    // Д-1 has an empty unit: a mark that has not been decided yet may be saved and must come back
    // as such.
    m.marks = {{"ОК-1", {"oknarazdvizh", {"CheckBox1"}, {{"Edit3", "2"}}}}, {"Д-1", {"", {}, {}}}};
    const std::string text = WriteImportMapping(m);
    Expected<ImportMapping> back = ReadImportMapping(text);
    QVERIFY2(back.ok(), back ? "" : back.problem().text().c_str());
    // Writing what was read must give the same text again, which compares all stored members at
    // once, without a field-by-field check.
    QCOMPARE(Q(WriteImportMapping(*back)), Q(text));
    QCOMPARE(back->table.headerRow, std::size_t(1));
    QCOMPARE(Q(back->table.signature), Q(m.table.signature));
    // Marks before the format and given twice: the last list counts, and in a mark a member given
    // twice keeps its last value, as everywhere in the file.
    Expected<ImportMapping> twice = ReadImportMapping(
        R"({"marks": [{"mark": "А", "unit": "moika"}], "format": "paintcalc-import-mapping", "version": 1,)"
        R"( "marks": [{"unit": "arka", "mark": "Б", "ticks": ["X"], "ticks": ["CheckBox4"]}, {"mark": "В"}]})");
    QVERIFY2(twice.ok(), twice ? "" : twice.problem().text().c_str());
    // The first list names moika, which would be refused if it counted, so reading succeeds only
    // because the later list replaces it whole. The tick "X" is replaced by CheckBox4 in the same
    // way.
    QCOMPARE(twice->marks.size(), std::size_t(2));
    QCOMPARE(Q(twice->marks[0].first), QStringLiteral("Б"));
    QCOMPARE(Q(twice->marks[0].second.unit), QStringLiteral("arka"));
    QVERIFY(twice->marks[0].second.ticks == std::vector<std::string>{"CheckBox4"});
    QCOMPARE(Q(twice->marks[1].first), QStringLiteral("В"));
    QVERIFY(twice->marks[1].second.unit.empty());

    // Cutting kFloors after its first line break drops the title; two other lines take its place
    // and a new mark is added at the end. The header thus moves from index 1 to 2 while its
    // columns stay the same.
    const Table same = ReadText("Проект 12\nЛист 3\n" + kFloors.substr(kFloors.find('\n') + 1) +
                                "ОК-9;ОП 1200-600;Окно;1;;1;\n");
    const TableMapping found = ProposeMapping(same, {back->table});
    // The header position is found anew in this table, not copied from the remembered mapping,
    // where it is 1.
    QCOMPARE(found.headerRow, std::size_t(2));
    QVERIFY(found.columns[6].role == ColumnRole::Ignore);
    QVERIFY(found.sizes == SizeConvention::DesignationDm);
    QVERIFY(found.notes[0].find("подтверждено") != std::string::npos);
    const Table other = ReadText("Марка;Размер;Кол.\nОК-1;1460х1460;2\n");
    // A table with other columns gets a fresh proposal, in which «Размер» is recognised as the
    // size column.
    QVERIFY(ProposeMapping(other, {back->table}).columns[1].role == ColumnRole::Size);
}

void TestImport::badMappingFiles_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("message");
    // A valid beginning, left open after the comma. Each case adds its members and the closing
    // brace, so the fault lies in what it adds.
    const QString head = R"({"format": "paintcalc-import-mapping", "version": 1, )";
    QTest::newRow("not JSON") << "{"
                              << "файл сопоставления: это не JSON";
    QTest::newRow("foreign") << R"({"format": "x"})"
                             << "файл сопоставления: это не файл сопоставления paintcalc";
    QTest::newRow("unit of another group")
        << head + R"("marks": [{"mark": "ОК-1", "unit": "moika"}]})"
        << "файл сопоставления: марка «ОК-1»: «moika» не калькулятор окон или дверей";
    // Edit2 is computed from the size of each opening, so a fixed value in the file would override
    // the areas of all openings of the mark.
    QTest::newRow("area field set")
        << head + R"("marks": [{"mark": "ОК-1", "unit": "arka", "fields": {"Edit2": "1"}}]})"
        << "файл сопоставления: марка «ОК-1»: площадь (Edit2) берется из размеров проема";
    QTest::newRow("mark twice") << head + R"("marks": [{"mark": "А"}, {"mark": "А"}]})"
                                << "файл сопоставления: марка «А» указана дважды";
    QTest::newRow("unknown role") << head + R"("table": {"columns": [{"role": "width"}]}})"
                                  << "файл сопоставления: неизвестная роль столбца «width»";
    QTest::newRow("header rows") << head + R"("table": {"headerRows": 3, "columns": []}})"
                                 << "файл сопоставления: «headerRows» должно быть 1 или 2";
    // The file is judged as a whole, whatever the order of its members: the format, the version,
    // the columns, then the marks.
    QTest::newRow("bad marks of a foreign file")
        << R"({"marks": [{"mark": "А", "unit": "moika"}], "format": "x"})"
        << "файл сопоставления: это не файл сопоставления paintcalc";
    // This file has two faults, an unsuitable calculator and three header rows. The message must
    // name the header rows, although the marks come first in the text.
    QTest::newRow("bad marks before bad columns")
        << R"({"marks": [{"mark": "А", "unit": "moika"}], "format": "paintcalc-import-mapping", "version": 1,)"
           R"( "table": {"headerRows": 3, "columns": []}})"
        << "файл сопоставления: «headerRows» должно быть 1 или 2";
    // The marks are wrong here as well, but the comma before the closing brace breaks the JSON,
    // and that is reported first.
    QTest::newRow("bad marks, then not JSON") << head + R"("marks": [{"mark": "А", "unit": "moika"}], })"
                                              << "файл сопоставления: это не JSON";
    // The later list replaces the earlier one even when it is not a list, so a good first entry
    // does not save the file.
    QTest::newRow("good marks, then marks no list")
        << head + R"("marks": [{"mark": "А"}], "marks": {"mark": "Б"}})"
        << "файл сопоставления: «marks» должно быть списком";
    QTest::newRow("mark no object") << head + R"("marks": [{"mark": "А"}, ["Б"]]})"
                                    << "файл сопоставления: марка должна быть объектом";
}

void TestImport::badMappingFiles() {
    QFETCH(QString, json);
    QFETCH(QString, message);
    Expected<ImportMapping> m = ReadImportMapping(json.toStdString());
    QVERIFY(!m.ok());
    // Only the beginning is compared, which leaves room for details after it, such as where the
    // JSON breaks off.
    QVERIFY2(Q(m.problem().message).startsWith(message), m.problem().message.c_str());
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestImport)
#include "test_import.moc"
