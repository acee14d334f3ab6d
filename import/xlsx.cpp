// The first worksheet of an XLSX: the zip archive through libzip, each XML part streamed through
// libxml2's reader straight out of the archive, so that no part is ever held whole; every part's
// uncompressed bytes counted against a cap while they are read (a zip bomb ends there), the shared
// strings and cells against the table's caps.
#include <libxml/xmlreader.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "import/table.h"

namespace paintcalc {

namespace {

constexpr long kMostRows = 1048576;

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// One XML part read out of the archive, its uncompressed bytes counted.
struct PartStream {
    zip_file_t* file = nullptr;
    std::size_t read = 0;
    std::size_t cap = 0;
    bool over = false;
    bool failed = false;
};

int ReadPart(void* context, char* buffer, int len) {
    auto* p = static_cast<PartStream*>(context);
    const zip_int64_t got = zip_fread(p->file, buffer, static_cast<zip_uint64_t>(len));
    if (got < 0) {
        p->failed = true;
        return -1;
    }
    p->read += static_cast<std::size_t>(got);
    if (p->read > p->cap) {
        p->over = true;
        return -1;
    }
    return static_cast<int>(got);
}

int ClosePart(void*) {
    return 0;
}

struct XmlError {
    std::string message;
    int line = 0;
};

void KeepError(void* context, xmlErrorPtr error) {
    auto* e = static_cast<XmlError*>(context);
    if (error && e->message.empty()) {
        e->message = error->message ? error->message : "";
        while (!e->message.empty() && (e->message.back() == '\n' || e->message.back() == ' '))
            e->message.pop_back();
        e->line = error->line;
    }
}

// A reader of one part; next() walks its nodes, and every failure becomes a Problem naming the part.
class PartReader {
  public:
    PartReader(zip_t* zip, std::string name, std::size_t cap) : name_(std::move(name)) {
        stream_.cap = cap;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip, name_.c_str(), 0, &st) != 0) {
            problem_ = Problem("в архиве нет части «" + name_ + "»");
            return;
        }
        if ((st.valid & ZIP_STAT_SIZE) && st.size > cap) {
            problem_ = Problem(Over());
            return;
        }
        stream_.file = zip_fopen(zip, name_.c_str(), 0);
        if (!stream_.file) {
            problem_ = Problem("часть «" + name_ + "» не читается: " + zip_strerror(zip));
            return;
        }
        reader_ = xmlReaderForIO(ReadPart, ClosePart, &stream_, nullptr, nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!reader_) {
            problem_ = Problem("часть «" + name_ + "» не читается");
            return;
        }
        xmlTextReaderSetStructuredErrorHandler(reader_, KeepError, &error_);
    }
    ~PartReader() {
        if (reader_) xmlFreeTextReader(reader_);
        if (stream_.file) zip_fclose(stream_.file);
    }
    PartReader(const PartReader&) = delete;
    PartReader& operator=(const PartReader&) = delete;

    bool failed() const { return !problem_.message.empty(); }
    const Problem& problem() const { return problem_; }

    // The next node; false at the end or on a failure (then failed()).
    bool next() {
        if (failed()) return false;
        const int r = xmlTextReaderRead(reader_);
        if (r == 1) {
            if (xmlTextReaderNodeType(reader_) == XML_READER_TYPE_DOCUMENT_TYPE) {
                fail("объявление DTD в части «" + name_ + "» не допускается");
                return false;
            }
            return true;
        }
        if (r == 0 && !stream_.over && !stream_.failed) return false;
        if (stream_.over)
            fail(Over());
        else if (stream_.failed)
            fail("часть «" + name_ + "» повреждена (архив не распаковывается)");
        else
            fail("часть «" + name_ + "», строка " + std::to_string(error_.line) + ": поврежденный XML" +
                 (error_.message.empty() ? std::string() : " (" + error_.message + ")"));
        return false;
    }
    void fail(std::string message) {
        if (problem_.message.empty()) problem_ = Problem(std::move(message));
    }

