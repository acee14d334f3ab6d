// The schedule core: measurement formulas, the schedule file, computing rows and the totals.
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "calculators/registry.h"
#include "check.h"
#include "frame/form.h"
#include "schedule/compute.h"
#include "schedule/document.h"
#include "schedule/export.h"
#include "schedule/formula.h"

using namespace paintcalc;

namespace {

// A fresh folder of its own, removed with everything in it.
class TempDir {
  public:
    // mkdtemp replaces the six X's in place, which is why it gets the string's own writable
    // buffer. If it fails, path_ stays empty and the destructor removes nothing.
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "paintcalc-test-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        // The overload with an error code reports a failed removal there instead of throwing,
        // which in a destructor would end the process.
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    // Copying is forbidden because each copy would remove the same folder, the first of them while
    // the other is still in use.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

bool StartsWith(const std::string& s, const std::string& prefix) {
    // No length test is needed here: when s is shorter than the prefix, compare takes what there
    // is and the result is not zero.
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    // The size test has to come first, since the subtraction is unsigned and would wrap to a huge
    // position for a text shorter than the suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The code points of a UTF-8 text (the tests' own texts are valid UTF-8).
std::u32string CodePoints(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // The lead byte tells the length of the sequence, and the mask 0x7F >> n keeps its payload
        // bits. For «Ё», bytes D0 81: n is 2, D0 & 1F gives 10 hex, then (10 << 6) | 01 gives 401
        // hex, which is U+0401.
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0x7F >> n);
        // The bound on i + k keeps a sequence cut off at the end of the text from being read past
        // the end.
        for (int k = 1; k < n && i + k < s.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += c;
        i += n;
    }
    return out;
}

// Unicode's classes through the C library's UTF-8 locale, which classifies every script.
locale_t Utf8Ctype() {
    // Created on the first call and kept for the life of the process. newlocale gives a null
    // locale when C.UTF-8 is not installed, so elementNames checks the result before it classifies
    // any character with it.
    static const locale_t loc = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return loc;
}

// Builds a row from the members the tests vary; note, drawing, source and shown stay empty unless
// a test sets them afterwards. Fields and ticks keep the order given, repeated names included,
// which namesWrittenOnce relies on.
ScheduleRow Row(std::string mark, std::string unit, std::vector<std::pair<std::string, std::string>> fields,
                std::vector<std::string> ticks = {}) {
    ScheduleRow r;
    r.mark = std::move(mark);
    r.unit = std::move(unit);
    r.fields = std::move(fields);
    r.ticks = std::move(ticks);
    return r;
}

// Leaves the JSON object open after a comma, so a test appends further members and the closing
// brace. It is 47 characters long: what is appended on the same line starts at column 48, the base
// of the columns expected in the messages below.
const char* kHead = R"({"format": "paintcalc-schedule", "version": 1, )";

bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // Both results count: fwrite may succeed into the buffer while fclose fails to flush it.
    // fclose stands first in the condition below, so the file is closed even after a short write.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// The text of a field -> what its calculator receives, or "error: <message>". Texts that are not
// formulas go through unchanged, whatever they hold.
struct FormulaCase {
    std::string name;
    std::string text;
    std::string result;
};

std::vector<FormulaCase> FormulaCases() {
    std::vector<FormulaCase> cases;

    // Text and result in pairs. The first is 1,5*1,2*14 = 25,2 plus 0,9*2,1*3 = 5,67, together
    // 30,87. The rows with 2 and 3 use three signs that look alike: the multiplication sign, the
    // Cyrillic letter and the Latin letter. A missing operand is placed where it should have
    // stood: «1,5*2*» has six characters, so the place is 7. A division by zero is placed at its
    // slash, even when the divisor is a bracket.
    const char* rows[][2] = {
        {"1,5*1,2*14 + 0,9*2,1*3", "30,87"},
        {"(3,6+2,4)*2*2,7 - 1,5*1,2", "30,6"},
        {"2.5*2", "5"},
        {"2×3", "6"},
        {"2х3", "6"},
        {"2x3", "6"},
        {"2*-3", "-6"},
        {"2 - -3", "5"},
        {"-(1+2)*2", "-6"},
        {"10/4", "2,5"},
        {"1/3", "0,333333333333333"},
        {"1/3*3", "1"},
        {"0,1+0,2", "0,3"},
        {",5+5,", "5,5"},
        {"1 + 2\xC2\xA0", "3"},
        // Not formulas: the calculator's own conversion judges them, as in its window.
        {"1,5", "1,5"},
        {"1,2,3", "1,2,3"},
        {"-5", "-5"},
        {"5-", "5-"},
        {"1,5*", "1,5*"},
        {"1E-5", "1E-5"},
        {"(5)", "(5)"},
        {"abc", "abc"},
        {"", ""},
        {"2*ПИ", "2*ПИ"},
        // Formulas with a fault: the place is named in characters.
        {"1,5*2*", "error: ожидалось число после «*», позиция 7"},
        {"1,5*2 * ", "error: ожидалось число после «*», позиция 9"},
        {"*2+3", "error: ожидалось число, позиция 1"},
        {"2*(3+4", "error: не закрыта скобка, позиция 3"},
        {"2*3)+1", "error: лишняя закрывающая скобка, позиция 4"},
        {"2/0", "error: деление на ноль, позиция 2"},
        {"2/(1-1)", "error: деление на ноль, позиция 2"},
        {"1+2*П", "error: недопустимый символ «П», позиция 5"},
        {"1×2+ж", "error: недопустимый символ «ж», позиция 5"},
        {"1,2,3*2", "error: лишняя запятая в числе, позиция 4"},
        {"2 3*4", "error: ожидался знак действия перед «3», позиция 3"},
        {"2+,", "error: ожидалась цифра рядом с запятой, позиция 3"},
        {"2+1E5", "error: недопустимый символ «E», позиция 4"},
    };
    // The text and its expected result make the name of the case, so a failure can be read without
    // looking the row up.
    for (const auto& r : rows) cases.push_back({std::string(r[0]) + " -> " + r[1], r[0], r[1]});
    // Overflow and the ends of the extended range are errors of the row, never a crash.
    const std::string big = "1" + std::string(4000, '0');
    // big is a 1 and 4000 zeros, 4001 characters, and fits the extended range by itself. The
    // product does not, and the place is that of the multiplication sign, 4002.
    cases.push_back({"1E4000*1E4000 -> overflow", big + "*" + big,
                     "error: переполнение: значение вне допустимого диапазона, позиция 4002"});
    // 1/1E4000 is still within the extended range; only the second division leaves it at the small
    // end. Its slash stands after 2 + 4001 characters, hence 4004.
    cases.push_back({"1/1E4000/1E4000 -> too small", "1/" + big + "/" + big,
                     "error: значение слишком мало: вне допустимого диапазона, позиция 4004"});
    // Here the number itself is too large, before any operation, so the place is its first digit
    // and the message quotes all 5001 characters of it.
    cases.push_back({"1E5000+1 -> out of range", "1" + std::string(5000, '0') + "+1",
                     "error: число «1" + std::string(5000, '0') + "» вне допустимого диапазона, позиция 1"});
    // Of the 300 opening brackets the 201st is the one refused: nesting up to 200 is accepted, and
    // the depth limit is reported before the missing closing brackets are.
    cases.push_back({"((((...1 -> too deep", std::string(300, '(') + "1+1",
                     "error: слишком глубокая вложенность скобок, позиция 201"});
    return cases;
}

void formulaRow(const FormulaCase& tc) {
    CASE(tc.name);
    const auto& text = tc.text;
    const auto& result = tc.result;
    // f holds either the text for the calculator or a Problem; both are turned into one string, so
    // the table needs a single column for the two outcomes.
    const Expected<FieldText> f = ResolveField(text);
    CHECK_EQ(f ? f->text : "error: " + f.problem().message, result);
    // Ties the two functions together: a text that IsFormula does not recognise must pass through
    // without a fault, and a fault may come only from a text it does recognise.
    CHECK_EQ(!f || f->formula, IsFormula(text));
    // A fault's place is the position its message names.
    if (!f) {
        const Problem& p = f.problem();
        const std::string at = ", позиция " + std::to_string(p.place.column);
        // Both sides must agree. With a column, the message ends with that very position; with
        // column 0, the message names no position at all.
        CHECK_EQ(p.place.column > 0 && EndsWith(p.message, at),
                 p.message.find(", позиция ") != std::string::npos);
    }
}

void formula() {
    for (const FormulaCase& c : FormulaCases()) formulaRow(c);
}

// A formula's value reaches the calculator as its FormatNumber text: the row shows what the
// window shows for that text.
void rowTakesFormulaValue() {
    const RowResult byFormula = ComputeRow(
        Row("ОК-1", "oknarazdvizh", {{"Edit2", "1,5*1,2*14 + 0,9*2,1*3"}, {"Edit3", "2"}}, {"CheckBox1"}));
    // 30,87 is the value of the formula above, typed directly. Both rows must end in the same
    // outcome: 30,87 × 2,8 = 86,436, shown as 86,44.
    const RowResult byValue =
        ComputeRow(Row("ОК-1", "oknarazdvizh", {{"Edit2", "30,87"}, {"Edit3", "2"}}, {"CheckBox1"}));
    CHECK_EQ(OutcomeLine(byFormula.outcome), OutcomeLine(byValue.outcome));
    CHECK_EQ(byFormula.area, std::string("86,44"));
    CHECK_EQ(FactorsText(byFormula), std::string("×2,8"));
    // resolved lists the fields whose text was a formula, with their values. Edit3 holds the plain
    // text «2» and is not in it.
    CHECK_EQ(int(byFormula.resolved.size()), 1);
    CHECK_EQ(byFormula.resolved[0].second, std::string("30,87"));
}

struct HundredthsCase {
    std::string name;
    std::string shown;
    std::string squareMetres;
    std::string hundredSquareMetres;
};

std::vector<HundredthsCase> HundredthsCases() {
    std::vector<HundredthsCase> cases;

    // The same whole number of hundredths is shown in two units: «12,35» is 1235 hundredths, which
    // is 12,35 m2 and 0,1235 of 100 m2. «-0,5» checks that the sign survives a whole part of zero.
    // «12,345» and «1E-3» are finer than a hundredth and are refused, not rounded.
    const char* rows[][3] = {
        {"0", "0,00", "0,0000"},
        {"12,35", "12,35", "0,1235"},
        {"1,2", "1,20", "0,0120"},
        {"-0,5", "-0,50", "-0,0050"},
        {"1E15", "1000000000000000,00", "10000000000000,0000"},
        {"9,5E-1", "0,95", "0,0095"},
        {"1,25E16", "12500000000000000,00", "125000000000000,0000"},
        {"12,345", "fail", "fail"},
        {"1E-3", "fail", "fail"},
        {"abc", "fail", "fail"},
        {"", "fail", "fail"},
    };
    for (const auto& r : rows) cases.push_back({std::string(r[0]) + " -> " + r[1], r[0], r[1], r[2]});
    return cases;
}

void hundredthsRow(const HundredthsCase& tc) {
    CASE(tc.name);
    const auto& shown = tc.shown;
    const auto& squareMetres = tc.squareMetres;
    const auto& hundredSquareMetres = tc.hundredSquareMetres;
    Hundredths h = 0;
    // h is used only when the parse succeeded; a refused text gives «fail» in both columns.
    const bool ok = ParseHundredths(shown, h);
    CHECK_EQ(ok ? FormatSquareMetres(h) : std::string("fail"), squareMetres);
    CHECK_EQ(ok ? FormatHundredSquareMetres(h) : std::string("fail"), hundredSquareMetres);
}

void hundredths() {
    for (const HundredthsCase& c : HundredthsCases()) hundredthsRow(c);
}

void roundTrip() {
    Schedule s;
    // Filled by position, so the values must follow the order of the members in ScheduleHeader;
    // the empty braces stand for the members after the note. The note carries a semicolon, quotes
    // and a line break, which the JSON text has to escape and give back.
    s.header = {"Жилой дом, ул. Садовая, 5",
                "Иванов И. И.",
                "17.12.2026",
                "Этаж 1; \"черновик\"\nвторая строка",
                {},
                {},
                {},
                {},
                {}};
    s.rows.push_back(Row("ОК-1, кухня", "oknarazdvizh", {{"Edit2", "1,5*1,2*14"}, {"Edit3", "2"}},
                         {"CheckBox1", "CheckBox4"}));
    // Edit4 is given with an empty text: a field that is present but empty has to come back as a
    // field, which the count of three below confirms.
    s.rows.push_back(Row("Т-1", "kalkulyat61", {{"Edit3", "57"}, {"Edit1", "12,5"}, {"Edit4", ""}}));
    s.rows.back().note = "стояк";
    // Stores the computed results in the row as its shown values; without this call shown would be
    // empty and the front() below would have nothing to read.
    AcceptShown(s.rows.back(), ComputeRow(s.rows.back()));
    const std::string text = WriteSchedule(s);
    const ScheduleRead back = ReadSchedule(text);
    CHECK_MSG(back.ok(), back.error.c_str());
    // Writing what was read must give the same bytes, so a member lost or altered by the reader is
    // found even when no check below names it.
    CHECK_EQ(WriteSchedule(back.schedule), text);
    const ScheduleRow& r = back.schedule.rows[1];
    CHECK_EQ(back.schedule.header.note, s.header.note);
    CHECK_EQ(back.schedule.rows[0].mark, std::string("ОК-1, кухня"));
    CHECK_EQ(int(r.fields.size()), 3);
    CHECK_EQ((std::string(r.field("Edit1"))), std::string("12,5"));
    CHECK_EQ((r.shown.front().first + "=" + r.shown.front().second), std::string("Edit28=2,24"));
    CHECK(back.schedule.rows[0].ticked("CheckBox4"));
    // The stored values were taken from the same calculation, so computing the row again must not
    // report a difference.
    CHECK(!ComputeRow(r).shownDiffers);
}

// Members this program does not know survive a read and a save, at every level.
void unknownMembersKept() {
    const std::string text =
        std::string(kHead) +
        R"("header": {"object": "Дом", "client": {"name": "ООО «Ремстрой»", "inn": [7, 7]}},
                 "rows": [{"mark": "М-1", "unit": "moika", "fields": {"Edit2": "0,6"}, "ticks": [],
                           "colour": "синий", "photo": null}],
                 "signed": true})";
    const ScheduleRead first = ReadSchedule(text);
    CHECK_MSG(first.ok(), first.error.c_str());
    // The checks run on the second reading, so each unknown member has gone through the reader,
    // the writer and the reader again.
    const ScheduleRead again = ReadSchedule(WriteSchedule(first.schedule));
    CHECK_MSG(again.ok(), again.error.c_str());
    const Schedule& s = again.schedule;
    CHECK_EQ(int(s.header.unknown.size()), 1);
    // An unknown value is held as the piece of JSON text it was in the file, inner spaces
    // included, and not as a parsed value. The comparison is therefore on text.
    CHECK_EQ((s.header.unknown[0].first + " " + s.header.unknown[0].second),
             std::string(R"(client {"name": "ООО «Ремстрой»", "inn": [7, 7]})"));
    CHECK_EQ(int(s.rows[0].unknown.size()), 2);
    CHECK_EQ((s.rows[0].unknown[0].first + " " + s.rows[0].unknown[0].second),
             std::string(R"(colour "синий")"));
    CHECK_EQ((s.rows[0].unknown[1].first + " " + s.rows[0].unknown[1].second), std::string("photo null"));
    // at() throws when the member was lost, where an index would read past the end.
    CHECK_EQ((s.unknown.at(0).first + " " + s.unknown.at(0).second), std::string("signed true"));
}

