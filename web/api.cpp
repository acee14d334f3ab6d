// The web page's entry points into the core: the calculators' descriptions, one press with its
// trace, and the schedule read, computed, written and exported. Each takes and returns UTF-8 JSON
// text (web/API.md); the page draws and escapes, the core computes. The returned text lives in a
// buffer of this module until the next call.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "calculators/registry.h"
#include "frame/batch.h"
#include "frame/calculator.h"
#include "frame/form.h"
#include "frame/numbers.h"
#include "frame/trace.h"
#include "schedule/compute.h"
#include "schedule/document.h"
#include "schedule/export.h"
#include "web/press_request.h"

namespace {

using namespace paintcalc;

// The answer of the last call, kept until the next one (the page copies it out at once).
std::string answer;

// An answer written as it goes, in the form nlohmann's dump gives (no spaces, texts as
// AppendJsonText writes them): a calculator's description is some hundred objects, which a tree
// of values would allocate member by member before writing them out, and the first view waits
// for it.
class JsonOut {
  public:
    explicit JsonOut(std::string& out) : out_(out) { out_.clear(); }
    JsonOut& open(char bracket) {
        item();
        out_ += bracket;
        fresh_ = true;
        return *this;
    }
    JsonOut& close(char bracket) {
        out_ += bracket;
        fresh_ = false;
        return *this;
    }
    JsonOut& key(std::string_view name) {
        item();
        out_ += '"';
        out_ += name;
        out_ += "\":";
        fresh_ = true;
        return *this;
    }
    JsonOut& text(std::string_view v) {
        item();
        AppendJsonText(out_, v);
        return *this;
    }
    JsonOut& number(long long v) {
        item();
        out_ += std::to_string(v);
        return *this;
    }
    JsonOut& boolean(bool v) {
        item();
        out_ += v ? "true" : "false";
        return *this;
    }
    JsonOut& null() {
        item();
        out_ += "null";
        return *this;
    }
    const char* done() const { return out_.c_str(); }

  private:
    // A comma before every member or element but the first of its object or array.
    void item() {
        if (!fresh_) out_ += ',';
        fresh_ = false;
    }
    std::string& out_;
    bool fresh_ = true;
};

const char* KindName(ControlKind k) {
    switch (k) {
        case ControlKind::Label:
            return "label";
        case ControlKind::Edit:
            return "edit";
        case ControlKind::CheckBox:
            return "check";
        case ControlKind::Button:
            return "button";
        case ControlKind::Image:
            return "image";
        case ControlKind::Cell:
            return "cell";
    }
    return "label";
}

const char* FontName(FontRole f) {
    switch (f) {
        case FontRole::Label:
            return "label";
        case FontRole::LabelSmall:
            return "labelSmall";
        case FontRole::LabelLarge:
            return "labelLarge";
        case FontRole::Window:
            return "window";
    }
    return "label";
}

std::string Colour(unsigned rgb) {
    static const char digits[] = "0123456789abcdef";
    std::string s = "#000000";
    for (int i = 0; i < 6; ++i) s[static_cast<std::size_t>(6 - i)] = digits[(rgb >> (4 * i)) & 0xfu];
    return s;
}

void Strings(JsonOut& o, const std::vector<std::string>& v) {
    o.open('[');
    for (const std::string& t : v) o.text(t);
    o.close(']');
}

void ControlObject(JsonOut& o, const Control& c) {
    o.open('{');
    o.key("kind").text(KindName(c.kind));
    o.key("name").text(c.name);
    o.key("x").number(c.x);
    o.key("y").number(c.y);
    o.key("w").number(c.w);
    o.key("h").number(c.h);
    o.key("text").text(c.text);
    o.key("font").text(FontName(c.font));
    o.key("italic").boolean(c.italic);
    o.key("bold").boolean(c.bold);
    o.key("centred").boolean(c.centred);
    o.key("color").text(Colour(c.color));
    o.key("picture").text(c.picture.empty() ? std::string() : c.picture + ".jpg");
    o.key("describe").text(c.describe);
    o.close('}');
}

// What the launcher shows of a calculator: its members, with which its whole description
// (Description) begins.
void LauncherMembers(JsonOut& o, const CalculatorDef& def) {
    o.key("place").number(def.place);
    o.key("unit").text(def.unit);
    o.key("launcherText").text(def.launcherText);
    o.key("group").text(GroupKey(def.group));
    o.key("groupTitle").text(GroupTitle(def.group));
    o.key("built").boolean(def.rule != nullptr);
}

void Description(JsonOut& o, const CalculatorDef& def) {
    o.open('{');
    LauncherMembers(o, def);
    o.key("caption").text(def.caption);
    o.key("element").text(def.element);
    o.key("width").number(def.width);
    o.key("height").number(def.height);
    o.key("controls").open('[');
    for (const Control& c : def.controls) ControlObject(o, c);
    o.close(']');
    o.key("tabOrder");
    Strings(o, def.tabOrder);
    o.key("resetOrder");
    Strings(o, def.resetOrder);
    o.key("resultFields");
    Strings(o, def.resultFields);
    o.key("errorField").text(def.errorField);
    o.close('}');
}

const char* OutcomeKind(Outcome::Kind k) {
    switch (k) {
        case Outcome::Kind::Result:
            return "result";
        case Outcome::Kind::InputError:
            return "input";
        case Outcome::Kind::ConvertError:
            return "convert";
        case Outcome::Kind::FpError:
            return "fp";
    }
    return "fp";
}

void Pairs(JsonOut& o, const std::vector<std::pair<std::string, std::string>>& pairs) {
    o.open('[');
    for (const auto& [name, text] : pairs) o.open('[').text(name).text(text).close(']');
    o.close(']');
}

// The trace as the headless tool prints it, a line an element.
void TraceLines(JsonOut& o, const Trace& trace) {
    std::string text;
    AppendTraceLines(trace, text);
    o.open('[');
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        o.text(std::string_view(text).substr(from, end - from));
        from = end + 1;
    }
    o.close(']');
}

