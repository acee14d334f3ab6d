/*
 * Turns an indexed STEP model into schedule openings, one for each group of alike windows or
 * doors. ReadIfc turns away other formats by their first bytes, indexes the rest and hands the
 * index to a Reader, whose run() reads units, then relations, then elements, and at last groups
 * and sorts. That order matters: sizes are converted with the project's units, and the relation
 * maps keep only links that lead from the element ids run() has gathered beforehand. Sizes stay
 * whole millimetres and square centimetres until the rows are written, so they can be compared and
 * grouped exactly.
 */
#include "import/ifc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "import/step.h"

namespace paintcalc {

namespace {

using step::SameName;
using step::Value;
using Kind = ImportedOpening::Kind;

// Missing references and the like are listed up to this many times, then counted.
constexpr int kMaxNotices = 30;
// A walk up the model's tree (element, opening, wall, space, storey) never needs more steps than
// this; a cycle in a hostile file stops here too.
constexpr int kMaxClimb = 64;
// Sizes beyond this (metres) are not a window's or a door's: the value is read as damaged.
constexpr long double kMaxMetres = 1000;
// Property and quantity sets read for one element; real elements have a few dozen.
constexpr std::size_t kMaxDefinitions = 64;

// Null for an index past the end lets short records pass through Unwrap, TextOf, RefOf and RefsOf
// as absent attributes. The pointer leads into args, so the vector has to outlive its use.
const Value* Arg(const std::vector<Value>& args, std::size_t i) {
    return i < args.size() ? &args[i] : nullptr;
}

// A typed value's inner value (IFCLENGTHMEASURE(1.5) -> 1.5), or the value itself.
const Value* Unwrap(const Value* v) {
    // The depth bound stops a long nesting of typed values; one nested deeper than eight comes
    // back still typed, and the readers below then take it as neither text nor number.
    for (int depth = 0; v && v->type == Value::Type::Typed && depth < 8; ++depth)
        v = v->items.empty() ? nullptr : &v->items[0];
    return v;
}

// An empty result covers an absent attribute, an empty string and a value of another kind alike,
// so callers test for empty only. A number comes back as spelled in the file, which lets a mark
// given as a number still serve as a mark.
std::string TextOf(const Value* v) {
    v = Unwrap(v);
    if (!v) return {};
    if (v->type == Value::Type::String) return step::DecodeText(v->text);
    if (v->type == Value::Type::Integer || v->type == Value::Type::Real) return std::string(v->text);
    return {};
}

// Takes a direct reference only: a list or a typed value yields nothing, and callers treat that as
// an absent link.
std::optional<long long> RefOf(const Value* v) {
    if (v && v->type == Value::Type::Ref) return v->ref;
    return std::nullopt;
}

// A single reference is accepted where a list is expected and becomes a list of one. Items that
// are not references are dropped, and nested lists are not entered.
std::vector<long long> RefsOf(const Value* v) {
    std::vector<long long> out;
    if (!v) return out;
    if (v->type == Value::Type::Ref) out.push_back(v->ref);
    if (v->type == Value::Type::List)
        for (const Value& item : v->items)
            if (item.type == Value::Type::Ref) out.push_back(item.ref);
    return out;
}

// A STEP number as its digits and power of ten, read exactly up to 18 significant digits.
struct Decimal {
    // The value is mantissa × 10^exponent with a whole mantissa: "1.460" is 1460 and -3.
    long double mantissa = 0;
    int exponent = 0;
};

// Collects the digits as one integer and counts the point into the exponent: "2.54E1" gives 254
// and -2, then +1, so 254 × 10^-1. Text without a digit in its mantissa yields nothing, and
// characters after the number are ignored. Keeping the power of ten apart lets Rounded add the
// unit's power before it scales once.
std::optional<Decimal> ParseDecimal(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    unsigned long long digits = 0;
    int significant = 0, exponent = 0;
    bool any = false, point = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        any = true;
        // Eighteen digits fit an unsigned 64-bit integer. Leading zeros do not use up the
        // allowance, because significant grows only once digits is non-zero: "0.05" ends as digits
        // 5, exponent -2.
        if (significant < 18) {
            digits = digits * 10 + static_cast<unsigned>(c - '0');
            if (digits) ++significant;
            if (point && exponent > -100000) --exponent;
        } else if (!point && exponent < 100000) {
            // A digit dropped before the point still makes the number ten times larger; one
            // dropped after the point changes nothing, so the excess is cut, not rounded.
            ++exponent;
        }
    }
    if (!any) return std::nullopt;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        bool eneg = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
        int e = 0;
        // The clamp keeps e within int however many exponent digits the file has; together with
        // the bounds on the point's count, the sum below cannot overflow either.
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) e = std::min(e * 10 + (s[i] - '0'), 100000);
        exponent += eneg ? -e : e;
    }
    Decimal d;
    d.mantissa = negative ? -static_cast<long double>(digits) : static_cast<long double>(digits);
    d.exponent = exponent;
    return d;
}

std::optional<long double> NumberOf(const Value* v) {
    v = Unwrap(v);
    if (!v || (v->type != Value::Type::Real && v->type != Value::Type::Integer)) return std::nullopt;
    auto d = ParseDecimal(v->text);
    if (!d) return std::nullopt;
    long double x = d->mantissa;
    // An exponent past the range of long double makes the power infinite: the product then fails
    // the isfinite test and gives no number, while the division further down gives zero.
    if (d->exponent > 0) x *= std::pow(10.0L, static_cast<long double>(std::min(d->exponent, 6000)));
    if (d->exponent < 0) x /= std::pow(10.0L, static_cast<long double>(std::min(-d->exponent, 6000)));
    if (!std::isfinite(x)) return std::nullopt;
    return x;
}