// A file that cannot be used: its status and the message (line and column for damaged JSON).
struct UnusableCase {
    std::string name;
    std::string text;
    int status;
    std::string message;
};

std::vector<UnusableCase> UnusableCases() {
    std::vector<UnusableCase> cases;

    using S = ScheduleRead::Status;
    // On the third line the bracket is character 10 and the stray brace 11. The place is that of
    // the character that can't be there, not of the list it breaks.
    cases.push_back({"bad character -> damaged",
                     std::string("{\"format\": \"paintcalc-schedule\",\n \"version\": 1,\n \"rows\": [}\n"),
                     int(S::Damaged),
                     "строка 3, столбец 11: файл поврежден: ошибка в записи JSON: неожиданный символ «}»"});
    // «Д» takes two bytes but one column: it is character 20 of the line, and the end of the text,
    // where more was expected, is 21.
    cases.push_back({"cut short -> damaged", std::string(kHead) + "\n\"rows\": [{\"mark\": \"Д",
                     int(S::Damaged), "строка 2, столбец 21: файл поврежден: файл оборван"});
    // Nine of the characters before the x take two bytes each. Counted in bytes the place would be
    // 44; in characters, as an editor shows it, it is 35.
    cases.push_back({"column counts characters -> damaged",
                     std::string(kHead) + "\n\"header\": {\"object\": \"Дом «Ёлка»\" x}}", int(S::Damaged),
                     "строка 2, столбец 35: файл поврежден: ошибка в записи JSON: неожиданный символ «x»"});
    cases.push_back(
        {"empty -> damaged", "", int(S::Damaged), "строка 1, столбец 1: файл поврежден: файл оборван"});
    cases.push_back({"rows not a list -> damaged", std::string(kHead) + "\"rows\": 5}", int(S::Damaged),
                     "строка 1, столбец 56: файл поврежден: «rows» должен быть списком"});
    // Rows are numbered from 1 in messages, so the second element is «ряд 2». The column is that
    // of the wrong value, not of its name.
    cases.push_back({"mark not text -> damaged", std::string(kHead) + "\"rows\": [{}, {\"mark\": 1}]}",
                     int(S::Damaged),
                     "строка 1, столбец 70: файл поврежден: ряд 2: «mark» должен быть текстом"});
    // An absent member has no place in the text, so this message carries neither line nor column.
    cases.push_back({"no version -> damaged", "{\"format\": \"paintcalc-schedule\"}", int(S::Damaged),
                     "нет номера версии файла («version»: целое число от 1)"});
    // Valid JSON without the program's format mark is somebody else's file, a different status
    // from damaged; the same holds for JSON whose outermost value is a text or a list.
    cases.push_back({"other format -> foreign", "{\"format\": \"other\", \"version\": 1}", int(S::Foreign),
                     std::string("это не файл ведомости окраски: нет «\"format\": \"paintcalc-schedule\"»")});
    cases.push_back({"a text -> foreign", "\"paintcalc-schedule\"", int(S::Foreign),
                     std::string("это не файл ведомости окраски: нет «\"format\": \"paintcalc-schedule\"»")});
    cases.push_back({"a list -> foreign", "[1, 2]", int(S::Foreign),
                     std::string("это не файл ведомости окраски: нет «\"format\": \"paintcalc-schedule\"»")});
    // A newer file is refused before its unfamiliar rows are judged.
    cases.push_back({"version 2 -> newer",
                     "{\"format\": \"paintcalc-schedule\", \"version\": 2, \"rows\": {\"a\": 1}}",
                     int(S::Newer),
                     "файл записан более новой версией программы (версия файла 2, эта программа "
                     "читает версию 1); откройте его в новой версии"});
    return cases;
}

void unusableRow(const UnusableCase& tc) {
    CASE(tc.name);
    const auto& text = tc.text;
    const auto& status = tc.status;
    const auto& message = tc.message;
    const ScheduleRead r = ReadSchedule(text);
    CHECK_EQ(int(r.status), status);
    CHECK_EQ(r.error, message);
    // A refusal leaves no rows behind, so a caller can't take half a schedule for a whole one.
    CHECK(r.schedule.rows.empty());
}

void unusable() {
    for (const UnusableCase& c : UnusableCases()) unusableRow(c);
}

// Small hostile files: the same refusal, with line and column, from the text in memory and from
// the file; never a second value of a name kept out of sight.
struct HostileFilesCase {
    std::string name;
    std::string text;
    std::string message;
};

