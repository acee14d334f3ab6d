// The web page's entry points into the core: the calculators' descriptions, one press with its
// trace, and the schedule read, computed, written and exported. Each takes and returns UTF-8 JSON
// text (web/API.md); the page draws and escapes, the core computes. The returned text lives in a
// buffer of this module until the next call.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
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

namespace {

using Json = nlohmann::ordered_json;
using namespace paintcalc;

// The answer of the last call, kept until the next one (the page copies it out at once).
std::string answer;

const char* Answer(const Json& j) {
    // Texts from a file may hold bytes that are not UTF-8: they come out as U+FFFD, never as a fault.
    answer = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    return answer.c_str();
}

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

Json Strings(const std::vector<std::string>& v) {
    Json a = Json::array();
    for (const std::string& s : v) a.push_back(s);
    return a;
}

Json ControlJson(const Control& c) {
    Json j;
    j["kind"] = KindName(c.kind);
    j["name"] = c.name;
    j["x"] = c.x;
    j["y"] = c.y;
    j["w"] = c.w;
    j["h"] = c.h;
    j["text"] = c.text;
    j["font"] = FontName(c.font);
    j["italic"] = c.italic;
    j["bold"] = c.bold;
    j["centred"] = c.centred;
    j["color"] = Colour(c.color);
    j["picture"] = c.picture.empty() ? std::string() : c.picture + ".jpg";
    j["describe"] = c.describe;
    return j;
}

// What the launcher shows of a calculator; its whole description (CalculatorJson) begins with it.
Json LauncherJson(const CalculatorDef& def) {
    Json j;
    j["place"] = def.place;
    j["unit"] = def.unit;
    j["launcherText"] = def.launcherText;
    j["group"] = GroupKey(def.group);
    j["groupTitle"] = GroupTitle(def.group);
    j["built"] = def.rule != nullptr;
    return j;
}

Json CalculatorJson(const CalculatorDef& def) {
    Json j = LauncherJson(def);
    j["caption"] = def.caption;
    j["element"] = def.element;
    j["width"] = def.width;
    j["height"] = def.height;
    Json controls = Json::array();
    for (const Control& c : def.controls) controls.push_back(ControlJson(c));
    j["controls"] = std::move(controls);
    j["tabOrder"] = Strings(def.tabOrder);
    j["resetOrder"] = Strings(def.resetOrder);
    j["resultFields"] = Strings(def.resultFields);
    j["errorField"] = def.errorField;
    return j;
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

Json Pairs(const std::vector<std::pair<std::string, std::string>>& pairs) {
    Json a = Json::array();
    for (const auto& [name, text] : pairs) a.push_back(Json::array({name, text}));
    return a;
}

// The trace as the headless tool prints it, a line an element.
Json TraceLines(const Trace& trace) {
    std::string text;
    AppendTraceLines(trace, text);
    Json a = Json::array();
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        a.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return a;
}

// The trace's parts, for a page that sets them out its own way (the printed sheet).
Json TraceSteps(const Trace& trace) {
    Json inputs = Json::array();
    for (const TraceInput& in : trace.inputs)
        inputs.push_back(Json{{"field", in.field}, {"text", in.text}, {"value", in.value}});
    Json steps = Json::array();
    for (const TraceStep& s : trace.steps) {
        Json because = Json::array();
        for (const TraceFactor& f : s.because)
            because.push_back(Json{{"factor", f.factor}, {"reason", f.reason}});
        steps.push_back(Json{{"field", s.field},
                             {"expression", s.expression},
                             {"unrounded", s.unrounded},
                             {"shown", s.shown},
                             {"decimals", s.decimals},
                             {"because", std::move(because)}});
    }
    return Json{{"inputs", std::move(inputs)}, {"steps", std::move(steps)}};
}

Json Failure(std::string message) {
    return Json{{"ok", false}, {"message", std::move(message)}};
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

Json SumJson(const AreaSum& s) {
    return Json{{"rows", s.rows},
                {"leftOut", s.leftOut},
                {"m2", FormatSquareMetres(s.hundredths)},
                {"hm2", FormatHundredSquareMetres(s.hundredths)}};
}

Json RowJson(const ScheduleRow& row, const RowResult& r) {
    Json j;
    j["state"] = RowState(r.state);
    j["unit"] = row.unit;
    j["element"] = ElementText(row, r);
    j["areaField"] = r.areaField;
    j["area"] = r.area;
    j["measurement"] = MeasurementText(row, r);
    j["typed"] = MeasurementTyped(row, r);
    j["factors"] = FactorsText(r);
    j["conditions"] = ConditionsText(row, r);
    j["source"] = SourceText(row.source);
    const bool ran = r.state == RowResult::State::Computed || r.state == RowResult::State::Failed;
    j["line"] = ran ? OutcomeLine(r.outcome) : std::string();
    j["results"] = ran ? Pairs(r.outcome.results) : Json::array();
    j["resolved"] = Pairs(r.resolved);
    j["message"] = r.problem.message;
    j["field"] = r.problem.place.field;
    j["column"] = r.problem.place.column;
    j["shownDiffers"] = r.shownDiffers;
    j["trace"] = TraceLines(r.trace);
    j["traceParts"] = TraceSteps(r.trace);
    return j;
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
    Json all = Json::array();
    for (const CalculatorDef* def : Calculators()) all.push_back(CalculatorJson(*def));
    return Answer(all);
}

// What the launcher shows of each calculator, in launcher order: a page opens with this short list
// and asks for a whole description (pc_calculator) only when it shows that calculator.
const char* pc_launcher() {
    Json all = Json::array();
    for (const CalculatorDef* def : Calculators()) all.push_back(LauncherJson(*def));
    return Answer(all);
}

// One calculator's description, as pc_catalog gives it; null for a unit that is not there.
const char* pc_calculator(const char* unit) {
    const CalculatorDef* def = FindCalculator(unit ? std::string_view(unit) : std::string_view());
    return Answer(def ? CalculatorJson(*def) : Json());
}

// The character rule of the numeric fields: the character a typed one becomes, 0 to refuse it.
int pc_key_filter(int ch) {
    return static_cast<int>(DecimalKeyFilter(static_cast<char32_t>(ch)));
}

// One press: {unit, texts:{Edit1:"1,5"}, ticks:{CheckBox1:true}}.
const char* pc_press(const char* request) {
    const Json in = Json::parse(request ? request : "", nullptr, false);
    if (!in.is_object() || !in.contains("unit") || !in["unit"].is_string())
        return Answer(Failure("запрос без калькулятора"));
    const std::string unit = in["unit"].get<std::string>();
    const CalculatorDef* def = cli::Built(unit);
    if (!def) return Answer(Failure("неизвестный калькулятор «" + unit + "»"));
    Inputs inputs;
    if (const auto texts = in.find("texts"); texts != in.end() && texts->is_object())
        for (const auto& [name, text] : texts->items())
            if (text.is_string()) inputs.setText(name, text.get_ref<const std::string&>());
    if (const auto ticks = in.find("ticks"); ticks != in.end() && ticks->is_object())
        for (const auto& [name, ticked] : ticks->items())
            if (ticked.is_boolean()) inputs.setTick(name, ticked.get<bool>());
    Trace trace;
    const Outcome o = Calculate(def->rule, inputs, &trace);
    Json j;
    j["ok"] = true;
    j["kind"] = OutcomeKind(o.kind);
    j["results"] = Pairs(o.results);
    j["focus"] = o.focus;
    j["message"] = o.message;
    j["line"] = OutcomeLine(o);
    j["trace"] = TraceLines(trace);
    j["traceParts"] = TraceSteps(trace);
    return Answer(j);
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
    if (!read.ok()) {
        Json j = Failure("Ведомость «" + shown + "» не открыта: " + read.error);
        j["error"] = read.error;
        j["line"] = read.line;
        j["column"] = read.column;
        return Answer(j);
    }
    return Answer(Json{{"ok", true}, {"document", WriteSchedule(read.schedule)}});
}

// Every row computed with its trace, and the totals by group and overall.
const char* pc_schedule_compute(const char* document) {
    const ScheduleRead read = ReadDocument(document);
    if (!read.ok()) return Answer(Failure(read.error));
    const Schedule& s = read.schedule;
    const ComputedSchedule computed = ComputeSchedule(s, true);
    Json rows = Json::array();
    for (std::size_t i = 0; i < s.rows.size(); ++i) rows.push_back(RowJson(s.rows[i], computed.rows[i]));
    Json groups = Json::array();
    for (int g = 0; g < kCalculatorGroupCount; ++g) {
        const auto group = static_cast<CalculatorGroup>(g);
        Json sum = SumJson(computed.totals.group(group));
        sum["key"] = GroupKey(group);
        sum["title"] = GroupTitle(group);
        groups.push_back(std::move(sum));
    }
    Json j;
    j["ok"] = true;
    j["rows"] = std::move(rows);
    j["groups"] = std::move(groups);
    j["overall"] = SumJson(computed.totals.overall());
    return Answer(j);
}

// The file text the desktop program writes for this document.
const char* pc_schedule_save(const char* document) {
    const ScheduleRead read = ReadDocument(document);
    if (!read.ok()) return Answer(Failure(read.error));
    return Answer(Json{{"ok", true}, {"text", WriteSchedule(read.schedule)}});
}

// The CSV export, byte for byte the desktop's, in base64 (it begins with a byte-order mark).
const char* pc_schedule_csv(const char* document) {
    const ScheduleRead read = ReadDocument(document);
    if (!read.ok()) return Answer(Failure(read.error));
    const ComputedSchedule computed = ComputeSchedule(read.schedule, true);
    return Answer(Json{{"ok", true}, {"bytesBase64", Base64(ScheduleCsv(read.schedule, computed))}});
}

}  // extern "C"
