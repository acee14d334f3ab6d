// The building model import: small models of our own, one for each trap of real exporters' files
// (height before width, millimetres, IFC2x3 styles against IFC4 types, base quantities present and
// absent, a round window, escaped Cyrillic, unnamed elements, the STANDARDCASE forms, sizes that
// disagree), damaged and hostile files, and a generated model checked against what it holds.
// No Qt: a small main with checks.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "import/ifc.h"
#include "import/step.h"

using namespace paintcalc;

namespace {

// Shared by the whole run: Check is the one place that changes both counters, and main turns them
// into the summary line and the exit status.
int failures = 0;
int checks = 0;

// Both macros exist to capture the text of the expression and the caller's file and line. The
// preprocessor splits arguments at commas inside braces, so a braced list passed to CHECK needs
// its own round brackets.
#define CHECK(cond) Check((cond), #cond, __FILE__, __LINE__, "")
#define CHECK_EQ(a, b) CheckEq((a), (b), #a, __FILE__, __LINE__)

// A failed check is recorded and the test goes on. A test that is about to index into a result
// must therefore test the size itself and leave, as the tests below do after CHECK_EQ on
// openings.size().
void Check(bool ok, const char* what, const char* file, int line, const std::string& detail) {
    ++checks;
    if (ok) return;
    ++failures;
    std::fprintf(stderr, "%s:%d: FAILED %s %s\n", file, line, what, detail.c_str());
}

// The two sides may have different types, such as std::string against a literal or size_t against
// 1u; they need only == and stream output. At least one side of a text comparison must be a
// std::string, since two const char* would be compared as addresses.
template <typename A, typename B>
void CheckEq(const A& a, const B& b, const char* what, const char* file, int line) {
    std::ostringstream s;
    s << "(got «" << a << "», want «" << b << "»)";
    Check(a == b, what, file, line, s.str());
}

// A STEP string of UTF-8 text with everything beyond ASCII as \X2\ runs, as exporters write it.
std::string Esc(const std::string& utf8) {
    // The result carries its own quotes, so callers paste it into a record as a finished
    // attribute. Plain literals elsewhere have to write the quotes themselves.
    std::string out = "'";
    std::string run;
    auto flush = [&] {
        if (!run.empty()) out += "\\X2\\" + run + "\\X0\\";
        run.clear();
    };
    // No step in the loop header: the ASCII branch moves by one byte, the other by the length of
    // the sequence.
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            flush();
            // An apostrophe ends a STEP string, so one inside the text is doubled.
            out += c == '\'' ? std::string("''") : std::string(1, static_cast<char>(c));
            ++i;
            continue;
        }
        unsigned cp = 0;
        // The lead byte alone gives the length, and the bytes after it are read unchecked, so the
        // argument must be well-formed UTF-8. Example: Э is D0 AD, so n is 2, the lead byte leaves
        // 0x10, and (0x10 << 6) | 0x2D gives 0x042D.
        int n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        char hex[16];
        std::snprintf(hex, sizeof hex, "%04X", cp);
        run += hex;
    }
    // Text that ends in a non-ASCII character still has an open run here; without this its last
    // letters would be lost.
    flush();
    return out + "'";
}