std::vector<HostileFilesCase> HostileFilesCases() {
    std::vector<HostileFilesCase> cases;

    const std::string head = kHead;
    // A complete document of 58 characters. Whatever is added after it on the same line is first
    // seen at column 59.
    const std::string valid = head + "\"rows\": []}";
    const std::string row = "\n {\"mark\": \"М-1\", \"unit\": \"moika\", ";
    // The place is the second appearance of the name, not the first: the pair «Edit2» starts at
    // column 46 and is repeated at column 60.
    cases.push_back({"field twice -> refused at the second",
                     head + "\"rows\": [" + row + "\"fields\": {\"Edit2\": \"1\", \"Edit2\": \"100\"}}]}",
                     "строка 2, столбец 60: файл поврежден: ряд 1: имя «Edit2» повторяется в «fields»"});
    cases.push_back(
        {"tick twice -> refused",
         head + "\"rows\": [{}," + row + "\"ticks\": [\"CheckBox1\", \"CheckBox1\"]}]}",
         "строка 2, столбец 58: файл поврежден: ряд 2: флажок «CheckBox1» повторяется в «ticks»"});
    cases.push_back({"stored value twice -> refused",
                     head + "\"rows\": [" + row + "\"shown\": {\"Edit1\": \"1\", \"Edit1\": \"2\"}}]}",
                     "строка 2, столбец 59: файл поврежден: ряд 1: имя «Edit1» повторяется в «shown»"});
    cases.push_back({"mark twice -> refused", head + "\"rows\": [" + row + "\"mark\": \"М-2\"}]}",
                     "строка 2, столбец 35: файл поврежден: ряд 1: имя «mark» повторяется"});
    cases.push_back({"version twice -> refused", head + "\n\"version\": 2, \"rows\": []}",
                     "строка 2, столбец 1: файл поврежден: имя «version» повторяется"});
    cases.push_back({"header member twice -> refused",
                     head + "\"header\": {\"note\": \"a\",\n \"note\": \"b\"}}",
                     "строка 2, столбец 2: файл поврежден: имя «note» повторяется в «header»"});
    cases.push_back({"unknown member twice -> refused", head + "\"signed\": true, \"signed\": false}",
                     "строка 1, столбец 64: файл поврежден: имя «signed» повторяется"});
    cases.push_back({"name twice inside an unknown value -> refused",
                     head + "\"client\": {\"inn\": [{\"a\": 1, \"a\": 2}]}}",
                     "строка 1, столбец 76: файл поврежден: имя «a» повторяется в значении «client»"});
    // «fields» should be an object, yet the repeated name inside the list is what gets reported:
    // repeats are found while the value is being read, before its type is judged.
    cases.push_back({"name twice inside a mistyped value -> refused",
                     head + "\"rows\": [{\"fields\": [{\"a\": 1, \"a\": 2}]}]}",
                     "строка 1, столбец 78: файл поврежден: имя «a» повторяется в значении «fields»"});
    // Past sixteen names the names are looked up in a hash set: the same rule.
    std::string many = head + "\"rows\": [{\"fields\": {";
    for (int i = 1; i <= 20; ++i) many += "\"Edit" + std::to_string(i) + "\": \"1\", ";
    cases.push_back({"field twice among many -> refused", many + "\"Edit17\": \"2\"}}]}",
                     "строка 1, столбец 360: файл поврежден: ряд 1: имя «Edit17» повторяется в «fields»"});
    // The list starts at column 68. Nine names take 13 characters each with quotes, comma and
    // space, and the other 71 take 14, together 1111, which puts the repeated name at column 1179.
    many = head + "\"rows\": [{\"ticks\": [";
    for (int i = 1; i <= 80; ++i) many += "\"CheckBox" + std::to_string(i) + "\", ";
    cases.push_back(
        {"tick twice among very many (a set of names) -> refused", many + "\"CheckBox70\"]}]}",
         "строка 1, столбец 1179: файл поврежден: ряд 1: флажок «CheckBox70» повторяется в «ticks»"});
    // The parser stops at a zero byte as at the end of the text: what follows is refused all the same.
    cases.push_back(
        {"zero byte and garbage after the document -> refused", valid + std::string("\0garbage", 8),
         "строка 1, столбец 59: файл поврежден: ошибка в записи JSON: неожиданный символ (управляющий "
         "символ 0)"});
    cases.push_back(
        {"zero byte at the end -> refused", valid + "\n" + std::string(1, '\0'),
         "строка 2, столбец 1: файл поврежден: ошибка в записи JSON: неожиданный символ (управляющий "
         "символ 0)"});
    cases.push_back({"garbage after the document -> refused", valid + "garbage",
                     "строка 1, столбец 59: файл поврежден: ошибка в записи JSON: неожиданный символ «g»"});
    cases.push_back({"mistyped value -> its place",
                     head + "\"rows\": [" + row + "\"fields\": {\"Edit2\": 1.5}}]}",
                     "строка 2, столбец 55: файл поврежден: ряд 1: значение «Edit2» должно быть текстом"});
    // The first bracket stands at column 56, so column 312 is the 257th of the 300. The text is
    // refused there, before the rest of the nesting is followed.
    cases.push_back({"too deep an unknown value -> refused",
                     head + "\"deep\": " + std::string(300, '[') + std::string(300, ']') + "}",
                     "строка 1, столбец 312: файл поврежден: слишком глубокая вложенность значений"});
    return cases;
}

void hostileFilesRow(const HostileFilesCase& tc) {
    CASE(tc.name);
    const auto& text = tc.text;
    const auto& message = tc.message;
    const std::string bytes = text;
    const ScheduleRead fromText = ReadSchedule(bytes);
    CHECK_EQ(int(fromText.status), int(ScheduleRead::Status::Damaged));
    CHECK_EQ(fromText.error, message);
    CHECK(fromText.schedule.rows.empty());
    TempDir dir;
    // The same bytes once more, now through the file reader. They are written in binary mode with
    // their length, so the zero bytes of some cases reach the file too.
    const std::string path = dir.path() + "/hostile.paintcalc";
    CHECK(WriteBytes(path, bytes));
    int handed = 0;
    const ScheduleRead fromFile = ReadScheduleFile(path, [&](const ScheduleRow&) { ++handed; });
    CHECK_EQ(fromFile.error, message);
    // Line and column are compared as numbers as well as inside the message, since a caller may
    // use them to place the cursor.
    CHECK_EQ(fromFile.line, fromText.line);
    CHECK_EQ(fromFile.column, fromText.column);
}

void hostileFiles() {
    for (const HostileFilesCase& c : HostileFilesCases()) hostileFilesRow(c);
}

// Only regular files are read: a device, a pipe or a folder is refused at once, with the reason.
void notRegularFiles() {
    TempDir dir;
    const std::string fifo = dir.path() + "/pipe.paintcalc";
    // Opening a pipe for reading normally waits until somebody opens it for writing. Nobody does
    // here, so the reader has to recognise the pipe without such a wait.
    CHECK_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = dir.path() + "/big.paintcalc";
    {
        const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0600);
        CHECK(fd >= 0);
        // One byte over the limit, the smallest size that has to be refused. In whole megabytes it
        // is still 256, which is why the expected message shows 256 twice.
        CHECK_EQ(::ftruncate(fd, kScheduleMaxBytes + 1), 0);  // sparse: nothing is written
        ::close(fd);
    }
    const std::pair<std::string, std::string> cases[] = {
        {dir.path() + "/none.paintcalc", "файл не открывается: такого файла или папки нет"},
        {dir.path(), "файл не открывается: это папка, а не файл"},
        {fifo, "файл не открывается: это канал (FIFO), а не обычный файл"},
        {"/dev/zero", "файл не открывается: это устройство, а не обычный файл"},
        {"/dev/urandom", "файл не открывается: это устройство, а не обычный файл"},
        {big, "файл больше 256 МБ (256 МБ): ведомость такого размера не читается"},
    };
    for (const auto& [path, message] : cases) {
        // The time is taken for each path on its own. The two devices never come to an end, so a
        // reader that began to read them would use up the two seconds or run on.
        const auto start = std::chrono::steady_clock::now();
        const ScheduleRead r = ReadScheduleFile(path);
        CHECK_EQ(int(r.status), int(ScheduleRead::Status::Unreadable));
        CHECK_EQ(r.error, message);
        CHECK_MSG(std::chrono::steady_clock::now() - start < std::chrono::seconds(2), path);
    }
}

void noPermission() {
    TempDir dir;
    const std::string locked = dir.path() + "/locked.paintcalc";
    CHECK(WriteBytes(locked, "{}"));
    // With no permission bits left the file can't be opened, but TempDir can still delete it:
    // removal depends on the folder's permissions, not on the file's.
    CHECK_EQ(::chmod(locked.c_str(), 0), 0);
    // Root may read a file whatever its bits are. access answers for the user running the test,
    // and the case is then skipped, since no refusal would come.
    if (::access(locked.c_str(), R_OK) == 0) SKIP("this user may read any file (root): no refusal to test");
    CHECK_EQ(ReadScheduleFile(locked).error, std::string("файл не открывается: нет прав доступа"));
}

// A file cut short or grown while it is read (here: from the sink, after the first row) is refused
// as changed, never read past its end (a mapped file would end the process with SIGBUS).
struct ChangedWhileReadCase {
    std::string name;
    bool grows;
};

std::vector<ChangedWhileReadCase> ChangedWhileReadCases() {
    std::vector<ChangedWhileReadCase> cases;
    cases.push_back({"shrinks -> refused", false});
    cases.push_back({"grows -> refused", true});
    return cases;
}

void changedWhileReadRow(const ChangedWhileReadCase& tc) {
    CASE(tc.name);
    const auto& grows = tc.grows;
    Schedule s;
    // The text has to be well over what the reader takes in at once, so that most of the file is
    // still unread when the sink gets its first row. The size check below guards this when the row
    // format changes.
    for (int i = 0; i < 5000; ++i) s.rows.push_back(Row("М-" + std::to_string(i), "moika", {{"Edit2", "1"}}));
    const std::string text = WriteSchedule(s);
    CHECK(text.size() > 4 * 65536);
    TempDir dir;
    const std::string path = dir.path() + "/changing.paintcalc";
    CHECK(WriteBytes(path, text));
    bool changed = false;
    const ScheduleRead r = ReadScheduleFile(path, [&](const ScheduleRow&) {
        // The sink is called for each row, but the file is changed once, at the first.
        if (changed) return;
        changed = true;
        if (grows) {
            std::FILE* f = std::fopen(path.c_str(), "ab");
            // Blank lines after the document are valid JSON, so only the change in the file can
            // explain the refusal in this case.
            std::fputs("\n\n", f);
            std::fclose(f);
        } else {
            // 100 bytes end inside the beginning of the document, far before the place the reader
            // has reached.
            CHECK_EQ(::truncate(path.c_str(), 100), 0);
        }
    });
    CHECK_EQ(int(r.status), int(ScheduleRead::Status::Unreadable));
    CHECK_EQ(
        r.error,
        std::string("файл изменился, пока его читали; откройте его еще раз, когда запись в него закончится"));
}

void changedWhileRead() {
    for (const ChangedWhileReadCase& c : ChangedWhileReadCases()) changedWhileReadRow(c);
}

// Unknown members are written back as they were read, byte for byte, whatever the process's locale.
struct UnknownMembersByteForByteCase {
    std::string name;
    std::string locale;
};

std::vector<UnknownMembersByteForByteCase> UnknownMembersByteForByteCases() {
    std::vector<UnknownMembersByteForByteCase> cases;
    cases.push_back({"C", "C"});
    cases.push_back({"ru_RU.UTF-8: decimal comma", "ru_RU.UTF-8"});
    return cases;
}

