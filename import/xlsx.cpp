// The first worksheet of an XLSX: the zip archive through libzip, each XML part streamed through
// libxml2's reader straight out of the archive, so that no part is ever held whole; every part's
// uncompressed bytes counted against a cap while they are read (a zip bomb ends there), the shared
// strings and cells against the table's caps.
#include <libxml/parser.h>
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
    // zip_discard closes the archive without writing anything back, which suits one opened
    // read-only, and it also frees the source that the archive took over.
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

struct XmlError {
    std::string message;
    int line = 0;
};

void KeepError(void* context, xmlErrorPtr error) {
    auto* e = static_cast<XmlError*>(context);
    // The first error with a message wins: libxml2 often reports follow-on errors after the real
    // fault, and those must not replace its text and line. The newline that ends libxml2's
    // messages is cut, since the text later goes inside parentheses.
    if (error && e->message.empty()) {
        e->message = error->message ? error->message : "";
        while (!e->message.empty() && (e->message.back() == '\n' || e->message.back() == ' '))
            e->message.pop_back();
        e->line = error->line;
    }
}

// A reader of one part; next() walks its nodes (element starts and ends, texts), and every failure
// becomes a Problem naming the part. The part is inflated a block at a time and each block goes
// through libxml2's push parser, whose callbacks note the block's nodes; no tree is built and the
// part is never held whole.
class PartReader {
  public:
    enum class Kind { Element, End, Text, Dtd };

