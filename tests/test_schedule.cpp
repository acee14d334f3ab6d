// The schedule core: measurement formulas, the schedule file, computing rows and the totals.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>

#include "calculators/registry.h"
#include "frame/form.h"
#include "schedule/compute.h"
#include "schedule/document.h"
#include "schedule/export.h"
#include "schedule/formula.h"

using namespace paintcalc;

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

ScheduleRow Row(std::string mark, std::string unit, std::vector<std::pair<std::string, std::string>> fields,
                std::vector<std::string> ticks = {}) {
    ScheduleRow r;
    r.mark = std::move(mark);
    r.unit = std::move(unit);
    r.fields = std::move(fields);
    r.ticks = std::move(ticks);
    return r;
}

const char* kHead = R"({"format": "paintcalc-schedule", "version": 1, )";

bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

class TestSchedule : public QObject {
    Q_OBJECT
  private slots:
    void formula_data();
    void formula();
    void rowTakesFormulaValue();
    void hundredths_data();
    void hundredths();
    void roundTrip();
    void unknownMembersKept();
    void unusable_data();
    void unusable();
    void hostileFiles_data();
    void hostileFiles();
    void notRegularFiles();
    void noPermission();
    void changedWhileRead_data();
    void changedWhileRead();
    void unknownMembersByteForByte_data();
    void unknownMembersByteForByte();
    void namesWrittenOnce();
    void exchangeMembers_data();
    void exchangeMembers();
    void exchangeMembersRefused_data();
    void exchangeMembersRefused();
    void flaggedRows_data();
    void flaggedRows();
    void storedShownDiffers();
    void rowsHandedOver();
    void totals();
    void elementNames();
    void totalsFollowOneRow();
    void csvBytes();
};

// The text of a field -> what its calculator receives, or "error: <message>". Texts that are not
// formulas go through unchanged, whatever they hold.
void TestSchedule::formula_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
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
    for (const auto& r : rows)
        QTest::addRow("%s -> %s", r[0], r[1]) << QString::fromUtf8(r[0]) << QString::fromUtf8(r[1]);
    // Overflow and the ends of the extended range are errors of the row, never a crash.
    const QString big = "1" + QString(4000, '0');
    QTest::newRow("1E4000*1E4000 -> overflow")
        << big + "*" + big << "error: переполнение: значение вне допустимого диапазона, позиция 4002";
    QTest::newRow("1/1E4000/1E4000 -> too small")
        << "1/" + big + "/" + big << "error: значение слишком мало: вне допустимого диапазона, позиция 4004";
    QTest::newRow("1E5000+1 -> out of range")
        << "1" + QString(5000, '0') + "+1"
        << "error: число «1" + QString(5000, '0') + "» вне допустимого диапазона, позиция 1";
    QTest::newRow("((((...1 -> too deep") << QString(300, '(') + "1+1"
                                          << "error: слишком глубокая вложенность скобок, позиция 201";
}

void TestSchedule::formula() {
    QFETCH(QString, text);
    QFETCH(QString, result);
    const Expected<FieldText> f = ResolveField(text.toStdString());
    QCOMPARE(f ? Q(f->text) : "error: " + Q(f.problem().message), result);
    QCOMPARE(!f || f->formula, IsFormula(text.toStdString()));
    // A fault's place is the position its message names.
    if (!f) {
        const Problem& p = f.problem();
        const QString at = ", позиция " + QString::number(p.place.column);
        QCOMPARE(p.place.column > 0 && Q(p.message).endsWith(at), Q(p.message).contains(", позиция "));
    }
}

// A formula's value reaches the calculator as its FormatNumber text: the row shows what the
// window shows for that text.
void TestSchedule::rowTakesFormulaValue() {
    const RowResult byFormula = ComputeRow(
        Row("ОК-1", "oknarazdvizh", {{"Edit2", "1,5*1,2*14 + 0,9*2,1*3"}, {"Edit3", "2"}}, {"CheckBox1"}));
    const RowResult byValue =
        ComputeRow(Row("ОК-1", "oknarazdvizh", {{"Edit2", "30,87"}, {"Edit3", "2"}}, {"CheckBox1"}));
    QCOMPARE(Q(OutcomeLine(byFormula.outcome)), Q(OutcomeLine(byValue.outcome)));
    QCOMPARE(Q(byFormula.area), QString("86,44"));
    QCOMPARE(Q(FactorsText(byFormula)), QString("×2,8"));
    QCOMPARE(int(byFormula.resolved.size()), 1);
    QCOMPARE(Q(byFormula.resolved[0].second), QString("30,87"));
}

void TestSchedule::hundredths_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("squareMetres");
    QTest::addColumn<QString>("hundredSquareMetres");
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
    for (const auto& r : rows)
        QTest::addRow("%s -> %s", r[0], r[1])
            << QString::fromUtf8(r[0]) << QString::fromUtf8(r[1]) << QString::fromUtf8(r[2]);
}

void TestSchedule::hundredths() {
    QFETCH(QString, shown);
    QFETCH(QString, squareMetres);
    QFETCH(QString, hundredSquareMetres);
    Hundredths h = 0;
    const bool ok = ParseHundredths(shown.toStdString(), h);
    QCOMPARE(ok ? Q(FormatSquareMetres(h)) : QString("fail"), squareMetres);
    QCOMPARE(ok ? Q(FormatHundredSquareMetres(h)) : QString("fail"), hundredSquareMetres);
}