void unknownMembersByteForByteRow(const UnknownMembersByteForByteCase& tc) {
    CASE(tc.name);
    const auto& locale = tc.locale;
    // Copied into a string at once, because the next setlocale call may overwrite the text the
    // returned pointer leads to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // setlocale gives null and changes nothing when the locale is not installed, so a skipped case
    // leaves the process as it was.
    if (!std::setlocale(LC_ALL, locale.c_str()))
        SKIP("the locale is not on this machine (generate it with locale-gen to run this case)");
    // Values that would not survive being parsed and printed again: a whole number too long for 64
    // bits, a trailing zero, a number too small for a double, a negative zero, characters escaped
    // without need, and spaces and a line break inside an object.
    const std::string members[][2] = {
        {"big", "123456789012345678901234567890"},
        {"float", "1.50"},
        {"exponent", "-2.5E+300"},
        {"tiny", "1e-400"},
        {"zero", "-0"},
        {"escaped", R"("\u0041\/\"")"},
        {"spaced", "{ \"a\" : [ 1 ,\n 2.0 ] , \"b\" : { } }"},
        {"list", "[1.25,true,null]"},
    };
    // The members appear at three levels with different spacing around them: after the comma in
    // the header, none in the row, and two spaces on each side of the colon at the top. The
    // prefixes h and r tell the levels apart in the written text.
    std::string text = kHead;
    text += "\"header\": {\"object\": \"Дом\"";
    for (const auto& [name, value] : members) text += ", \"h" + name + "\": " + value;
    text += "},\n\"rows\": [{\"mark\": \"М-1\"";
    for (const auto& [name, value] : members) text += ",\"r" + name + "\":" + value;
    text += "}]";
    for (const auto& [name, value] : members) text += ",\n\"" + name + "\"  :  " + value + " ";
    text += "}";
    const ScheduleRead r = ReadSchedule(text);
    const std::string written = r.ok() ? WriteSchedule(r.schedule) : r.error;
    // The original locale is back before the checks, so their messages and the cases that follow
    // don't depend on the one under test. Reading and writing are already done by then.
    std::setlocale(LC_ALL, before.c_str());
    CHECK_MSG(r.ok(), r.error.c_str());
    CHECK_EQ(int(r.schedule.unknown.size()), int(std::size(members)));
    // Compares by index, so the order of the unknown members is checked along with their values.
    for (std::size_t i = 0; i < std::size(members); ++i) {
        const std::string& value = members[i][1];
        CHECK_EQ(r.schedule.unknown[i].second, value);
        CHECK_EQ(r.schedule.header.unknown[i].second, value);
        CHECK_EQ(r.schedule.rows[0].unknown[i].second, value);
        // Only the value is kept as it was; the separators around it are the writer's own. At the
        // top level that is a new line and a colon with a space, inside a row a bare comma and
        // colon, whatever spacing the file had.
        CHECK_MSG(written.find(",\n\"" + members[i][0] + "\": " + value) != std::string::npos,
                  members[i][0].c_str());
        CHECK_MSG(written.find(",\"r" + members[i][0] + "\":" + value) != std::string::npos,
                  members[i][0].c_str());
    }
    // After one pass the text has the writer's layout, so a second pass must reproduce it exactly.
    const ScheduleRead again = ReadSchedule(written);
    CHECK_MSG(again.ok(), again.error.c_str());
    CHECK_EQ(WriteSchedule(again.schedule), written);
}

void unknownMembersByteForByte() {
    for (const UnknownMembersByteForByteCase& c : UnknownMembersByteForByteCases())
        unknownMembersByteForByteRow(c);
}

// The members the exchange files need: written only when they hold something (a file without them
// reads and writes back byte for byte), read back as written, with unknown members inside a row's
// source and a norm kept, and a norm of a group this program does not know kept as it is.
struct ExchangeMembersCase {
    std::string name;
    std::string text;
};

std::vector<ExchangeMembersCase> ExchangeMembersCases() {
    std::vector<ExchangeMembersCase> cases;
    // These texts follow the writer's own layout to the last space and line break, because the
    // test compares the written file with the text itself.
    const std::string head = "{\n\"format\": \"paintcalc-schedule\",\n\"version\": 1,\n";
    cases.push_back(
        {"without them: as before",
         head +
             "\"header\": {\"object\":\"Дом\",\"estimator\":\"\",\"date\":\"\",\"note\":\"\"},\n\"rows\": "
             "[\n "
             "{\"mark\":\"М-1\",\"unit\":\"moika\",\"fields\":{\"Edit2\":\"1\"},\"ticks\":[],\"note\":\"\","
             "\"shown\":{}}\n]\n}\n"});
    cases.push_back(
        {"all of them",
         head + "\"header\": {\"object\":\"Дом\",\"estimator\":\"Иванов\",\"date\":\"\",\"note\":\"\","
                "\"number\":\"12-ВО\",\"estimatorPosition\":\"сметчик\",\"checker\":\"Петров\","
                "\"checkerPosition\":\"главный инженер\"},\n\"rows\": [\n "
                "{\"mark\":\"ОК-1\",\"unit\":\"oknarazdvizh\",\"fields\":{},\"ticks\":[],\"note\":\"\","
                "\"shown\":{},"
                "\"drawing\":\"АР-3, лист 2\",\"source\":{\"file\":\"окна.csv\",\"place\":\"строка 12\","
                "\"ids\":[\"2O2Fr$t4X7Zf8NOew3FLOH\",\"1hOSvn6df7F8_7GcBWlRGQ\"],\"layer\":[1, 2.50]}},\n "
                "{\"mark\":\"ОК-2\",\"unit\":\"oknarazdvizh\",\"fields\":{},\"ticks\":[],\"note\":\"\","
                "\"shown\":{},"
                "\"source\":{\"ids\":[\"x\"]}}\n],\n\"norms\": [\n "
                "{\"group\":\"windows\",\"code\":\"15-04-005-03\",\"name\":\"Окраска окон\",\"unit\":\"100 "
                "м2\","
                "\"price\":1.50},\n "
                "{\"group\":\"roofs\",\"code\":\"15-04-099\",\"name\":\"Кровли\",\"unit\":\"м2\"}\n],\n"
                "\"signed\": true\n}\n"});
    return cases;
}

void exchangeMembersRow(const ExchangeMembersCase& tc) {
    CASE(tc.name);
    const auto& text = tc.text;
    const ScheduleRead r = ReadSchedule(text);
    CHECK_MSG(r.ok(), r.error.c_str());
    CHECK_EQ(WriteSchedule(r.schedule), std::string(text));
    const Schedule& s = r.schedule;
    // Only the second case has norms; for the first, the equality of the bytes above is the whole
    // test.
    if (s.norms.empty()) return;
    CHECK_EQ((s.header.number + "|" + s.header.estimatorPosition + "|" + s.header.checker + "|" +
              s.header.checkerPosition),
             std::string("12-ВО|сметчик|Петров|главный инженер"));
    const RowSource& src = s.rows[0].source;
    CHECK_EQ((s.rows[0].drawing + "|" + src.file + "|" + src.place + "|" + src.ids.at(1)),
             std::string("АР-3, лист 2|окна.csv|строка 12|1hOSvn6df7F8_7GcBWlRGQ"));
    CHECK_EQ((src.unknown.at(0).first + " " + src.unknown.at(0).second), std::string("layer [1, 2.50]"));
    // Absent members are read as empty texts, so a caller needs no separate sign for "not given".
    CHECK(s.rows[1].drawing.empty() && s.rows[1].source.file.empty() && s.rows[1].source.ids.size() == 1);
    CHECK_EQ(int(s.norms.size()), 2);
    CHECK_EQ((s.norms[0].group + "|" + s.norms[0].code + "|" + s.norms[0].name + "|" + s.norms[0].unit),
             std::string("windows|15-04-005-03|Окраска окон|100 м2"));
    CHECK_EQ((s.norms[0].unknown.at(0).first + " " + s.norms[0].unknown.at(0).second),
             std::string("price 1.50"));
    CHECK_EQ(s.norms[1].group, std::string("roofs"));
    CHECK_EQ(s.unknown.at(0).first, std::string("signed"));
}

void exchangeMembers() {
    for (const ExchangeMembersCase& c : ExchangeMembersCases()) exchangeMembersRow(c);
}

// The new members refused as the others are: a wrong type or a name twice, with line and column.
struct ExchangeMembersRefusedCase {
    std::string name;
    std::string text;
    std::string message;
};

std::vector<ExchangeMembersRefusedCase> ExchangeMembersRefusedCases() {
    std::vector<ExchangeMembersRefusedCase> cases;

    const std::string head = kHead;
    // Ends after a complete «mark», so the member under test starts at column 73. A wrong type is
    // placed at the value and a repeated name at its second appearance.
    const std::string row = "\"rows\": [{\"mark\": \"М-1\", ";
    cases.push_back({"number not text", head + "\"header\": {\"number\": 12}}",
                     "строка 1, столбец 69: файл поврежден: «number» в «header» должен быть текстом"});
    cases.push_back({"checker twice", head + "\"header\": {\"checker\": \"А\", \"checker\": \"Б\"}}",
                     "строка 1, столбец 75: файл поврежден: имя «checker» повторяется в «header»"});
    cases.push_back({"drawing not text", head + row + "\"drawing\": [\"АР-3\"]}]}",
                     "строка 1, столбец 84: файл поврежден: ряд 1: «drawing» должен быть текстом"});
    cases.push_back({"source not an object", head + row + "\"source\": \"окна.csv\"}]}",
                     "строка 1, столбец 83: файл поврежден: ряд 1: «source» должен быть объектом"});
    cases.push_back({"source file not text", head + row + "\"source\": {\"file\": null}}]}",
                     "строка 1, столбец 92: файл поврежден: ряд 1: «file» в «source» должен быть текстом"});
    cases.push_back({"ids not a list", head + row + "\"source\": {\"ids\": \"x\"}}]}",
                     "строка 1, столбец 91: файл поврежден: ряд 1: «ids» в «source» должен быть списком"});
    // The column is that of the element itself: the list opens at 91, «"x"» takes 92 to 94 and the
    // 7 stands at 97.
    cases.push_back(
        {"an id not text", head + row + "\"source\": {\"ids\": [\"x\", 7]}}]}",
         "строка 1, столбец 97: файл поврежден: ряд 1: элементы «ids» в «source» должны быть текстом"});
    cases.push_back({"place twice in source",
                     head + row + "\"source\": {\"place\": \"1\", \"place\": \"2\"}}]}",
                     "строка 1, столбец 98: файл поврежден: ряд 1: имя «place» повторяется в «source»"});
    cases.push_back({"unknown member twice in source",
                     head + row + "\"source\": {\"layer\": 1,\n \"layer\": 2}}]}",
                     "строка 2, столбец 2: файл поврежден: ряд 1: имя «layer» повторяется в «source»"});
    cases.push_back({"norms not a list", head + "\"norms\": {}}",
                     "строка 1, столбец 57: файл поврежден: «norms» должен быть списком"});
    cases.push_back({"a norm not an object", head + "\"norms\": [{}, \"окна\"]}",
                     "строка 1, столбец 62: файл поврежден: элемент 2 в «norms» должен быть объектом"});
    cases.push_back({"a norm's code not text", head + "\"norms\": [{\"group\": \"windows\", \"code\": 15}]}",
                     "строка 1, столбец 87: файл поврежден: норма 1 в «norms»: «code» должен быть текстом"});
    cases.push_back({"a norm's name twice", head + "\"norms\": [{\"name\": \"а\", \"name\": \"б\"}]}",
                     "строка 1, столбец 72: файл поврежден: норма 1 в «norms»: имя «name» повторяется"});
    // Column 33 is the closing brace of the second norm, not its group. The members may come in
    // any order, so whether a group is repeated is judged when the whole norm has been read.
    cases.push_back(
        {"a group twice",
         head + "\"norms\": [{\"group\": \"doors\"},\n {\"unit\": \"м2\", \"group\": \"doors\"}]}",
         "строка 2, столбец 33: файл поврежден: норма 2 в «norms»: группа «doors» уже есть в «norms»"});
    // A norm without a group counts as having the empty group. One such norm is accepted; the
    // second clashes with it, again at its closing brace.
    cases.push_back(
        {"two norms without a group", head + "\"norms\": [{\"code\": \"1\"}, {\"code\": \"2\"}]}",
         "строка 1, столбец 85: файл поврежден: норма 2 в «norms»: группа «» уже есть в «norms»"});
    return cases;
}