    int type() const { return xmlTextReaderNodeType(reader_); }
    bool isElement(const char* local) const {
        return type() == XML_READER_TYPE_ELEMENT && std::strcmp(localName(), local) == 0;
    }
    bool isEnd(const char* local) const {
        return type() == XML_READER_TYPE_END_ELEMENT && std::strcmp(localName(), local) == 0;
    }
    bool empty() const { return xmlTextReaderIsEmptyElement(reader_) == 1; }
    const char* localName() const {
        const xmlChar* n = xmlTextReaderConstLocalName(reader_);
        return n ? reinterpret_cast<const char*>(n) : "";
    }
    // An attribute by local name, whatever its namespace; empty when absent.
    std::string attribute(const char* local) {
        std::string value;
        if (xmlTextReaderMoveToFirstAttribute(reader_) != 1) return value;
        do {
            if (std::strcmp(localName(), local) == 0) {
                const xmlChar* v = xmlTextReaderConstValue(reader_);
                if (v) value = reinterpret_cast<const char*>(v);
                break;
            }
        } while (xmlTextReaderMoveToNextAttribute(reader_) == 1);
        xmlTextReaderMoveToElement(reader_);
        return value;
    }
    bool isText() const {
        const int t = type();
        return t == XML_READER_TYPE_TEXT || t == XML_READER_TYPE_SIGNIFICANT_WHITESPACE ||
               t == XML_READER_TYPE_CDATA || t == XML_READER_TYPE_WHITESPACE;
    }
    std::string_view value() const {
        const xmlChar* v = xmlTextReaderConstValue(reader_);
        return v ? std::string_view(reinterpret_cast<const char*>(v)) : std::string_view();
    }
    const std::string& name() const { return name_; }

  private:
    std::string Over() const {
        return "часть «" + name_ + "» больше " + std::to_string(stream_.cap >> 20) +
               " МБ в распакованном виде: такая книга не читается";
    }
    std::string name_;
    PartStream stream_;
    xmlTextReaderPtr reader_ = nullptr;
    XmlError error_;
    Problem problem_;
};

// "worksheets/sheet1.xml" relative to xl/, "../x" relative to the root, "/xl/..." from the root.
std::string PartPath(const std::string& target) {
    if (!target.empty() && target[0] == '/') return target.substr(1);
    if (target.compare(0, 3, "../") == 0) return target.substr(3);
    return "xl/" + target;
}

// "C7" -> column 2, row 7; false for a reference that is none.
bool CellReference(std::string_view ref, std::size_t& column, long& row) {
    std::size_t i = 0;
    column = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && i < 4) {
        column = column * 26 + static_cast<std::size_t>(ref[i] - 'A' + 1);
        ++i;
    }
    if (i == 0) return false;
    --column;
    row = 0;
    const std::size_t digits = i;
    while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9' && i - digits < 8) {
        row = row * 10 + (ref[i] - '0');
        ++i;
    }
    return i == ref.size() && i > digits && row > 0;
}

// A number as the sheet stores it ("1.47", "1.5E-2") as decimal text with a comma ("1,47", "0,015").
std::string NumberText(std::string_view v) {
    std::size_t e = v.find_first_of("eE");
    std::string mantissa(v.substr(0, e));
    std::string out;
    if (e != std::string_view::npos) {
        int exponent = 0;
        std::size_t i = e + 1;
        bool negative = false;
        if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
        if (i == v.size() || v.size() - i > 3) return std::string(v);
        for (; i < v.size(); ++i) {
            if (v[i] < '0' || v[i] > '9') return std::string(v);
            exponent = exponent * 10 + (v[i] - '0');
        }
        if (negative) exponent = -exponent;
        std::string sign;
        if (!mantissa.empty() && mantissa[0] == '-') {
            sign = "-";
            mantissa.erase(0, 1);
        }
        std::size_t dot = mantissa.find('.');
        std::string digits = mantissa;
        if (dot != std::string::npos) digits.erase(dot, 1);
        int point = static_cast<int>(dot == std::string::npos ? mantissa.size() : dot) + exponent;
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || point > 40 ||
            point < -40)
            return std::string(v);
        if (point <= 0) {
            digits.insert(0, static_cast<std::size_t>(-point) + 1, '0');
            point = 1;
        }
        if (static_cast<std::size_t>(point) > digits.size())
            digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
        mantissa = digits.substr(0, static_cast<std::size_t>(point));
        std::string fraction = digits.substr(static_cast<std::size_t>(point));
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
        while (mantissa.size() > 1 && mantissa[0] == '0') mantissa.erase(0, 1);
        out = sign + mantissa + (fraction.empty() ? "" : "." + fraction);
    } else {
        out = mantissa;
    }
    std::replace(out.begin(), out.end(), '.', ',');
    return out;
}

}  // namespace

