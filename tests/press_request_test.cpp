// The web core's reading of a press against nlohmann's parser, which it replaces: for each text,
// both refuse it or both give the same unit, texts and ticks. A table of the grammar's edges, then
// random requests and damaged copies of them, under the C locale and under a Russian one (whose
// decimal comma the number check must not trip on). An optional count of random texts on the
// command line runs it longer.
#include "web/press_request.h"

#include <clocale>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "check.h"

namespace {

using paintcalc::PressRequest;
using Json = nlohmann::ordered_json;

// How many texts each call of Random makes; main replaces it from the command line before any test
// runs. A count of 0 fails, since Random then needs more than 0 accepted texts and has none.
long g_random = 200000;

// What the core read from a press when it parsed it into nlohmann's tree.
bool Reference(const std::string& text, PressRequest& out) {
    // Without a callback and with exceptions off, a syntax error gives a discarded value, which is
    // not an object and so is refused below. The text is read as a C string, so it must hold no
    // NUL byte. ordered_json keeps members in order of first appearance, and a repeated name takes
    // its last value in its first place.
    const Json in = Json::parse(text.c_str(), nullptr, false);
    // contains comes first because operator[] on a const object requires the name to exist. Every
    // refusal happens here, before out is touched.
    if (!in.is_object() || !in.contains("unit") || !in["unit"].is_string()) return false;
    out.unit = in["unit"].get<std::string>();
    // A "texts" of another type, or a member that is no string, is left out without refusing the
    // press. In {"Edit1":"1","Edit2":"3","Edit1":7} the last Edit1 is a number, so only Edit2
    // remains.
    if (const auto texts = in.find("texts"); texts != in.end() && texts->is_object())
        for (const auto& [name, value] : texts->items())
            if (value.is_string()) out.texts.emplace_back(name, value.get<std::string>());
    if (const auto ticks = in.find("ticks"); ticks != in.end() && ticks->is_object())
        for (const auto& [name, value] : ticks->items())
            if (value.is_boolean()) out.ticks.emplace_back(name, value.get<bool>());
    return true;
}

// A refusal hides whatever r holds, so a reader may leave it half filled. An accepted press reads
// like "unit=arka texts=[Edit1=1] ticks=[A=1]". The result is never empty, which leaves "" free to
// mean agreement in Differs.
std::string Describe(bool ok, const PressRequest& r) {
    if (!ok) return "refused";
    std::string s = "unit=" + r.unit + " texts=";
    for (const auto& [n, t] : r.texts) s += "[" + n + "=" + t + "]";
    s += " ticks=";
    for (const auto& [n, t] : r.ticks) s += "[" + n + (t ? "=1]" : "=0]");
    return s;
}

// The reader's outcome and the reference's, described ("" when they agree).
std::string Differs(const std::string& text) {
    // Both start empty for each text, because Reference appends to the lists it is given.
    PressRequest ours, theirs;
    const bool a = paintcalc::ReadPressRequest(text, ours);
    const bool b = Reference(text, theirs);
    // Comparing the descriptions also compares the order of the members, not just their values.
    const std::string da = Describe(a, ours), db = Describe(b, theirs);
    return da == db ? std::string() : "reader: " + da + "\n  nlohmann: " + db;
}

// The rows carry no expected outcome: Reference decides it, so a new edge needs only its text.
void Edges() {
    // Brackets that are never closed, so the text must be refused, and at a depth where one stack
    // frame per bracket could exhaust the stack.
    const std::string deep(100000, '[');
    const std::string table[] = {
        R"({"unit":"moika","texts":{"Edit1":"1,5","Edit2":""},"ticks":{"CheckBox1":true,"CheckBox2":false}})",
        R"(  {"unit" : "arka" , "texts" : { } , "ticks" : { } }  )",
        "\t\r\n{\"unit\":\"arka\"}\n",
        "{\"unit\":\"arka\"}\f",
        "\xEF\xBB\xBF{\"unit\":\"arka\"}",
        "\xEF\xBB{\"unit\":\"arka\"}",
        "\xEF{\"unit\":\"arka\"}",
        "",
        "   ",
        "{",
        "{}",
        "[]",
        "\"arka\"",
        "null",
        R"({"unit":null})",
        R"({"unit":5})",
        R"({"unit":"arka","unit":5})",
        R"({"unit":5,"unit":"arka"})",
        R"({"unit":"a","unit":"b"})",
        R"({"Unit":"arka"})",
        R"({"unit":"arka",})",
        R"({"unit":"arka"}})",
        R"({"unit":"arka"} x)",
        R"({"unit":"arka"}{})",
        R"({"unit":'arka'})",
        R"({unit:"arka"})",
        R"({"unit":"arka","texts":{"Edit1":"1","Edit1":"2","Edit2":"3"}})",
        R"({"unit":"arka","texts":{"Edit1":"1","Edit2":"3","Edit1":7}})",
        R"({"unit":"arka","texts":{"Edit1":"1"},"texts":{"Edit2":"2"}})",
        R"({"unit":"arka","texts":{"Edit1":"1"},"texts":[]})",
        R"({"unit":"arka","texts":{"Edit1":1,"Edit2":null,"Edit3":["x"],"Edit4":{"a":"b"},"Edit5":true}})",
        R"({"unit":"arka","texts":"Edit1"})",
        R"({"unit":"arka","ticks":{"A":true,"B":false,"C":1,"D":"true","A":false}})",
        R"({"unit":"arka","ticks":{"A":tru}})",
        R"({"unit":"arka","ticks":{"A":truex}})",
        R"({"unit":"arka","ticks":{"A":nul}})",
        R"({"unit":"arka","x":[1,-0,0.5,-1.5e-3,1E+9,1e400]})",
        R"({"unit":"arka","x":-1e400})",
        R"({"unit":"arka","x":1e-400})",
        R"({"unit":"arka","x":1.7976931348623157e308})",
        R"({"unit":"arka","x":1.7976931348623159e308})",
        R"({"unit":"arka","x":18446744073709551616})",
        R"({"unit":"arka","x":-9223372036854775809})",
        R"({"unit":"arka","x":01})",
        R"({"unit":"arka","x":1.})",
        R"({"unit":"arka","x":.5})",
        R"({"unit":"arka","x":-})",
        R"({"unit":"arka","x":1e})",
        R"({"unit":"arka","x":+1})",
        R"({"unit":"arka","x":0x1})",
        R"({"unit":"arka","x":[1,]})",
        R"({"unit":"arka","x":[,1]})",
        R"({"unit":"arka","x":{"a":1,}})",
        R"({"unit":"arka","x":{"a"}})",
        R"({"unit":"arka","x":[[[{"a":[{}]}]],[]]})",
        "{\"unit\":\"arka\",\"x\":" + deep + "}",
        R"({"unit":"\u0430\u0440\u043a\u0430"})",
        R"({"unit":"a\"b\\c\/d\b\f\n\r\t"})",
        R"({"unit":"\ud83d\ude00"})",
        R"({"unit":"\uD83D\uDE00"})",
        R"({"unit":"\ud83d"})",
        R"({"unit":"\ud83dx"})",
        R"({"unit":"\ud83d\u0041"})",
        R"({"unit":"\ude00"})",
        R"({"unit":"\u00"})",
        R"({"unit":"\u00g0"})",
        R"({"unit":"\x"})",
        R"({"unit":"\u0000"})",
        "{\"unit\":\"a\tb\"}",
        "{\"unit\":\"a\x7f\"}",
        "{\"unit\":\"\xD0\xB0\xD1\x80\"}",
        "{\"unit\":\"\xC0\xAF\"}",
        "{\"unit\":\"\xC1\xBF\"}",
        "{\"unit\":\"\xE0\x80\xAF\"}",
        "{\"unit\":\"\xE0\xA0\x80\"}",
        "{\"unit\":\"\xED\xA0\x80\"}",
        "{\"unit\":\"\xED\x9F\xBF\"}",
        "{\"unit\":\"\xEF\xBF\xBF\"}",
        "{\"unit\":\"\xF0\x8F\xBF\xBF\"}",
        "{\"unit\":\"\xF0\x90\x80\x80\"}",
        "{\"unit\":\"\xF4\x8F\xBF\xBF\"}",
        "{\"unit\":\"\xF4\x90\x80\x80\"}",
        "{\"unit\":\"\xF5\x80\x80\x80\"}",
        "{\"unit\":\"\xD0\"}",
        "{\"unit\":\"\xD0",
        "{\"unit\":\"arka\"}\xD0\xB0",
        "{\"unit\":\"arka\"",
        "{\"unit\":\"arka",
        "{\"unit\"",
    };
    for (const std::string& text : table) {
        // Only the row with the deep nesting is longer than 200 bytes; its name is cut so that a
        // failure stays readable.
        CASE(text.size() > 200 ? text.substr(0, 60) + "..." : text);
        const std::string d = Differs(text);
        // A difference leaves Edges at once, so later rows go unchecked, but the calling test
        // still goes on to Random.
        CHECK_MSG(d.empty(), d);
    }
}