// The trace's parts, for a page that sets them out its own way (the printed sheet).
void TraceSteps(JsonOut& o, const Trace& trace) {
    o.open('{').key("inputs").open('[');
    for (const TraceInput& in : trace.inputs)
        o.open('{').key("field").text(in.field).key("text").text(in.text).key("value").text(in.value).close(
            '}');
    o.close(']').key("steps").open('[');
    for (const TraceStep& s : trace.steps) {
        o.open('{');
        o.key("field").text(s.field);
        o.key("expression").text(s.expression);
        o.key("unrounded").text(s.unrounded);
        o.key("shown").text(s.shown);
        o.key("decimals").number(s.decimals);
        o.key("because").open('[');
        for (const TraceFactor& f : s.because)
            o.open('{').key("factor").text(f.factor).key("reason").text(f.reason).close('}');
        o.close(']').close('}');
    }
    o.close(']').close('}');
}

const char* Failure(std::string_view message) {
    JsonOut o(answer);
    o.open('{').key("ok").boolean(false).key("message").text(message).close('}');
    return o.done();
}

// A document text the page holds (one the program wrote); a fault in it is the page's own.
ScheduleRead ReadDocument(const char* text) {
    return ReadSchedule(text ? std::string_view(text) : std::string_view());
}

const char* RowState(RowResult::State s) {
    switch (s) {
        case RowResult::State::Computed:
            return "computed";
        case RowResult::State::Failed:
            return "failed";
        case RowResult::State::FormulaError:
            return "formula";
        case RowResult::State::UnknownUnit:
            return "unknownUnit";
        case RowResult::State::UnknownControl:
            return "unknownControl";
        case RowResult::State::NoKind:
            return "noKind";
    }
    return "failed";
}

// A sum's members, inside an object the caller opens.
void SumMembers(JsonOut& o, const AreaSum& s) {
    o.key("rows").number(s.rows);
    o.key("leftOut").number(s.leftOut);
    o.key("m2").text(FormatSquareMetres(s.hundredths));
    o.key("hm2").text(FormatHundredSquareMetres(s.hundredths));
}

void RowObject(JsonOut& o, const ScheduleRow& row, const RowResult& r) {
    o.open('{');
    o.key("state").text(RowState(r.state));
    o.key("unit").text(row.unit);
    o.key("element").text(ElementText(row, r));
    o.key("areaField").text(r.areaField);
    o.key("area").text(r.area);
    o.key("measurement").text(MeasurementText(row, r));
    o.key("typed").text(MeasurementTyped(row, r));
    o.key("factors").text(FactorsText(r));
    o.key("conditions").text(ConditionsText(row, r));
    o.key("source").text(SourceText(row.source));
    const bool ran = r.state == RowResult::State::Computed || r.state == RowResult::State::Failed;
    o.key("line").text(ran ? OutcomeLine(r.outcome) : std::string());
    o.key("results");
    if (ran)
        Pairs(o, r.outcome.results);
    else
        o.open('[').close(']');
    o.key("resolved");
    Pairs(o, r.resolved);
    o.key("message").text(r.problem.message);
    o.key("field").text(r.problem.place.field);
    o.key("column").number(r.problem.place.column);
    o.key("shownDiffers").boolean(r.shownDiffers);
    o.key("trace");
    TraceLines(o, r.trace);
    o.key("traceParts");
    TraceSteps(o, r.trace);
    o.close('}');
}