void TestSchedule::roundTrip() {
    Schedule s;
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
    s.rows.push_back(Row("Т-1", "kalkulyat61", {{"Edit3", "57"}, {"Edit1", "12,5"}, {"Edit4", ""}}));
    s.rows.back().note = "стояк";
    AcceptShown(s.rows.back(), ComputeRow(s.rows.back()));
    const std::string text = WriteSchedule(s);
    const ScheduleRead back = ReadSchedule(text);
    QVERIFY2(back.ok(), back.error.c_str());
    QCOMPARE(Q(WriteSchedule(back.schedule)), Q(text));
    const ScheduleRow& r = back.schedule.rows[1];
    QCOMPARE(Q(back.schedule.header.note), Q(s.header.note));
    QCOMPARE(Q(back.schedule.rows[0].mark), QString("ОК-1, кухня"));
    QCOMPARE(int(r.fields.size()), 3);
    QCOMPARE(Q(std::string(r.field("Edit1"))), QString("12,5"));
    QCOMPARE(Q(r.shown.front().first + "=" + r.shown.front().second), QString("Edit28=2,24"));
    QVERIFY(back.schedule.rows[0].ticked("CheckBox4"));
    QVERIFY(!ComputeRow(r).shownDiffers);
}

// Members this program does not know survive a read and a save, at every level.
void TestSchedule::unknownMembersKept() {
    const std::string text =
        std::string(kHead) +
        R"("header": {"object": "Дом", "client": {"name": "ООО «Ремстрой»", "inn": [7, 7]}},
                 "rows": [{"mark": "М-1", "unit": "moika", "fields": {"Edit2": "0,6"}, "ticks": [],
                           "colour": "синий", "photo": null}],
                 "signed": true})";
    const ScheduleRead first = ReadSchedule(text);
    QVERIFY2(first.ok(), first.error.c_str());
    const ScheduleRead again = ReadSchedule(WriteSchedule(first.schedule));
    QVERIFY2(again.ok(), again.error.c_str());
    const Schedule& s = again.schedule;
    QCOMPARE(int(s.header.unknown.size()), 1);
    QCOMPARE(Q(s.header.unknown[0].first + " " + s.header.unknown[0].second),
             QString(R"(client {"name": "ООО «Ремстрой»", "inn": [7, 7]})"));
    QCOMPARE(int(s.rows[0].unknown.size()), 2);
    QCOMPARE(Q(s.rows[0].unknown[0].first + " " + s.rows[0].unknown[0].second), QString(R"(colour "синий")"));
    QCOMPARE(Q(s.rows[0].unknown[1].first + " " + s.rows[0].unknown[1].second), QString("photo null"));
    QCOMPARE(Q(s.unknown.at(0).first + " " + s.unknown.at(0).second), QString("signed true"));
}

// A file that cannot be used: its status and the message (line and column for damaged JSON).
void TestSchedule::unusable_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    using S = ScheduleRead::Status;
    QTest::newRow("bad character -> damaged")
        << QString::fromUtf8("{\"format\": \"paintcalc-schedule\",\n \"version\": 1,\n \"rows\": [}\n")
        << int(S::Damaged)
        << "строка 3, столбец 11: файл поврежден: ошибка в записи JSON: неожиданный символ «}»";
    QTest::newRow("cut short -> damaged")
        << QString::fromUtf8(kHead) + "\n\"rows\": [{\"mark\": \"Д" << int(S::Damaged)
        << "строка 2, столбец 21: файл поврежден: файл оборван";
    QTest::newRow("column counts characters -> damaged")
        << QString::fromUtf8(kHead) + "\n\"header\": {\"object\": \"Дом «Ёлка»\" x}}" << int(S::Damaged)
        << "строка 2, столбец 35: файл поврежден: ошибка в записи JSON: неожиданный символ «x»";
    QTest::newRow("empty -> damaged")
        << "" << int(S::Damaged) << "строка 1, столбец 1: файл поврежден: файл оборван";
    QTest::newRow("rows not a list -> damaged")
        << QString::fromUtf8(kHead) + "\"rows\": 5}" << int(S::Damaged)
        << "строка 1, столбец 56: файл поврежден: «rows» должен быть списком";
    QTest::newRow("mark not text -> damaged")
        << QString::fromUtf8(kHead) + "\"rows\": [{}, {\"mark\": 1}]}" << int(S::Damaged)
        << "строка 1, столбец 70: файл поврежден: ряд 2: «mark» должен быть текстом";
    QTest::newRow("no version -> damaged") << "{\"format\": \"paintcalc-schedule\"}" << int(S::Damaged)
                                           << "нет номера версии файла («version»: целое число от 1)";
    QTest::newRow("other format -> foreign")
        << "{\"format\": \"other\", \"version\": 1}" << int(S::Foreign)
        << QString::fromUtf8("это не файл ведомости окраски: нет «\"format\": \"paintcalc-schedule\"»");
    QTest::newRow("a text -> foreign")
        << "\"paintcalc-schedule\"" << int(S::Foreign)
        << QString::fromUtf8("это не файл ведомости окраски: нет «\"format\": \"paintcalc-schedule\"»");
    QTest::newRow("a list -> foreign")
        << "[1, 2]" << int(S::Foreign)
        << QString::fromUtf8("это не файл ведомости окраски: нет «\"format\": \"paintcalc-schedule\"»");
    // A newer file is refused before its unfamiliar rows are judged.
    QTest::newRow("version 2 -> newer")
        << "{\"format\": \"paintcalc-schedule\", \"version\": 2, \"rows\": {\"a\": 1}}" << int(S::Newer)
        << "файл записан более новой версией программы (версия файла 2, эта программа "
           "читает версию 1); откройте его в новой версии";
}