// A random request: mostly the page's shape, with other members and values, escapes, Cyrillic,
// numbers and nesting mixed in.
class Maker {
  public:
    // The seed fixes the whole sequence of draws, so a failing text comes back when the same build
    // is run again.
    explicit Maker(unsigned seed) : rng_(seed) {}

    // Builds zero to four members with no care for "unit": it may be missing, repeated or of the
    // wrong type, which gives well-formed requests that must still be refused.
    std::string request() {
        std::string s = "{";
        const int members = pick(5);
        for (int i = 0; i < members; ++i) {
            if (i) s += sep(",");
            switch (pick(6)) {
                case 0:
                case 1:
                    // Four times in five a string; otherwise any value, which may by chance be a
                    // string too.
                    s += key("unit") + (pick(5) ? text() : value(2));
                    break;
                case 2:
                    s += key("texts") + (pick(6) ? object(true) : value(2));
                    break;
                case 3:
                    s += key("ticks") + (pick(6) ? object(false) : value(2));
                    break;
                default:
                    s += key(name()) + value(3);
            }
        }
        return s + "}";
    }

    // A damaged copy: bytes changed, dropped, doubled or put in.
    std::string damage(std::string s) {
        const int edits = 1 + pick(3);
        // An erase can empty the text, and pick(0) would then divide by zero, so the edits stop
        // there.
        for (int i = 0; i < edits && !s.empty(); ++i) {
            const std::size_t at = static_cast<std::size_t>(pick(static_cast<int>(s.size())));
            static const char bytes[] = "{}[],:\"\\ ubtfn0123456789.-+eE\xD0\xB0\xED\xF0\xC0\x1f\x7f";
            // The minus one leaves out the array's terminating NUL, which would make Reference
            // stop reading early.
            const char b = bytes[pick(sizeof bytes - 1)];
            switch (pick(4)) {
                case 0:
                    // The byte drawn may equal the one it replaces, so a damaged copy can still be
                    // a valid request.
                    s[at] = b;
                    break;
                case 1:
                    s.erase(at, 1);
                    break;
                case 2:
                    s.insert(at, 1, s[at]);
                    break;
                default:
                    s.insert(at, 1, b);
            }
        }
        return s;
    }