void exchangeMembersRefusedRow(const ExchangeMembersRefusedCase& tc) {
    CASE(tc.name);
    const auto& text = tc.text;
    const auto& message = tc.message;
    const ScheduleRead r = ReadSchedule(text);
    CHECK_EQ(int(r.status), int(ScheduleRead::Status::Damaged));
    CHECK_EQ(r.error, message);
}

void exchangeMembersRefused() {
    for (const ExchangeMembersRefusedCase& c : ExchangeMembersRefusedCases()) exchangeMembersRefusedRow(c);
}

// A document built in code that names a field, a box or an unknown member twice (or an unknown
// member as one of the program's own) is written with each name once, the first, so the file reads.
void namesWrittenOnce() {
    Schedule s;
    // Such a row can't come from a file, because the reader refuses repeated names; it can be
    // built in code. If the writer put both pairs out, the program could not open its own file.
    s.rows.push_back(Row("М-1", "moika", {{"Edit2", "1"}, {"Edit2", "100"}}, {"CheckBox1", "CheckBox1"}));
    // «mark» among the unknown members clashes with the row's own member and must lose to it, so
    // the mark read back is still «М-1».
    s.rows[0].unknown = {{"colour", "1"}, {"colour", "2"}, {"mark", "\"x\""}};
    // «rows» is dropped as one of the document's own names and the second «signed» as a repeat,
    // which leaves two members. The last value is not JSON, so it is written as a quoted text and
    // the file stays readable.
    s.unknown = {{"rows", "[]"}, {"signed", "true"}, {"signed", "false"}, {"text", "not json"}};
    const ScheduleRead back = ReadSchedule(WriteSchedule(s));
    CHECK_MSG(back.ok(), back.error.c_str());
    const ScheduleRow& r = back.schedule.rows.at(0);
    CHECK_EQ(int(r.fields.size()), 1);
    CHECK_EQ((std::string(r.field("Edit2"))), std::string("1"));
    CHECK_EQ(int(r.ticks.size()), 1);
    CHECK_EQ(r.mark, std::string("М-1"));
    CHECK_EQ(int(r.unknown.size()), 1);
    CHECK_EQ(r.unknown[0].second, std::string("1"));
    CHECK_EQ(int(back.schedule.unknown.size()), 2);
    CHECK_EQ(back.schedule.unknown[0].second, std::string("true"));
    CHECK_EQ(back.schedule.unknown[1].second, std::string("\"not json\""));
}

// Rows that cannot give an area stay in the schedule, flagged with their message, and out of the totals.
struct FlaggedRowsCase {
    std::string name;
    std::string unit;
    std::vector<std::string> fields;
    std::vector<std::string> ticks;
    int state;
    std::string message;
};

std::vector<FlaggedRowsCase> FlaggedRowsCases() {
    std::vector<FlaggedRowsCase> cases;

    using St = RowResult::State;
    // Fields are given as «name=value» and split in flaggedRowsRow. The states separate what went
    // wrong: no such calculator, no such field or box, a fault in a formula, or a refusal by the
    // calculator itself.
    cases.push_back({"unknown unit -> flagged", "kitchen", std::vector<std::string>{"Edit2=1"},
                     std::vector<std::string>{}, int(St::UnknownUnit), "неизвестный калькулятор «kitchen»"});
    cases.push_back({"unknown field -> flagged", "moika", std::vector<std::string>{"Edit2=1", "Edit9=2"},
                     std::vector<std::string>{}, int(St::UnknownControl), "у калькулятора нет поля «Edit9»"});
    // This calculator does have a CheckBox1, but as a box. A name has to exist as the right kind
    // of control, not just exist.
    cases.push_back({"a box named as field -> flagged", "oknarazdvizh",
                     std::vector<std::string>{"CheckBox1=1"}, std::vector<std::string>{},
                     int(St::UnknownControl), "у калькулятора нет поля «CheckBox1»"});
    cases.push_back({"unknown box -> flagged", "moika", std::vector<std::string>{"Edit2=1"},
                     std::vector<std::string>{"CheckBox1"}, int(St::UnknownControl),
                     "у калькулятора нет флажка «CheckBox1»"});
    // The text has four characters, so the missing number is at position 5. The message starts
    // with the field's label, because a row may hold several fields.
    cases.push_back({"bad formula -> flagged with the field's label", "moika",
                     std::vector<std::string>{"Edit2=1+2*"}, std::vector<std::string>{},
                     int(St::FormulaError),
                     "площадь горизонтальной проекции моек и раковин: ожидалось число после «*», позиция 5"});
    cases.push_back({"window's input error -> its message", "oknarazdvizh",
                     std::vector<std::string>{"Edit2=2", "Edit3=3"}, std::vector<std::string>{"CheckBox1"},
                     int(St::Failed), "Введите количество переплетов 1 или 2!"});
    // Not a formula, so the text goes to the calculator unchanged and fails there, hence Failed
    // and not FormulaError. The second comma is the fourth character.
    cases.push_back(
        {"no conversion -> in Russian, the field and the place", "moika",
         std::vector<std::string>{"Edit2=1,2,3"}, std::vector<std::string>{}, int(St::Failed),
         "площадь горизонтальной проекции моек и раковин: «1,2,3» — не число: вторая запятая, позиция 4"});
    return cases;
}

void flaggedRowsRow(const FlaggedRowsCase& tc) {
    CASE(tc.name);
    const auto& unit = tc.unit;
    const auto& fields = tc.fields;
    const auto& ticks = tc.ticks;
    const auto& state = tc.state;
    const auto& message = tc.message;
    ScheduleRow row;
    row.unit = unit;
    for (const std::string& f : fields) {
        const size_t eq = f.find('=');
        // Splits at the first equals sign; a text without one gives a field with an empty value.
        row.setField(f.substr(0, eq), eq == std::string::npos ? std::string() : f.substr(eq + 1));
    }
    for (const std::string& t : ticks) row.setTick(t, true);
    Schedule s;
    // The first row is a sound one with the area 2 × 2 = 4,00. The totals below must show that row
    // alone, with the flagged one counted in leftOut.
    s.rows = {Row("М-1", "moika", {{"Edit2", "2"}}), row};
    const ComputedSchedule c = ComputeSchedule(s);
    CHECK_EQ(int(c.rows[1].state), state);
    CHECK_EQ(c.rows[1].problem.message, message);
    // Only a formula fault is checked for its place, as it is the one case here whose problem has
    // to carry both the field and the column for the cursor.
    if (state == int(RowResult::State::FormulaError)) {  // the field, and the fault's position in its text
        CHECK_EQ(c.rows[1].problem.place.field, std::string("Edit2"));
        CHECK_EQ(c.rows[1].problem.place.column, 5);
    }
    CHECK_EQ(c.totals.overall().rows, 1);
    CHECK_EQ(c.totals.overall().leftOut, 1);
    CHECK_EQ(FormatSquareMetres(c.totals.overall().hundredths), std::string("4,00"));
    // Kept as it was written, unknown names included.
    const ScheduleRead back = ReadSchedule(WriteSchedule(s));
    // Fields and ticks are compared by number, so a name the calculator lacks must still be in the
    // file after a save.
    CHECK_EQ(int(back.schedule.rows[1].fields.size()), int(fields.size()));
    CHECK_EQ(int(back.schedule.rows[1].ticks.size()), int(ticks.size()));
    CHECK_EQ(back.schedule.rows[1].unit, unit);
}

void flaggedRows() {
    for (const FlaggedRowsCase& c : FlaggedRowsCases()) flaggedRowsRow(c);
}

// A stored value that the calculator no longer gives is flagged, never replaced unasked.
void storedShownDiffers() {
    const std::string text =
        std::string(kHead) +
        R"("rows": [{"mark": "М-1", "unit": "moika", "fields": {"Edit2": "0,6"}, "shown": {"Edit1": "0,99"}},
                          {"mark": "М-2", "unit": "moika", "fields": {"Edit2": "0,6"}, "shown": {"Edit1": "1,2"}}]})";
    // Not const: AcceptShown changes a row further down.
    ScheduleRead r = ReadSchedule(text);
    CHECK_MSG(r.ok(), r.error.c_str());
    ComputedSchedule c = ComputeSchedule(r.schedule);
    // For both rows 0,6 × 2 gives 1,2. The first stores 0,99 and is flagged; the second stores the
    // same value and is not.
    CHECK(c.rows[0].shownDiffers);
    CHECK(!c.rows[1].shownDiffers);
    CHECK_EQ(c.rows[0].area, std::string("1,2"));
    // Computing reports the difference but leaves the stored value alone, in memory and in the
    // written file. Only the AcceptShown call below replaces it.
    CHECK_EQ(r.schedule.rows[0].shown[0].second, std::string("0,99"));
    CHECK(WriteSchedule(r.schedule).find("0,99") != std::string::npos);
    AcceptShown(r.schedule.rows[0], c.rows[0]);
    CHECK(!ComputeRow(r.schedule.rows[0]).shownDiffers);
}