void TestSchedule::unusable() {
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(QString, message);
    const ScheduleRead r = ReadSchedule(text.toStdString());
    QCOMPARE(int(r.status), status);
    QCOMPARE(Q(r.error), message);
    QVERIFY(r.schedule.rows.empty());
}

// Small hostile files: the same refusal, with line and column, from the text in memory and from
// the file; never a second value of a name kept out of sight.
void TestSchedule::hostileFiles_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    const QByteArray head = kHead;
    const QByteArray valid = head + "\"rows\": []}";
    const QByteArray row = "\n {\"mark\": \"М-1\", \"unit\": \"moika\", ";
    QTest::newRow("field twice -> refused at the second")
        << head + "\"rows\": [" + row + "\"fields\": {\"Edit2\": \"1\", \"Edit2\": \"100\"}}]}"
        << "строка 2, столбец 60: файл поврежден: ряд 1: имя «Edit2» повторяется в «fields»";
    QTest::newRow("tick twice -> refused")
        << head + "\"rows\": [{}," + row + "\"ticks\": [\"CheckBox1\", \"CheckBox1\"]}]}"
        << "строка 2, столбец 58: файл поврежден: ряд 2: флажок «CheckBox1» повторяется в «ticks»";
    QTest::newRow("stored value twice -> refused")
        << head + "\"rows\": [" + row + "\"shown\": {\"Edit1\": \"1\", \"Edit1\": \"2\"}}]}"
        << "строка 2, столбец 59: файл поврежден: ряд 1: имя «Edit1» повторяется в «shown»";
    QTest::newRow("mark twice -> refused")
        << head + "\"rows\": [" + row + "\"mark\": \"М-2\"}]}"
        << "строка 2, столбец 35: файл поврежден: ряд 1: имя «mark» повторяется";
    QTest::newRow("version twice -> refused")
        << head + "\n\"version\": 2, \"rows\": []}"
        << "строка 2, столбец 1: файл поврежден: имя «version» повторяется";
    QTest::newRow("header member twice -> refused")
        << head + "\"header\": {\"note\": \"a\",\n \"note\": \"b\"}}"
        << "строка 2, столбец 2: файл поврежден: имя «note» повторяется в «header»";
    QTest::newRow("unknown member twice -> refused")
        << head + "\"signed\": true, \"signed\": false}"
        << "строка 1, столбец 64: файл поврежден: имя «signed» повторяется";
    QTest::newRow("name twice inside an unknown value -> refused")
        << head + "\"client\": {\"inn\": [{\"a\": 1, \"a\": 2}]}}"
        << "строка 1, столбец 76: файл поврежден: имя «a» повторяется в значении «client»";
    QTest::newRow("name twice inside a mistyped value -> refused")
        << head + "\"rows\": [{\"fields\": [{\"a\": 1, \"a\": 2}]}]}"
        << "строка 1, столбец 78: файл поврежден: имя «a» повторяется в значении «fields»";
    // Past sixteen names the names are looked up in a hash set: the same rule.
    QByteArray many = head + "\"rows\": [{\"fields\": {";
    for (int i = 1; i <= 20; ++i) many += "\"Edit" + QByteArray::number(i) + "\": \"1\", ";
    QTest::newRow("field twice among many -> refused")
        << many + "\"Edit17\": \"2\"}}]}"
        << "строка 1, столбец 360: файл поврежден: ряд 1: имя «Edit17» повторяется в «fields»";
    many = head + "\"rows\": [{\"ticks\": [";
    for (int i = 1; i <= 80; ++i) many += "\"CheckBox" + QByteArray::number(i) + "\", ";
    QTest::newRow("tick twice among very many (a set of names) -> refused")
        << many + "\"CheckBox70\"]}]}"
        << "строка 1, столбец 1179: файл поврежден: ряд 1: флажок «CheckBox70» повторяется в «ticks»";
    // The parser stops at a zero byte as at the end of the text: what follows is refused all the same.
    QTest::newRow("zero byte and garbage after the document -> refused")
        << valid + QByteArray("\0garbage", 8)
        << "строка 1, столбец 59: файл поврежден: ошибка в записи JSON: неожиданный символ (управляющий "
           "символ 0)";
    QTest::newRow("zero byte at the end -> refused")
        << valid + "\n" + QByteArray(1, '\0')
        << "строка 2, столбец 1: файл поврежден: ошибка в записи JSON: неожиданный символ (управляющий "
           "символ 0)";
    QTest::newRow("garbage after the document -> refused")
        << valid + "garbage"
        << "строка 1, столбец 59: файл поврежден: ошибка в записи JSON: неожиданный символ «g»";
    QTest::newRow("mistyped value -> its place")
        << head + "\"rows\": [" + row + "\"fields\": {\"Edit2\": 1.5}}]}"
        << "строка 2, столбец 55: файл поврежден: ряд 1: значение «Edit2» должно быть текстом";
    QTest::newRow("too deep an unknown value -> refused")
        << head + "\"deep\": " + QByteArray(300, '[') + QByteArray(300, ']') + "}"
        << "строка 1, столбец 312: файл поврежден: слишком глубокая вложенность значений";
}