// A unit as a power of ten (the SI prefixes) and a factor (conversion-based units), to metres or
// square metres.
struct Unit {
    // A value in the unit is value × 10^pow10 × factor in metres or square metres. Millimetres are
    // pow10 -3 with factor 1, and square millimetres pow10 -6. The power is kept as an integer so
    // that SI units bring no rounding of their own.
    int pow10 = 0;
    long double factor = 1;
    bool known = false;
};

// An unlisted prefix counts as none, which leaves the unit at its base size.
int PrefixPow10(std::string_view p) {
    static const std::pair<const char*, int> kPrefixes[] = {
        {"EXA", 18},  {"PETA", 15},  {"TERA", 12},   {"GIGA", 9},   {"MEGA", 6},   {"KILO", 3},
        {"HECTO", 2}, {"DECA", 1},   {"DECI", -1},   {"CENTI", -2}, {"MILLI", -3}, {"MICRO", -6},
        {"NANO", -9}, {"PICO", -12}, {"FEMTO", -15}, {"ATTO", -18}};
    for (auto& [name, e] : kPrefixes)
        if (SameName(p, name)) return e;
    return 0;
}

// Metres (or m2) of a value in the unit, rounded to whole multiples of 10^-decimals.
std::optional<long long> Rounded(const Value* v, const Unit& unit, int decimals) {
    // Zero, negative, too large and unreadable sizes all give nothing, so a size that is present
    // is at least 1. The grouping in run() relies on this when it writes 0 for an absent size.
    const Value* n = Unwrap(v);
    if (!n || (n->type != Value::Type::Real && n->type != Value::Type::Integer)) return std::nullopt;
    auto d = ParseDecimal(n->text);
    if (!d || d->mantissa <= 0) return std::nullopt;
    // The powers of ten are summed first so that the value is scaled once: "1460.0" in millimetres
    // is 14600 with -1, and -1 - 3 + 3 = -1 gives 1460 exactly.
    int e = d->exponent + unit.pow10 + decimals;
    long double x = d->mantissa;
    if (e > 0) x *= std::pow(10.0L, static_cast<long double>(std::min(e, 6000)));
    if (e < 0) x /= std::pow(10.0L, static_cast<long double>(std::min(-e, 6000)));
    x *= unit.factor;
    if (!std::isfinite(x) || x > kMaxMetres * kMaxMetres * std::pow(10.0L, decimals)) return std::nullopt;
    // Rounds half up; x is positive here, and the bound above leaves at most 10^10 at four
    // decimals, so the cast fits.
    long long r = static_cast<long long>(std::floor(x + 0.5L));
    // A positive size below half a unit rounds to zero and counts as absent: 0.0004 m at three
    // decimals is 0.4, which becomes 0.
    if (r <= 0) return std::nullopt;
    return r;
}

// 1460 (decimals 3) -> "1,46".
std::string DecimalText(long long units, int decimals) {
    // Works in integers, so no binary fraction reaches the text. Units are expected to be
    // non-negative, as Rounded and SizeInName deliver them.
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    std::string out = std::to_string(units / scale);
    std::string frac = std::to_string(units % scale);
    // The padding restores the zeros that to_string loses: 5 at three decimals is "5", then "005",
    // giving "0,005". Without it the text would read "0,5".
    frac.insert(0, static_cast<std::size_t>(decimals) - frac.size(), '0');
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    // A whole number has lost its fraction to the trimming and gets no comma: 2000 mm is "2".
    if (!frac.empty()) out += "," + frac;
    return out;
}

std::string Metres(long long mm) {
    return DecimalText(mm, 3);
}
// One square metre is 10000 cm2, hence four decimals: 7850 gives "0,785".
std::string SquareMetres(long long cm2) {
    return DecimalText(cm2, 4);
}

bool IsWindow(std::string_view e) {
    return SameName(e, "IFCWINDOW") || SameName(e, "IFCWINDOWSTANDARDCASE");
}
bool IsDoor(std::string_view e) {
    return SameName(e, "IFCDOOR") || SameName(e, "IFCDOORSTANDARDCASE");
}
// Older schemas have styles where newer ones have types. Both keep the name, the property sets and
// the tag at positions 2, 5 and 7, so readElement handles them with the same code.
bool IsTypeOrStyle(std::string_view e) {
    return SameName(e, "IFCWINDOWTYPE") || SameName(e, "IFCWINDOWSTYLE") || SameName(e, "IFCDOORTYPE") ||
           SameName(e, "IFCDOORSTYLE");
}

bool StartsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

// ASCII lower case; Cyrillic stays as it is (the property names compared are written as exporters
// write them).
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A size written in a type's name: "2070×1310", "1460х1460", "900*2100" (width×height, mm;
// "(h)" after a number marks the height), "ОП Б2 2100-900" (height-width, mm, a product
// designation). Numbers of three or four digits only: glazing formulas and decimetre series
// ("ДГ 21-9") are not read.
struct NamedSize {
    // The text is the slice of the name from the first number to the second, as written there, for
    // quoting in the note.
    long long widthMm = 0, heightMm = 0;
    std::string text;
};