// Read with a sink, each row reaches it in order and none is kept; a fault after some rows still
// makes the whole file unusable.
void rowsHandedOver() {
    TempDir dir;
    const std::string good = dir.path() + "/good.paintcalc";
    const std::string cut = dir.path() + "/cut.paintcalc";
    Schedule s;
    s.header.object = "Дом";
    for (int i = 1; i <= 5; ++i)
        s.rows.push_back(Row("М-" + std::to_string(i), "moika", {{"Edit2", std::to_string(i)}}));
    const std::string text = WriteSchedule(s);
    for (const auto& [path, bytes] :
         {std::pair{good, text}, std::pair{cut, text.substr(0, text.size() - 40)}}) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        CHECK(f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string marks;
    const ScheduleRead read =
        ReadScheduleFile(good, [&](const ScheduleRow& row) { marks += row.mark + " "; });
    CHECK_MSG(read.ok(), read.error.c_str());
    CHECK_EQ(marks, std::string("М-1 М-2 М-3 М-4 М-5 "));
    // With a sink the rows go only to the sink; the header is still filled in the result.
    CHECK(read.schedule.rows.empty());
    CHECK_EQ(read.schedule.header.object, std::string("Дом"));
    int handed = 0;
    const ScheduleRead damaged = ReadScheduleFile(cut, [&](const ScheduleRow&) { ++handed; });
    CHECK_EQ(int(damaged.status), int(ScheduleRead::Status::Damaged));
    // Rows before the fault have already been handed over when the damage is found, so a caller
    // with a sink must look at the status afterwards and drop what it took if the read failed.
    CHECK(handed > 0);
    CHECK_EQ(int(ReadScheduleFile(good).schedule.rows.size()), 5);
}

// Totals are the exact decimal sums of the shown areas, per calculator, group and overall.
void totals() {
    Schedule s;
    // 0,1 three times: a sum of doubles would not give 0,3 exactly; hundredths do.
    for (int i = 0; i < 3; ++i) s.rows.push_back(Row("М", "moika", {{"Edit2", "1/20"}}));  // 0,05 -> 0,1
    s.rows.push_back(Row("В-1", "vanna", {{"Edit2", "1,5"}}));
    s.rows.push_back(Row("ОК-1", "oknarazdvizh", {{"Edit2", "2"}, {"Edit3", "1"}}, {"CheckBox1"}));
    s.rows.push_back(
        Row("Т-1", "kalkulyat61", {{"Edit3", "57"}, {"Edit1", "10"}, {"Edit4", "76"}, {"Edit2", "3"}}));
    s.rows.push_back(Row("bad", "vanna", {{"Edit2", "x"}}));
    const ComputedSchedule c = ComputeSchedule(s);
    std::string sum;
    Hundredths expected = 0;
    for (const RowResult& r : c.rows) {
        // A row that is not counted has no area to parse, and adding it would make the independent
        // sum below meaningless.
        if (!r.counted()) continue;
        Hundredths h = 0;
        CHECK(ParseHundredths(r.area, h));
        // Adds up the areas as the rows show them, apart from the totals code, so the totals are
        // compared with what a reader of the table would add up by hand.
        expected += h;
        sum += r.area + " ";
    }
    CHECK_EQ(sum, std::string("0,1 0,1 0,1 4,5 3 2,51 "));
    const ScheduleTotals& t = c.totals;
    // 0,1 + 0,1 + 0,1 + 4,5 + 3 + 2,51 = 10,31.
    CHECK_EQ(FormatSquareMetres(t.overall().hundredths), std::string("10,31"));
    CHECK(t.overall().hundredths == expected);
    CHECK_EQ(FormatHundredSquareMetres(t.overall().hundredths), std::string("0,1031"));
    CHECK_EQ(t.overall().rows, 6);
    CHECK_EQ(t.overall().leftOut, 1);
    CHECK_EQ(FormatSquareMetres(t.calculator(CalculatorIndex("moika")).hundredths), std::string("0,30"));
    CHECK_EQ(t.calculator(CalculatorIndex("vanna")).leftOut, 1);
    // The group takes in two calculators: three rows of one and one of the other, 0,30 + 4,50 =
    // 4,80. The faulty row belongs to the same group and shows up in its leftOut.
    const AreaSum& fixtures = t.group(CalculatorGroup::FixturesRadiators);
    CHECK_EQ(FormatSquareMetres(fixtures.hundredths), std::string("4,80"));
    CHECK_EQ(fixtures.rows, 4);
    CHECK_EQ(fixtures.leftOut, 1);
    CHECK_EQ((FormatSquareMetres(t.group(CalculatorGroup::Windows).hundredths)), std::string("3,00"));
    CHECK_EQ((FormatSquareMetres(t.group(CalculatorGroup::Pipes).hundredths)), std::string("2,51"));
    // No row belongs to this group, so it must be empty in both counts and not merely have a zero
    // area.
    CHECK_EQ(t.group(CalculatorGroup::Doors).rows + t.group(CalculatorGroup::Doors).leftOut, 0);
    // Every calculator has a group, and the groups hold all 26; each has a name of its own (the SUMIF key).
    std::set<std::string> names;
    // A set drops equal names, so its size equals the number of calculators only if no two share a
    // name.
    for (const CalculatorDef* def : Calculators()) names.insert(ElementName(*def));
    CHECK_EQ(int(names.size()), 26);
    // Indexed by the value of the group, so the expected counts below follow the order of
    // CalculatorGroup. They add up to 26; moving a calculator to another group changes two of
    // them.
    int grouped[kCalculatorGroupCount] = {};
    for (const CalculatorDef* def : Calculators()) ++grouped[int(GroupOf(*def))];
    CHECK_EQ(std::vector<int>(std::begin(grouped), std::end(grouped)),
             (std::vector<int>{3, 5, 5, 2, 3, 3, 5}));
}

// Each calculator's own record names its element whole, as a schedule column shows it, and its group.
void elementNames() {
    CHECK(Utf8Ctype() != locale_t(0));
    std::set<std::string> names;
    for (const CalculatorDef* def : Calculators()) {
        const std::string name = ElementName(*def);
        const std::string unit = def->unit;
        // The name is turned into code points because the checks are on its first and last
        // characters, and a Cyrillic letter takes two bytes of the text.
        const std::u32string points = CodePoints(name);
        CHECK_MSG(!name.empty(), unit);
        // Uses the UTF-8 locale given explicitly, so the result does not depend on the process's
        // own locale, in which Cyrillic capitals might not be recognised.
        CHECK_MSG(::iswupper_l(wint_t(points.front()), Utf8Ctype()), unit + ": " + name);
        CHECK_MSG(!::iswspace_l(wint_t(points.front()), Utf8Ctype()) &&
                      !::iswspace_l(wint_t(points.back()), Utf8Ctype()),
                  unit + ": «" + name + "»");
        // Looks for two traces of a caption copied from a window: a double space, and an ellipsis,
        // U+2026, at the end.
        CHECK_MSG(name.find("  ") == std::string::npos && points.back() != 0x2026, unit + ": " + name);
        CHECK_MSG(!StartsWith(name, "Калькулятор"), unit + ": " + name);
        CHECK_MSG(int(def->group) >= 0 && int(def->group) < kCalculatorGroupCount, unit);
        // Checked before the insertion below, since afterwards the name would always be found.
        CHECK_MSG(!names.count(name), unit + ": " + name);
        names.insert(name);
    }
    CHECK_EQ(int(names.size()), 26);
    // A row shows the record's name; the three grilles, which share one caption, stay apart.
    CHECK_EQ(ElementName(*FindCalculator("kalkulyat61")), std::string("Трубы без фасонных частей"));
    CHECK_EQ(ElementName(*FindCalculator("moika")), std::string("Мойки и раковины"));
    CHECK_EQ(ElementName(*FindCalculator("sredniereshetki")),
             std::string("Стальные решетки с заполнением до 30 %"));
    CHECK_EQ(ElementName(*FindCalculator("oknarazdvizh")),
             std::string("Оконные проемы с раздельными переплетами"));
}

// Editing, inserting and deleting rows moves the totals by those rows alone: the same as a full pass.
void totalsFollowOneRow() {
    Schedule s;
    // Odd rows are radiators and even rows are doors with a box ticked, so the edits below touch
    // two different groups and the deletion a third row.
    for (int i = 1; i <= 40; ++i)
        s.rows.push_back(Row("Р" + std::to_string(i), i % 2 ? "chugunradiator" : "dverigluhie",
                             {{"Edit2", std::to_string(i) + ",5"}},
                             i % 2 ? std::vector<std::string>{} : std::vector<std::string>{"CheckBox1"}));
    ComputedSchedule c = ComputeSchedule(s);
    // The row counted before this edit, so its old area has to leave the totals and it has to move
    // to leftOut.
    s.rows[3].setField("Edit2", "x");  // now fails
    // Called after the row in the schedule has been changed: it takes the new text from s, while c
    // still holds the old result that has to be taken out of the totals.
    RecomputeRow(s, 3, c);
    s.rows[8].setField("Edit2", "7*3");
    RecomputeRow(s, 8, c);
    // The totals come first, because remove needs the result that the next line erases. Both
    // vectors then lose the same index, so that result i still belongs to row i.
    c.totals.remove(c.rows[10]);  // delete row 11
    c.rows.erase(c.rows.begin() + 10);
    s.rows.erase(s.rows.begin() + 10);
    const ComputedSchedule full = ComputeSchedule(s);
    // Totals changed step by step must equal totals built from nothing, to the hundredth. A plain
    // sum of hundredths makes this exact equality possible.
    CHECK(c.totals.overall().hundredths == full.totals.overall().hundredths);
    CHECK_EQ(c.totals.overall().rows, full.totals.overall().rows);
    // Only the row whose field became «x» fails; the other edit gave a valid formula, 7*3.
    CHECK_EQ(c.totals.overall().leftOut, 1);
    for (int g = 0; g < kCalculatorGroupCount; ++g) {
        CHECK(c.totals.group(CalculatorGroup(g)).hundredths ==
              full.totals.group(CalculatorGroup(g)).hundredths);
        CHECK_EQ(c.totals.group(CalculatorGroup(g)).rows, full.totals.group(CalculatorGroup(g)).rows);
    }
}

void csvBytes() {
    // The estimator, date and note stay empty on purpose of the layout: the expected text shows
    // that their lines are written with nothing after the semicolon.
    Schedule s;
    s.header.object = "Дом; корпус \"А\"";
    // The number and the checker where they are given; the row's drawing in the last column.
    s.header.number = "12-ВО";
    s.header.checker = "Петров П. П.";
    // 0,5+0,1 is 0,6, and with the factor 2 the area is 1,20. The expected line shows the formula
    // together with its value.
    s.rows.push_back(Row("М-1", "moika", {{"Edit2", "0,5+0,1"}}));
    // Contains both the separator and quotes, so the cell has to be quoted and the inner quotes
    // doubled.
    s.rows.back().drawing = "АР-5, л. 3; узел \"А\"";
    s.rows.push_back(Row("bad", "moika", {{"Edit2", "1,2,3"}}));
    // Texts a spreadsheet would take for formulas stay text; a negative number stays a number.
    s.rows.push_back(Row("=HYPERLINK(\"http://x\";\"ok\")", "moika", {{"Edit2", "-1"}}));
    // Begins like a number but is a mark, so it gets the leading apostrophe. The area of the row
    // before it, -2,00, begins with the same sign and has to stay a number.
    s.rows.push_back(Row("-2+3", "moika", {{"Edit2", "1"}}));
    const std::string csv = ScheduleCsv(s, ComputeSchedule(s));
    // Starts with the UTF-8 byte order mark, by which a spreadsheet recognises the encoding, and
    // ends its lines with CR LF. The total is 1,20 - 2,00 + 2,00 = 1,20 over three rows, with the
    // faulty one in the last column.
    const std::string expected =
        "\xEF\xBB\xBF"
        "Ведомость подсчета площадей окраски\r\n"
        "Объект;\"Дом; корпус \"\"А\"\"\"\r\n"
        "Номер;12-ВО\r\n"
        "Составил;\r\n"
        "Проверил;Петров П. П.\r\n"
        "Дата;\r\n"
        "Примечание;\r\n"
        "\r\n"
        "№;Марка;Элемент;Измерение;Условия;Коэффициенты;Площадь окраски, м2;Примечание;Сообщение;Чертеж\r\n"
        "1;М-1;Мойки и раковины;площадь горизонтальной проекции моек и раковин: 0,5+0,1 = "
        "0,6;;×2;1,20;;;\"АР-5, л. 3; узел \"\"А\"\"\"\r\n"
        "2;bad;Мойки и раковины;площадь горизонтальной проекции моек и раковин: 1,2,3;;;;;площадь "
        "горизонтальной "
        "проекции моек и раковин: «1,2,3» — не число: вторая запятая, позиция 4;\r\n"
        "3;\"'=HYPERLINK(\"\"http://x\"\";\"\"ok\"\")\";Мойки и раковины;"
        "площадь горизонтальной проекции моек и раковин: -1;;×2;-2,00;;;\r\n"
        "4;'-2+3;Мойки и раковины;площадь горизонтальной проекции моек и раковин: 1;;×2;2,00;;;\r\n"
        "\r\n"
        "Итоги;м2;100 м2;строк;не учтено\r\n"
        "Мойки и раковины;1,20;0,0120;3;1\r\n"
        "Санитарные приборы и радиаторы;1,20;0,0120;3;1\r\n"
        "Всего;1,20;0,0120;3;1\r\n";
    CHECK_EQ(csv, expected);
}

// The schedule file written the plain way over nlohmann's dump, each text a json value dumped with
// error_handler replace: the reference the writer's output is compared with byte for byte.
namespace reference {

using Json = nlohmann::ordered_json;

// The arguments of dump mean: no indentation, and characters outside ASCII left as they are. With
// replace, ill-formed UTF-8 becomes U+FFFD; the default handler would throw on it.
void PutText(std::string& out, const std::string& s) {
    out += Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Tells whether one of the first count names equals name, which makes the first of several equal
// names the one that is written. Names are fetched through nameAt, so one search serves pairs,
// ticks and unknown members. It is linear, simple enough to trust as a yardstick.
template <typename NameAt>
bool Earlier(std::size_t count, const std::string& name, NameAt nameAt) {
    for (std::size_t i = 0; i < count; ++i)
        if (nameAt(i) == name) return true;
    return false;
}

// Writes the unknown members after the known ones, each with a leading comma, so at least one
// member must already stand before them or the caller must drop the first comma. Names in own are
// skipped, as the document has already written or deliberately omitted them.
void PutUnknown(std::string& out, const UnknownMembers& unknown, std::initializer_list<std::string> own,
                const char* comma, const char* colon) {
    for (std::size_t i = 0; i < unknown.size(); ++i) {
        const std::string& name = unknown[i].first;
        const std::string& text = unknown[i].second;
        if (std::find(own.begin(), own.end(), name) != own.end() ||
            Earlier(i, name, [&](std::size_t j) -> const std::string& { return unknown[j].first; }))
            continue;
        out += comma;
        PutText(out, name);
        out += colon;
        // A value that is valid JSON goes out unchanged; anything else is quoted as a text, so it
        // can't break the file. The zero byte is looked for separately, because the parser takes
        // it for the end and would accept a text with more bytes behind it.
        if (text.find('\0') == std::string::npos && Json::accept(text))
            out += text;
        else
            PutText(out, text);
    }
}

// For members that are left out when empty. The prefix carries its own comma, so leaving one out
// leaves no stray separator.
void PutIfAny(std::string& out, const char* prefix, const std::string& text) {
    if (text.empty()) return;
    out += prefix;
    PutText(out, text);
}

// Writes an object in the order of the pairs, keeping the first of equal names: a=1, a=2, b=3
// becomes {"a":"1","b":"3"}.
void PutPairs(std::string& out, const std::vector<std::pair<std::string, std::string>>& pairs) {
    out += '{';
    bool first = true;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (Earlier(i, pairs[i].first, [&](std::size_t j) -> const std::string& { return pairs[j].first; }))
            continue;
        if (!first) out += ',';
        first = false;
        PutText(out, pairs[i].first);
        out += ':';
        PutText(out, pairs[i].second);
    }
    out += '}';
}

// Spells out the file's layout by hand: the order of the members is fixed, each row and each norm
// has a line of its own, and inside a line there are no spaces. A change of layout in the real
// writer has to be made here as well, or the comparisons fail.
std::string Write(const Schedule& s) {
    std::string out = "{\n\"format\": ";
    PutText(out, kScheduleFormat);
    out += ",\n\"version\": " + std::to_string(kScheduleVersion) + ",\n\"header\": {\"object\":";
    const ScheduleHeader& h = s.header;
    PutText(out, h.object);
    out += ",\"estimator\":";
    PutText(out, h.estimator);
    out += ",\"date\":";
    PutText(out, h.date);
    out += ",\"note\":";
    PutText(out, h.note);
    // From here on the header's members are written only when filled, while the four above are
    // there even when empty.
    PutIfAny(out, ",\"number\":", h.number);
    PutIfAny(out, ",\"estimatorPosition\":", h.estimatorPosition);
    PutIfAny(out, ",\"checker\":", h.checker);
    PutIfAny(out, ",\"checkerPosition\":", h.checkerPosition);
    PutUnknown(
        out, h.unknown,
        {"object", "estimator", "date", "note", "number", "estimatorPosition", "checker", "checkerPosition"},
        ",", ":");
    out += "},\n\"rows\": [";
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const ScheduleRow& r = s.rows[i];
        // The comma belongs to the start of the next row, so the last row has none after it.
        out += i ? ",\n {\"mark\":" : "\n {\"mark\":";
        PutText(out, r.mark);
        out += ",\"unit\":";
        PutText(out, r.unit);
        out += ",\"fields\":";
        PutPairs(out, r.fields);
        out += ",\"ticks\":[";
        bool first = true;
        for (std::size_t t = 0; t < r.ticks.size(); ++t) {
            if (Earlier(t, r.ticks[t], [&](std::size_t j) -> const std::string& { return r.ticks[j]; }))
                continue;
            if (!first) out += ',';
            first = false;
            PutText(out, r.ticks[t]);
        }
        out += "],\"note\":";
        PutText(out, r.note);
        out += ",\"shown\":";
        PutPairs(out, r.shown);
        PutIfAny(out, ",\"drawing\":", r.drawing);
        // The unknown members are asked about separately, so a source that holds nothing else is
        // written too.
        if (!r.source.empty() || !r.source.unknown.empty()) {
            const RowSource& src = r.source;
            // Each member is collected with a comma in front, since any of them may be the first.
            // With only a place given the text is «,"place":"x"», and the comma is cut off when it
            // is copied out.
            std::string members;
            PutIfAny(members, ",\"file\":", src.file);
            PutIfAny(members, ",\"place\":", src.place);
            if (!src.ids.empty()) {
                members += ",\"ids\":[";
                for (std::size_t k = 0; k < src.ids.size(); ++k) {
                    if (k) members += ',';
                    PutText(members, src.ids[k]);
                }
                members += ']';
            }
            PutUnknown(members, src.unknown, {"file", "place", "ids"}, ",", ":");
            out += ",\"source\":{";
            // Copies from position 1, past the leading comma. The test matters: on an empty string
            // append would throw for a start past the end. members is empty when all the unknown
            // members were skipped, for example a single one named «file».
            if (!members.empty()) out.append(members, 1, std::string::npos);
            out += '}';
        }
        PutUnknown(out, r.unknown, {"mark", "unit", "fields", "ticks", "note", "shown", "drawing", "source"},
                   ",", ":");
        out += '}';
    }
    // Without rows the list closes on the same line, as «[]».
    out += s.rows.empty() ? "]" : "\n]";
    if (!s.norms.empty()) {
        std::set<std::string> groups;
        out += ",\n\"norms\": [";
        for (const GroupNorm& n : s.norms) {
            // The first norm of a group is written and later ones of that group are skipped,
            // because the reader refuses a repeated group.
            if (!groups.insert(n.group).second) continue;
            // The group has just been inserted, so a size of 1 means this is the first norm
            // written and needs no comma.
            out += groups.size() > 1 ? ",\n {\"group\":" : "\n {\"group\":";
            PutText(out, n.group);
            out += ",\"code\":";
            PutText(out, n.code);
            out += ",\"name\":";
            PutText(out, n.name);
            out += ",\"unit\":";
            PutText(out, n.unit);
            PutUnknown(out, n.unknown, {"group", "code", "name", "unit"}, ",", ":");
            out += '}';
        }
        out += "\n]";
    }
    // At the top level the separators differ from those inside rows: each member is on a new line,
    // with a space after the colon.
    PutUnknown(out, s.unknown, {"format", "version", "header", "rows", "norms"}, ",\n", ": ");
    out += "\n}\n";
    return out;
}

}  // namespace reference