void TestSchedule::hostileFiles() {
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    const std::string bytes = text.toStdString();
    const ScheduleRead fromText = ReadSchedule(bytes);
    QCOMPARE(int(fromText.status), int(ScheduleRead::Status::Damaged));
    QCOMPARE(Q(fromText.error), message);
    QVERIFY(fromText.schedule.rows.empty());
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/hostile.paintcalc").toStdString();
    QVERIFY(WriteBytes(path, bytes));
    int handed = 0;
    const ScheduleRead fromFile = ReadScheduleFile(path, [&](const ScheduleRow&) { ++handed; });
    QCOMPARE(Q(fromFile.error), message);
    QCOMPARE(fromFile.line, fromText.line);
    QCOMPARE(fromFile.column, fromText.column);
}

// Only regular files are read: a device, a pipe or a folder is refused at once, with the reason.
void TestSchedule::notRegularFiles() {
    QTemporaryDir dir;
    const std::string fifo = (dir.path() + "/pipe.paintcalc").toStdString();
    QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = (dir.path() + "/big.paintcalc").toStdString();
    {
        const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::ftruncate(fd, kScheduleMaxBytes + 1), 0);  // sparse: nothing is written
        ::close(fd);
    }
    const std::pair<std::string, QString> cases[] = {
        {(dir.path() + "/none.paintcalc").toStdString(), "файл не открывается: такого файла или папки нет"},
        {dir.path().toStdString(), "файл не открывается: это папка, а не файл"},
        {fifo, "файл не открывается: это канал (FIFO), а не обычный файл"},
        {"/dev/zero", "файл не открывается: это устройство, а не обычный файл"},
        {"/dev/urandom", "файл не открывается: это устройство, а не обычный файл"},
        {big, "файл больше 256 МБ (256 МБ): ведомость такого размера не читается"},
    };
    for (const auto& [path, message] : cases) {
        QElapsedTimer t;
        t.start();
        const ScheduleRead r = ReadScheduleFile(path);
        QCOMPARE(int(r.status), int(ScheduleRead::Status::Unreadable));
        QCOMPARE(Q(r.error), message);
        QVERIFY2(t.elapsed() < 2000, path.c_str());
    }
}

void TestSchedule::noPermission() {
    QTemporaryDir dir;
    const std::string locked = (dir.path() + "/locked.paintcalc").toStdString();
    QVERIFY(WriteBytes(locked, "{}"));
    QCOMPARE(::chmod(locked.c_str(), 0), 0);
    if (::access(locked.c_str(), R_OK) == 0) QSKIP("this user may read any file (root): no refusal to test");
    QCOMPARE(Q(ReadScheduleFile(locked).error), QString("файл не открывается: нет прав доступа"));
}

// A file cut short or grown while it is read (here: from the sink, after the first row) is refused
// as changed, never read past its end (a mapped file would end the process with SIGBUS).
void TestSchedule::changedWhileRead_data() {
    QTest::addColumn<bool>("grows");
    QTest::newRow("shrinks -> refused") << false;
    QTest::newRow("grows -> refused") << true;
}

void TestSchedule::changedWhileRead() {
    QFETCH(bool, grows);
    Schedule s;
    for (int i = 0; i < 5000; ++i) s.rows.push_back(Row("М-" + std::to_string(i), "moika", {{"Edit2", "1"}}));
    const std::string text = WriteSchedule(s);
    QVERIFY(text.size() > 4 * 65536);
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/changing.paintcalc").toStdString();
    QVERIFY(WriteBytes(path, text));
    bool changed = false;
    const ScheduleRead r = ReadScheduleFile(path, [&](const ScheduleRow&) {
        if (changed) return;
        changed = true;
        if (grows) {
            std::FILE* f = std::fopen(path.c_str(), "ab");
            std::fputs("\n\n", f);
            std::fclose(f);
        } else {
            QCOMPARE(::truncate(path.c_str(), 100), 0);
        }
    });
    QCOMPARE(int(r.status), int(ScheduleRead::Status::Unreadable));
    QCOMPARE(
        Q(r.error),
        QString("файл изменился, пока его читали; откройте его еще раз, когда запись в него закончится"));
}

// Unknown members are written back as they were read, byte for byte, whatever the process's locale.
void TestSchedule::unknownMembersByteForByte_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << "C";
    QTest::newRow("ru_RU.UTF-8: decimal comma") << "ru_RU.UTF-8";
}

void TestSchedule::unknownMembersByteForByte() {
    QFETCH(QString, locale);
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, locale.toLatin1().constData()))
        QSKIP("the locale is not on this machine (generate it with locale-gen to run this case)");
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
    std::setlocale(LC_ALL, before.c_str());
    QVERIFY2(r.ok(), r.error.c_str());
    QCOMPARE(int(r.schedule.unknown.size()), int(std::size(members)));
    for (std::size_t i = 0; i < std::size(members); ++i) {
        const std::string& value = members[i][1];
        QCOMPARE(Q(r.schedule.unknown[i].second), Q(value));
        QCOMPARE(Q(r.schedule.header.unknown[i].second), Q(value));
        QCOMPARE(Q(r.schedule.rows[0].unknown[i].second), Q(value));
        QVERIFY2(written.find(",\n\"" + members[i][0] + "\": " + value) != std::string::npos,
                 members[i][0].c_str());
        QVERIFY2(written.find(",\"r" + members[i][0] + "\":" + value) != std::string::npos,
                 members[i][0].c_str());
    }
    const ScheduleRead again = ReadSchedule(written);
    QVERIFY2(again.ok(), again.error.c_str());
    QCOMPARE(Q(WriteSchedule(again.schedule)), Q(written));
}