// Gathers the digit runs first, then tries neighbouring pairs from the left; the first pair with
// plausible sizes and a known separator wins. In "ОП Б2 2100-900" the runs are 2, 2100 and 900:
// the pair 2 and 2100 fails on the single digit, and 2100 with 900 gives height 2100, width 900.
std::optional<NamedSize> SizeInName(const std::string& name) {
    struct Num {
        std::size_t begin, end;
        long long value;
    };
    std::vector<Num> nums;
    for (std::size_t i = 0; i < name.size();) {
        if (name[i] >= '0' && name[i] <= '9') {
            std::size_t b = i;
            long long v = 0;
            while (i < name.size() && name[i] >= '0' && name[i] <= '9') {
                // Stops the value from overflowing on a long run of digits. Its exact value no
                // longer matters then, since plausible turns away runs of more than four digits.
                if (v < 1000000) v = v * 10 + (name[i] - '0');
                ++i;
            }
            // A number inside a decimal ("1,5") or glued to letters is not a size.
            bool glued = (b > 0 && (name[b - 1] == ',' || name[b - 1] == '.')) ||
                         (i < name.size() && (name[i] == ',' || name[i] == '.') && i + 1 < name.size() &&
                          name[i + 1] >= '0' && name[i + 1] <= '9');
            // In "1,5" both halves are dropped, the 1 for the comma and digit after it and the 5
            // for the comma before it.
            if (!glued) nums.push_back({b, i, v});
        } else {
            ++i;
        }
    }
    auto plausible = [](const Num& n) {
        // Length and value are tested separately: "0900" passes as 900, "00900" fails on its five
        // digits and "299" on its value.
        return n.end - n.begin >= 3 && n.end - n.begin <= 4 && n.value >= 300 && n.value <= 6000;
    };
    for (std::size_t k = 0; k + 1 < nums.size(); ++k) {
        const Num& a = nums[k];
        const Num& b = nums[k + 1];
        if (!plausible(a) || !plausible(b)) continue;
        // The slice covers everything between the two numbers, including a number dropped above,
        // so a pair that is not truly adjacent fails the separator test.
        std::string between = name.substr(a.end, b.begin - a.end);
        std::string sep;
        bool firstIsHeight = false;
        // The height mark counts only directly after the first number: in "2100(h)x900" it swaps
        // the usual order, so 2100 is the height. A mark after the second number needs no
        // handling, as the second is the height by default.
        for (const char* h : {"(h)", "(H)", "(в)", "(В)"}) {
            if (StartsWith(between, h)) {
                firstIsHeight = true;
                between.erase(0, std::string_view(h).size());
            }
        }
        // Spaces are dropped so that "900 x 2100" reads like "900x2100". The Cyrillic letter and
        // the × sign take several bytes, so the separator is gathered whole and compared as a
        // string.
        for (char c : between)
            if (c != ' ') sep += c;
        NamedSize size;
        size.text = name.substr(a.begin, b.end - a.begin);
        bool times = sep == "x" || sep == "X" || sep == "*" || sep == "х" || sep == "Х" || sep == "×";
        if (times) {
            size.widthMm = firstIsHeight ? b.value : a.value;
            size.heightMm = firstIsHeight ? a.value : b.value;
            return size;
        }
        // With a hyphen the first number is the height, marked or not, the reverse of the order
        // for a multiplication sign.
        if (sep == "-") {
            size.heightMm = a.value;
            size.widthMm = b.value;
            return size;
        }
    }
    return std::nullopt;
}

// Natural order of marks: "ОК-2" before "ОК-10".
bool NaturalLess(const std::string& a, const std::string& b) {
    // Walks both strings together and compares runs of digits by value without converting them, so
    // a long number cannot overflow.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        bool da = a[i] >= '0' && a[i] <= '9', db = b[j] >= '0' && b[j] <= '9';
        if (da && db) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && a[ei] == '0') ++ei;
            while (ej < b.size() && b[ej] == '0') ++ej;
            std::size_t ni = ei, nj = ej;
            while (ni < a.size() && a[ni] >= '0' && a[ni] <= '9') ++ni;
            while (nj < b.size() && b[nj] >= '0' && b[nj] <= '9') ++nj;
            // With leading zeros skipped, the longer run is the larger number: in "ОК-2" and
            // "ОК-10" one digit against two decides. Runs of equal length compare correctly as
            // text.
            if (ni - ei != nj - ej) return ni - ei < nj - ej;
            int c = a.compare(ei, ni - ei, b, ej, nj - ej);
            if (c != 0) return c < 0;
            i = ni;
            j = nj;
        } else {
            // Compared as unsigned bytes, so UTF-8 letters come after ASCII whether or not char is
            // signed on the platform.
            if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            ++i;
            ++j;
        }
    }
    // When one string runs out first, it goes first: "ОК-2" before "ОК-2а".
    return a.size() - i < b.size() - j;
}

// The marks a property set may give: the type's mark ("Маркировка типоразмера", "Type Mark"), a
// plain mark ("Марка", "Mark") and the common set's Reference.
struct Marks {
    // Kept once for the element's own sets and once for its type's, because readElement ranks the
    // two sources differently. Empty means not found.
    std::string typeMark, mark, reference;
};

// What one element contributes: its identity, its place and the size chosen for it.
struct Element {
    // Filled by readElement except for storeyId, which run() sets afterwards.
    long long id = 0;
    int line = 0;
    Kind kind = Kind::Unknown;
    std::string guid;
    // Zero means no type, or a related object that is not a window or door type; such elements are
    // told apart by name instead.
    long long typeId = 0;
    // Zero means that no storey was found on the way up.
    long long storeyId = 0;
    std::string mark, name;
    // Width and height are set and cleared together, and the area is set only while they are
    // absent. An element that run() keeps has therefore either a rectangle or an area, not both.
    std::optional<long long> widthMm, heightMm, areaCm2;
    std::vector<std::string> flags;
    std::string note;
};

// Reads one model and is good for one run(): the result is moved out at the end and the maps are
// not cleared. It refers to the file without owning it, so the file has to outlive it.
class Reader {
  public:
    Reader(const step::File& file, std::string fileName) : f_(file), fileName_(std::move(fileName)) {}

    Expected<ImportedOpenings> run();