std::string Base64(std::string_view bytes) {
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                                static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
        out += table[n >> 18];
        out += table[(n >> 12) & 63];
        out += table[(n >> 6) & 63];
        out += table[n & 63];
    }
    if (i < bytes.size()) {
        std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += table[n >> 18];
        out += table[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace

extern "C" {

// Every calculator's description, in launcher order.
const char* pc_catalog() {
    JsonOut o(answer);
    o.open('[');
    for (const CalculatorDef* def : Calculators()) Description(o, *def);
    return o.close(']').done();
}

// What the launcher shows of each calculator, in launcher order: a page opens with this short list
// and asks for a whole description (pc_calculator) only when it shows that calculator.
const char* pc_launcher() {
    JsonOut o(answer);
    o.open('[');
    for (const CalculatorDef* def : Calculators()) {
        o.open('{');
        LauncherMembers(o, *def);
        o.close('}');
    }
    return o.close(']').done();
}

// One calculator's description, as pc_catalog gives it; null for a unit that is not there.
const char* pc_calculator(const char* unit) {
    const CalculatorDef* def = FindCalculator(unit ? std::string_view(unit) : std::string_view());
    JsonOut o(answer);
    if (def)
        Description(o, *def);
    else
        o.null();
    return o.done();
}

// The character rule of the numeric fields: the character a typed one becomes, 0 to refuse it.
int pc_key_filter(int ch) {
    return static_cast<int>(DecimalKeyFilter(static_cast<char32_t>(ch)));
}

// One press: {unit, texts:{Edit1:"1,5"}, ticks:{CheckBox1:true}}.
const char* pc_press(const char* request) {
    PressRequest in;
    if (!ReadPressRequest(request ? request : "", in)) return Failure("запрос без калькулятора");
    const CalculatorDef* def = cli::Built(in.unit);
    if (!def) return Failure("неизвестный калькулятор «" + in.unit + "»");
    Inputs inputs;
    for (const auto& [name, text] : in.texts) inputs.setText(name, text);
    for (const auto& [name, ticked] : in.ticks) inputs.setTick(name, ticked);
    Trace trace;
    const Outcome o = Calculate(def->rule, inputs, &trace);
    JsonOut j(answer);
    j.open('{');
    j.key("ok").boolean(true);
    j.key("kind").text(OutcomeKind(o.kind));
    j.key("results");
    Pairs(j, o.results);
    j.key("focus").text(o.focus);
    j.key("message").text(o.message);
    j.key("line").text(OutcomeLine(o));
    j.key("trace");
    TraceLines(j, trace);
    j.key("traceParts");
    TraceSteps(j, trace);
    return j.close('}').done();
}

// An empty schedule's text.
const char* pc_schedule_new() {
    answer = WriteSchedule(Schedule{});
    return answer.c_str();
}

// A file the user opened: its bytes (any bytes) and its name for the message.
const char* pc_schedule_open(const char* bytes, int size, const char* name) {
    const std::string shown = name ? name : "";
    ScheduleRead read;
    if (size < 0 || static_cast<long long>(size) > kScheduleMaxBytes) {
        read.status = ScheduleRead::Status::Unreadable;
        read.error = "файл больше " + std::to_string(kScheduleMaxBytes >> 20) +
                     " МБ: ведомость такого размера не читается";
    } else {
        read = ReadSchedule(std::string_view(bytes ? bytes : "", bytes ? static_cast<std::size_t>(size) : 0));
    }
    JsonOut o(answer);
    o.open('{');
    if (!read.ok()) {
        o.key("ok").boolean(false);
        o.key("message").text("Ведомость «" + shown + "» не открыта: " + read.error);
        o.key("error").text(read.error);
        o.key("line").number(read.line);
        o.key("column").number(read.column);
    } else {
        o.key("ok").boolean(true).key("document").text(WriteSchedule(read.schedule));
    }
    return o.close('}').done();
}

// Every row computed with its trace, and the totals by group and overall.
const char* pc_schedule_compute(const char* document) {
    const ScheduleRead read = ReadDocument(document);
    if (!read.ok()) return Failure(read.error);
    const Schedule& s = read.schedule;
    const ComputedSchedule computed = ComputeSchedule(s, true);
    JsonOut o(answer);
    o.open('{').key("ok").boolean(true).key("rows").open('[');
    for (std::size_t i = 0; i < s.rows.size(); ++i) RowObject(o, s.rows[i], computed.rows[i]);
    o.close(']').key("groups").open('[');
    for (int g = 0; g < kCalculatorGroupCount; ++g) {
        const auto group = static_cast<CalculatorGroup>(g);
        o.open('{');
        SumMembers(o, computed.totals.group(group));
        o.key("key").text(GroupKey(group)).key("title").text(GroupTitle(group));
        o.close('}');
    }
    o.close(']').key("overall").open('{');
    SumMembers(o, computed.totals.overall());
    return o.close('}').close('}').done();
}

// The file text the desktop program writes for this document.
const char* pc_schedule_save(const char* document) {
    const ScheduleRead read = ReadDocument(document);
    if (!read.ok()) return Failure(read.error);
    // The text is made before the answer's buffer is written over.
    const std::string text = WriteSchedule(read.schedule);
    JsonOut o(answer);
    return o.open('{').key("ok").boolean(true).key("text").text(text).close('}').done();
}

// The CSV export, byte for byte the desktop's, in base64 (it begins with a byte-order mark).
const char* pc_schedule_csv(const char* document) {
    const ScheduleRead read = ReadDocument(document);
    if (!read.ok()) return Failure(read.error);
    const ComputedSchedule computed = ComputeSchedule(read.schedule, true);
    const std::string bytes = Base64(ScheduleCsv(read.schedule, computed));
    JsonOut o(answer);
    return o.open('{').key("ok").boolean(true).key("bytesBase64").text(bytes).close('}').done();
}

}  // extern "C"