// The members the exchange files need: written only when they hold something (a file without them
// reads and writes back byte for byte), read back as written, with unknown members inside a row's
// source and a norm kept, and a norm of a group this program does not know kept as it is.
void TestSchedule::exchangeMembers_data() {
    QTest::addColumn<QByteArray>("text");
    const QByteArray head = "{\n\"format\": \"paintcalc-schedule\",\n\"version\": 1,\n";
    QTest::newRow("without them: as before")
        << head +
               "\"header\": {\"object\":\"Дом\",\"estimator\":\"\",\"date\":\"\",\"note\":\"\"},\n\"rows\": "
               "[\n "
               "{\"mark\":\"М-1\",\"unit\":\"moika\",\"fields\":{\"Edit2\":\"1\"},\"ticks\":[],\"note\":\"\","
               "\"shown\":{}}\n]\n}\n";
    QTest::newRow("all of them")
        << head +
               "\"header\": {\"object\":\"Дом\",\"estimator\":\"Иванов\",\"date\":\"\",\"note\":\"\","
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
               "\"signed\": true\n}\n";
}

void TestSchedule::exchangeMembers() {
    QFETCH(QByteArray, text);
    const ScheduleRead r = ReadSchedule(text.toStdString());
    QVERIFY2(r.ok(), r.error.c_str());
    QCOMPARE(Q(WriteSchedule(r.schedule)), QString::fromUtf8(text));
    const Schedule& s = r.schedule;
    if (s.norms.empty()) return;
    QCOMPARE(Q(s.header.number + "|" + s.header.estimatorPosition + "|" + s.header.checker + "|" +
               s.header.checkerPosition),
             QString("12-ВО|сметчик|Петров|главный инженер"));
    const RowSource& src = s.rows[0].source;
    QCOMPARE(Q(s.rows[0].drawing + "|" + src.file + "|" + src.place + "|" + src.ids.at(1)),
             QString("АР-3, лист 2|окна.csv|строка 12|1hOSvn6df7F8_7GcBWlRGQ"));
    QCOMPARE(Q(src.unknown.at(0).first + " " + src.unknown.at(0).second), QString("layer [1, 2.50]"));
    QVERIFY(s.rows[1].drawing.empty() && s.rows[1].source.file.empty() && s.rows[1].source.ids.size() == 1);
    QCOMPARE(int(s.norms.size()), 2);
    QCOMPARE(Q(s.norms[0].group + "|" + s.norms[0].code + "|" + s.norms[0].name + "|" + s.norms[0].unit),
             QString("windows|15-04-005-03|Окраска окон|100 м2"));
    QCOMPARE(Q(s.norms[0].unknown.at(0).first + " " + s.norms[0].unknown.at(0).second),
             QString("price 1.50"));
    QCOMPARE(Q(s.norms[1].group), QString("roofs"));
    QCOMPARE(Q(s.unknown.at(0).first), QString("signed"));
}

// The new members refused as the others are: a wrong type or a name twice, with line and column.
void TestSchedule::exchangeMembersRefused_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    const QByteArray head = kHead;
    const QByteArray row = "\"rows\": [{\"mark\": \"М-1\", ";
    QTest::newRow("number not text")
        << head + "\"header\": {\"number\": 12}}"
        << "строка 1, столбец 69: файл поврежден: «number» в «header» должен быть текстом";
    QTest::newRow("checker twice")
        << head + "\"header\": {\"checker\": \"А\", \"checker\": \"Б\"}}"
        << "строка 1, столбец 75: файл поврежден: имя «checker» повторяется в «header»";
    QTest::newRow("drawing not text")
        << head + row + "\"drawing\": [\"АР-3\"]}]}"
        << "строка 1, столбец 84: файл поврежден: ряд 1: «drawing» должен быть текстом";
    QTest::newRow("source not an object")
        << head + row + "\"source\": \"окна.csv\"}]}"
        << "строка 1, столбец 83: файл поврежден: ряд 1: «source» должен быть объектом";
    QTest::newRow("source file not text")
        << head + row + "\"source\": {\"file\": null}}]}"
        << "строка 1, столбец 92: файл поврежден: ряд 1: «file» в «source» должен быть текстом";
    QTest::newRow("ids not a list")
        << head + row + "\"source\": {\"ids\": \"x\"}}]}"
        << "строка 1, столбец 91: файл поврежден: ряд 1: «ids» в «source» должен быть списком";
    QTest::newRow("an id not text")
        << head + row + "\"source\": {\"ids\": [\"x\", 7]}}]}"
        << "строка 1, столбец 97: файл поврежден: ряд 1: элементы «ids» в «source» должны быть текстом";
    QTest::newRow("place twice in source")
        << head + row + "\"source\": {\"place\": \"1\", \"place\": \"2\"}}]}"
        << "строка 1, столбец 98: файл поврежден: ряд 1: имя «place» повторяется в «source»";
    QTest::newRow("unknown member twice in source")
        << head + row + "\"source\": {\"layer\": 1,\n \"layer\": 2}}]}"
        << "строка 2, столбец 2: файл поврежден: ряд 1: имя «layer» повторяется в «source»";
    QTest::newRow("norms not a list") << head + "\"norms\": {}}"
                                      << "строка 1, столбец 57: файл поврежден: «norms» должен быть списком";
    QTest::newRow("a norm not an object")
        << head + "\"norms\": [{}, \"окна\"]}"
        << "строка 1, столбец 62: файл поврежден: элемент 2 в «norms» должен быть объектом";
    QTest::newRow("a norm's code not text")
        << head + "\"norms\": [{\"group\": \"windows\", \"code\": 15}]}"
        << "строка 1, столбец 87: файл поврежден: норма 1 в «norms»: «code» должен быть текстом";
    QTest::newRow("a norm's name twice")
        << head + "\"norms\": [{\"name\": \"а\", \"name\": \"б\"}]}"
        << "строка 1, столбец 72: файл поврежден: норма 1 в «norms»: имя «name» повторяется";
    QTest::newRow("a group twice")
        << head + "\"norms\": [{\"group\": \"doors\"},\n {\"unit\": \"м2\", \"group\": \"doors\"}]}"
        << "строка 2, столбец 33: файл поврежден: норма 2 в «norms»: группа «doors» уже есть в «norms»";
    QTest::newRow("two norms without a group")
        << head + "\"norms\": [{\"code\": \"1\"}, {\"code\": \"2\"}]}"
        << "строка 1, столбец 85: файл поврежден: норма 2 в «norms»: группа «» уже есть в «norms»";
}