  private:
    // An unknown id gives an empty list and leaves entity as the caller set it. Together with Arg
    // this makes a dangling reference read as a record whose attributes are absent.
    std::vector<Value> argsOf(long long id, std::string_view* entity = nullptr) const {
        const step::Instance* inst = f_.find(id);
        if (!inst) return {};
        if (entity) *entity = inst->entity;
        return f_.args(*inst);
    }
    // Counts past the limit without storing, and run() reports the remainder as one line. Elements
    // skipped for want of a size are written to out_.skipped directly, so they neither count nor
    // get cut off here.
    void notice(const std::string& text) {
        if (notices_ < kMaxNotices) out_.skipped.push_back(text);
        ++notices_;
    }
    void missing(long long ref, const step::Instance& from) {
        notice("запись #" + std::to_string(from.id) + " (строка " + std::to_string(from.line) +
               ") ссылается на #" + std::to_string(ref) + ", которой в файле нет: ссылка пропущена");
    }
    void readUnits();
    Unit unitOf(long long id, std::string_view wanted, int depth) const;
    void readRelations();
    std::optional<long long> climbToStorey(long long id) const;
    Expected<void> readElement(const step::Instance& inst, Element& el);
    void readDefinitions(const std::vector<long long>& defs, Marks& marks,
                         std::optional<long long> q[3]) const;
    std::string storeyLabel(long long id) const;

    const step::File& f_;
    std::string fileName_;
    ImportedOpenings out_;
    int notices_ = 0;
    // Both are known once readUnits has returned, so Rounded can use them without a test.
    Unit length_, area_;
    // Non-empty only when metres had to be assumed; readElement then passes it on to the elements
    // it has sized.
    std::string lengthNote_;
    // Ids of the windows and doors. It has to be full before readRelations, which starts from it
    // and drops relations that concern other objects.
    std::unordered_set<long long> elements_;
    // Element to type, object to spatial container, and object to the thing above it: an opening,
    // a wall, a whole or a spatial parent. The first link found for an object is kept and later
    // ones are ignored.
    std::unordered_map<long long, long long> typeOf_, containedIn_, parentOf_;
    std::unordered_map<long long, std::vector<long long>> definitions_;
};

// Gives a unit with known unset when the record is absent, measures something else or sits too
// deep in a chain of conversions; the depth bound also ends a chain that refers back to itself.
Unit Reader::unitOf(long long id, std::string_view wanted, int depth) const {
    Unit u;
    if (depth > 8) return u;
    std::string_view entity;
    auto a = argsOf(id, &entity);
    const Value* type = Arg(a, 1);
    if (!type || type->type != Value::Type::Enum || !SameName(type->text, wanted)) return u;
    if (SameName(entity, "IFCSIUNIT")) {
        const Value* prefix = Arg(a, 2);
        int p = prefix && prefix->type == Value::Type::Enum ? PrefixPow10(prefix->text) : 0;
        // The prefix belongs to the metre under the square: a milli square metre is (10^-3)^2, so
        // the power is doubled to -6.
        u.pow10 = SameName(wanted, "AREAUNIT") ? 2 * p : p;
        u.known = true;
    } else if (SameName(entity, "IFCCONVERSIONBASEDUNIT") ||
               SameName(entity, "IFCCONVERSIONBASEDUNITWITHOFFSET")) {
        auto measure = RefOf(Arg(a, 3));
        if (!measure) return u;
        auto m = argsOf(*measure);
        auto value = NumberOf(Arg(m, 0));
        auto base = RefOf(Arg(m, 1));
        if (!value || *value <= 0 || !base) return u;
        Unit b = unitOf(*base, wanted, depth + 1);
        if (!b.known) return u;
        // Starts from the base unit and multiplies the factors, so chains add up. An inch given as
        // 25.4 millimetres becomes pow10 -3, factor 25.4, and a width of 48 is then 1219.2,
        // rounded to 1219 mm.
        u = b;
        u.factor = b.factor * *value;
    }
    return u;
}

// Takes the units from the first project record, and within its list the first length unit and the
// first area unit that can be resolved.
void Reader::readUnits() {
    for (const step::Instance& inst : f_.instances()) {
        if (!SameName(inst.entity, "IFCPROJECT")) continue;
        auto assignment = RefOf(Arg(f_.args(inst), 8));
        if (!assignment) break;
        for (long long unit : RefsOf(Arg(argsOf(*assignment), 0))) {
            if (!length_.known) length_ = unitOf(unit, "LENGTHUNIT", 0);
            if (!area_.known) area_ = unitOf(unit, "AREAUNIT", 0);
        }
        break;
    }
    // The defaults of Unit are plain metres, so marking it known is enough. The text goes into the
    // flags and notes, so that the user learns the sizes rest on an assumption.
    if (!length_.known) {
        length_.known = true;
        lengthNote_ = "единица длины в файле не указана: размеры прочитаны как метры";
    }
    // Without an area unit, areas are taken as squares of the length unit: millimetres give pow10
    // -6, and a factor of 25.4 becomes 645.16. This has to follow the choice of the length unit.
    if (!area_.known) {
        area_.pow10 = 2 * length_.pow10;
        area_.factor = length_.factor * length_.factor;
        area_.known = true;
    }
}