// A model: header, project with the length unit, a building and two storeys (listed upper first,
// so that their order comes from their elevation), then the test's own records (#100 on).
std::string Model(const std::string& data, const std::string& schema = "IFC4",
                  const std::string& unit = "IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)") {
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
           "FILE_NAME('t.ifc','2026-01-01T00:00:00',(''),(''),'','','');\nFILE_SCHEMA(('" +
           schema +
           "'));\nENDSEC;\nDATA;\n"
           "#1=IFCPROJECT('0prj',$,'P',$,$,$,$,$,#2);\n#2=IFCUNITASSIGNMENT((#3));\n#3=" +
           unit +
           ";\n#4=IFCBUILDING('0bld',$,'B',$,$,$,$,$,.ELEMENT.,$,$,$);\n"
           "#10=IFCBUILDINGSTOREY('0st1',$," +
           Esc("Этаж 1") +
           ",$,$,$,$,$,.ELEMENT.,0.);\n"
           "#11=IFCBUILDINGSTOREY('0st2',$," +
           Esc("Этаж 2") +
           ",$,$,$,$,$,.ELEMENT.,3.);\n"
           "#5=IFCRELAGGREGATES('0agg',$,$,$,#4,(#11,#10));\n" +
           data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// An IFC4 window or door: height, then width.
std::string Element(int id, const std::string& entity, const std::string& guid, const std::string& name,
                    const std::string& height, const std::string& width, bool ifc4 = true) {
    // `name`, `height` and `width` go in as raw STEP text: a name brings its quotes, and "$" means
    // not given. The search for DOOR is case-sensitive, so a door written in mixed case would get
    // a window's tail.
    bool door = entity.find("DOOR") != std::string::npos;
    // The first ten attributes are the same in both schemas; IFC4 adds three more, which makes
    // thirteen. The tag, eighth in the list, is left unset, so no mark can come from it.
    std::string tail = !ifc4 ? "" : door ? ",.DOOR.,.SINGLE_SWING_LEFT.,$" : ",.WINDOW.,.SINGLE_PANEL.,$";
    return "#" + std::to_string(id) + "=" + entity + "('" + guid + "',$," + name + ",$,$,$,$,$," + height +
           "," + width + tail + ");\n";
}

// `args` is pasted in unchanged, so a caller can also build records that refer to numbers defined
// later or nowhere.
std::string Line(int id, const std::string& entity, const std::string& args) {
    return "#" + std::to_string(id) + "=" + entity + "(" + args + ");\n";
}

// `members` is a ready list such as "#100,#101". The relation's GUID is built from its own number,
// which keeps several of them in one model distinct. `storey` may be any container:
// StoreyThroughHosts passes a space.
std::string Contained(int id, const std::string& members, int storey) {
    return Line(id, "IFCRELCONTAINEDINSPATIALSTRUCTURE",
                "'0c" + std::to_string(id) + "',$,$,$,(" + members + "),#" + std::to_string(storey));
}

// Uses a block of numbers from `id` on: the set takes `id`, the quantities that are given take the
// following ones, and the relation to the element takes the next free one. With all three values
// and id 110 that is 110 to 114, which the caller must leave unused, because a repeated number is
// an error to the reader.
std::string Quantities(int id, const std::string& setName, const std::string& width,
                       const std::string& height, const std::string& area, const std::string& element) {
    std::string out, refs;
    int q = id + 1;
    auto add = [&](const std::string& entity, const std::string& name, const std::string& value) {
        // An empty value means the quantity is not written at all, which is how the tests get sets
        // with only a width or only an area.
        if (value.empty()) return;
        out += Line(q, entity, "'" + name + "',$,$," + value + ",$");
        // The number moves on only here, after the record above has used it, so the reference and
        // the record agree. When the lambda has run for the last time, q is free for the relation.
        refs += (refs.empty() ? "#" : ",#") + std::to_string(q++);
    };
    add("IFCQUANTITYLENGTH", "Width", width);
    add("IFCQUANTITYLENGTH", "Height", height);
    add("IFCQUANTITYAREA", "Area", area);
    out += Line(id, "IFCELEMENTQUANTITY",
                "'0q" + std::to_string(id) + "',$,'" + setName + "',$,$,(" + refs + ")");
    out += Line(q, "IFCRELDEFINESBYPROPERTIES",
                "'0r" + std::to_string(id) + "',$,$,$,(" + element + "),#" + std::to_string(id));
    return out;
}

// For models that must be readable; BadInput calls ReadIfc itself. On a problem the failure is
// recorded under `what`, since the line reported is the one in this helper, and an empty result
// goes back. The caller's size check then fails too and stops it before it indexes.
ImportedOpenings Read(const std::string& model, const char* what) {
    auto r = ReadIfc(model, "t.ifc");
    if (!r) {
        Check(false, what, __FILE__, __LINE__, "problem: " + r.problem().text());
        return {};
    }
    return *r;
}

// Joins the flags into one string, so that a test can look for a phrase without knowing which flag
// holds it, and a failure can print them all.
std::string Flags(const ImportedOpening& o) {
    std::string s;
    for (const auto& f : o.flags) s += "[" + f + "]";
    return s;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// ------------------------------------------------------------------------------------------- tests

void HeightComesFirst() {
    // OverallHeight 1.5, then OverallWidth 0.9: a tall window, not a wide one.
    auto r = Read(Model(Element(100, "IFCWINDOW", "0w1", "'W'", "1.5", "0.9") + Contained(101, "#100", 10)),
                  "height first");
    // The size is checked twice on purpose: CHECK_EQ records a wrong count, and the plain `if`
    // keeps the lines below from reading past the end.
    CHECK_EQ(r.openings.size(), 1u);
    if (r.openings.size() != 1) return;
    const auto& o = r.openings[0];
    // Sizes come back as text in metres with a decimal comma, so these are string comparisons and
    // also pin down the formatting.
    CHECK_EQ(o.width, "0,9");
    CHECK_EQ(o.height, "1,5");
    CHECK(o.area.empty());
    CHECK_EQ(o.storey, "Этаж 1");
    CHECK(o.kind == ImportedOpening::Kind::Window);
    CHECK(o.flags.empty());
    // The note has to say where the size came from; with no base quantities in the model that is
    // the element's own attributes.
    CHECK(Has(o.sizeNote, "OverallWidth"));
}

void LengthUnits() {
    // The same window in metres, millimetres (with float noise), centimetres and feet.
    struct Case {
        // The input fields follow the record's order, height then width, while the expected ones
        // are width then height. Keep this in mind when adding a row: 1460 with 870 must give
        // "0,87" and then "1,46".
        const char* unit;
        const char* height;
        const char* width;
        const char* wantWidth;
        const char* wantHeight;
    } cases[] = {
        {"IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)", "1.46", "0.87", "0,87", "1,46"},
        {"IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)", "1460.", "870.", "0,87", "1,46"},
        {"IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)", "1459.9999999999998", "870.0000000001", "0,87", "1,46"},
        {"IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)", "1.4999999", "0.8700004", "0,87", "1,5"},
        {"IFCSIUNIT(*,.LENGTHUNIT.,.CENTI.,.METRE.)", "146", "87", "0,87", "1,46"},
        {"IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)", "1.46E3", "8.7E+2", "0,87", "1,46"},
    };
    // Values are rounded and trailing zeros dropped: 1459.9999999999998 mm gives "1,46", and
    // 1.4999999 m gives "1,5" rather than "1,500". The unit text doubles as the label of a failed
    // read.
    for (const Case& c : cases) {
        auto r = Read(
            Model(Element(100, "IFCWINDOW", "0w1", "'W'", c.height, c.width) + Contained(101, "#100", 10),
                  "IFC4", c.unit),
            c.unit);
        CHECK_EQ(r.openings.size(), 1u);
        if (r.openings.size() != 1) continue;
        CHECK_EQ(r.openings[0].width, c.wantWidth);
        CHECK_EQ(r.openings[0].height, c.wantHeight);
    }
    // A foot: a conversion-based unit over the metre.
    std::string feet =
        "IFCCONVERSIONBASEDUNIT(#7,.LENGTHUNIT.,'FOOT',#8);\n#7=IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0);\n"
        "#8=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(0.3048),#9);\n#9=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)";
    auto r = Read(
        Model(Element(100, "IFCWINDOW", "0w1", "'W'", "5.", "3.") + Contained(101, "#100", 10), "IFC4", feet),
        "feet");
    CHECK_EQ(r.openings.size(), 1u);
    if (r.openings.size() == 1) {
        // 3 × 0.3048 = 0.9144 and 5 × 0.3048 = 1.524: lengths keep three decimals.
        CHECK_EQ(r.openings[0].width, "0,914");
        CHECK_EQ(r.openings[0].height, "1,524");
    }
    // No unit at all: metres, and the opening says so.
    std::string noUnit =
        Model(Element(100, "IFCWINDOW", "0w1", "'W'", "1.5", "0.9") + Contained(101, "#100", 10));
    // 27 is the length of the record being replaced, semicolon included. Record #3 stays in the
    // file but the assignment no longer lists it, so the reader has to treat the unit as unknown.
    // If Model's text for #2 changes, the search finds nothing and replace throws.
    noUnit.replace(noUnit.find("#2=IFCUNITASSIGNMENT((#3));"), 27, "#2=IFCUNITASSIGNMENT(());");
    r = Read(noUnit, "no unit");
    CHECK_EQ(r.openings.size(), 1u);
    if (r.openings.size() == 1) {
        CHECK_EQ(r.openings[0].width, "0,9");
        // The numbers alone can't show the fallback, because 0.9 would read the same with the
        // metre declared; the flag is what proves it.
        CHECK(Has(Flags(r.openings[0]), "единица длины"));
    }
}

// Two windows of one type on storey 1 and one on storey 2, one door; the designer's mark in the
// type's common property set. Written the IFC4 way (IfcWindowType) or the IFC2x3 way (IfcWindowStyle,
// elements of ten attributes); both must read the same.
std::string Typed(bool ifc4) {
    // The sizes below are in millimetres, so the caller must pass the MILLI unit to Model. The
    // window type has its property set in the sixth attribute and no tag; the door type has no
    // property set but a tag in the eighth. Each thus gets its mark from a different source. The
    // attributes after the tag differ between the two schemas.
    std::string type = ifc4 ? Line(200, "IFCWINDOWTYPE",
                                   "'0t1',$," + Esc("Окно ОП Б2 1460-870") +
                                       ",$,$,(#202),$,$,$,.WINDOW.,.SINGLE_PANEL.,.F.,$")
                            : Line(200, "IFCWINDOWSTYLE",
                                   "'0t1',$," + Esc("Окно ОП Б2 1460-870") +
                                       ",$,$,(#202),$,$,.PLASTIC.,.SINGLE_PANEL.,.F.,.F.");
    std::string doorType = ifc4 ? Line(210, "IFCDOORTYPE",
                                       "'0t2',$," + Esc("Дверь ДГ 21-9") + ",$,$,$,$," + Esc("Д-2") +
                                           ",$,.DOOR.,.SINGLE_SWING_LEFT.,.F.,$")
                                : Line(210, "IFCDOORSTYLE",
                                       "'0t2',$," + Esc("Дверь ДГ 21-9") + ",$,$,$,$," + Esc("Д-2") +
                                           ",.SINGLE_SWING_LEFT.,.WOOD.,.F.,.F.");
    // In the IFC4 form the second window and the door are STANDARDCASE entities. The second window
    // must still join the first, a plain IFCWINDOW, in one opening.
    std::string entityW = ifc4 ? "IFCWINDOWSTANDARDCASE" : "IFCWINDOW";
    std::string entityD = ifc4 ? "IFCDOORSTANDARDCASE" : "IFCDOOR";
    // The records are out of order on purpose of reference: #200 names #202, which comes later, so
    // the reader can't resolve references while it is still going through the file.
    return type + Line(201, "IFCPROPERTYSINGLEVALUE", "'Reference',$,IFCIDENTIFIER(" + Esc("ОК-1") + "),$") +
           Line(202, "IFCPROPERTYSET", "'0ps',$,'Pset_WindowCommon',$,(#201)") + doorType +
           Element(100, "IFCWINDOW", "0w1", "'Window:1'", "1460.", "870.", ifc4) +
           Element(101, entityW, "0w2", "'Window:2'", "1460.", "870.", ifc4) +
           Element(102, "IFCWINDOW", "0w3", "'Window:3'", "1460.", "870.", ifc4) +
           Element(103, entityD, "0d1", "'Door:1'", "2070.", "900.", ifc4) +
           Line(220, "IFCRELDEFINESBYTYPE", "'0dt1',$,$,$,(#100,#101,#102),#200") +
           Line(221, "IFCRELDEFINESBYTYPE", "'0dt2',$,$,$,(#103),#210") +
           Contained(230, "#100,#101,#103", 10) + Contained(231, "#102", 11);
}

void TypesAndStyles() {
    // One set of expectations serves both schemas, so any difference in reading IfcWindowStyle and
    // IfcWindowType shows up as a failure of one pass.
    for (bool ifc4 : {true, false}) {
        auto r =
            Read(Model(Typed(ifc4), ifc4 ? "IFC4" : "IFC2X3", "IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)"),
                 ifc4 ? "IFC4 types" : "IFC2x3 styles");
        // Four elements make three openings: #100 and #101 share type, size and storey and are
        // merged, #102 is the same window on another storey, and #103 is the door.
        CHECK_EQ(r.openings.size(), 3u);
        // `continue`, not `return`, so that a failure in one schema still leaves the other to be
        // checked.
        if (r.openings.size() != 3) continue;
        // Storey 1 first (lower elevation), the window before the door; then storey 2.
        const auto& w1 = r.openings[0];
        // The mark is the Reference property from the type's set, and the name is the type's name.
        // The elements' own names, 'Window:1' and so on, appear in neither.
        CHECK_EQ(w1.mark, "ОК-1");
        CHECK_EQ(w1.name, "Окно ОП Б2 1460-870");
        CHECK_EQ(w1.storey, "Этаж 1");
        CHECK_EQ(w1.count, 2);
        CHECK_EQ(w1.width, "0,87");
        CHECK_EQ(w1.height, "1,46");
        CHECK(w1.flags.empty());
        CHECK_EQ(w1.source.file, "t.ifc");
        CHECK_EQ(w1.source.place, "Этаж 1");
        // The GUIDs of all merged elements are kept, in the order of their records. The inner
        // brackets keep the macro from splitting the list at its comma.
        CHECK(w1.source.ids == (std::vector<std::string>{"0w1", "0w2"}));
        const auto& d = r.openings[1];
        CHECK(d.kind == ImportedOpening::Kind::Door);
        CHECK_EQ(d.mark, "Д-2");  // no designer's property: the type's tag
        CHECK_EQ(d.name, "Дверь ДГ 21-9");
        CHECK_EQ(d.count, 1);
        CHECK_EQ(d.width, "0,9");
        CHECK_EQ(d.height, "2,07");
        const auto& w2 = r.openings[2];
        CHECK_EQ(w2.mark, "ОК-1");
        // Same mark and same size as the first opening: the storey is what keeps them apart.
        CHECK_EQ(w2.storey, "Этаж 2");
        CHECK_EQ(w2.count, 1);
        CHECK(w2.source.ids == (std::vector<std::string>{"0w3"}));
    }
}

void BaseQuantities() {
    // Present and agreeing; present and disagreeing with the overall size; absent; under the
    // exporter's "BaseQuantities" name; only a width (not enough: the overall size is used).
    struct Case {
        // `set` empty means no quantities are written. qw and qh are the base quantities, then
        // come the overall height and width, in the order of Element's arguments.
        const char* what;
        std::string set, qw, qh, oh, ow;
        const char *wantWidth, *wantHeight;
        bool flagged;
        const char* note;
    } cases[] = {
        {"agree", "Qto_WindowBaseQuantities", "1.46", "1.47", "1.47", "1.46", "1,46", "1,47", false,
         "базовым количествам"},
        {"disagree", "Qto_WindowBaseQuantities", "1.46", "1.47", "1.5", "1.5", "1,46", "1,47", true,
         "расходятся"},
        {"absent", "", "", "", "1.5", "1.2", "1,2", "1,5", false, "базовых количеств у элемента нет"},
        {"exporter's set name", "BaseQuantities", "1.46", "1.47", "$", "$", "1,46", "1,47", false,
         "базовым количествам"},
        {"width only", "Qto_WindowBaseQuantities", "1.46", "", "1.5", "1.2", "1,2", "1,5", false,
         "OverallWidth"},
        {"another set's quantities", "Qto_Other", "1.46", "1.47", "1.5", "1.2", "1,2", "1,5", false,
         "OverallWidth"},
    };
    // Rows worth tracing: in "disagree" the base quantities 1.46 × 1.47 win over the overall 1.5 ×
    // 1.5, with a flag. In "width only" the lone 1.46 differs from OverallWidth 1.2 and yet raises
    // no flag, because an incomplete pair is neither used nor compared. A set under an unrelated
    // name is ignored in the same way.
    for (const Case& c : cases) {
        std::string data = Element(100, "IFCWINDOW", "0w1", "'W'", c.oh, c.ow) + Contained(101, "#100", 10);
        // Numbers from 110 on are clear of #100 and #101, which the line above uses.
        if (!c.set.empty()) data += Quantities(110, c.set, c.qw, c.qh, "", "#100");
        auto r = Read(Model(data), c.what);
        CHECK_EQ(r.openings.size(), 1u);
        if (r.openings.size() != 1) continue;
        const auto& o = r.openings[0];
        CHECK_EQ(o.width, c.wantWidth);
        CHECK_EQ(o.height, c.wantHeight);
        // Both sides are bool, so != passes when exactly one is true: no flags and none expected,
        // or some flags and some expected. Check is called directly so that a failure names the
        // row and prints the flags.
        Check(o.flags.empty() != c.flagged, c.what, __FILE__, __LINE__, Flags(o));
        Check(Has(o.sizeNote, c.note), c.what, __FILE__, __LINE__, o.sizeNote);
    }
}

void RoundWindow() {
    // Area below width × height: not rectangular, the area is used. Area alone (no sizes at all):
    // the area. Area that agrees: a rectangle. Area above: impossible, flagged, the sizes used.
    struct Case {
        // In each row the expected result is either width and height or an area, never both; the
        // empty strings are checked too and mean that the field must stay blank.
        const char* what;
        const char *qw, *qh, *area, *oh, *ow;
        const char *wantWidth, *wantHeight, *wantArea;
        bool flagged;
    } cases[] = {
        {"round", "0.9", "0.9", "0.636172512351933", "0.9", "0.9", "", "", "0,6362", false},
        {"area only", "", "", "0.6362", "$", "$", "", "", "0,6362", false},
        {"round, overall sizes only", "", "", "0.6362", "0.9", "0.9", "", "", "0,6362", false},
        {"rectangle", "1.46", "1.47", "2.1462", "$", "$", "1,46", "1,47", "", false},
        {"area too large", "1.0", "1.0", "1.5", "$", "$", "1", "1", "", true},
    };
    // The first row is a circle 0.9 m across: its area of 0.6362 is less than 0.9 × 0.9 = 0.81, so
    // the sizes can't describe it. In "rectangle" 1.46 × 1.47 = 2.1462 matches exactly. In the
    // last row 1.5 exceeds 1 × 1, which no shape inside that frame can have.
    for (const Case& c : cases) {
        auto r = Read(Model(Element(100, "IFCWINDOW", "0w1", "'W'", c.oh, c.ow) + Contained(101, "#100", 10) +
                            Quantities(110, "Qto_WindowBaseQuantities", c.qw, c.qh, c.area, "#100")),
                      c.what);
        CHECK_EQ(r.openings.size(), 1u);
        if (r.openings.size() != 1) continue;
        const auto& o = r.openings[0];
        CHECK_EQ(o.width, c.wantWidth);
        CHECK_EQ(o.height, c.wantHeight);
        // Areas keep four decimals, one more than lengths: 0.636172512351933 becomes "0,6362".
        CHECK_EQ(o.area, c.wantArea);
        Check(o.flags.empty() != c.flagged, c.what, __FILE__, __LINE__, Flags(o));
    }
}

void Escapes() {
    // `raw` is what stands between the quotes of a STEP string, with each backslash doubled for
    // C++. `want` is UTF-8. Literals are split after a \x escape where hex digits follow, because
    // C++ would otherwise take those digits into the escape.
    struct Case {
        const char* raw;
        const char* want;
    } cases[] = {
        {"\\X2\\041E043A043D043E\\X0\\ \\X2\\041E041A\\X0\\-1", "Окно ОК-1"},
        {"\\X4\\0001F6AA\\X0\\ door", "\U0001F6AA door"},
        {"\\X2\\D83DDEAA\\X0\\", "\U0001F6AA"},  // a surrogate pair
        {"caf\\X\\E9", "café"},
        {"\\PE\\\\S\\>\\S\\Z\\S\\]\\S\\^", "Окно"},  // ISO 8859-5 through \S\ (0xBE 0xDA 0xDD 0xDE)
        {"\\S\\i", "é"},                             // ISO 8859-1 by default
        {"it''s", "it's"},
        {"a\\\\b", "a\\b"},
        {"\xD0\x9E\xD0\xBA\xD0\xBD\xD0\xBE", "Окно"},  // raw UTF-8 kept
        {"\xCE\xEA\xED\xEE", "Окно"},                  // raw Windows-1251
        {"\\X2\\041Z\\X0\\",
         "\xEF\xBF\xBD"
         "041Z\\X0\\"},                        // a broken run: U+FFFD, the rest as text
        {"\\X2\\0000\\X0\\", "\xEF\xBF\xBD"},  // no NUL comes out
        {"\\X2\\DC00\\X0\\", "\xEF\xBF\xBD"},  // a lone low surrogate
    };
    for (const Case& c : cases) CHECK_EQ(step::DecodeText(c.raw), std::string(c.want));
    // Through a model: the type's Cyrillic name and the storey's.
    auto r =
        Read(Model(Line(200, "IFCWINDOWTYPE",
                        "'0t1',$,'\\X2\\041E043A043D043E\\X0\\ "
                        "\\X2\\041E041A\\X0\\-1',$,$,$,$,'352113',$,.WINDOW.,$,.F.,$") +
                   Element(100, "IFCWINDOW", "0w1", "$", "1.5", "0.9") +
                   Line(101, "IFCRELDEFINESBYTYPE", "'0r',$,$,$,(#100),#200") + Contained(102, "#100", 11)),
             "escaped names");
    // The type has no property set and the element no name, so the decoded type name is all that
    // is left to serve as the mark.
    CHECK_EQ(r.openings.size(), 1u);
    if (r.openings.size() == 1) {
        CHECK_EQ(r.openings[0].mark, "Окно ОК-1");  // the type's digits-only tag is no mark
        CHECK_EQ(r.openings[0].storey, "Этаж 2");
    }
}

void UnnamedElements() {
    // No type, no name, no tag: one opening per kind and size, marked by the program and flagged;
    // digits-only tags (an exporter's element numbers) are no mark either.
    std::string data =
        "#100=IFCWINDOW('0w1',$,$,$,$,$,$,$,1.5,0.9,$,$,$);\n"
        "#101=IFCWINDOW('0w2',$,$,$,$,$,$,'352113',1.5,0.9,$,$,$);\n"
        "#102=IFCDOOR('0d1',$,$,$,$,$,$,$,2.1,0.9,$,$,$);\n"
        "#103=IFCWINDOW($,$,$,$,$,$,$,$,1.5,0.9,$,$,$);\n" +
        Contained(110, "#100,#101,#102,#103", 10);
    // These records are written out in full because Element always gives a GUID and leaves the tag
    // unset, while this test needs a missing GUID and a digits-only tag.
    auto r = Read(Model(data), "unnamed");
    // The three windows merge even though one has a tag: a tag that is no mark must not split the
    // row either.
    CHECK_EQ(r.openings.size(), 2u);
    if (r.openings.size() != 2) return;
    CHECK_EQ(r.openings[0].mark, "Окно без марки");
    CHECK_EQ(r.openings[0].count, 3);
    // #103 has no GUID, so its record number stands in for one and the element can still be traced
    // in the file.
    CHECK(r.openings[0].source.ids == (std::vector<std::string>{"0w1", "0w2", "#103"}));
    CHECK(Has(Flags(r.openings[0]), "нет ни типа"));
    CHECK_EQ(r.openings[1].mark, "Дверь без марки");
}

void StandardCase() {
    // #100 and #102 have the same name and size and differ only in how the entity is written. They
    // end up in one row only if the STANDARDCASE ending and the letter case are both ignored.
    std::string data = Element(100, "IFCWINDOWSTANDARDCASE", "0w1", "'A'", "1.5", "0.9") +
                       Element(101, "IFCDOORSTANDARDCASE", "0d1", "'B'", "2.1", "0.9") +
                       Element(102, "IfcWindow", "0w2", "'A'", "1.5", "0.9") +  // lower case, as some write
                       Contained(110, "#100,#101,#102", 10);
    auto r = Read(Model(data), "standard case");
    CHECK_EQ(r.openings.size(), 2u);
    if (r.openings.size() != 2) return;
    CHECK(r.openings[0].kind == ImportedOpening::Kind::Window);
    // A count of 1 here would mean that one of the two spellings was dropped or put in a row of
    // its own.
    CHECK_EQ(r.openings[0].count, 2);
    CHECK(r.openings[1].kind == ImportedOpening::Kind::Door);
    CHECK_EQ(r.openings[1].height, "2,1");
}

void DisagreeingSizes() {
    // The type's name says 1460×1460 (width×height) or 2100-900 (height-width); the elements say
    // otherwise. And two elements of one type differ: two openings, both flagged.
    struct Case {
        // The sizes after the name are the element's height, then width. In "1100x2350(h)" the
        // name gives the width first, so 2.35 high by 1.1 wide agrees and the swapped pair is
        // flagged; in "2100-900" the height is first.
        const char* typeName;
        const char *oh, *ow;
        bool flagged;
    } cases[] = {
        {"Окно 1460х1460", "1.46", "1.46", false},   {"Окно 1460х1460", "1.5", "1.5", true},
        {"Окно 1100x2350(h)", "2.35", "1.1", false}, {"Окно 1100x2350(h)", "1.1", "2.35", true},
        {"ДПС 01 2100-900 л", "2.1", "0.9", false},  {"ДПС 01 2100-900 л", "0.9", "2.1", true},
        {"ДГ 21-9", "2.07", "0.9", false},           {"Окно 1,5х1,5", "1.0", "1.0", false},
    };
    // The last row shows a name that isn't compared: it says 1,5 by 1,5, the element is 1.0 by
    // 1.0, and no flag is expected. "21-9" likewise must not be held against a height of 2.07.
    for (const Case& c : cases) {
        std::string data =
            Line(200, "IFCWINDOWTYPE", "'0t1',$," + Esc(c.typeName) + ",$,$,$,$,$,$,.WINDOW.,$,.F.,$") +
            Element(100, "IFCWINDOW", "0w1", "'W'", c.oh, c.ow) +
            Line(101, "IFCRELDEFINESBYTYPE", "'0r',$,$,$,(#100),#200") + Contained(102, "#100", 10);
        auto r = Read(Model(data), c.typeName);
        CHECK_EQ(r.openings.size(), 1u);
        if (r.openings.size() != 1) continue;
        Check(r.openings[0].flags.empty() != c.flagged, c.typeName, __FILE__, __LINE__, Flags(r.openings[0]));
        // When name and element disagree the element wins, and the note has to say so.
        if (c.flagged)
            Check(Has(r.openings[0].sizeNote, "взят размер элемента"), c.typeName, __FILE__, __LINE__,
                  r.openings[0].sizeNote);
    }
    // The type is named 'T', with no size in it, so a flag here can come only from the elements
    // differing among themselves.
    std::string data = Line(200, "IFCWINDOWTYPE", "'0t1',$,'T',$,$,$,$,$,$,.WINDOW.,$,.F.,$") +
                       Element(100, "IFCWINDOW", "0w1", "'W'", "1.5", "0.9") +
                       Element(101, "IFCWINDOW", "0w2", "'W'", "1.5", "0.9") +
                       Element(102, "IFCWINDOW", "0w3", "'W'", "1.5", "1.2") +
                       Line(103, "IFCRELDEFINESBYTYPE", "'0r',$,$,$,(#100,#101,#102),#200") +
                       Contained(104, "#100,#101", 10) + Contained(105, "#102", 11);
    auto r = Read(Model(data), "one type, two sizes");
    CHECK_EQ(r.openings.size(), 2u);
    if (r.openings.size() != 2) return;
    CHECK_EQ(r.openings[0].count, 2);
    CHECK_EQ(r.openings[1].width, "1,2");
    for (const auto& o : r.openings) {
        // Both rows are flagged, also the one whose two elements agree: the doubt concerns the
        // type, and it isn't known which row is wrong.
        CHECK(Has(Flags(o), "разные размеры"));
        // The summary covers the whole type across storeys, so both rows carry the same text, each
        // size as width × height with its count.
        CHECK(Has(o.sizeNote, "0,9×1,5 м (2 шт.), 1,2×1,5 м (1 шт.)"));
    }
}

void MarksFromProperties() {
    // Typed windows with running numbers in their own "Марка" and the type's mark in
    // "Маркировка типоразмера": one row of the type's mark. An untyped window with its own "Марка".
    auto prop = [](int id, const std::string& name, const std::string& value) {
        // Builds one property; `name` and `value` are plain UTF-8 and are escaped here, so they
        // come without quotes.
        return Line(id, "IFCPROPERTYSINGLEVALUE", Esc(name) + ",$,IFCLABEL(" + Esc(value) + "),$");
    };
    // The set's name is not one of the standard Pset names, so the marks must be found by the name
    // of the property.
    auto set = [](int id, const std::string& props) {
        return Line(
            id, "IFCPROPERTYSET",
            "'0ps" + std::to_string(id) + "',$," + Esc("Данные идентификации") + ",$,(" + props + ")");
    };
    // Attaches a set to elements. Types don't need this relation: they list their sets in their
    // own sixth attribute, as #200 does with #301.
    auto defines = [](int id, const std::string& objects, int set) {
        return Line(id, "IFCRELDEFINESBYPROPERTIES",
                    "'0r" + std::to_string(id) + "',$,$,$,(" + objects + "),#" + std::to_string(set));
    };
    std::string data =
        prop(300, "Маркировка типоразмера", "ОК-5") + set(301, "#300") +
        Line(200, "IFCWINDOWTYPE", "'0t1',$,'Fixed 900',$,$,(#301),$,'777',$,.WINDOW.,$,.F.,$") +
        Element(100, "IFCWINDOW", "0w1", "'W'", "1.5", "0.9") +
        Element(101, "IFCWINDOW", "0w2", "'W'", "1.5", "0.9") +
        Line(102, "IFCRELDEFINESBYTYPE", "'0r',$,$,$,(#100,#101),#200") + prop(310, "Марка", "1") +
        set(311, "#310") + defines(312, "#100", 311) + prop(320, "Марка", "2") + set(321, "#320") +
        defines(322, "#101", 321) + Element(103, "IFCWINDOW", "0w3", "'Window:12345'", "1.2", "0.6") +
        prop(330, "Марка", "ОК-7") + set(331, "#330") + defines(332, "#103", 331) +
        Contained(340, "#100,#101,#103", 10);
    // #100 and #101 carry "1" and "2" as their own marks. If those were preferred to the type's
    // mark, the two windows would fall into separate rows and the result would have three
    // openings.
    auto r = Read(Model(data), "marks");
    CHECK_EQ(r.openings.size(), 2u);
    if (r.openings.size() != 2) return;
    CHECK_EQ(r.openings[0].mark, "ОК-5");
    CHECK_EQ(r.openings[0].name, "Fixed 900");
    CHECK_EQ(r.openings[0].count, 2);
    // With no type to ask, the window's own property gives the mark, and its own name takes the
    // place of the type's.
    CHECK_EQ(r.openings[1].mark, "ОК-7");
    CHECK_EQ(r.openings[1].name, "Window:12345");
}

void StoreyThroughHosts() {
    // A window not contained itself: it fills an opening in a wall the storey contains. A door in a
    // space that the storey aggregates. A window nowhere: no storey, said so.
    std::string data = Element(100, "IFCWINDOW", "0w1", "'W'", "1.5", "0.9") +
                       Line(101, "IFCOPENINGELEMENT", "'0o',$,$,$,$,$,$,$,.OPENING.") +
                       Line(102, "IFCWALL", "'0wall',$,$,$,$,$,$,$,$") +
                       Line(103, "IFCRELFILLSELEMENT", "'0f',$,$,$,#101,#100") +
                       Line(104, "IFCRELVOIDSELEMENT", "'0v',$,$,$,#102,#101") + Contained(105, "#102", 11) +
                       Line(110, "IFCSPACE", "'0sp',$,'S',$,$,$,$,$,.ELEMENT.,.INTERNAL.,$") +
                       Line(111, "IFCRELAGGREGATES", "'0a',$,$,$,#10,(#110)") +
                       Element(112, "IFCDOOR", "0d1", "'D'", "2.1", "0.9") + Contained(113, "#112", 110) +
                       Element(120, "IFCWINDOW", "0w9", "'Z'", "1.5", "0.9");
    // The way to the storey for #100: relation #103 leads to opening #101, #104 from there to wall
    // #102, and #105 to storey #11. For the door it is space #110 and then #10, which aggregates
    // the space.
    auto r = Read(Model(data), "hosts");
    CHECK_EQ(r.openings.size(), 3u);
    if (r.openings.size() != 3) return;
    // The door comes first because its storey is lower; the order by storey goes before windows
    // ahead of doors.
    CHECK_EQ(r.openings[0].storey, "Этаж 1");
    CHECK(r.openings[0].kind == ImportedOpening::Kind::Door);
    CHECK_EQ(r.openings[1].storey, "Этаж 2");
    CHECK_EQ(r.openings[2].storey, "");  // no storey: last
    // The storey field stays empty, but the place shown to the user has words in it.
    CHECK_EQ(r.openings[2].source.place, "этаж не указан");
    CHECK(Has(r.openings[2].sizeNote, "этаж элемента в модели не найден"));
}

void BadInput() {
    // A readable model; several rows are made by cutting it short or putting bytes into it, so the
    // damage is the only thing wrong with them.
    std::string good =
        Model(Element(100, "IFCWINDOW", "0w1", "'W'", "1.5", "0.9") + Contained(101, "#100", 10));
    // `bytes` is a std::string because the ifcZIP row contains zero bytes; that row gives its
    // length of 6, as the literal would otherwise end at the first zero.
    struct Case {
        const char* what;
        std::string bytes;
        int line;           // the line the problem names (the test's records start on 15); 0: any
        const char* words;  // a part of the message
    } cases[] = {
        {"empty", "", 0, "пуст"},
        {"ifcZIP", std::string("PK\x03\x04\0\0", 6), 1, "распакуйте"},
        {"ifcXML", "<?xml version=\"1.0\"?>\n<ifcXML/>", 1, "XML"},
        {"not STEP", "GIF89a", 1, "не файл IFC"},
        {"a table", "Марка;Ширина\nОК-1;1460\n", 1, "не файл IFC"},
        {"truncated in a record", good.substr(0, good.find("#100=") + 30), 15,
         "обрывается внутри записи #100"},
        {"truncated after a record", good.substr(0, good.find("#101=")), 0, "обрывается"},
        {"no end", good.substr(0, good.find("ENDSEC;\nEND")), 0, "обрывается"},
        {"open string", Model("#100=IFCWINDOW('0w1,$,$,$,$,$,$,$,1.5,0.9,$,$,$);\n"), 0, "обрывается"},
        {"missing comma", Model("#100=IFCWINDOW('0w1' $);\n"), 15, "#100"},
        {"duplicate number", Model("#100=IFCWALL($);\n#100=IFCWALL($);\n"), 16, "дважды"},
        {"deep nesting",
         Model("#100=IFCWALL(" + std::string(100000, '(') + std::string(100000, ')') + ");\n"), 15,
         "вложены"},
        {"short window", Model("#100=IFCWINDOW('0w1',$,$);\n"), 15, "#100"},
        {"text size", Model("#100=IFCWINDOW('0w1',$,$,$,$,$,$,$,'1.5',0.9,$,$,$);\n"), 15, "OverallHeight"},
        {"open comment", Model("/* a comment\n#100=IFCWALL($);\n"), 0, "комментарий"},
        {"number too large", Model("#99999999999999999999=IFCWALL($);\n"), 15, "слишком велик"},
        {"another schema", Model("", "AP214"), 1, "не модель IFC"},
        {"garbage", good.substr(0, good.find("#1=")) + "\x01\x02\xFF" + good.substr(good.find("#1=")), 8,
         "ожидалась запись"},
    };
    for (const Case& c : cases) {
        auto r = ReadIfc(c.bytes, "t.ifc");
        Check(!r.ok(), c.what, __FILE__, __LINE__, "read without a problem");
        // A result that was read has no problem to look at, so the remaining checks apply only
        // after a failure.
        if (r.ok()) continue;
        Check(!r.problem().message.empty(), c.what, __FILE__, __LINE__, "empty message");
        // Compared only when the row gives a line; 0 is for damage that shows at the end of the
        // file or has no one place.
        if (c.line) Check(r.problem().place.line == c.line, c.what, __FILE__, __LINE__, r.problem().text());
        Check(Has(r.problem().text(), c.words), c.what, __FILE__, __LINE__, r.problem().text());
    }
}

void CyclesAndMissingReferences() {
    // The window's type, quantities and storey are references to nothing; its wall aggregates
    // itself through another; the unit assignment points to the project. All read, nothing hangs.
    std::string data = Element(100, "IFCWINDOW", "0w1", "'W'", "1.5", "0.9") +
                       Line(101, "IFCRELDEFINESBYTYPE", "'0r',$,$,$,(#100),#9999") +
                       Line(102, "IFCRELDEFINESBYPROPERTIES", "'0p',$,$,$,(#100),#9998") +
                       Line(103, "IFCRELAGGREGATES", "'0a',$,$,$,#104,(#100)") +
                       Line(104, "IFCWALL", "'0wall',$,$,$,$,$,$,$,$") +
                       Line(105, "IFCRELAGGREGATES", "'0b',$,$,$,#100,(#104)") +
                       Element(110, "IFCWINDOW", "0w2", "'W'", "1.5", "0.9") +
                       Line(111, "IFCRELCONTAINEDINSPATIALSTRUCTURE", "'0c',$,$,$,(#110),#9997") +
                       Element(120, "IFCWINDOW", "0w3", "'W'", "1.5", "0.9") +
                       Line(121, "IFCRELCONTAINEDINSPATIALSTRUCTURE", "'0c2',$,$,$,(#120),#122") +
                       Line(122, "IFCSPACE", "'0s',$,$,$,$,$,$,$,$,$,$") +
                       Line(123, "IFCRELAGGREGATES", "'0a2',$,$,$,#124,(#122)") +
                       Line(124, "IFCSPACE", "'0s2',$,$,$,$,$,$,$,$,$,$") +
                       Line(125, "IFCRELAGGREGATES", "'0a3',$,$,$,#122,(#124)");
    // Two loops to survive: #100 and wall #104 aggregate each other, and so do spaces #122 and
    // #124. A search for the storey that just followed parents would never return.
    auto r = Read(Model(data), "cycles");
    CHECK_EQ(r.openings.size(), 1u);
    // None of the three windows reaches a storey, and they agree in name and size, so they merge
    // into one row. That also shows that a broken reference doesn't lose the element.
    if (r.openings.size() == 1) CHECK_EQ(r.openings[0].count, 3);
    int missing = 0;
    // Has gives a bool, so this counts the messages. The three are #9999 as a type, #9998 as a
    // property definition and #9997 as a container; each is reported once.
    for (const auto& s : r.skipped) missing += Has(s, "которой в файле нет");
    CHECK_EQ(missing, 3);
    std::string self = Model(Element(100, "IFCWINDOW", "0w1", "'W'", "1.5", "0.9"));
    // The list of units now holds the project and the assignment itself, neither of which is a
    // unit. As above, 27 is the length of the replaced record.
    self.replace(self.find("#2=IFCUNITASSIGNMENT((#3));"), 27, "#2=IFCUNITASSIGNMENT((#1,#2));");
    r = Read(self, "unit cycle");
    CHECK_EQ(r.openings.size(), 1u);
    // A conversion-based unit that refers to itself.
    std::string loop =
        "IFCCONVERSIONBASEDUNIT(*,.LENGTHUNIT.,'X',#8);\n#8=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(2.),#3)";
    // #3 is defined through #8, and #8 is measured in #3, so working out the factor has no end
    // unless the reader notices the loop. Only the element's survival is checked, not its size.
    r = Read(Model(Element(100, "IFCWINDOW", "0w1", "'W'", "1.5", "0.9"), "IFC4", loop), "unit loop");
    CHECK_EQ(r.openings.size(), 1u);
}

void SkippedAndEmpty() {
    // An element without any size is listed as skipped; a model without windows says so.
    auto r = Read(Model(Element(100, "IFCWINDOW", "0w1", "'W'", "$", "$") +
                        Element(101, "IFCWINDOW", "0w2", "'W'", "-1.5", "0.") +
                        Element(102, "IFCWINDOW", "0w3", "'W'", "1.5", "0.9")),
                  "no sizes");
    // Two elements are skipped: #100 has no sizes, and #101 has -1.5 and 0, which count as none
    // because a size must be positive.
    CHECK_EQ(r.openings.size(), 1u);
    CHECK_EQ(r.skipped.size(), 2u);
    // The message names the record, so the user can find the element; the first message belongs to
    // the first element in the file.
    if (!r.skipped.empty()) CHECK(Has(r.skipped[0], "#100") && Has(r.skipped[0], "нет размеров"));
    r = Read(Model("#100=IFCWALL('0wall',$,$,$,$,$,$,$,$);\n"), "no windows");
    CHECK(r.openings.empty());
    // Finding nothing isn't a problem but a result with no openings and one line of explanation.
    CHECK_EQ(r.skipped.size(), 1u);
}

// The generated benchmark model, small: every (mark, storey) it wrote comes back with its count and size.
void GeneratedModel() {
    // The macro is expected from the build; it must be the root of the source tree, since the
    // generator script is looked up under it.
    const std::string dir = PAINTCALC_SOURCE_DIR;
    // An array and not a pointer to a literal, because mkdtemp writes the final name over the six
    // X characters.
    char folder[] = "/tmp/test_import_ifc.XXXXXX";
    if (!mkdtemp(folder)) {
        Check(false, "a temporary folder", __FILE__, __LINE__, "");
        return;
    }
    // Both variants use the same two file names, so the second pass overwrites the files of the
    // first. Between them they cover both schemas and both units.
    for (const char* variant : {"--schema IFC4 --unit mm", "--schema IFC2X3 --unit m"}) {
        std::string ifc = std::string(folder) + "/model.ifc", expect = std::string(folder) + "/model.json";
        std::string cmd = "python3 " + dir + "/bench/make_ifc.py " + variant +
                          " --openings 60 --size 0.3 --expect " + expect + " " + ifc;
        // Needs python3 on the path. If the script doesn't run, the test fails rather than being
        // passed over, because there is nothing to compare.
        if (std::system(cmd.c_str()) != 0) {
            Check(false, "bench/make_ifc.py ran", __FILE__, __LINE__, cmd);
            return;
        }
        std::ifstream in(ifc, std::ios::binary);
        // The extra brackets around the first iterator keep this from being parsed as the
        // declaration of a function.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ifstream ein(expect);
        std::string json((std::istreambuf_iterator<char>(ein)), std::istreambuf_iterator<char>());
        auto r = Read(bytes, variant);
        // Each expected group as "mark|storey|count|width|height|area", matched against the openings.
        std::vector<std::string> want, got;
        // Not a general JSON reader: each { starts a group and the nearest } ends it, so the
        // groups must be flat and no value may contain a brace.
        for (std::size_t p = json.find('{'); p != std::string::npos; p = json.find('{', p + 1)) {
            std::size_t e = json.find('}', p);
            std::string obj = json.substr(p, e - p);
            // Returns a value as text, quoted or not, and an empty string for a missing name,
            // which equals the blank that an opening has for a size or area it lacks.
            auto field = [&](const std::string& name) {
                std::size_t k = obj.find("\"" + name + "\": ");
                if (k == std::string::npos) return std::string();
                // The four extra characters are two quotes, the colon and the space: "mark" takes
                // 4 + 4 = 8. The script must therefore write exactly one space after the colon.
                k += name.size() + 4;
                if (obj[k] == '"') return obj.substr(k + 1, obj.find('"', k + 1) - k - 1);
                return obj.substr(k, obj.find_first_of(",\n}", k) - k);
            };
            want.push_back(field("mark") + "|" + field("storey") + "|" + field("count") + "|" +
                           field("width") + "|" + field("height") + "|" + field("area"));
        }
        long long elements = 0;
        for (const auto& o : r.openings) {
            got.push_back(o.mark + "|" + o.storey + "|" + std::to_string(o.count) + "|" + o.width + "|" +
                          o.height + "|" + o.area);
            elements += o.count;
            // Each counted element has to leave one id in the source, so merging can't lose track
            // of any.
            CHECK_EQ(o.source.ids.size(), static_cast<std::size_t>(o.count));
            // The generated sizes are consistent, so a flag of any kind here is a false alarm by
            // the reader.
            Check(o.flags.empty(), variant, __FILE__, __LINE__, o.mark + " " + Flags(o) + " " + o.sizeNote);
        }
        // The script's order and the reader's needn't be the same. Sorting makes them comparable,
        // and a row that appears twice on one side still shows as a difference.
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        // Must equal the number given to --openings above. It catches lost elements even if the
        // expected groups were wrong.
        CHECK_EQ(elements, 60);
        CHECK(want == got);
        // On a mismatch both sorted lists are printed side by side, with "-" where the shorter one
        // has ended; one missing row shifts all the pairs after it.
        if (want != got)
            for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i)
                std::fprintf(stderr, "  want %s | got %s\n", i < want.size() ? want[i].c_str() : "-",
                             i < got.size() ? got[i].c_str() : "-");
    }
    // Removes the model and the expectations of both passes together with the folder.
    std::system(("rm -rf " + std::string(folder)).c_str());
}

}  // namespace

// The tests share nothing but the two counters, so they can be reordered or run singly while
// debugging.
int main() {
    HeightComesFirst();
    LengthUnits();
    TypesAndStyles();
    BaseQuantities();
    RoundWindow();
    Escapes();
    UnnamedElements();
    StandardCase();
    DisagreeingSizes();
    MarksFromProperties();
    StoreyThroughHosts();
    BadInput();
    CyclesAndMissingReferences();
    SkippedAndEmpty();
    GeneratedModel();
    std::printf("test_import_ifc: %d checks, %d failed\n", checks, failures);
    // Not the number of failures itself: an exit status keeps only eight bits on POSIX systems,
    // and 256 failures would look like success.
    return failures ? 1 : 0;
}