void TestSchedule::exchangeMembersRefused() {
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    const ScheduleRead r = ReadSchedule(text.toStdString());
    QCOMPARE(int(r.status), int(ScheduleRead::Status::Damaged));
    QCOMPARE(Q(r.error), message);
}

// A document built in code that names a field, a box or an unknown member twice (or an unknown
// member as one of the program's own) is written with each name once, the first, so the file reads.
void TestSchedule::namesWrittenOnce() {
    Schedule s;
    s.rows.push_back(Row("М-1", "moika", {{"Edit2", "1"}, {"Edit2", "100"}}, {"CheckBox1", "CheckBox1"}));
    s.rows[0].unknown = {{"colour", "1"}, {"colour", "2"}, {"mark", "\"x\""}};
    s.unknown = {{"rows", "[]"}, {"signed", "true"}, {"signed", "false"}, {"text", "not json"}};
    const ScheduleRead back = ReadSchedule(WriteSchedule(s));
    QVERIFY2(back.ok(), back.error.c_str());
    const ScheduleRow& r = back.schedule.rows.at(0);
    QCOMPARE(int(r.fields.size()), 1);
    QCOMPARE(Q(std::string(r.field("Edit2"))), QString("1"));
    QCOMPARE(int(r.ticks.size()), 1);
    QCOMPARE(Q(r.mark), QString("М-1"));
    QCOMPARE(int(r.unknown.size()), 1);
    QCOMPARE(Q(r.unknown[0].second), QString("1"));
    QCOMPARE(int(back.schedule.unknown.size()), 2);
    QCOMPARE(Q(back.schedule.unknown[0].second), QString("true"));
    QCOMPARE(Q(back.schedule.unknown[1].second), QString("\"not json\""));
}

// Rows that cannot give an area stay in the schedule, flagged with their message, and out of the totals.
void TestSchedule::flaggedRows_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("message");
    using St = RowResult::State;
    QTest::newRow("unknown unit -> flagged") << "kitchen" << QStringList{"Edit2=1"} << QStringList{}
                                             << int(St::UnknownUnit) << "неизвестный калькулятор «kitchen»";
    QTest::newRow("unknown field -> flagged") << "moika" << QStringList{"Edit2=1", "Edit9=2"} << QStringList{}
                                              << int(St::UnknownControl) << "у калькулятора нет поля «Edit9»";
    QTest::newRow("a box named as field -> flagged")
        << "oknarazdvizh" << QStringList{"CheckBox1=1"} << QStringList{} << int(St::UnknownControl)
        << "у калькулятора нет поля «CheckBox1»";
    QTest::newRow("unknown box -> flagged")
        << "moika" << QStringList{"Edit2=1"} << QStringList{"CheckBox1"} << int(St::UnknownControl)
        << "у калькулятора нет флажка «CheckBox1»";
    QTest::newRow("bad formula -> flagged with the field's label")
        << "moika" << QStringList{"Edit2=1+2*"} << QStringList{} << int(St::FormulaError)
        << "площадь горизонтальной проекции моек и раковин: ожидалось число после «*», позиция 5";
    QTest::newRow("window's input error -> its message")
        << "oknarazdvizh" << QStringList{"Edit2=2", "Edit3=3"} << QStringList{"CheckBox1"} << int(St::Failed)
        << "Введите количество переплетов 1 или 2!";
    QTest::newRow("no conversion -> in Russian, the field and the place")
        << "moika" << QStringList{"Edit2=1,2,3"} << QStringList{} << int(St::Failed)
        << "площадь горизонтальной проекции моек и раковин: «1,2,3» — не число: вторая запятая, позиция 4";
}

void TestSchedule::flaggedRows() {
    QFETCH(QString, unit);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, ticks);
    QFETCH(int, state);
    QFETCH(QString, message);
    ScheduleRow row;
    row.unit = unit.toStdString();
    for (const QString& f : fields)
        row.setField(f.section('=', 0, 0).toStdString(), f.section('=', 1).toStdString());
    for (const QString& t : ticks) row.setTick(t.toStdString(), true);
    Schedule s;
    s.rows = {Row("М-1", "moika", {{"Edit2", "2"}}), row};
    const ComputedSchedule c = ComputeSchedule(s);
    QCOMPARE(int(c.rows[1].state), state);
    QCOMPARE(Q(c.rows[1].problem.message), message);
    if (state == int(RowResult::State::FormulaError)) {  // the field, and the fault's position in its text
        QCOMPARE(Q(c.rows[1].problem.place.field), QString("Edit2"));
        QCOMPARE(c.rows[1].problem.place.column, 5);
    }
    QCOMPARE(c.totals.overall().rows, 1);
    QCOMPARE(c.totals.overall().leftOut, 1);
    QCOMPARE(Q(FormatSquareMetres(c.totals.overall().hundredths)), QString("4,00"));
    // Kept as it was written, unknown names included.
    const ScheduleRead back = ReadSchedule(WriteSchedule(s));
    QCOMPARE(int(back.schedule.rows[1].fields.size()), fields.size());
    QCOMPARE(int(back.schedule.rows[1].ticks.size()), ticks.size());
    QCOMPARE(Q(back.schedule.rows[1].unit), unit);
}