// Sorts the relations by kind in one scan of the model, then follows the lists, which spares the
// repeated passes below from walking all instances again.
void Reader::readRelations() {
    std::vector<const step::Instance*> byType, byProps, contained, fills, voids, aggregates;
    for (const step::Instance& inst : f_.instances()) {
        std::string_view e = inst.entity;
        if (e.size() < 6 || !SameName(e.substr(0, 6), "IFCREL")) continue;
        if (SameName(e, "IFCRELDEFINESBYTYPE"))
            byType.push_back(&inst);
        else if (SameName(e, "IFCRELDEFINESBYPROPERTIES"))
            byProps.push_back(&inst);
        else if (SameName(e, "IFCRELCONTAINEDINSPATIALSTRUCTURE"))
            contained.push_back(&inst);
        else if (SameName(e, "IFCRELFILLSELEMENT"))
            fills.push_back(&inst);
        else if (SameName(e, "IFCRELVOIDSELEMENT"))
            voids.push_back(&inst);
        else if (SameName(e, "IFCRELAGGREGATES") || SameName(e, "IFCRELNESTS"))
            aggregates.push_back(&inst);
    }
    // The one reference expected at this attribute; were there several, the last visited would
    // win.
    auto single = [&](const step::Instance& rel, std::size_t index) {
        std::optional<long long> ref;
        f_.refs(rel, index, [&](long long id) { ref = id; });
        return ref;
    };
    // The windows' and doors' types and property sets.
    for (bool types : {true, false}) {
        for (const step::Instance* rel : types ? byType : byProps) {
            auto target = single(*rel, 5);
            if (!target) continue;
            // A missing target is reported once per relation, and only if the relation concerns a
            // window or door, so gaps elsewhere in the model stay silent.
            bool exists = f_.find(*target) != nullptr, told = false;
            f_.refs(*rel, 4, [&](long long id) {
                if (!elements_.count(id)) return;
                if (!exists) {
                    if (!told) missing(*target, *rel);
                    told = true;
                } else if (types) {
                    // emplace leaves an earlier entry alone, so an element named by two type
                    // relations keeps the first type.
                    typeOf_.emplace(id, *target);
                } else {
                    auto& defs = definitions_[id];
                    if (defs.size() < kMaxDefinitions) defs.push_back(*target);
                }
            });
        }
    }
    // The way up from each window and door to its storey: the opening it fills, the wall the opening
    // voids, the whole it is part of, the spatial structure that contains it, and up that structure.
    // Only links from what is already on such a way are kept, so that the maps grow with the
    // openings, not with the model; the passes repeat until no link is added.
    std::unordered_set<long long> onTheWay(elements_.begin(), elements_.end()), told;
    // A link can open the way for a relation already visited: a window contained in a space puts
    // the space on the way after the aggregates were read, so its link to the storey waits for the
    // next pass. The count is bounded, and links that would need still more passes are not added.
    for (int pass = 0; pass < 8; ++pass) {
        bool added = false;
        auto up = [&](const std::vector<const step::Instance*>& rels, std::size_t upper, std::size_t lower,
                      std::unordered_map<long long, long long>& links) {
            for (const step::Instance* rel : rels) {
                auto target = single(*rel, upper);
                if (!target) continue;
                f_.refs(*rel, lower, [&](long long id) {
                    // Passing over ids already linked keeps the first link and lets a pass over
                    // known ground add nothing, which is what ends the loop.
                    if (!onTheWay.count(id) || links.count(id)) return;
                    if (!f_.find(*target)) {
                        // Passes meet the same relation again, so the relation's id is remembered
                        // to report its missing target once.
                        if (told.insert(rel->id).second) missing(*target, *rel);
                        return;
                    }
                    links.emplace(id, *target);
                    // The target becomes a starting point itself, so its own link upward is
                    // accepted from here on.
                    onTheWay.insert(*target);
                    added = true;
                });
            }
        };
        // Fills come before voids and voids before containment, so the usual chain from window to
        // opening to wall to storey closes in a single pass.
        up(fills, 4, 5, parentOf_);
        up(voids, 4, 5, parentOf_);
        up(aggregates, 4, 5, parentOf_);
        // Here the attributes are the other way round: the contained elements are at 4 and the
        // structure at 5.
        up(contained, 5, 4, containedIn_);
        if (!added) break;
    }
}

std::optional<long long> Reader::climbToStorey(long long id) const {
    // Up the element's hosts to the first spatial container, then up the spatial tree to a storey.
    long long x = id;
    // Containment is asked before the parent at each step, so a window placed directly in a storey
    // does not go through its wall. One without its own container climbs to the opening, then the
    // wall, and takes the wall's container.
    std::optional<long long> structure;
    for (int step = 0; step < kMaxClimb; ++step) {
        auto c = containedIn_.find(x);
        if (c != containedIn_.end()) {
            structure = c->second;
            break;
        }
        auto p = parentOf_.find(x);
        if (p == parentOf_.end()) break;
        x = p->second;
    }
    if (!structure) return std::nullopt;
    long long s = *structure;
    // The container may be a space below the storey, so the climb goes on. A container above the
    // storeys, such as the building, leads to none, and the element is kept without one.
    for (int step = 0; step < kMaxClimb; ++step) {
        const step::Instance* inst = f_.find(s);
        if (!inst) return std::nullopt;
        if (SameName(inst->entity, "IFCBUILDINGSTOREY")) return s;
        auto p = parentOf_.find(s);
        if (p == parentOf_.end()) return std::nullopt;
        s = p->second;
    }
    return std::nullopt;
}

// Falls back from the name to the long name, then to the record number, so a storey that was found
// has a label and is not mistaken for a missing one.
std::string Reader::storeyLabel(long long id) const {
    auto a = argsOf(id);
    std::string name = TextOf(Arg(a, 2));
    if (name.empty()) name = TextOf(Arg(a, 7));
    return name.empty() ? "#" + std::to_string(id) : name;
}