// Every schedule file of the repository (the guide's house, the reader's fuzz corpus) read and
// written: the same bytes as the reference writer.
void writerMatchesReferenceOnFiles() {
    // The root of the source tree comes from the build as a macro, so the test finds the files
    // whatever folder it is started in.
    const std::filesystem::path root = PAINTCALC_SOURCE_DIR;
    std::vector<std::filesystem::path> files = {root / "docs" / "example-house.paintcalc"};
    for (const auto& entry :
         std::filesystem::directory_iterator(root / "fuzz" / "corpus" / "fuzz_schedule_reader"))
        files.push_back(entry.path());
    int read = 0;
    for (const auto& file : files) {
        CASE(file.string());
        const ScheduleRead r = ReadScheduleFile(file.string());
        // The corpus also holds texts the reader refuses; they have no schedule to write and are
        // passed over.
        if (!r.ok()) continue;
        ++read;
        const std::string expected = reference::Write(r.schedule);
        CHECK_EQ(WriteSchedule(r.schedule), expected);
        // Row by row after a frame without rows: the same text.
        Schedule frame = r.schedule;
        // The frame keeps the header, norms and unknown members and loses its rows, which are then
        // handed to the writer one at a time. The order is fixed: construct with the frame, call
        // row for each row, then finish, after which the joined pieces must equal the text written
        // in one go.
        frame.rows.clear();
        std::string joined;
        ScheduleRowWriter writer(frame, [&](std::string_view piece) { joined += piece; });
        for (const ScheduleRow& row : r.schedule.rows) writer.row(row);
        writer.finish();
        CHECK_EQ(joined, expected);
    }
    // Clears the case name, so that a failure of the count below is not reported under the last
    // file.
    CASE("");
    // Guards the test itself: if the folder were nearly empty or the reader refused everything,
    // the loop would pass without having compared much.
    CHECK(read > 100);
}

