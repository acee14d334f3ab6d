/*
 * Turns imported openings into schedule rows by a calculator choice per mark, and keeps those
 * choices, with the table's column mapping, as JSON. The distinct marks are listed first, a choice
 * is checked for each, then rows are made; openings of one mark share its choice, and a mark
 * without one still gives a row, with no unit. Reading the JSON runs the same check on each mark,
 * but making rows runs none, so a choice built elsewhere must be checked beforehand. The writer
 * uses the member names the reader looks for.
 */
#include "import/choices.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "calculators/registry.h"
#include "frame/form.h"

namespace paintcalc {

namespace {

using Json = nlohmann::json;

// Null unless the unit belongs to a calculator that has a rule and is in the windows or doors
// group; CheckChoice and OpeningUnits both rely on this one test, so what is offered and what is
// accepted agree.
const CalculatorDef* OpeningCalculator(std::string_view unit) {
    for (const CalculatorDef* def : Calculators())
        if (def->unit == unit && def->rule &&
            (def->group == CalculatorGroup::Windows || def->group == CalculatorGroup::Doors))
            return def;
    return nullptr;
}

bool IsResult(const CalculatorDef& def, std::string_view name) {
    return std::find(def.resultFields.begin(), def.resultFields.end(), name) != def.resultFields.end();
}

}  // namespace

// The first match wins, as in the map MakeRows builds. The pointer leads into the caller's list
// and holds only while that list is alive and unchanged.
const MarkChoice* FindChoice(const MarkChoices& choices, std::string_view mark) {
    for (const auto& [m, choice] : choices)
        if (m == mark) return &choice;
    return nullptr;
}

std::vector<std::string> ImportMarks(const ImportedOpenings& openings) {
    std::vector<std::string> marks;
    // The views point at the openings' own marks, not at the copies in the result: that vector
    // moves its strings when it grows, which could leave views of short ones dangling.
    std::unordered_set<std::string_view> seen;
    for (const ImportedOpening& o : openings.openings)
        if (seen.insert(o.mark).second) marks.push_back(o.mark);
    return marks;
}

std::vector<std::string> OpeningUnits() {
    std::vector<std::string> units;
    for (const CalculatorDef* def : Calculators())
        if (OpeningCalculator(def->unit)) units.push_back(def->unit);
    return units;
}

// Checks a choice against the calculator's controls and stops at the first fault. The place
// carries the mark alone, with line and column 0.
Expected<void> CheckChoice(std::string_view mark, const MarkChoice& choice) {
    const std::string where = "марка «" + std::string(mark) + "»: ";
    const Place place{0, 0, std::string(mark)};
    // An empty unit means no kind is chosen yet; it passes before the ticks and fields are looked
    // at.
    if (choice.unit.empty()) return {};
    const CalculatorDef* def = OpeningCalculator(choice.unit);
    if (!def) return Problem(where + "«" + choice.unit + "» не калькулятор окон или дверей", place);
    for (const std::string& tick : choice.ticks) {
        const Control* c = def->find(tick);
        if (!c || c->kind != ControlKind::CheckBox)
            return Problem(where + "у калькулятора " + def->unit + " нет флажка «" + tick + "»", place);
    }
    for (const auto& [name, text] : choice.fields) {
        const Control* c = def->find(name);
        // A result field is an edit box too, so the control's kind alone would let a choice fill
        // in a calculated value.
        if (!c || c->kind != ControlKind::Edit || IsResult(*def, name))
            return Problem(where + "у калькулятора " + def->unit + " нет поля «" + name + "»", place);
        // MakeRow fills this field itself, from the opening's size; letting a choice set it would
        // put the same name in the row twice.
        if (name == kOpeningAreaField)
            return Problem(where + "площадь (" + name + ") берется из размеров проема", place);
    }
    return {};
}

// Width and height win over an area. Width "1,2", height "1,5" and count 3 give "1,2*1,5*3"; an
// area "1,8" gives "1,8*3". With neither the text is empty, without a bare count.
std::string MeasurementFormula(const ImportedOpening& o) {
    const std::string count = std::to_string(o.count);
    if (!o.width.empty() && !o.height.empty()) return o.width + "*" + o.height + "*" + count;
    if (!o.area.empty()) return o.area + "*" + count;
    return {};
}

namespace {

// One opening's row; Opening is const& to copy the opening's texts, && to move them.
template <typename Opening>
ScheduleRow MakeRow(Opening&& o, const MarkChoice* c) {
    // A forwarding parameter deduces a reference type for an lvalue and a plain type for an
    // rvalue, so this is true only for a non-const temporary or moved opening. A const one has to
    // be copied.
    constexpr bool kMove =
        !std::is_lvalue_reference_v<Opening> && !std::is_const_v<std::remove_reference_t<Opening>>;
    ScheduleRow row;
    // The 2 is the length of the ", " put between mark and storey.
    row.mark.reserve(o.mark.size() + (o.storey.empty() ? 0 : 2 + o.storey.size()));
    row.mark += o.mark;
    if (!o.storey.empty()) row.mark.append(", ").append(o.storey);
    if (c) {
        row.unit = c->unit;
        row.ticks = c->ticks;
    }
    row.fields.reserve(1 + (c ? c->fields.size() : 0));
    // The area goes first, and the choice's fields follow in their own order.
    row.fields.emplace_back(kOpeningAreaField, MeasurementFormula(o));
    if (c)
        for (const auto& field : c->fields) row.fields.push_back(field);
    std::string note;
    // The name's buffer becomes the start of the note. From here o.name may be empty, so nothing
    // below reads it.
    if constexpr (kMove)
        note = std::move(o.name);
    else
        note = o.name;
    // The name, the flags and the size note, joined by "; ", in one piece.
    std::size_t size = note.size() + o.sizeNote.size() + 2;
    // Allows a two-byte separator per part: a name of 4 bytes, a flag of 3 and a size note of 5
    // reserve 4+5+2+3+2 = 16, just what the joined text takes. With no name it is slightly more
    // than needed.
    for (const std::string& flag : o.flags) size += flag.size() + 2;
    note.reserve(size);
    auto add = [&note](const std::string& part) {
        if (!note.empty()) note += "; ";
        note += part;
    };
    for (const std::string& flag : o.flags) add(flag);
    if (!o.sizeNote.empty()) add(o.sizeNote);
    row.note = std::move(note);
    if constexpr (kMove)
        row.source = std::move(o.source);
    else
        row.source = o.source;
    return row;
}

// The rows of MakeScheduleRows; Openings is const& to copy the openings' texts, && to move them.
template <typename Openings>
std::vector<ScheduleRow> MakeRows(Openings&& openings, const MarkChoices& choices) {
    constexpr bool kMove =
        !std::is_lvalue_reference_v<Openings> && !std::is_const_v<std::remove_reference_t<Openings>>;
    // Saves a scan of the choices for each opening. The keys and pointers refer into choices,
    // which outlives the map; emplace keeps the first entry of a repeated mark.
    std::unordered_map<std::string_view, const MarkChoice*> byMark;
    for (const auto& [mark, choice] : choices) byMark.emplace(mark, &choice);
    std::vector<ScheduleRow> rows;
    rows.reserve(openings.openings.size());
    for (auto& o : openings.openings) {
        // The lookup reads the mark, so it comes before the opening is handed over for moving.
        const auto found = byMark.find(o.mark);
        const MarkChoice* c = found == byMark.end() ? nullptr : found->second;
        if constexpr (kMove)
            rows.push_back(MakeRow(std::move(o), c));
        else
            rows.push_back(MakeRow(o, c));
    }
    return rows;
}

}  // namespace

std::vector<ScheduleRow> MakeScheduleRows(const ImportedOpenings& openings, const MarkChoices& choices) {
    return MakeRows(openings, choices);
}

std::vector<ScheduleRow> MakeScheduleRows(ImportedOpenings&& openings, const MarkChoices& choices) {
    return MakeRows(std::move(openings), choices);
}

// A null choice gives a row with the mark, area formula, note and source, but no unit or ticks.
ScheduleRow MakeScheduleRow(ImportedOpening&& opening, const MarkChoice* choice) {
    return MakeRow(std::move(opening), choice);
}

namespace {

Problem Bad(const std::string& what, const std::string& member) {
    return Problem("файл сопоставления: " + what, Place{0, 0, member});
}

// A member's string, or a Problem naming it.
bool StringOf(const Json& object, const char* key, std::string& out, std::optional<Problem>& problem,
              bool required = false) {
    // An absent optional member leaves out untouched and counts as success, so a default set by
    // the caller stands. Each false return has set problem, which is why callers may dereference
    // it at once.
    const auto it = object.find(key);
    if (it == object.end()) {
        if (required) problem = Bad("нет «" + std::string(key) + "»", key);
        return !required;
    }
    if (!it->is_string()) {
        problem = Bad("«" + std::string(key) + "» должно быть строкой", key);
        return false;
    }
    out = it->get<std::string>();
    return true;
}

}  // namespace

// Refuses the whole text at the first fault; a partly read mapping is never returned.
Expected<ImportMapping> ReadImportMapping(std::string_view text) {
    if (text.size() > (16u << 20)) return Bad("файл больше 16 МБ", "");
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return Bad("это не JSON", "");
    // The object test must come first: value() throws on any other JSON type.
    if (!j.is_object() || j.value("format", Json()) != "paintcalc-import-mapping")
        return Bad("это не файл сопоставления paintcalc (нет \"format\": \"paintcalc-import-mapping\")",
                   "format");
    if (!j.contains("version") || !j["version"].is_number_integer() || j["version"].get<long long>() != 1)
        return Bad("версия файла не 1", "version");
    ImportMapping m;
    std::optional<Problem> problem;
    std::unordered_set<std::string> marksSeen;
    if (const auto t = j.find("table"); t != j.end()) {
        if (!t->is_object()) return Bad("«table» должно быть объектом", "table");
        m.hasTable = true;
        TableMapping& tm = m.table;
        if (!StringOf(*t, "signature", tm.signature, problem)) return *problem;
        const Json& header = t->value("headerRow", Json(1));
        const Json& headerRows = t->value("headerRows", Json(1));
        if (!header.is_number_integer() || header.get<long long>() < 1 || header.get<long long>() > 1000000)
            return Bad("«headerRow» должно быть номером строки от 1", "headerRow");
        if (!headerRows.is_number_integer() ||
            (headerRows.get<long long>() != 1 && headerRows.get<long long>() != 2))
            return Bad("«headerRows» должно быть 1 или 2", "headerRows");
        // The file counts rows from 1, memory from 0: "headerRow": 3 is stored as 2, and the
        // writer adds the 1 back.
        tm.headerRow = static_cast<std::size_t>(header.get<long long>() - 1);
        tm.headerRows = static_cast<std::size_t>(headerRows.get<long long>());
        // Set before the read, so a table without "sizes" gets the size-column convention.
        std::string sizes = SizeConventionKey(SizeConvention::SizeColumnMm);
        if (!StringOf(*t, "sizes", sizes, problem)) return *problem;
        if (!SizeConventionFromKey(sizes, tm.sizes))
            return Bad("«sizes» должно быть designation-mm, designation-dm или size-mm", "sizes");
        const auto columns = t->find("columns");
        if (columns == t->end() || !columns->is_array() || columns->size() > 1024)
            return Bad("«columns» должно быть списком столбцов", "columns");
        for (const Json& c : *columns) {
            if (!c.is_object()) return Bad("столбец должен быть объектом", "columns");
            TableColumn col;
            std::string role;
            if (!StringOf(c, "role", role, problem, true) || !StringOf(c, "title", col.title, problem))
                return *problem;
            if (!ColumnRoleFromKey(role, col.role))
                return Bad("неизвестная роль столбца «" + role +
                               "» (mark, designation, name, size, count, floor, total, note, ignore)",
                           "role");
            tm.columns.push_back(std::move(col));
        }
    }
    if (const auto marks = j.find("marks"); marks != j.end()) {
        if (!marks->is_array()) return Bad("«marks» должно быть списком", "marks");
        for (const Json& e : *marks) {
            if (!e.is_object()) return Bad("марка должна быть объектом", "marks");
            std::string mark;
            MarkChoice choice;
            if (!StringOf(e, "mark", mark, problem, true) || !StringOf(e, "unit", choice.unit, problem))
                return *problem;
            // The set keeps its own copy, as mark itself is moved into the result below.
            if (!marksSeen.insert(mark).second) return Bad("марка «" + mark + "» указана дважды", mark);
            if (const auto ticks = e.find("ticks"); ticks != e.end()) {
                if (!ticks->is_array()) return Bad("«ticks» марки «" + mark + "» должно быть списком", mark);
                for (const Json& tick : *ticks) {
                    if (!tick.is_string())
                        return Bad("флажок марки «" + mark + "» должен быть строкой", mark);
                    choice.ticks.push_back(tick.get<std::string>());
                }
            }
            if (const auto fields = e.find("fields"); fields != e.end()) {
                if (!fields->is_object())
                    return Bad("«fields» марки «" + mark + "» должно быть объектом", mark);
                // The library keeps object members sorted by name, so the fields arrive in that
                // order, not the file's: "Edit10" comes before "Edit2". Ticks are an array and
                // keep theirs.
                for (const auto& [name, value] : fields->items()) {
                    if (!value.is_string())
                        return Bad("поле «" + name + "» марки «" + mark + "» должно быть строкой", mark);
                    choice.fields.emplace_back(name, value.get<std::string>());
                }
            }
            // Must precede the moves on the next line, which empty both values.
            if (Expected<void> ok = CheckChoice(mark, choice); !ok) return Bad(ok.problem().message, mark);
            m.marks.emplace_back(std::move(mark), std::move(choice));
        }
    }
    return m;
}

std::string WriteImportMapping(const ImportMapping& m) {
    Json j = Json::object();
    j["format"] = "paintcalc-import-mapping";
    j["version"] = 1;
    if (m.hasTable) {
        Json t = Json::object();
        t["signature"] = m.table.signature;
        t["headerRow"] = m.table.headerRow + 1;
        t["headerRows"] = m.table.headerRows;
        t["sizes"] = SizeConventionKey(m.table.sizes);
        Json columns = Json::array();
        for (const TableColumn& c : m.table.columns)
            columns.push_back(Json{{"role", ColumnRoleKey(c.role)}, {"title", c.title}});
        t["columns"] = std::move(columns);
        j["table"] = std::move(t);
    }
    Json marks = Json::array();
    for (const auto& [mark, choice] : m.marks) {
        Json e = Json::object();
        e["mark"] = mark;
        e["unit"] = choice.unit;
        e["ticks"] = choice.ticks;
        Json fields = Json::object();
        // Assigning by name keeps the last text if a name occurs twice.
        for (const auto& [name, text] : choice.fields) fields[name] = text;
        e["fields"] = std::move(fields);
        marks.push_back(std::move(e));
    }
    j["marks"] = std::move(marks);
    return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace paintcalc