// The marks and the base quantities (width, height, area) from the property and quantity sets given.
void Reader::readDefinitions(const std::vector<long long>& defs, Marks& marks,
                             std::optional<long long> q[3]) const {
    // readElement calls this twice with the same q, for the element's own sets and then for its
    // type's. What the first call finds in q therefore wins, while the marks go to separate
    // objects.
    for (long long def : defs) {
        std::string_view entity;
        auto a = argsOf(def, &entity);
        std::string setName = TextOf(Arg(a, 2));
        if (SameName(entity, "IFCELEMENTQUANTITY")) {
            std::string lower = Lower(setName);
            bool base = lower == "qto_windowbasequantities" || lower == "qto_doorbasequantities" ||
                        lower == "basequantities";
            // Once a set has given a size, later sets are passed over, so width, height and area
            // are not mixed from different sources. If the element's own set gives only an area,
            // the type's width and height stay unused.
            if (!base || q[0] || q[1] || q[2]) continue;
            for (long long qid : RefsOf(Arg(a, 5))) {
                std::string_view qe;
                auto qa = argsOf(qid, &qe);
                std::string qname = Lower(TextOf(Arg(qa, 0)));
                bool isLength = SameName(qe, "IFCQUANTITYLENGTH"), isArea = SameName(qe, "IFCQUANTITYAREA");
                // Name and kind have to agree: a "Width" recorded as an area is ignored.
                int slot = isLength && qname == "width"    ? 0
                           : isLength && qname == "height" ? 1
                           : isArea && qname == "area"     ? 2
                                                           : -1;
                if (slot < 0) continue;
                Unit unit = isArea ? area_ : length_;
                // A quantity's own unit overrides the project's; one that cannot be resolved
                // leaves the project's in force.
                if (auto own = RefOf(Arg(qa, 2))) {
                    Unit u = unitOf(*own, isArea ? "AREAUNIT" : "LENGTHUNIT", 0);
                    if (u.known) unit = u;
                }
                // Lengths are kept in millimetres (three decimals), areas in square centimetres
                // (four).
                q[slot] = Rounded(Arg(qa, 3), unit, isArea ? 4 : 3);
            }
        } else if (SameName(entity, "IFCPROPERTYSET")) {
            std::string lowerSet = Lower(setName);
            bool common = lowerSet == "pset_windowcommon" || lowerSet == "pset_doorcommon";
            for (long long pid : RefsOf(Arg(a, 4))) {
                std::string_view pe;
                auto pa = argsOf(pid, &pe);
                if (!SameName(pe, "IFCPROPERTYSINGLEVALUE")) continue;
                std::string pname = TextOf(Arg(pa, 0));
                std::string lower = Lower(pname);
                // The first non-empty value wins. A blank property leaves the field empty, so a
                // later set can still fill it.
                if (marks.typeMark.empty() &&
                    (pname == "Маркировка типоразмера" || pname == "Марка типоразмера" ||
                     pname == "Марка типа" || lower == "type mark")) {
                    marks.typeMark = TextOf(Arg(pa, 2));
                } else if (marks.mark.empty() && (pname == "Марка" || lower == "mark")) {
                    marks.mark = TextOf(Arg(pa, 2));
                } else if (common && marks.reference.empty() && lower == "reference") {
                    marks.reference = TextOf(Arg(pa, 2));
                }
            }
        }
    }
}