    // A failure here lands in problem_ instead of being thrown, and next() then returns false at
    // once. A caller can therefore go straight into its loop and look at failed() after it. The
    // archive must outlive the reader, because file_ is opened from it.
    PartReader(zip_t* zip, std::string name, std::size_t cap) : name_(std::move(name)), cap_(cap) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip, name_.c_str(), 0, &st) != 0) {
            problem_ = Problem("в архиве нет части «" + name_ + "»");
            return;
        }
        // The size declared in the archive allows a refusal before anything is inflated. It may be
        // absent or untrue, so feed() also counts the bytes that really come out.
        if ((st.valid & ZIP_STAT_SIZE) && st.size > cap) {
            problem_ = Problem(Over());
            return;
        }
        file_ = zip_fopen(zip, name_.c_str(), 0);
        if (!file_) {
            problem_ = Problem("часть «" + name_ + "» не читается: " + zip_strerror(zip));
            return;
        }
        xmlSAXHandler sax;
        // A callback left null is not called by libxml2, so comments and processing instructions
        // pass without leaving a node.
        std::memset(&sax, 0, sizeof sax);
        // Without this magic number libxml2 takes the handler for a SAX1 one and ignores
        // startElementNs, endElementNs and serror.
        sax.initialized = XML_SAX2_MAGIC;
        sax.startElementNs = Start;
        sax.endElementNs = End;
        sax.characters = Characters;
        // Blank text and CDATA take the same path as ordinary text, so a value reads the same
        // whichever way the part writes it.
        sax.ignorableWhitespace = Characters;
        sax.cdataBlock = Characters;
        sax.internalSubset = Doctype;
        sax.serror = Error;
        // libxml2 copies the handler, so the local struct may go out of scope. What it keeps is
        // the address of this reader, handed back to the callbacks as their context; that is why a
        // reader must not be copied or moved.
        parser_ = xmlCreatePushParserCtxt(&sax, this, nullptr, 0, nullptr);
        if (!parser_) {
            problem_ = Problem("часть «" + name_ + "» не читается");
            return;
        }
        xmlCtxtUseOptions(parser_, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    }
    ~PartReader() {
        // The constructor may have stopped before the file or the parser existed, hence two
        // separate tests.
        if (parser_) xmlFreeParserCtxt(parser_);
        if (file_) zip_fclose(file_);
    }
    PartReader(const PartReader&) = delete;
    PartReader& operator=(const PartReader&) = delete;

    bool failed() const { return !problem_.message.empty(); }
    const Problem& problem() const { return problem_; }

    // The next node; false at the end or on a failure (then failed()). The nodes noted before a
    // fault of the part come first.
    bool next() {
        if (failed()) return false;
        // A block may give no node at all, for instance when it ends inside a long tag, so feeding
        // goes on until there is a node, a fault or the end of the part.
        while (at_ == used_) {
            if (!pending_.empty()) {
                fail(std::move(pending_));
                return false;
            }
            if (ended_) return false;
            feed();
        }
        // node_ points into nodes_, which the next feed() overwrites and may reallocate. The views
        // returned by attribute() and value() are therefore good only until next() is called
        // again; what is needed longer has to be copied.
        node_ = &nodes_[at_++];
        // Stopping the parser in Doctype() also makes feed() record a general XML fault, but the
        // Dtd node is reached before that fault is looked at, so this more exact message is the
        // one reported.
        if (node_->kind == Kind::Dtd) {
            fail("объявление DTD в части «" + name_ + "» не допускается");
            return false;
        }
        return true;
    }
    void fail(std::string message) {
        // The first problem is kept, so a later failure cannot hide its cause.
        if (problem_.message.empty()) problem_ = Problem(std::move(message));
    }

    template <std::size_t N>
    bool isElement(const char (&local)[N]) const {
        // node_ is null until next() has returned true, so the tests and accessors from here on
        // belong inside a next() loop.
        return node_->kind == Kind::Element && Named(local);
    }
    template <std::size_t N>
    bool isEnd(const char (&local)[N]) const {
        return node_->kind == Kind::End && Named(local);
    }
    bool empty() const { return node_->empty; }
    // An attribute by local name, whatever its namespace (a namespace declaration counts under its
    // prefix, or "xmlns", before the attributes); empty when absent.
    std::string_view attribute(std::string_view local) const {
        for (const auto& [name, value] : node_->attributes)
            if (name == local) return value;
        return {};
    }
    bool isText() const { return node_->kind == Kind::Text; }
    std::string_view value() const { return node_->text; }
    const std::string& name() const { return name_; }

  private:
    struct Node {
        Kind kind = Kind::Text;
        std::string local;
        bool empty = false;  // an element written <x/>
        std::vector<std::pair<std::string, std::string>> attributes;
        std::string text;
    };
    static constexpr std::size_t kBlock = 4 * 1024;

    template <std::size_t N>
    bool Named(const char (&local)[N]) const {
        // N counts the literal's closing zero, hence N - 1. The lengths are compared first, which
        // keeps memcmp inside both texts.
        return node_->local.size() == N - 1 && std::memcmp(node_->local.data(), local, N - 1) == 0;
    }

    std::string Over() const {
        return "часть «" + name_ + "» больше " + std::to_string(cap_ >> 20) +
               " МБ в распакованном виде: такая книга не читается";
    }

    // Inflates the next block and parses it, noting its nodes; a fault of the part is kept in
    // pending_ until the nodes before it are taken.
    void feed() {
        // Only the counters go back to zero: the nodes and their strings stay allocated, so later
        // blocks mostly reuse memory.
        used_ = at_ = 0;
        char block[kBlock];
        const zip_int64_t got = zip_fread(file_, block, sizeof block);
        if (got < 0) {
            pending_ = "часть «" + name_ + "» повреждена (архив не распаковывается)";
            return;
        }
        read_ += static_cast<std::size_t>(got);
        // The test comes before parsing, so an overrun is noticed within one block. With a cap of
        // 10000 and full blocks, the counts 4096 and 8192 pass and 12288 is refused unparsed; a
        // part of exactly cap_ bytes passes.
        if (read_ > cap_) {
            pending_ = Over();
            return;
        }
        // A read of zero bytes is the end of the part. It still goes to the parser with the
        // terminate flag set, which is how libxml2 notices elements left open or a document cut
        // short.
        ended_ = got == 0;
        const int code = xmlParseChunk(parser_, block, static_cast<int>(got), ended_ ? 1 : 0);
        // Both signals are needed, since libxml2 can set an error code, as for a namespace fault,
        // without marking the document as not well-formed.
        if ((code != 0 || !parser_->wellFormed) && pending_.empty())
            pending_ = "часть «" + name_ + "», строка " + std::to_string(error_.line) + ": поврежденный XML" +
                       (error_.message.empty() ? std::string() : " (" + error_.message + ")");
        if (!pending_.empty()) ended_ = true;
    }

    // A recycled node still carries the values of its last use, so the callbacks have to reset the
    // fields that are read for their kind. The reference holds until the next note(), which may
    // grow nodes_.
    Node& note(Kind kind) {
        if (used_ == nodes_.size()) nodes_.emplace_back();
        Node& n = nodes_[used_++];
        n.kind = kind;
        return n;
    }

    static PartReader& Of(void* context) { return *static_cast<PartReader*>(context); }

    // An element's name as the tree names it: with its prefix where the prefix is not declared.
    static void Name(std::string& out, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri) {
        out.clear();
        // With a declared prefix only the local name is kept, so both "sheet" and "x:sheet" match
        // isElement("sheet"). With an undeclared one the node is called "x:sheet" in full and does
        // not match.
        if (prefix && !uri) {
            out = reinterpret_cast<const char*>(prefix);
            out += ':';
        }
        out += reinterpret_cast<const char*>(local);
    }

    static void Start(void* context, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri,
                      int namespaces, const xmlChar** ns, int attributes, int, const xmlChar** at) {
        PartReader& r = Of(context);
        Node& n = r.note(Kind::Element);
        Name(n.local, local, prefix, uri);
        // As libxml2's own reader tells <x/> from <x></x>: the parser stands at "/>".
        const xmlParserInputPtr in = r.parser_->input;
        n.empty = in && in->cur && in->cur[0] == '/' && in->cur[1] == '>';
        n.attributes.clear();
        for (int i = 0; i < namespaces; ++i) {
            // Declarations come as pairs of prefix and URI; a null prefix is the default
            // namespace.
            const xmlChar* prefix = ns[2 * i];
            const xmlChar* uri = ns[2 * i + 1];
            n.attributes.emplace_back(prefix ? reinterpret_cast<const char*>(prefix) : "xmlns",
                                      uri ? reinterpret_cast<const char*>(uri) : "");
        }
        // Each attribute: local name, prefix, URI, value and its end.
        for (int i = 0; i < attributes; ++i) {
            const xmlChar* const* a = at + 5 * i;
            // The value is not zero-terminated: it runs from a[3] up to a[4] in memory of the
            // parser, so it is copied by length before the callback returns.
            n.attributes.emplace_back(
                reinterpret_cast<const char*>(a[0]),
                std::string(reinterpret_cast<const char*>(a[3]), static_cast<std::size_t>(a[4] - a[3])));
        }
    }

    static void End(void* context, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri) {
        PartReader& r = Of(context);
        Node& n = r.note(Kind::End);
        Name(n.local, local, prefix, uri);
        n.empty = false;
        n.attributes.clear();
    }

    // Pieces are joined within one block only, because feed() starts the node list anew. A text
    // that runs over a block border arrives as two Text nodes, so callers have to append values
    // rather than assign them.
    static void Characters(void* context, const xmlChar* text, int length) {
        PartReader& r = Of(context);
        // One text node for adjacent pieces, as the tree would have it.
        if (r.used_ > 0 && r.nodes_[r.used_ - 1].kind == Kind::Text) {
            r.nodes_[r.used_ - 1].text.append(reinterpret_cast<const char*>(text),
                                              static_cast<std::size_t>(length));
            return;
        }
        Node& n = r.note(Kind::Text);
        n.text.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
        n.empty = false;
        n.attributes.clear();
    }

    // A document type declaration: noted, and nothing of it is read further.
    static void Doctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        PartReader& r = Of(context);
        // The node's other fields stay stale; next() turns a Dtd node into a failure before they
        // can be read.
        r.note(Kind::Dtd);
        xmlStopParser(r.parser_);
    }

    static void Error(void* context, xmlErrorPtr error) { KeepError(&Of(context).error_, error); }

    std::string name_;
    std::size_t cap_ = 0;
    std::size_t read_ = 0;
    zip_file_t* file_ = nullptr;
    xmlParserCtxtPtr parser_ = nullptr;
    std::vector<Node> nodes_;  // the nodes of the block parsed last, their storage kept
    std::size_t used_ = 0, at_ = 0;
    const Node* node_ = nullptr;
    bool ended_ = false;
    std::string pending_;
    XmlError error_;
    Problem problem_;
};