  private:
    // Gives 0 to n - 1; n must be positive.
    int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
    // Puts a space before the sign one time in four and a newline after it one time in four, so
    // whitespace between tokens is exercised.
    std::string sep(const char* s) { return (pick(4) ? "" : " ") + std::string(s) + (pick(4) ? "" : "\n"); }
    std::string key(const std::string& k) { return quoted(k) + sep(":"); }
    // Adds the quotes and escapes nothing, so raw must already be valid inside a JSON string.
    std::string quoted(const std::string& raw) { return "\"" + raw + "\""; }

    std::string name() {
        // The last name decodes to Edit1, so an object holding both spellings has a duplicate that
        // shows only after unescaping.
        static const char* const names[] = {"Edit1", "Edit2", "edit2", "CheckBox1", "unit",
                                            "texts", "",      "Поле",  "a\\\"b",    "\\u0045dit1"};
        return names[pick(sizeof names / sizeof names[0])];
    }

    std::string text() {
        // Each piece is a whole escape, surrogate pair or UTF-8 sequence, so they join in any
        // order into a valid string; only damage breaks them.
        static const char* const pieces[] = {"1",
                                             ",",
                                             "5",
                                             "0",
                                             "abc",
                                             "\\n",
                                             "\\u0431",
                                             "\\\\",
                                             "\\ud83d\\ude00",
                                             "\xD0\xB0",
                                             "\xE2\x82\xAC",
                                             " ",
                                             "moika",
                                             "arka"};
        std::string s;
        const int n = pick(5);
        for (int i = 0; i < n; ++i) s += pieces[pick(sizeof pieces / sizeof pieces[0])];
        return quoted(s);
    }