Expected<void> Reader::readElement(const step::Instance& inst, Element& el) {
    auto a = f_.args(inst);
    el.id = inst.id;
    el.line = inst.line;
    el.kind = IsWindow(inst.entity) ? Kind::Window : Kind::Door;
    if (a.size() < 10)
        return Problem("запись #" + std::to_string(inst.id) + " " + std::string(inst.entity) +
                           " неполна: " + std::to_string(a.size()) + " атрибутов, а нужно не меньше 10",
                       Place{inst.line, 0, "#" + std::to_string(inst.id)});
    el.guid = TextOf(Arg(a, 0));
    std::string elName = TextOf(Arg(a, 2));
    std::string objectType = TextOf(Arg(a, 4));
    std::string tag = TextOf(Arg(a, 7));
    for (std::size_t i : {std::size_t(8), std::size_t(9)}) {
        const Value* v = Unwrap(Arg(a, i));
        if (v && v->type != Value::Type::Missing && v->type != Value::Type::Derived &&
            v->type != Value::Type::Real && v->type != Value::Type::Integer)
            return Problem("запись #" + std::to_string(inst.id) + " " + std::string(inst.entity) + ": " +
                               (i == 8 ? "OverallHeight" : "OverallWidth") + " не число",
                           Place{inst.line, 0, "#" + std::to_string(inst.id)});
    }
    auto overallH = Rounded(Arg(a, 8), length_, 3);
    auto overallW = Rounded(Arg(a, 9), length_, 3);

    std::string typeName, typeTag;
    std::optional<long long> q[3];
    std::vector<long long> typeSets;
    auto t = typeOf_.find(inst.id);
    if (t != typeOf_.end()) {
        std::string_view te;
        auto ta = argsOf(t->second, &te);
        if (IsTypeOrStyle(te)) {
            el.typeId = t->second;
            typeName = TextOf(Arg(ta, 2));
            typeTag = TextOf(Arg(ta, 7));
            typeSets = RefsOf(Arg(ta, 5));
        }
    }
    auto d = definitions_.find(inst.id);
    Marks own, ofType;
    if (d != definitions_.end()) readDefinitions(d->second, own, q);
    readDefinitions(typeSets, ofType, q);

    // A type's tag is the designer's mark unless it is an exporting program's number (only digits)
    // or an identifier (a GlobalId's 22 characters). An element's own tag is its own, never a mark
    // shared by a type, so it names only an element that has nothing else.
    auto usableTag = [](const std::string& s) {
        if (s.empty() || s.find_first_not_of("0123456789") == std::string::npos) return false;
        bool id = s.size() == 22 &&
                  s.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$") ==
                      std::string::npos;
        return !id;
    };
    // The designer's mark of the type first: an element's own "Марка" is often its running number
    // and would split a type into one row per element, so it marks only an element without a type.
    el.name = !typeName.empty() ? typeName : !objectType.empty() ? objectType : elName;
    if (!ofType.typeMark.empty())
        el.mark = ofType.typeMark;
    else if (!ofType.mark.empty())
        el.mark = ofType.mark;
    else if (!own.typeMark.empty())
        el.mark = own.typeMark;
    else if (!ofType.reference.empty())
        el.mark = ofType.reference;
    else if (!own.reference.empty())
        el.mark = own.reference;
    else if (usableTag(typeTag))
        el.mark = typeTag;
    else if (!typeName.empty())
        el.mark = typeName;
    else if (!own.mark.empty())
        el.mark = own.mark;
    else if (!objectType.empty())
        el.mark = objectType;
    else if (!elName.empty())
        el.mark = elName;
    else if (usableTag(tag))
        el.mark = tag;
    if (el.mark.empty()) {
        el.mark = el.kind == Kind::Window ? "Окно без марки" : "Дверь без марки";
        el.flags.push_back("у элемента нет ни типа, ни имени, ни марки: марку дала программа");
    }

    std::vector<std::string> notes;
    bool haveQ = q[0] && q[1], haveO = overallW && overallH;
    const char* qto = el.kind == Kind::Window ? "Qto_WindowBaseQuantities" : "Qto_DoorBaseQuantities";
    if (haveQ) {
        el.widthMm = q[0];
        el.heightMm = q[1];
        notes.push_back(std::string("ширина и высота по базовым количествам (") + qto + ")");
        if (haveO && (*overallW != *q[0] || *overallH != *q[1])) {
            el.flags.push_back("базовые количества и габариты элемента расходятся");
            notes.push_back("габариты элемента (OverallWidth×OverallHeight) " + Metres(*overallW) + "×" +
                            Metres(*overallH) + " м расходятся с базовыми количествами " + Metres(*q[0]) +
                            "×" + Metres(*q[1]) + " м: взяты базовые количества (наружный обвод коробки)");
        }
    } else if (haveO) {
        el.widthMm = overallW;
        el.heightMm = overallH;
        notes.push_back(q[2] ? "ширина и высота по габаритам элемента (OverallWidth, OverallHeight)"
                             : "ширина и высота по габаритам элемента (OverallWidth, OverallHeight): базовых "
                               "количеств у элемента нет");
    }
    if (q[2]) {
        if (!el.widthMm) {
            el.areaCm2 = q[2];
            notes.push_back("площадь " + SquareMetres(*q[2]) +
                            " м2 по базовым количествам: ширины и высоты нет");
        } else {
            // Width × height in cm2 (mm × mm / 100); the area agrees within half a per cent.
            long double rect =
                static_cast<long double>(*el.widthMm) * static_cast<long double>(*el.heightMm) / 100;
            long double areaCm2 = static_cast<long double>(*q[2]);
            long double tolerance = std::max(rect * 0.005L, 1.0L);
            if (areaCm2 < rect - tolerance) {
                notes.push_back("площадь " + SquareMetres(*q[2]) +
                                " м2 по базовым количествам меньше габарита " + Metres(*el.widthMm) + "×" +
                                Metres(*el.heightMm) + " м: проем не прямоугольный, взята площадь");
                el.areaCm2 = q[2];
                el.widthMm.reset();
                el.heightMm.reset();
            } else if (areaCm2 > rect + tolerance) {
                el.flags.push_back("площадь по базовым количествам больше произведения ширины на высоту");
                notes.push_back("площадь " + SquareMetres(*q[2]) + " м2 по базовым количествам больше " +
                                Metres(*el.widthMm) + "×" + Metres(*el.heightMm) +
                                " м: взяты ширина и высота");
            }
        }
    }
    if (el.widthMm) {
        const std::string& named = !typeName.empty() ? typeName : objectType;
        if (auto size = SizeInName(named)) {
            if (size->widthMm != *el.widthMm || size->heightMm != *el.heightMm) {
                el.flags.push_back("размер в имени типа расходится с размером элемента");
                notes.push_back("в имени «" + named + "» размер " + size->text + " (ширина " +
                                Metres(size->widthMm) + " м, высота " + Metres(size->heightMm) +
                                " м), у элемента " + Metres(*el.widthMm) + "×" + Metres(*el.heightMm) +
                                " м: взят размер элемента");
            }
        }
    }
    if (!lengthNote_.empty() && (el.widthMm || el.areaCm2)) {
        el.flags.push_back(lengthNote_);
        notes.push_back(lengthNote_);
    }
    for (const std::string& n : notes) el.note += (el.note.empty() ? "" : "; ") + n;
    return {};
}