// What libxml2 would say on standard error.
void Unsaid(void*, const char*, ...) {}

// "worksheets/sheet1.xml" relative to xl/, "../x" relative to the root, "/xl/..." from the root.
std::string PartPath(const std::string& target) {
    // Archive names have no leading slash: "/xl/worksheets/sheet1.xml" becomes
    // "xl/worksheets/sheet1.xml". One leading "../" is resolved, which from xl/ reaches the root.
    if (!target.empty() && target[0] == '/') return target.substr(1);
    if (target.compare(0, 3, "../") == 0) return target.substr(3);
    return "xl/" + target;
}

// "C7" -> column 2, row 7; false for a reference that is none.
bool CellReference(std::string_view ref, std::size_t& column, long& row) {
    // The letters are digits from 1 to 26 in base 26, and one is taken off at the end: "AA7" gives
    // 1 * 26 + 1 = 27, so column 26. At most four letters and eight digits are consumed, which
    // rules out overflow; a longer reference leaves characters over and fails the final test.
    // column and row may have been changed even when the result is false.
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
    // The point is moved within the text itself and not through a double, so no stored digit is
    // rounded.
    std::size_t e = v.find_first_of("eE");
    std::string mantissa(v.substr(0, e));
    std::string out;
    if (e != std::string_view::npos) {
        int exponent = 0;
        std::size_t i = e + 1;
        bool negative = false;
        if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
        // An exponent of one to three digits is handled. For a missing, longer or non-digit one
        // the text is returned as it stands, its dot included.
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
        // point is where the decimal point falls in digits after the shift: "1.5E-2" has the
        // digits "15" and point 1 - 2 = -1.
        int point = static_cast<int>(dot == std::string::npos ? mantissa.size() : dot) + exponent;
        // The limit of 40 places keeps a value like 1E300 from growing into hundreds of zeros;
        // such a text is returned unchanged.
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || point > 40 ||
            point < -40)
            return std::string(v);
        // Zeros in front bring the point back to one: for point -1 two of them make "0015", which
        // splits into "0" and "015" and ends as "0,015".
        if (point <= 0) {
            digits.insert(0, static_cast<std::size_t>(-point) + 1, '0');
            point = 1;
        }
        // The other way round, "1.2E3" has the digits "12" and point 4, so two zeros are appended
        // to make "1200".
        if (static_cast<std::size_t>(point) > digits.size())
            digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
        mantissa = digits.substr(0, static_cast<std::size_t>(point));
        std::string fraction = digits.substr(static_cast<std::size_t>(point));
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
        while (mantissa.size() > 1 && mantissa[0] == '0') mantissa.erase(0, 1);
        out = sign + mantissa + (fraction.empty() ? "" : "." + fraction);
    } else {
        // Without an exponent the stored digits are kept, trailing zeros too, and only the point
        // changes.
        out = mantissa;
    }
    std::replace(out.begin(), out.end(), '.', ',');
    return out;
}

}  // namespace