Expected<Table> ReadXlsxTable(std::string_view bytes, const std::string& fileName,
                              const TableLimits& limits) {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    if (bytes.size() > limits.fileBytes)
        return Problem("файл больше " + std::to_string(limits.fileBytes >> 20) +
                       " МБ: такая книга не читается");
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return Problem("книга XLSX не открывается");
    }
    ZipPtr zip(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!zip) {
        zip_source_free(source);
        std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        return Problem("это не книга XLSX: архив поврежден (" + why + ")");
    }
    zip_error_fini(&error);

    Table t;
    t.format = Table::Format::Xlsx;
    t.fileName = fileName;

    // The first sheet of the workbook and its part.
    std::string sheetId;
    {
        PartReader r(zip.get(), "xl/workbook.xml", limits.partBytes);
        while (r.next()) {
            if (r.isElement("sheet")) {
                t.sheet = r.attribute("name");
                sheetId = r.attribute("id");
                break;
            }
        }
        if (r.failed()) return r.problem();
        if (sheetId.empty()) return Problem("в книге нет ни одного листа");
    }
    std::string sheetPath;
    std::string stringsPath = "xl/sharedStrings.xml";
    {
        PartReader r(zip.get(), "xl/_rels/workbook.xml.rels", limits.partBytes);
        while (r.next()) {
            if (!r.isElement("Relationship")) continue;
            const std::string id = r.attribute("Id");
            const std::string type = r.attribute("Type");
            const std::string target = r.attribute("Target");
            if (id == sheetId) sheetPath = PartPath(target);
            if (type.size() >= 14 && type.compare(type.size() - 14, 14, "/sharedStrings") == 0)
                stringsPath = PartPath(target);
        }
        if (r.failed()) return r.problem();
        if (sheetPath.empty()) return Problem("в книге не найдена часть листа «" + t.sheet + "»");
    }

    // The shared strings, within the caps of cells and bytes.
    std::vector<std::string> strings;
    if (zip_name_locate(zip.get(), stringsPath.c_str(), 0) >= 0) {
        PartReader r(zip.get(), stringsPath, limits.partBytes);
        std::string current;
        bool inString = false;
        int inText = 0;
        int phonetic = 0;
        std::size_t bytesKept = 0;
        while (r.next()) {
            if (r.isElement("si")) {
                if (r.empty()) {
                    strings.emplace_back();
                    continue;
                }
                inString = true;
                current.clear();
            } else if (r.isEnd("si")) {
                inString = false;
                if (strings.size() >= limits.cells)
                    return Problem("в части «" + r.name() + "» больше " + std::to_string(limits.cells) +
                                   " строк");
                bytesKept += current.size() + 1;
                if (bytesKept > limits.partBytes) return Problem("общие строки книги больше допустимого");
                strings.push_back(current);
            } else if (r.isElement("rPh") && !r.empty()) {
                ++phonetic;
            } else if (r.isEnd("rPh")) {
                --phonetic;
            } else if (r.isElement("t") && !r.empty()) {
                ++inText;
            } else if (r.isEnd("t")) {
                --inText;
            } else if (inString && inText > 0 && phonetic == 0 && r.isText()) {
                current += r.value();
                if (current.size() > limits.cellBytes)
                    return Problem("строка №" + std::to_string(strings.size() + 1) + " в части «" + r.name() +
                                   "» длиннее " + std::to_string(limits.cellBytes >> 10) + " КБ");
            }
        }
        if (r.failed()) return r.problem();
    }

    // The sheet's cells.
    PartReader r(zip.get(), sheetPath, limits.partBytes);
    const std::string where = "лист «" + t.sheet + "»";
    std::size_t cells = 0;
    long rowNumber = 0;
    std::vector<std::string>* row = nullptr;
    std::size_t column = 0;
    std::string cellRef;
    std::string cellType;
    std::string text;
    bool inCell = false;
    int inValue = 0;
    int inInline = 0;
    auto cellProblem = [&](const std::string& what) {
        return Problem(where + ", ячейка " + cellRef + ": " + what,
                       Place{static_cast<int>(rowNumber), 0, cellRef});
    };
    while (r.next()) {
        if (r.isElement("row")) {
            // Well-formed XML may still nest a row in a cell; the cell then has no row to land in.
            if (inCell)
                return Problem(where + ", строка " + std::to_string(rowNumber) + ": строка внутри ячейки",
                               Place{static_cast<int>(rowNumber), 0, cellRef});
            const std::string n = r.attribute("r");
            long number = rowNumber + 1;
            if (!n.empty()) {
                number = 0;
                for (const char c : n) {
                    if (c < '0' || c > '9' || number > 10000000)
                        return Problem(where + ": неправильный номер строки «" + n + "»");
                    number = number * 10 + (c - '0');
                }
            }
            // A sheet's rows are numbered 1 to 1048576.
            if (number < 1 || number > kMostRows)
                return Problem(where + ": неправильный номер строки «" + n + "»");
            rowNumber = number;
            column = 0;
            if (++cells > limits.cells)
                return Problem(where + ": в листе больше " + std::to_string(limits.cells) + " ячеек");
            t.rows.emplace_back();
            t.lines.push_back(static_cast<int>(rowNumber));
            row = &t.rows.back();
            if (r.empty()) row = nullptr;
        } else if (r.isEnd("row")) {
            if (row) {
                while (!row->empty() && row->back().empty()) row->pop_back();
                row->shrink_to_fit();
            }
            row = nullptr;
        } else if (r.isElement("c")) {
            if (!row) return Problem(where + ": ячейка вне строки");
            cellRef = r.attribute("r");
            if (!cellRef.empty()) {
                long refRow = 0;
                if (!CellReference(cellRef, column, refRow))
                    return Problem(where + ", строка " + std::to_string(rowNumber) +
                                   ": неправильная ссылка на ячейку «" + cellRef + "»");
            }
            if (column >= limits.columns)
                return cellProblem("столбец дальше " + std::to_string(limits.columns) +
                                   "-го: такой лист не читается");
            cellType = r.attribute("t");
            text.clear();
            if (r.empty()) {
                ++column;
                continue;
            }
            inCell = true;
        } else if (inCell && r.isEnd("c")) {
            inCell = false;
            std::string value;
            if (cellType == "s") {
                std::size_t index = 0;
                bool ok = !text.empty() && text.size() < 10;
                for (const char c : text) {
                    if (c < '0' || c > '9')
                        ok = false;
                    else
                        index = index * 10 + static_cast<std::size_t>(c - '0');
                }
                if (!ok || index >= strings.size()) return cellProblem("нет общей строки «" + text + "»");
                value = strings[index];
            } else if (cellType == "inlineStr" || cellType == "str" || cellType == "e") {
                value = text;
            } else if (cellType == "b") {
                value = text == "1" ? "ИСТИНА" : "ЛОЖЬ";
            } else {
                value = NumberText(text);
            }
            if (!value.empty()) {
                if (++cells > limits.cells)
                    return cellProblem("в листе больше " + std::to_string(limits.cells) + " ячеек");
                if (row->size() <= column) row->resize(column + 1);
                (*row)[column] = std::move(value);
            }
            ++column;
        } else if (inCell && (r.isElement("v") || r.isElement("t")) && !r.empty()) {
            ++inValue;
        } else if (inCell && (r.isEnd("v") || r.isEnd("t"))) {
            --inValue;
        } else if (inCell && r.isElement("rPh") && !r.empty()) {
            ++inInline;
        } else if (inCell && r.isEnd("rPh")) {
            --inInline;
        } else if (inCell && inValue > 0 && inInline == 0 && r.isText()) {
            text += r.value();
            if (text.size() > limits.cellBytes)
                return cellProblem("текст длиннее " + std::to_string(limits.cellBytes >> 10) + " КБ");
        }
    }
    if (r.failed()) return r.problem();
    // Empty rows at the end go; empty rows inside are kept.
    while (!t.rows.empty() && t.rows.back().empty()) {
        t.rows.pop_back();
        t.lines.pop_back();
    }
    return t;
}

}  // namespace paintcalc