Expected<ImportedOpenings> Reader::run() {
    readUnits();
    std::vector<const step::Instance*> found;
    for (const step::Instance& inst : f_.instances())
        if (IsWindow(inst.entity) || IsDoor(inst.entity)) {
            found.push_back(&inst);
            elements_.insert(inst.id);
        }
    if (found.empty()) {
        out_.skipped.push_back("в модели нет окон и дверей (IfcWindow, IfcDoor)");
        return std::move(out_);
    }
    readRelations();

    std::vector<Element> elements;
    elements.reserve(found.size());
    for (const step::Instance* inst : found) {
        Element el;
        auto ok = readElement(*inst, el);
        if (!ok) return ok.problem();
        if (!el.widthMm && !el.areaCm2) {
            out_.skipped.push_back(
                std::string(el.kind == Kind::Window ? "окно" : "дверь") + " #" + std::to_string(el.id) +
                " (строка " + std::to_string(el.line) + ", " + (el.guid.empty() ? "без GlobalId" : el.guid) +
                ", «" + el.mark +
                "»): нет размеров (ни базовых количеств, ни OverallWidth и OverallHeight), "
                "не взят");
            continue;
        }
        auto storey = climbToStorey(el.id);
        el.storeyId = storey.value_or(0);
        elements.push_back(std::move(el));
    }

    // Storeys in the order of their elevation, then of their first element.
    std::map<long long, std::pair<long double, std::size_t>> storeyOrder;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        long long s = elements[i].storeyId;
        if (storeyOrder.count(s)) continue;
        // Elements without a storey come last.
        long double elevation = std::numeric_limits<long double>::max();
        if (s) {
            elevation = 0;
            auto v = NumberOf(Arg(argsOf(s), 9));
            if (v) elevation = *v;
        }
        storeyOrder.emplace(s, std::make_pair(elevation, i));
    }

    // One opening per type, storey, mark and size.
    using Key = std::tuple<long double, std::size_t, int, std::string, long long, std::string, long long,
                           long long, long long>;
    std::map<Key, std::vector<const Element*>> groups;
    for (const Element& el : elements) {
        auto order = storeyOrder[el.storeyId];
        Key key{order.first,
                order.second,
                static_cast<int>(el.kind),
                el.mark,
                el.typeId,
                el.typeId ? std::string() : el.name,
                el.widthMm.value_or(0),
                el.heightMm.value_or(0),
                el.areaCm2.value_or(0)};
        groups[key].push_back(&el);
    }
    // Sizes per type (over all storeys): a type whose elements differ in size is flagged.
    std::map<std::tuple<int, std::string, long long, std::string>,
             std::map<std::tuple<long long, long long, long long>, long long>>
        sizesOfType;
    for (const Element& el : elements)
        ++sizesOfType[{static_cast<int>(el.kind), el.mark, el.typeId, el.typeId ? std::string() : el.name}]
                     [{el.widthMm.value_or(0), el.heightMm.value_or(0), el.areaCm2.value_or(0)}];

    std::vector<std::pair<Key, ImportedOpening>> rows;
    std::map<long long, std::string> labels;
    for (auto& [key, members] : groups) {
        const Element& first = *members.front();
        ImportedOpening o;
        o.kind = first.kind;
        o.mark = first.mark;
        o.name = first.name;
        if (first.storeyId) {
            auto l = labels.find(first.storeyId);
            if (l == labels.end()) l = labels.emplace(first.storeyId, storeyLabel(first.storeyId)).first;
            o.storey = l->second;
        }
        if (first.widthMm) o.width = Metres(*first.widthMm);
        if (first.heightMm) o.height = Metres(*first.heightMm);
        if (first.areaCm2) o.area = SquareMetres(*first.areaCm2);
        o.count = static_cast<long long>(members.size());
        // The elements' notes, each once; where they differ, each with its number of elements.
        std::vector<std::pair<std::string, long long>> counted;
        for (const Element* el : members) {
            for (const std::string& fl : el->flags)
                if (std::find(o.flags.begin(), o.flags.end(), fl) == o.flags.end()) o.flags.push_back(fl);
            auto c = std::find_if(counted.begin(), counted.end(),
                                  [&](const auto& n) { return n.first == el->note; });
            if (c == counted.end())
                counted.emplace_back(el->note, 1);
            else
                ++c->second;
            o.source.ids.push_back(el->guid.empty() ? "#" + std::to_string(el->id) : el->guid);
        }
        std::vector<std::string> notes;
        for (const auto& [note, n] : counted)
            if (!note.empty())
                notes.push_back(counted.size() > 1 ? std::to_string(n) + " шт.: " + note : note);
        const auto& sizes = sizesOfType[{static_cast<int>(first.kind), first.mark, first.typeId,
                                         first.typeId ? std::string() : first.name}];
        if (sizes.size() > 1) {
            o.flags.push_back("у элементов одного типа разные размеры");
            std::string list;
            for (auto& [size, n] : sizes) {
                auto [w, h, ar] = size;
                list += (list.empty() ? "" : ", ") +
                        (ar ? SquareMetres(ar) + " м2" : Metres(w) + "×" + Metres(h) + " м") + " (" +
                        std::to_string(n) + " шт.)";
            }
            notes.push_back("у элементов «" + first.mark + "» разные размеры: " + list +
                            "; строки разделены по размерам");
        }
        if (!first.storeyId) notes.push_back("этаж элемента в модели не найден");
        for (const std::string& n : notes) o.sizeNote += (o.sizeNote.empty() ? "" : "; ") + n;
        o.source.file = fileName_;
        o.source.place = o.storey.empty() ? "этаж не указан" : o.storey;
        rows.emplace_back(key, std::move(o));
    }
    // Within a storey: windows before doors, marks in natural order, then sizes.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) {
        const Key& a = x.first;
        const Key& b = y.first;
        if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) < std::get<0>(b);
        if (std::get<1>(a) != std::get<1>(b)) return std::get<1>(a) < std::get<1>(b);
        if (std::get<2>(a) != std::get<2>(b)) return std::get<2>(a) < std::get<2>(b);
        if (std::get<3>(a) != std::get<3>(b)) return NaturalLess(std::get<3>(a), std::get<3>(b));
        return a < b;
    });
    for (auto& r : rows) out_.openings.push_back(std::move(r.second));
    if (notices_ > kMaxNotices)
        out_.skipped.push_back("и еще " + std::to_string(notices_ - kMaxNotices) + " таких же ссылок");
    return std::move(out_);
}

}  // namespace

Expected<ImportedOpenings> ReadIfc(std::string_view bytes, const std::string& fileName) {
    if (bytes.empty()) return Problem("файл пуст");
    if (bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4))
        return Problem("это сжатый файл (ifcZIP или другой архив): распакуйте его и откройте файл .ifc",
                       Place{1, 0, {}});
    std::string_view start = bytes.substr(bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0, 64);
    if (start.substr(0, 5) == "<?xml" || start.substr(0, 1) == "<")
        return Problem(
            "это модель в XML (ifcXML): сохраните ее в программе проектирования как IFC (STEP, .ifc)",
            Place{1, 0, {}});
    auto file = step::File::Index(bytes);
    if (!file) return file.problem();
    const std::string& schema = file->schema();
    if (!schema.empty() && !SameName(schema.substr(0, std::min<std::size_t>(schema.size(), 3)), "IFC"))
        return Problem("это не модель IFC: схема файла «" + schema + "»", Place{1, 0, {}});
    Reader reader(*file, fileName);
    return reader.run();
}

}  // namespace paintcalc