Expected<Table> ReadXlsxTable(std::string_view bytes, const std::string& fileName,
                              const TableLimits& limits) {
    static std::once_flag once;
    // libxml2 has to be initialised before parsers run in several threads; call_once makes
    // concurrent callers wait until that is done.
    std::call_once(once, [] { xmlInitParser(); });
    // libxml2 tells some faults of a part's encoding on its own channel, standard error, in English;
    // they reach the user as the part's Problem instead.
    xmlSetGenericErrorFunc(nullptr, Unsaid);
    if (bytes.size() > limits.fileBytes)
        return Problem("файл больше " + std::to_string(limits.fileBytes >> 20) +
                       " МБ: такая книга не читается");
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It reads the caller's bytes in place, so they
    // must stay valid until zip is gone at the end of this function.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return Problem("книга XLSX не открывается");
    }
    // On success the archive owns the source; on failure it remains the caller's, hence the
    // zip_source_free in that branch. The readers below are declared after zip and so close their
    // files before it is discarded.
    ZipPtr zip(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!zip) {
        zip_source_free(source);
        // The text belongs to error, so it is copied before zip_error_fini releases it.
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
                // Attributes are matched by local name, so "id" finds the relationship id written
                // as r:id, while the attribute sheetId is a different name. The loop ends at the
                // first sheet and reads no further blocks.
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
        // There is no early exit, because the relationships of the sheet and of the shared strings
        // may come in either order.
        while (r.next()) {
            if (!r.isElement("Relationship")) continue;
            const std::string_view id = r.attribute("Id");
            const std::string_view type = r.attribute("Type");
            const std::string target(r.attribute("Target"));
            if (id == sheetId) sheetPath = PartPath(target);
            // Only the ending is compared, since the transitional and strict forms of the format
            // use different URIs with the same last part.
            if (type.size() >= 14 && type.compare(type.size() - 14, 14, "/sharedStrings") == 0)
                stringsPath = PartPath(target);
        }
        if (r.failed()) return r.problem();
        if (sheetPath.empty()) return Problem("в книге не найдена часть листа «" + t.sheet + "»");
    }

    // The shared strings, within the caps of cells and bytes.
    std::vector<std::string> strings;
    // A book need not have shared strings. Without the part the list stays empty, and a cell of
    // type "s" then fails on its index.
    if (zip_name_locate(zip.get(), stringsPath.c_str(), 0) >= 0) {
        PartReader r(zip.get(), stringsPath, limits.partBytes);
        std::string current;
        bool inString = false;
        int inText = 0;
        // Text inside rPh is a phonetic reading shown beside the string and not part of it, so it
        // is skipped while this depth is above zero.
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
                // The extra byte per string makes empty strings count towards the cap as well.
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
                // One string may consist of several formatted runs, and a run may be split at a
                // block border, so the pieces are appended. The length is tested as it grows, not
                // at the closing tag.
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
    // Counts rows as well as filled cells, so a sheet made of nothing but empty rows also reaches
    // the cap.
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
            const std::string n(r.attribute("r"));
            // A row without a number of its own follows the row before it.
            long number = rowNumber + 1;
            if (!n.empty()) {
                number = 0;
                for (const char c : n) {
                    // Testing before the multiplication keeps number at or below 100000009, which
                    // fits a 32-bit long; the exact limit is applied after the loop.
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
            // A cell without a reference keeps the running column, one past the cell before it; a
            // reference moves the column, over a gap for instance.
            if (!cellRef.empty()) {
                long refRow = 0;
                if (!CellReference(cellRef, column, refRow))
                    return Problem(where + ", строка " + std::to_string(rowNumber) +
                                   ": неправильная ссылка на ячейку «" + cellRef + "»");
            }
            // This has to precede the resize further down: a reference such as ZZZZ1 means column
            // 475253, and a single value there would allocate that many strings.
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
                // Nine digits at most, so an accepted index cannot have overflowed while it was
                // built.
                bool ok = !text.empty() && text.size() < 10;
                for (const char c : text) {
                    if (c < '0' || c > '9')
                        ok = false;
                    else
                        index = index * 10 + static_cast<std::size_t>(c - '0');
                }
                if (!ok || index >= strings.size()) return cellProblem("нет общей строки «" + text + "»");
                // Copied and not moved, because several cells may refer to the same string.
                value = strings[index];
            } else if (cellType == "inlineStr" || cellType == "str" || cellType == "e") {
                value = text;
            } else if (cellType == "b") {
                value = text == "1" ? "ИСТИНА" : "ЛОЖЬ";
            } else {
                // Plain numbers arrive here, whether the type is absent or "n".
                value = NumberText(text);
            }
            // An empty value is neither stored nor counted, though the column still moves on.
            if (!value.empty()) {
                if (++cells > limits.cells)
                    return cellProblem("в листе больше " + std::to_string(limits.cells) + " ячеек");
                // The row reaches just as far as its last filled cell: a first value in column 2
                // makes it three cells long, the first two empty.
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
            // Text outside v and t, such as the formula in f, fails the depth test above and is
            // dropped.
            text += r.value();
            if (text.size() > limits.cellBytes)
                return cellProblem("текст длиннее " + std::to_string(limits.cellBytes >> 10) + " КБ");
        }
    }
    if (r.failed()) return r.problem();
    // Empty rows at the end go; empty rows inside are kept.
    while (!t.rows.empty() && t.rows.back().empty()) {
        // Both lists shrink together, so that an index keeps meaning the same row in each.
        t.rows.pop_back();
        t.lines.pop_back();
    }
    return t;
}

}  // namespace paintcalc