    std::string number() {
        // All are valid by the grammar, yet 1e400 and -1E+400 overflow a double and make the
        // parser refuse the whole text, while 1e-400 becomes zero and is accepted.
        static const char* const numbers[] = {"0",       "-0",      "12",
                                              "1.5",     "-2.25e3", "1e400",
                                              "-1E+400", "1e-400",  "123456789012345678901234567890",
                                              "3.0e-2"};
        return numbers[pick(sizeof numbers / sizeof numbers[0])];
    }

    std::string object(bool texts) {
        std::string s = "{";
        const int n = pick(6);
        for (int i = 0; i < n; ++i) {
            if (i) s += sep(",");
            s += key(name());
            // Of eight draws, six give the type the object is meant for (for ticks, three true and
            // three false), and two give any value, which the reader must skip when its type is
            // wrong.
            const int k = pick(8);
            if (texts)
                s += k < 6 ? text() : value(1);
            else
                s += k < 3 ? "true" : k < 6 ? "false" : value(1);
        }
        return s + "}";
    }

    // depth bounds the recursion: at 0 only the first six cases can be drawn, so the filled array
    // and object, which pass depth - 1, are out of reach.
    std::string value(int depth) {
        switch (pick(depth > 0 ? 8 : 6)) {
            case 0:
                return text();
            case 1:
                return number();
            case 2:
                return "true";
            case 3:
                return "false";
            case 4:
                return "null";
            case 5:
                return pick(2) ? "[]" : "{}";
            case 6: {
                std::string s = "[";
                const int n = pick(4);
                for (int i = 0; i < n; ++i) s += (i ? sep(",") : "") + value(depth - 1);
                return s + "]";
            }
            default: {
                std::string s = "{";
                const int n = pick(4);
                for (int i = 0; i < n; ++i) s += (i ? sep(",") : "") + key(name()) + value(depth - 1);
                return s + "}";
            }
        }
    }

    // Shared by all the generating methods, so one more or one fewer draw anywhere changes every
    // later text.
    std::mt19937 rng_;
};

void Random(unsigned seed) {
    Maker make(seed);
    long accepted = 0;
    for (long i = 0; i < g_random; ++i) {
        const std::string whole = make.request();
        // Even turns test the request as made, odd turns a damaged copy.
        const std::string text = i % 2 ? make.damage(whole) : whole;
        PressRequest unused;
        // A separate reading that only counts acceptances, since Differs returns nothing when both
        // sides agree, whether they accepted or refused.
        accepted += paintcalc::ReadPressRequest(text, unused);
        const std::string d = Differs(text);
        CASE(text);
        CHECK_MSG(d.empty(), d);
    }
    // The mix reaches both outcomes often.
    CHECK(accepted > g_random / 5);
    // With 200000 texts, between 40001 and 159999 must be accepted, so agreement cannot come from
    // refusing or accepting nearly everything. Very small counts cannot pass: 2 texts would need
    // more than 0 and fewer than 1.
    CHECK(accepted < g_random * 4 / 5);
}

void UnderCLocale() {
    std::setlocale(LC_ALL, "C");
    Edges();
    Random(1);
}

void UnderRussianLocale() {
    // setlocale returns null and changes nothing when the locale is not installed; the test then
    // ends without a failure and is printed as PASS.
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8")) {
        std::printf("no ru_RU.UTF-8 locale here: the Russian run is left out\n");
        return;
    }
    // Makes sure the comma is really in force; otherwise the run would only repeat the C locale's
    // conditions.
    CHECK(*std::localeconv()->decimal_point == ',');
    Edges();
    // Another seed than under the C locale, so the two runs cover different texts.
    Random(2);
    // Reached even after a failed check in Edges or Random, because CHECK_MSG leaves only the
    // function it stands in.
    std::setlocale(LC_ALL, "C");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) g_random = std::atol(argv[1]);
    static const check::Test tests[] = {
        {"press request: the C locale", UnderCLocale},
        {"press request: a Russian locale", UnderRussianLocale},
    };
    // Main is given an argument count of 1 so that it runs every test. Otherwise it would take the
    // number of texts as a name filter, match no test and report success.
    return check::Main(1, argv, tests, sizeof tests / sizeof tests[0]);
}