// A stored value that the calculator no longer gives is flagged, never replaced unasked.
void TestSchedule::storedShownDiffers() {
    const std::string text =
        std::string(kHead) +
        R"("rows": [{"mark": "М-1", "unit": "moika", "fields": {"Edit2": "0,6"}, "shown": {"Edit1": "0,99"}},
                          {"mark": "М-2", "unit": "moika", "fields": {"Edit2": "0,6"}, "shown": {"Edit1": "1,2"}}]})";
    ScheduleRead r = ReadSchedule(text);
    QVERIFY2(r.ok(), r.error.c_str());
    ComputedSchedule c = ComputeSchedule(r.schedule);
    QVERIFY(c.rows[0].shownDiffers);
    QVERIFY(!c.rows[1].shownDiffers);
    QCOMPARE(Q(c.rows[0].area), QString("1,2"));
    QCOMPARE(Q(r.schedule.rows[0].shown[0].second), QString("0,99"));
    QVERIFY(Q(WriteSchedule(r.schedule)).contains("0,99"));
    AcceptShown(r.schedule.rows[0], c.rows[0]);
    QVERIFY(!ComputeRow(r.schedule.rows[0]).shownDiffers);
}

// Read with a sink, each row reaches it in order and none is kept; a fault after some rows still
// makes the whole file unusable.
void TestSchedule::rowsHandedOver() {
    QTemporaryDir dir;
    const std::string good = (dir.path() + "/good.paintcalc").toStdString();
    const std::string cut = (dir.path() + "/cut.paintcalc").toStdString();
    Schedule s;
    s.header.object = "Дом";
    for (int i = 1; i <= 5; ++i)
        s.rows.push_back(Row("М-" + std::to_string(i), "moika", {{"Edit2", std::to_string(i)}}));
    const std::string text = WriteSchedule(s);
    for (const auto& [path, bytes] :
         {std::pair{good, text}, std::pair{cut, text.substr(0, text.size() - 40)}}) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        QVERIFY(f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    QString marks;
    const ScheduleRead read =
        ReadScheduleFile(good, [&](const ScheduleRow& row) { marks += Q(row.mark) + " "; });
    QVERIFY2(read.ok(), read.error.c_str());
    QCOMPARE(marks, QString("М-1 М-2 М-3 М-4 М-5 "));
    QVERIFY(read.schedule.rows.empty());
    QCOMPARE(Q(read.schedule.header.object), QString("Дом"));
    int handed = 0;
    const ScheduleRead damaged = ReadScheduleFile(cut, [&](const ScheduleRow&) { ++handed; });
    QCOMPARE(int(damaged.status), int(ScheduleRead::Status::Damaged));
    QVERIFY(handed > 0);
    QCOMPARE(int(ReadScheduleFile(good).schedule.rows.size()), 5);
}

// Totals are the exact decimal sums of the shown areas, per calculator, group and overall.
void TestSchedule::totals() {
    Schedule s;
    // 0,1 three times: a sum of doubles would not give 0,3 exactly; hundredths do.
    for (int i = 0; i < 3; ++i) s.rows.push_back(Row("М", "moika", {{"Edit2", "1/20"}}));  // 0,05 -> 0,1
    s.rows.push_back(Row("В-1", "vanna", {{"Edit2", "1,5"}}));
    s.rows.push_back(Row("ОК-1", "oknarazdvizh", {{"Edit2", "2"}, {"Edit3", "1"}}, {"CheckBox1"}));
    s.rows.push_back(
        Row("Т-1", "kalkulyat61", {{"Edit3", "57"}, {"Edit1", "10"}, {"Edit4", "76"}, {"Edit2", "3"}}));
    s.rows.push_back(Row("bad", "vanna", {{"Edit2", "x"}}));
    const ComputedSchedule c = ComputeSchedule(s);
    QString sum;
    Hundredths expected = 0;
    for (const RowResult& r : c.rows) {
        if (!r.counted()) continue;
        Hundredths h = 0;
        QVERIFY(ParseHundredths(r.area, h));
        expected += h;
        sum += Q(r.area) + " ";
    }
    QCOMPARE(sum, QString("0,1 0,1 0,1 4,5 3 2,51 "));
    const ScheduleTotals& t = c.totals;
    QCOMPARE(Q(FormatSquareMetres(t.overall().hundredths)), QString("10,31"));
    QVERIFY(t.overall().hundredths == expected);
    QCOMPARE(Q(FormatHundredSquareMetres(t.overall().hundredths)), QString("0,1031"));
    QCOMPARE(t.overall().rows, 6);
    QCOMPARE(t.overall().leftOut, 1);
    QCOMPARE(Q(FormatSquareMetres(t.calculator(CalculatorIndex("moika")).hundredths)), QString("0,30"));
    QCOMPARE(t.calculator(CalculatorIndex("vanna")).leftOut, 1);
    const AreaSum& fixtures = t.group(CalculatorGroup::FixturesRadiators);
    QCOMPARE(Q(FormatSquareMetres(fixtures.hundredths)), QString("4,80"));
    QCOMPARE(fixtures.rows, 4);
    QCOMPARE(fixtures.leftOut, 1);
    QCOMPARE(Q(FormatSquareMetres(t.group(CalculatorGroup::Windows).hundredths)), QString("3,00"));
    QCOMPARE(Q(FormatSquareMetres(t.group(CalculatorGroup::Pipes).hundredths)), QString("2,51"));
    QCOMPARE(t.group(CalculatorGroup::Doors).rows + t.group(CalculatorGroup::Doors).leftOut, 0);
    // Every calculator has a group, and the groups hold all 26; each has a name of its own (the SUMIF key).
    QSet<QString> names;
    for (const CalculatorDef* def : Calculators()) names.insert(Q(ElementName(*def)));
    QCOMPARE(names.size(), 26);
    int grouped[kCalculatorGroupCount] = {};
    for (const CalculatorDef* def : Calculators()) ++grouped[int(GroupOf(*def))];
    QCOMPARE(QList<int>(std::begin(grouped), std::end(grouped)), (QList<int>{3, 5, 5, 2, 3, 3, 5}));
}

// Each calculator's own record names its element whole, as a schedule column shows it, and its group.
void TestSchedule::elementNames() {
    QSet<QString> names;
    for (const CalculatorDef* def : Calculators()) {
        const QString name = Q(ElementName(*def));
        const QString unit = Q(def->unit);
        QVERIFY2(!name.isEmpty(), qPrintable(unit));
        QVERIFY2(name.at(0).isUpper(), qPrintable(unit + ": " + name));
        QVERIFY2(name == name.trimmed(), qPrintable(unit + ": «" + name + "»"));
        QVERIFY2(!name.contains("  ") && !name.endsWith(QChar(0x2026)), qPrintable(unit + ": " + name));
        QVERIFY2(!name.startsWith("Калькулятор"), qPrintable(unit + ": " + name));
        QVERIFY2(int(def->group) >= 0 && int(def->group) < kCalculatorGroupCount, qPrintable(unit));
        QVERIFY2(!names.contains(name), qPrintable(unit + ": " + name));
        names.insert(name);
    }
    QCOMPARE(names.size(), 26);
    // A row shows the record's name; the three grilles, which share one caption, stay apart.
    QCOMPARE(Q(ElementName(*FindCalculator("kalkulyat61"))), QString("Трубы без фасонных частей"));
    QCOMPARE(Q(ElementName(*FindCalculator("moika"))), QString("Мойки и раковины"));
    QCOMPARE(Q(ElementName(*FindCalculator("sredniereshetki"))),
             QString("Стальные решетки с заполнением до 30 %"));
    QCOMPARE(Q(ElementName(*FindCalculator("oknarazdvizh"))),
             QString("Оконные проемы с раздельными переплетами"));
}

// Editing, inserting and deleting rows moves the totals by those rows alone: the same as a full pass.
void TestSchedule::totalsFollowOneRow() {
    Schedule s;
    for (int i = 1; i <= 40; ++i)
        s.rows.push_back(Row("Р" + std::to_string(i), i % 2 ? "chugunradiator" : "dverigluhie",
                             {{"Edit2", std::to_string(i) + ",5"}},
                             i % 2 ? std::vector<std::string>{} : std::vector<std::string>{"CheckBox1"}));
    ComputedSchedule c = ComputeSchedule(s);
    s.rows[3].setField("Edit2", "x");  // now fails
    RecomputeRow(s, 3, c);
    s.rows[8].setField("Edit2", "7*3");
    RecomputeRow(s, 8, c);
    c.totals.remove(c.rows[10]);  // delete row 11
    c.rows.erase(c.rows.begin() + 10);
    s.rows.erase(s.rows.begin() + 10);
    const ComputedSchedule full = ComputeSchedule(s);
    QVERIFY(c.totals.overall().hundredths == full.totals.overall().hundredths);
    QCOMPARE(c.totals.overall().rows, full.totals.overall().rows);
    QCOMPARE(c.totals.overall().leftOut, 1);
    for (int g = 0; g < kCalculatorGroupCount; ++g) {
        QVERIFY(c.totals.group(CalculatorGroup(g)).hundredths ==
                full.totals.group(CalculatorGroup(g)).hundredths);
        QCOMPARE(c.totals.group(CalculatorGroup(g)).rows, full.totals.group(CalculatorGroup(g)).rows);
    }
}

void TestSchedule::csvBytes() {
    Schedule s;
    s.header.object = "Дом; корпус \"А\"";
    // The number and the checker where they are given; the row's drawing in the last column.
    s.header.number = "12-ВО";
    s.header.checker = "Петров П. П.";
    s.rows.push_back(Row("М-1", "moika", {{"Edit2", "0,5+0,1"}}));
    s.rows.back().drawing = "АР-5, л. 3; узел \"А\"";
    s.rows.push_back(Row("bad", "moika", {{"Edit2", "1,2,3"}}));
    // Texts a spreadsheet would take for formulas stay text; a negative number stays a number.
    s.rows.push_back(Row("=HYPERLINK(\"http://x\";\"ok\")", "moika", {{"Edit2", "-1"}}));
    s.rows.push_back(Row("-2+3", "moika", {{"Edit2", "1"}}));
    const std::string csv = ScheduleCsv(s, ComputeSchedule(s));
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
    QCOMPARE(Q(csv), Q(expected));
}

QTEST_APPLESS_MAIN(TestSchedule)
#include "test_schedule.moc"