// Random texts of the kinds a schedule meets and of the kinds it must survive.
class Texts {
  public:
    explicit Texts(std::uint32_t seed) : rng_(seed) {}

    // A plain remainder of the generator's output: the sequence of mt19937 is set by the standard,
    // while the library's distributions may differ between implementations. n must not be zero.
    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }

    // Joins 0 to 11 pieces, so the empty text comes up too. Pieces are glued without regard to
    // each other: a cut sequence may be followed by a byte that completes it or by a quote that
    // must not be swallowed with it.
    std::string next() {
        std::string s;
        const std::uint32_t pieces = below(12);
        for (std::uint32_t i = 0; i < pieces; ++i) {
            switch (below(9)) {
                case 0:
                    s += static_cast<char>(below(0x20));
                    break;  // a control character
                case 1:
                    // Picks one of the four characters of the literal by index.
                    s += "\"\\/\x7f"[below(4)];
                    break;  // quote, backslash, slash, DEL
                case 2:
                    s += "ОК-1, кухня «Ёлка»";
                    break;  // Cyrillic
                case 3:
                    AppendCodePoint(s, AnyCodePoint());
                    break;  // any character
                case 4:
                    s += static_cast<char>(0x80 + below(0x80));
                    break;  // a byte that is no UTF-8 alone
                case 5:
                    s += kBroken[below(std::size(kBroken))];
                    break;  // an ill-formed sequence
                case 6:
                    s.append(1 + below(8), static_cast<char>('a' + below(26)));
                    break;
                case 7:
                    // The length is given explicitly, as a literal holding only a zero byte would
                    // otherwise add nothing.
                    s += std::string("\0", 1);
                    break;
                default:
                    s += static_cast<char>(below(256));
                    break;  // any byte
            }
        }
        return s;
    }

    // A name that repeats now and then, so that a repeated member is left out alike.
    std::string name() { return below(3) ? "Edit" + std::to_string(below(6)) : next(); }

    std::uint32_t AnyCodePoint() {
        for (;;) {
            // Three draws in four stay below U+0800, where characters take one or two bytes; the
            // fourth covers the whole range. Surrogates are drawn again, since they are not
            // characters and have no valid UTF-8 form.
            const std::uint32_t cp = below(4) ? below(0x800) : below(0x110000);
            if (cp < 0xD800 || cp > 0xDFFF) return cp;
        }
    }

    // Encodes by hand, apart from the code under test. U+0416 is below 0x800: C0 | (416 >> 6) is
    // D0 and 80 | (416 & 3F) is 96, so the bytes are D0 96. Surrogates are not checked for here;
    // the callers leave them out.
    static void AppendCodePoint(std::string& s, std::uint32_t cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

  private:
    // Overlong forms, surrogates, values past U+10FFFF, bytes never in UTF-8, cut sequences.
    static constexpr const char* kBroken[] = {"\xC0\x80",
                                              "\xC1\xBF",
                                              "\xE0\x80\x80",
                                              "\xE0\x9F\xBF",
                                              "\xED\xA0\x80",
                                              "\xED\xBF\xBF",
                                              "\xF0\x80\x80\x80",
                                              "\xF0\x8F\xBF\xBF",
                                              "\xF4\x90\x80\x80",
                                              "\xF5\x80\x80\x80",
                                              "\xFE",
                                              "\xFF",
                                              "\xC3",
                                              "\xE2\x82",
                                              "\xF0\x9F\x98",
                                              "\xE2\x28\xA1",
                                              "\xF0\x28\x8C\x28",
                                              "\xED\x9F\xBF\xED\xA0"};
    std::mt19937 rng_;
};

// Documents of random texts in every member the writer writes, unknown members among them (a
// JSON text kept as it is, anything else written as a text): the same bytes as the reference.
void writerMatchesReferenceOnRandomTexts() {
    // The seed is fixed, so a failing round can be repeated by its number.
    Texts t(20261217);
    for (int round = 0; round < 3000; ++round) {
        CASE("round " + std::to_string(round));
        Schedule s;
        // Adds up to two unknown members. One name in four is «object», which clashes with a
        // member of the header and must be dropped there, but is an ordinary unknown name in a
        // row, a source or at the top.
        const auto unknown = [&](UnknownMembers& into) {
            static const char* const kJson[] = {"1",    "[1, \"a\"]", "{\"x\": null}",
                                                "true", "\"ok\"",     "1e400"};
            for (std::uint32_t k = t.below(3); k > 0; --k)
                into.emplace_back(t.below(4) ? t.next() : "object",
                                  t.below(2) ? std::string(kJson[t.below(std::size(kJson))]) : t.next());
        };
        ScheduleHeader& h = s.header;
        // Visits the members through pointers and leaves each one empty a third of the time, so
        // both the members always written and those omitted when empty are met in both states.
        for (std::string* text : {&h.object, &h.estimator, &h.date, &h.note, &h.number, &h.estimatorPosition,
                                  &h.checker, &h.checkerPosition})
            *text = t.below(3) ? t.next() : std::string();
        unknown(h.unknown);
        for (std::uint32_t n = t.below(6); n > 0; --n) {
            ScheduleRow r;
            r.mark = t.next();
            r.unit = t.below(2) ? std::string("oknarazdvizh") : t.next();
            // Names come from name(), so repeats turn up in fields, ticks and shown, and both
            // writers have to keep the same one of each.
            for (std::uint32_t k = t.below(5); k > 0; --k) r.fields.emplace_back(t.name(), t.next());
            for (std::uint32_t k = t.below(4); k > 0; --k) r.ticks.push_back(t.name());
            r.note = t.next();
            for (std::uint32_t k = t.below(3); k > 0; --k) r.shown.emplace_back(t.name(), t.next());
            r.drawing = t.below(2) ? t.next() : std::string();
            // Half of the rows get a source. Its texts and lists may still all turn out empty,
            // which tests whether the two writers agree on when to leave the source out.
            if (t.below(2)) {
                r.source.file = t.next();
                r.source.place = t.next();
                for (std::uint32_t k = t.below(3); k > 0; --k) r.source.ids.push_back(t.next());
                unknown(r.source.unknown);
            }
            unknown(r.unknown);
            s.rows.push_back(std::move(r));
        }
        // At most two norms, each with the group «windows» half of the time, so a repeated group
        // occurs in many rounds.
        for (std::uint32_t n = t.below(3); n > 0; --n)
            s.norms.push_back(
                {t.below(2) ? std::string("windows") : t.next(), t.next(), t.next(), t.next(), {}});
        unknown(s.unknown);
        CHECK_EQ(WriteSchedule(s), reference::Write(s));
    }
}

// Every character U+0000..U+10FFFF (in runs of 61, each run once with a control character, a quote
// and an ill-formed byte after it), and every byte pair and triple's first bytes that UTF-8 sets
// apart: the same bytes as the reference.
void writerMatchesReferenceOnAllCharacters() {
    Schedule s;
    std::string run;
    for (std::uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        Texts::AppendCodePoint(run, cp);
        // A run is closed at each multiple of 61, and once more at the last character, so that the
        // tail is not lost. The odd length shifts the characters against any block size in which a
        // writer might scan the text.
        if (cp % 61 == 0 || cp == 0x10FFFF) {
            s.rows.emplace_back();
            s.rows.back().mark = run;
            // The run stands once before and once after the bytes that need escaping, so a writer
            // that copies plain stretches whole must stop and start again at the right places.
            s.rows.back().note = run + "\x01\"" + run;
            s.rows.back().drawing = run + "\xBF" + run;
            run.clear();
        }
    }
    // Two and three bytes of any value after a letter: every lead byte with every second byte.
    for (int a = 0x80; a < 0x100; ++a) {
        std::string mark;
        for (int b = 0; b < 0x100; ++b) {
            // A letter, the pair under test and two continuation bytes. The same start is used at
            // three lengths: note takes 3 bytes, drawing 4 and mark all 5, so the pair is followed
            // by none, one or two continuation bytes.
            const char three[] = {'x', static_cast<char>(a), static_cast<char>(b), '\x80', '\x80'};
            // The length is passed because b is 0 in one round, and without it the copy would stop
            // at that byte.
            mark.append(three, sizeof three);
            s.rows.emplace_back();
            s.rows.back().mark.assign(three, sizeof three);
            s.rows.back().note.assign(three, 3);
            s.rows.back().drawing.assign(three, 4);
        }
        s.rows.emplace_back();
        // All 256 pairs of one lead byte in a single text, so each ill-formed piece is also met
        // with another right after it.
        s.rows.back().mark = mark;
    }
    const std::string written = WriteSchedule(s);
    const std::string expected = reference::Write(s);
    // The sizes are compared first, as a short hint in case of failure; the texts run to many
    // megabytes and are compared as a plain yes or no.
    CHECK_EQ(written.size(), expected.size());
    CHECK(written == expected);
    // Written in pieces (straight to a file), the same bytes: pieces of at least 64 KB, the last
    // one excepted.
    std::vector<std::size_t> pieces;
    std::string joined;
    WriteSchedule(s, [&](std::string_view piece) {
        // Only the size is kept from each piece beside the joined text; the view is not held
        // beyond the call.
        pieces.push_back(piece.size());
        joined += piece;
    });
    CHECK(joined == written);
    // At least three pieces, so the size rule below is tested on more than one of them.
    CHECK(pieces.size() > 2);
    // Written as i + 1 < size so that it also holds for an empty list, where size - 1 would wrap
    // around.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) CHECK(pieces[i] >= 64 * 1024);
}

}  // namespace

// The tests live in an unnamed namespace and are reached only through this list, so a new one runs
// only once its name and function are added here.
CHECK_MAIN({"formula", formula}, {"rowTakesFormulaValue", rowTakesFormulaValue}, {"hundredths", hundredths},
           {"roundTrip", roundTrip}, {"unknownMembersKept", unknownMembersKept}, {"unusable", unusable},
           {"hostileFiles", hostileFiles}, {"notRegularFiles", notRegularFiles},
           {"noPermission", noPermission}, {"changedWhileRead", changedWhileRead},
           {"unknownMembersByteForByte", unknownMembersByteForByte}, {"exchangeMembers", exchangeMembers},
           {"exchangeMembersRefused", exchangeMembersRefused}, {"namesWrittenOnce", namesWrittenOnce},
           {"flaggedRows", flaggedRows}, {"storedShownDiffers", storedShownDiffers},
           {"rowsHandedOver", rowsHandedOver}, {"totals", totals}, {"elementNames", elementNames},
           {"totalsFollowOneRow", totalsFollowOneRow}, {"csvBytes", csvBytes},
           {"writerMatchesReferenceOnFiles", writerMatchesReferenceOnFiles},
           {"writerMatchesReferenceOnRandomTexts", writerMatchesReferenceOnRandomTexts},
           {"writerMatchesReferenceOnAllCharacters", writerMatchesReferenceOnAllCharacters})
