// The estimate exchange files of a schedule as their readers see them: every work's quantity
// formula evaluated gives its quantity, for every calculator; the bill of quantities is well
// formed and valid against the ministry's schema (xmllint, where the project's shared folder is
// beside the repository), hostile texts come back from it as typed or visibly replaced; the
// exchange text matches, byte for byte, files checked by hand against its format; a write that
// fails leaves the target as it was and says why in Russian.
#include <sys/mount.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "calculators/registry.h"
#include "exchange/arp.h"
#include "exchange/gge.h"
#include "exchange/norms.h"
#include "exchange/text.h"
#include "schedule/compute.h"
#include "schedule/formula.h"

using namespace paintcalc;

namespace {

ScheduleRow Row(const char* unit, std::vector<std::pair<std::string, std::string>> fields,
                std::vector<std::string> ticks = {}, std::string mark = {}) {
    ScheduleRow r;
    r.unit = unit;
    r.fields = std::move(fields);
    r.ticks = std::move(ticks);
    r.mark = mark.empty() ? std::string(unit) : std::move(mark);
    return r;
}

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The schema beside the repository (../shared), or in the shared folder of the machine; empty
// where neither is there.
QString Schema() {
    const QStringList places = {qEnvironmentVariable("PAINTCALC_SHARED"),
                                QStringLiteral(PAINTCALC_SOURCE_DIR "/../shared"),
                                QStringLiteral("/work/shared")};
    for (const QString& dir : places) {
        const QString xsd = dir + QStringLiteral("/exchange/QuantityTakeoff.xsd");
        if (!dir.isEmpty() && QFile::exists(xsd)) return xsd;
    }
    return {};
}

// xmllint's verdict: "" when the file is well formed (and valid against xsd, when given).
QString Xmllint(const QString& file, const QString& xsd) {
    QStringList args = {QStringLiteral("--noout")};
    if (!xsd.isEmpty()) args << QStringLiteral("--schema") << xsd;
    args << file;
    QProcess p;
    p.start(QStringLiteral("xmllint"), args);
    if (!p.waitForFinished(60000)) return QStringLiteral("xmllint did not finish");
    if (p.exitCode() != 0) return QString::fromUtf8(p.readAllStandardError());
    return {};
}

// The bill of quantities as Python's XML reader sees it: the header's texts, the files, and per
// work its number, texts and links.
constexpr const char* kReadGge = R"(
import json, sys, xml.etree.ElementTree as E
root = E.parse(sys.argv[1]).getroot()
t = lambda e, p: (e.findtext(p) or '')
out = {'object': t(root, 'ObjectName'), 'site': t(root, 'ConstructionSite'), 'num': t(root, 'Num'),
       'date': [t(root, 'Date/Year'), t(root, 'Date/Month'), t(root, 'Date/Day')],
       'composer': [t(root, 'Signatures/Composer/Name'), t(root, 'Signatures/Composer/Position')],
       'verifier': [t(root, 'Signatures/Verifier/Name'), t(root, 'Signatures/Verifier/Position')],
       'files': {t(f, 'ID'): t(f, 'FileName') for f in root.findall('Files/File')},
       'sections': [t(s, 'Name') for s in root.findall('Sections/Section')], 'works': []}
for w in root.iter('Work'):
    links = [{c.tag: (c.text or '') for c in l} for l in w.findall('Links/Link')]
    out['works'].append({'num': t(w, 'Num'), 'name': t(w, 'Name'), 'unit': t(w, 'Unit'),
                         'quantity': t(w, 'Quantity'), 'formula': t(w, 'QuantityFormula'),
                         'comment': t(w, 'Comment'), 'links': links})
json.dump(out, sys.stdout, ensure_ascii=False)
)";

QJsonObject ReadGge(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(kReadGge), file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {{QStringLiteral("error"), QString::fromUtf8(p.readAllStandardError())}};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Exact hundredths of a decimal text with a point ("30.24", "0.3844"): the sum of a file's quantities.
Hundredths HundredthsOf(const QString& text, int scale = 1) {
    if (text.startsWith(QLatin1Char('-'))) return -HundredthsOf(text.mid(1), scale);
    const QStringList parts = text.split(QLatin1Char('.'));
    Hundredths whole = parts[0].toLongLong();
    QString frac = parts.size() > 1 ? parts[1] : QString();
    // scale 100: a quantity in 100 m2 with four decimals is hundredths of m2 exactly.
    const int digits = scale == 100 ? 4 : 2;
    frac = frac.leftJustified(digits, QLatin1Char('0'));
    return whole * (scale == 100 ? 10000 : 100) + frac.left(digits).toLongLong();
}

// Every calculator once, most with formulas in their measurements: formulas on either side of
// an operator, sums, a formula equal in value to its row's factor, values that a trace writes with
// an exponent.
Schedule EveryCalculator() {
    Schedule s;
    s.header.object = "Дом";
    s.header.date = "2026-12-17";
    auto& r = s.rows;
    r.push_back(Row("kalkulyat61", {{"Edit1", "2*5"}, {"Edit3", "3*19"}, {"Edit2", "5"}, {"Edit4", "76"}}));
    r.push_back(Row("trubisfason", {{"Edit3", "2,7*2*4"}, {"Edit2", "10+2,5"}, {"Edit10", "0,00001*3"}}));
    r.push_back(Row("chuguntrubi", {{"Edit3", "12"}, {"Edit4", "(3+4)/2"}}));
    r.push_back(Row("moika", {{"Edit2", "0,6*0,5*3"}}));
    r.push_back(Row("vanna", {{"Edit2", "1,7*0,75"}}));
    r.push_back(Row("smivbachok", {{"Edit2", "3"}}));
    r.push_back(Row("chugunradiator", {{"Edit2", "7*4+10*2"}}));
    r.push_back(Row("chugunradiatori", {{"Edit2", "-2+12"}}));
    // A negative measurement is the calculator's to take; its value is written "(-2)" in the trace.
    r.push_back(Row("smivbachok", {{"Edit2", "1-3"}}, {}, "бачок, обмер с минусом"));
    r.push_back(Row("leppotolok", {{"Edit1", "10*10"}, {"Edit2", "2,5*2"}}));
    r.push_back(Row("kessonpotolok", {{"Edit2", "2,1"}}));
    r.push_back(Row("rebristperekritiya", {{"Edit2", "6*4,5"}}));
    r.push_back(Row("vagonka", {{"Edit2", "2,5*4-1,2*0,8"}}));
    r.push_back(Row("brevno", {{"Edit2", "2,1"}}));
    r.push_back(Row("lepizdeliya", {{"Edit2", "1,5 × 2"}, {"Edit3", "1"}}, {"CheckBox2"}));
    r.push_back(Row("prostreshetki", {{"Edit2", "1,2х3"}}));
    r.push_back(Row("sredniereshetki", {{"Edit2", ",5*4"}}));
    r.push_back(Row("slozhniereshetki", {{"Edit2", "2.5*2"}}));
    r.push_back(Row("volnistlisti", {{"Edit2", "12/5"}}));
    r.push_back(Row("oknarazdvizh", {{"Edit2", "1,5*1,2*6"}, {"Edit3", "2"}}, {"CheckBox1"}));
    r.push_back(Row("oknasparen", {{"Edit2", "1,2*1,5"}, {"Edit3", "1"}}, {"CheckBox3", "CheckBox4"}));
    r.push_back(Row("oknapromish", {{"Edit2", "1,8*1,2*2"}, {"Edit3", "2"}}, {"CheckBox1"}));
    r.push_back(Row("dveribalkon", {{"Edit2", "0,8*2,1*3"}, {"Edit3", "2"}}, {"CheckBox2", "CheckBox6"}));
    r.push_back(Row("dverigluhie", {{"Edit2", "0,97*2,07*2"}}, {"CheckBox1", "CheckBox7"}));
    r.push_back(Row("dveriosteklenie", {{"Edit2", "0,8*2*4"}}, {"CheckBox3"}));
    r.push_back(Row("shkafniedveri", {{"Edit2", "0,7*3"}}));  // 2,1, as its factor
    r.push_back(Row("arka", {{"Edit2", "(1,2+0,9)*2"}}, {"CheckBox3"}));
    return s;
}

}  // namespace

class TestExchange : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void quantityFormulas();
    void randomFormulas();
    void billOfQuantities();
    void hostileTextsInXml();
    void estimateExchangeBytes();
    void estimateExchangeHostile();
    void writeFailures();

  private:
    QTemporaryDir dir_;
};

// Every work's formula, evaluated by the schedule's own formula reader (a decimal comma for the
// point), gives the calculator's unrounded area, and rounded as the calculator rounds, its
// quantity; the file's quantities add up to the schedule's total.
void TestExchange::quantityFormulas() {
    const Schedule s = EveryCalculator();
    QCOMPARE(s.rows.size(), Calculators().size() + 1);
    const ComputedSchedule c = ComputeSchedule(s, true);
    const std::map<std::string, std::string> exact = {
        {"oknarazdvizh", "1.5*1.2*6*2.8"},
        {"chugunradiator", "(7*4+10*2)*0.244"},
        {"shkafniedveri", "0.7*3*2.1"},
        {"kalkulyat61", "2*5*3.1415926535897932385*(3*19)/1000+5*3.1415926535897932385*76/1000"},
        {"trubisfason", "2.7*2*4*0.11+(10+2.5)*0.13+0.00001*3*0.46"},
        {"vagonka", "(2.5*4-1.2*0.8)*1.2"},
        {"sredniereshetki", "0.5*4*1"},
        {"бачок, обмер с минусом", "(1-3)*0.7"},
    };
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const RowResult& r = c.rows[i];
        const QString unit = QString::fromStdString(s.rows[i].unit);
        QVERIFY2(r.counted(),
                 qPrintable(unit + QStringLiteral(": ") + QString::fromStdString(r.problem.message)));
        const std::string formula = QuantityFormula(s.rows[i], r);
        if (auto e = exact.find(s.rows[i].unit == "smivbachok" ? s.rows[i].mark : s.rows[i].unit);
            e != exact.end())
            QCOMPARE(QString::fromStdString(formula), QString::fromStdString(e->second));
        QVERIFY2(formula.find_first_of(", ") == std::string::npos, formula.c_str());
        std::string comma = formula;
        std::replace(comma.begin(), comma.end(), '.', ',');
        const Expected<Extended> v = EvaluateFormula(comma);
        QVERIFY2(v.ok(), qPrintable(unit + QStringLiteral(": ") +
                                    QString::fromStdString(formula + " " + (v ? "" : v.problem().message))));
        const TraceStep* step = nullptr;
        for (const TraceStep& t : r.trace.steps)
            if (t.field == r.areaField) step = &t;
        QVERIFY(step);
        QCOMPARE(FormatRoundHalfUp(static_cast<double>(*v), step->decimals).value_or("?"), step->shown);
        const Extended unrounded = *ParseNumber(step->unrounded);
        QVERIFY2(
            std::fabs(static_cast<double>(*v - unrounded)) <= 1e-12 * std::max(1.0L, std::fabs(unrounded)),
            qPrintable(unit));
        QVERIFY(step->shown == r.area);
    }

    // The same formulas and quantities in the file, which add up to the schedule's total; and the
    // exchange text's quantities to the same total.
    const QString gge = dir_.filePath(QStringLiteral("every.gge"));
    const Expected<ExportSummary> written = ExportBillOfQuantities(gge.toStdString(), s, c);
    QVERIFY2(written.ok(), written.ok() ? "" : written.problem().message.c_str());
    QCOMPARE(written->works, s.rows.size());
    QCOMPARE(written->total, c.totals.overall().hundredths);
    const QJsonObject read = ReadGge(gge);
    QVERIFY2(!read.contains(QStringLiteral("error")), qPrintable(read[QStringLiteral("error")].toString()));
    Hundredths sum = 0;
    for (const QJsonValue& w : read[QStringLiteral("works")].toArray()) {
        const std::size_t i = w[QStringLiteral("num")].toString().toULong() - 1;
        QVERIFY(i < s.rows.size());
        QCOMPARE(w[QStringLiteral("formula")].toString().toStdString(),
                 QuantityFormula(s.rows[i], c.rows[i]));
        QString area = QString::fromStdString(FormatSquareMetres(c.rows[i].hundredths))
                           .replace(QLatin1Char(','), QLatin1Char('.'));
        QCOMPARE(w[QStringLiteral("quantity")].toString(), area);
        sum += HundredthsOf(w[QStringLiteral("quantity")].toString());
    }
    QCOMPARE(static_cast<long long>(sum), static_cast<long long>(c.totals.overall().hundredths));

    Schedule hundreds = s;
    for (int g = 0; g < kCalculatorGroupCount; ++g)
        hundreds.norms.push_back({GroupKey(static_cast<CalculatorGroup>(g)),
                                  "15-0" + std::to_string(g),
                                  "Окраска",
                                  g % 2 ? "100 м2" : "м2",
                                  {}});
    for (const auto items : {ArpOptions::Items::PerGroup, ArpOptions::Items::PerMark}) {
        ArpOptions options;
        options.items = items;
        ExportSummary summary;
        const Expected<std::string> text = EstimateExchangeText(hundreds, c, options, &summary);
        QVERIFY(text.ok());
        Hundredths arpSum = 0;
        for (const QByteArray& line : QByteArray::fromStdString(*text).split('\n')) {
            const QList<QByteArray> f = line.split('#');
            if (f[0] != "20") continue;
            const bool inHundreds = f[3] ==
                                    "100 \xAC"
                                    "2";  // "100 м2" in code page 866
            arpSum += HundredthsOf(QString::fromLatin1(f[26]), inHundreds ? 100 : 1);
        }
        QCOMPARE(static_cast<long long>(arpSum), static_cast<long long>(c.totals.overall().hundredths));
        QCOMPARE(summary.works, items == ArpOptions::Items::PerGroup ? std::size_t(7) : s.rows.size());
    }
}

// Random measurement formulas (sums, differences, products, quotients, parentheses, unary minus)
// in fields that stand on either side of an operator in their calculator's expression: each
// quantity formula, evaluated, still gives the quantity. A fixed seed, so a failure repeats.
void TestExchange::randomFormulas() {
    std::mt19937 random(20261217);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::function<std::string(int)> formula = [&](int depth) -> std::string {
        const int kind = depth > 2 ? 0 : pick(6);
        if (kind == 0 || kind == 1) {
            std::string n = std::to_string(1 + pick(40));
            if (pick(2)) n += "," + std::to_string(pick(100));
            return n;
        }
        static const char* kOps[] = {"+", "-", "*", "/", " × "};
        std::string left = formula(depth + 1), right = formula(depth + 1);
        if (kind == 5) return "(" + left + kOps[pick(5)] + right + ")";
        if (kind == 4 && depth == 0) return "-" + left + "+" + right + "*2";
        return left + kOps[pick(5)] + right;
    };
    int checked = 0;
    for (int k = 0; k < 400; ++k) {
        Schedule s;
        s.rows.push_back(Row("trubisfason", {{"Edit3", formula(0)}, {"Edit2", formula(0)}, {"Edit4", "1"}}));
        s.rows.push_back(Row("kalkulyat61", {{"Edit1", formula(0)}, {"Edit3", formula(0)}}));
        s.rows.push_back(Row("shkafniedveri", {{"Edit2", formula(0)}}, {"CheckBox4"}));
        s.rows.push_back(Row("oknarazdvizh", {{"Edit2", formula(0)}, {"Edit3", "2"}}, {"CheckBox1"}));
        const ComputedSchedule c = ComputeSchedule(s, true);
        for (std::size_t i = 0; i < s.rows.size(); ++i) {
            const RowResult& r = c.rows[i];
            if (!r.counted()) continue;  // a negative window area or a division by zero: refused by the row
            std::string f = QuantityFormula(s.rows[i], r);
            std::replace(f.begin(), f.end(), '.', ',');
            const Expected<Extended> v = EvaluateFormula(f);
            const TraceStep& step = r.trace.steps.front();
            QVERIFY2(v.ok(), f.c_str());
            const std::string shown = FormatRoundHalfUp(static_cast<double>(*v), step.decimals).value_or("?");
            QVERIFY2(shown == r.area,
                     qPrintable(QString::fromStdString(s.rows[i].fields[0].second + " -> " + f + " = " +
                                                       shown + ", calculator " + r.area)));
            ++checked;
        }
    }
    QVERIFY(checked > 800);
}

// The header, the sections, the links to drawings and to the model, and the rows left out.
void TestExchange::billOfQuantities() {
    Schedule s;
    s.header.object = "Жилой дом, ул. Садовая, 12";
    s.header.number = "12-ВО";
    s.header.date = "17.12.2026";
    s.header.estimator = "Иванова А. П.";
    s.header.estimatorPosition = "инженер-сметчик";
    s.header.checker = "Петров В. В.";
    s.header.checkerPosition = "главный специалист";
    s.rows.push_back(Row("oknarazdvizh", {{"Edit2", "1,5*1,2*6"}, {"Edit3", "2"}}, {"CheckBox1"}, "ОК-1"));
    s.rows.back().drawing = "АР.pdf, л. 5, 7-8";
    s.rows.push_back(Row("dverigluhie", {{"Edit2", "1,89"}}, {"CheckBox1", "CheckBox7"}, "ДГ-1"));
    s.rows.back().source = {"дом.ifc", "этаж 2", {"2O2Fr$t4X7Zf8NOew3FLOH", "1hqIFTRjfV6AWq_bMtnZwI"}, {}};
    s.rows.back().drawing = "АР-5";
    s.rows.push_back(Row("oknarazdvizh", {{"Edit2", "1"}, {"Edit3", "3"}}, {"CheckBox1"}, "ОК-2"));  // fails
    s.rows.push_back(Row("nosuchunit", {{"Edit2", "1"}}, {}, "?"));
    s.rows.push_back(Row("vanna", {{"Edit2", "1,7*0,75"}}, {}, "ванна"));
    s.rows.back().shown = {{"Edit1", "1"}};  // flagged: the stored result differs
    s.rows.push_back(Row("vanna", {{"Edit2", "1*2"}}, {}, "ванна 2"));
    s.rows.back().source = {"спецификация.csv", "строка 12", {}, {}};
    const ComputedSchedule c = ComputeSchedule(s, true);

    GgeOptions options;
    options.scheduleFileName = "дом.paintcalc";
    const QString gge = dir_.filePath(QStringLiteral("house.gge"));
    const Expected<ExportSummary> written = ExportBillOfQuantities(gge.toStdString(), s, c, options);
    QVERIFY(written.ok());
    QCOMPARE(written->works, std::size_t(3));
    QCOMPARE(written->leftOut.size(), std::size_t(3));
    QCOMPARE(written->leftOut[0].row, std::size_t(3));
    QCOMPARE(written->leftOutCount(LeftOutRow::Reason::Failed), std::size_t(1));
    QCOMPARE(written->leftOutCount(LeftOutRow::Reason::UnknownUnit), std::size_t(1));
    QCOMPARE(written->leftOutCount(LeftOutRow::Reason::ShownDiffers), std::size_t(1));
    const QString text = QString::fromStdString(written->text());
    QVERIFY2(text.contains(QStringLiteral("Не выгружено строк: 3")) &&
                 text.contains(QStringLiteral("строка 3 «ОК-2»")),
             qPrintable(text));

    const QString xsd = Schema();
    if (xsd.isEmpty())
        qInfo(
            "the schema (../shared/exchange/QuantityTakeoff.xsd) is not here: only well-formedness is "
            "checked");
    const QString verdict = Xmllint(gge, xsd);
    QVERIFY2(verdict.isEmpty(), qPrintable(verdict));

    const QJsonObject read = ReadGge(gge);
    QVERIFY2(!read.contains(QStringLiteral("error")), qPrintable(read[QStringLiteral("error")].toString()));
    QCOMPARE(read[QStringLiteral("object")].toString(), QStringLiteral("Жилой дом, ул. Садовая, 12"));
    QCOMPARE(read[QStringLiteral("num")].toString(), QStringLiteral("12-ВО"));
    QCOMPARE(read[QStringLiteral("date")].toArray(), QJsonArray({"2026", "12", "17"}));
    QCOMPARE(read[QStringLiteral("composer")].toArray(), QJsonArray({"Иванова А. П.", "инженер-сметчик"}));
    QCOMPARE(read[QStringLiteral("verifier")].toArray(), QJsonArray({"Петров В. В.", "главный специалист"}));
    QCOMPARE(read[QStringLiteral("sections")].toArray(),
             QJsonArray({"Санитарные приборы и радиаторы", "Окна", "Двери"}));
    const QJsonObject files = read[QStringLiteral("files")].toObject();
    QCOMPARE(files[QStringLiteral("1")].toString(), QStringLiteral("дом.paintcalc"));

    const QJsonArray works = read[QStringLiteral("works")].toArray();
    QCOMPARE(works.size(), 3);
    auto work = [&](const char* num) {
        for (const QJsonValue& w : works)
            if (w[QStringLiteral("num")].toString() == QLatin1String(num)) return w.toObject();
        return QJsonObject();
    };
    auto fileOf = [&](const QJsonValue& link) {
        return files[link[QStringLiteral("FileID")].toString()].toString();
    };
    const QJsonObject window = work("1");
    QCOMPARE(
        window[QStringLiteral("name")].toString(),
        QStringLiteral("Окраска: оконные проемы с раздельными переплетами — ОК-1 (стены каменные, подоконная "
                       "доска; 2 переплета; коэффициент 2,8)"));
    QCOMPARE(window[QStringLiteral("unit")].toString(), QStringLiteral("м2"));
    QCOMPARE(window[QStringLiteral("quantity")].toString(), QStringLiteral("30.24"));
    QCOMPARE(window[QStringLiteral("formula")].toString(), QStringLiteral("1.5*1.2*6*2.8"));
    QJsonArray links = window[QStringLiteral("links")].toArray();
    QCOMPARE(links.size(), 1);
    QCOMPARE(fileOf(links[0]), QStringLiteral("АР.pdf"));
    QCOMPARE(links[0][QStringLiteral("PageNumber")].toString(), QStringLiteral("5 7 8"));

    links = work("2")[QStringLiteral("links")].toArray();
    QCOMPARE(links.size(), 2);
    QCOMPARE(fileOf(links[0]), QStringLiteral("дом.ifc"));
    QCOMPARE(links[0][QStringLiteral("ifcGuid")].toString(),
             QStringLiteral("2O2Fr$t4X7Zf8NOew3FLOH 1hqIFTRjfV6AWq_bMtnZwI"));
    QVERIFY(links[0][QStringLiteral("ifcDescription")].toString().contains(QStringLiteral("ДГ-1, этаж 2")));
    QCOMPARE(fileOf(links[1]), QStringLiteral("дом.paintcalc"));
    QCOMPARE(links[1][QStringLiteral("PageDescription")].toString(), QStringLiteral("чертеж АР-5"));

    links = work("6")[QStringLiteral("links")].toArray();
    QCOMPARE(links.size(), 1);
    QCOMPARE(fileOf(links[0]), QStringLiteral("спецификация.csv"));
    QCOMPARE(links[0][QStringLiteral("PageNumber")].toString(), QString());  // a table's row is no page
    QVERIFY(links[0][QStringLiteral("PageDescription")].toString().endsWith(QStringLiteral("строка 12")));

    // One section for all, the works in the schedule's order.
    GgeOptions single = options;
    single.sections = GgeOptions::Sections::Single;
    const QString one = QString::fromStdString(BillOfQuantitiesXml(s, c, single, nullptr));
    QCOMPARE(one.count(QStringLiteral("<Section>")), 1);
    QVERIFY(one.indexOf(QStringLiteral("<Work><Num>1</Num>")) <
            one.indexOf(QStringLiteral("<Work><Num>2</Num>")));
    QVERIFY(one.indexOf(QStringLiteral("<Work><Num>2</Num>")) <
            one.indexOf(QStringLiteral("<Work><Num>6</Num>")));

    // A schedule with nothing to export still makes a valid file, its one section empty; a date
    // that is not one is replaced by the export's and said so.
    Schedule none;
    none.header.date = "вчера";
    none.rows.push_back(s.rows[2]);
    ExportSummary summary;
    options.exportTime = 1798000000;  // 2026-12-23
    const std::string xml = BillOfQuantitiesXml(none, ComputeSchedule(none, true), options, &summary);
    QCOMPARE(summary.works, std::size_t(0));
    QCOMPARE(summary.leftOut.size(), std::size_t(1));
    QVERIFY(summary.notes.size() == 1 && summary.notes[0].find("«вчера»") != std::string::npos);
    const QString empty = dir_.filePath(QStringLiteral("empty.gge"));
    {
        QFile f(empty);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(xml.data(), static_cast<qint64>(xml.size()));
    }
    const QString emptyVerdict = Xmllint(empty, xsd);
    QVERIFY2(emptyVerdict.isEmpty(), qPrintable(emptyVerdict));
    QVERIFY(xml.find("<Year>2026</Year><Month>12</Month>") != std::string::npos);
}

// Texts a user types or a file brings come back from the XML as they were; what XML 1.0 cannot
// carry (NUL, other control characters, bytes that are no UTF-8) is replaced by a visible sign
// and listed, never dropped, and nothing of any text reaches the file's structure.
void TestExchange::hostileTextsInXml() {
    const std::string hostile = std::string("<Work>&amp; ]]> \"'# строка\nвторая\r\nтретья\tтаб ") +
                                std::string(1, '\0') + "\x07 😀 \xFF конец";
    const std::string expected = "<Work>&amp; ]]> \"'# строка\nвторая\r\nтретья\tтаб ␀␇ 😀 \uFFFD конец";
    const std::string longText(200000, 'z');
    Schedule s;
    s.header.object = hostile;
    s.header.number = "</Num><Num>2";
    s.header.estimator = hostile;
    s.header.checkerPosition = "]]><!--";
    s.rows.push_back(Row("vanna", {{"Edit2", "1"}}, {}, hostile));
    s.rows.back().note = hostile;
    s.rows.back().drawing = "<a>.pdf, л. 3";
    s.rows.back().source = {"<a&b>.ifc", hostile, {"id with space", "<id>"}, {}};
    s.rows.push_back(Row("vanna", {{"Edit2", "2"}}, {}, longText));
    s.rows.back().note = longText;
    const ComputedSchedule c = ComputeSchedule(s, true);

    const QString gge = dir_.filePath(QStringLiteral("hostile.gge"));
    const Expected<ExportSummary> written = ExportBillOfQuantities(gge.toStdString(), s, c);
    QVERIFY(written.ok());
    const QString verdict = Xmllint(gge, Schema());
    QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
    const QJsonObject read = ReadGge(gge);
    QVERIFY2(!read.contains(QStringLiteral("error")), qPrintable(read[QStringLiteral("error")].toString()));
    const QString want = QString::fromStdString(expected);
    QCOMPARE(read[QStringLiteral("object")].toString(), want);
    QCOMPARE(read[QStringLiteral("num")].toString(), QStringLiteral("</Num><Num>2"));
    QCOMPARE(read[QStringLiteral("verifier")].toArray()[1].toString(), QStringLiteral("]]><!--"));
    const QJsonArray works = read[QStringLiteral("works")].toArray();
    QCOMPARE(works.size(), 2);
    QCOMPARE(works[0][QStringLiteral("comment")].toString(), want);
    QVERIFY(works[0][QStringLiteral("name")].toString().contains(want));
    QCOMPARE(works[1][QStringLiteral("comment")].toString().size(), 200000);
    const QJsonArray links = works[0][QStringLiteral("links")].toArray();
    QCOMPARE(links.size(), 2);
    QCOMPARE(links[0][QStringLiteral("ifcGuid")].toString(), QStringLiteral("id_with_space <id>"));
    QCOMPARE(read[QStringLiteral("files")].toObject()[QStringLiteral("2")].toString(),
             QStringLiteral("<a&b>.ifc"));
    QCOMPARE(read[QStringLiteral("files")].toObject()[QStringLiteral("3")].toString(),
             QStringLiteral("<a>.pdf"));

    // Each replacement is listed with where it was made.
    bool header = false, mark = false, ids = false;
    for (const ChangedText& t : written->changed) {
        header |= t.row == 0 && t.where == "шапка, объект" && t.what.find("U+0000") != std::string::npos &&
                  t.what.find("U+0007") != std::string::npos && t.what.find("UTF-8") != std::string::npos;
        mark |= t.row == 1 && t.where == "наименование" && t.what.find("U+0000") != std::string::npos;
        ids |= t.row == 1 && t.what.find("идентификатор") != std::string::npos;
    }
    QVERIFY2(header && mark && ids, written->text(100).c_str());
    // A tab, a line feed, an emoji and the XML specials are carried, not listed as changed.
    std::string what;
    QCOMPARE(XmlEscaped("a\tb\nc 😀 <&>", &what), std::string("a\tb\nc 😀 &lt;&amp;&gt;"));
    QVERIFY(what.empty());
}

// The exchange text of a small schedule, per group and per mark, byte for byte as checked by hand
// against the format: code page 866, CR LF, '#' in texts a space, a line break in a mark a space,
// an emoji a visible "?" (and listed), quantities in the norm's unit with four decimals.
void TestExchange::estimateExchangeBytes() {
    Schedule s;
    s.header.object = "Жилой дом № 5";
    s.header.number = "12-ВО";
    s.rows.push_back(Row("oknarazdvizh", {{"Edit2", "1,5*1,2*6"}, {"Edit3", "2"}}, {"CheckBox1"}, "ОК-1"));
    s.rows.push_back(
        Row("oknarazdvizh", {{"Edit2", "0,9*1,2*2"}, {"Edit3", "2"}}, {"CheckBox2"}, "ОК-2 #кухня\nюг"));
    s.rows.push_back(Row("oknarazdvizh", {{"Edit2", "1"}, {"Edit3", "2"}}, {"CheckBox1"}, "ОК-1"));
    s.rows.push_back(Row("dverigluhie", {{"Edit2", "0,97*2,07*2"}}, {"CheckBox1", "CheckBox7"}, "ДГ-1 😀"));
    s.rows.push_back(Row("vanna", {{"Edit2", "1,7*0,75"}}, {}, "В-1"));
    s.rows.push_back(Row("oknarazdvizh", {{"Edit2", "1"}, {"Edit3", "3"}}, {"CheckBox1"}, "ОК-3"));  // fails
    s.norms.push_back({"windows", "15-04-005-03", "Окраска окон #2 масляными составами", "100 м2", {}});
    s.norms.push_back({"doors", "15-04-005-04", "Окраска дверей", "м2", {}});
    const ComputedSchedule c = ComputeSchedule(s, true);

    for (const auto& [items, fixture] : {std::pair{ArpOptions::Items::PerGroup, "groups.arp"},
                                         std::pair{ArpOptions::Items::PerMark, "marks.arp"}}) {
        ArpOptions options;
        options.items = items;
        options.priceBaseYear = 2001;
        options.programVersion = "1.0";
        const QString path = dir_.filePath(QString::fromLatin1(fixture));
        const Expected<ExportSummary> written = ExportEstimateExchange(path.toStdString(), s, c, options);
        QVERIFY(written.ok());
        const QByteArray want = Contents(QStringLiteral(PAINTCALC_SOURCE_DIR "/tests/fixtures/exchange/") +
                                         QLatin1String(fixture));
        QCOMPARE(Contents(path), want);
        QCOMPARE(written->leftOut.size(), std::size_t(1));
        QCOMPARE(written->rowsExported, std::size_t(5));
        QCOMPARE(written->notes.size(), std::size_t(1));  // no norm for the bath's group
        bool emoji = false;
        for (const ChangedText& t : written->changed) emoji |= t.what.find("U+1F600") != std::string::npos;
        QCOMPARE(emoji, items == ArpOptions::Items::PerMark);
    }
}

// Whatever the texts, every line is one record with its fixed number of fields, ended by CR LF.
void TestExchange::estimateExchangeHostile() {
    Schedule s;
    const std::string hostile =
        std::string("a#b\r\nc\n\td") + std::string(1, '\0') + "\x1B😀«»№ " + std::string(100000, 'x');
    s.header.object = hostile;
    s.header.number = hostile;
    s.rows.push_back(Row("vanna", {{"Edit2", "1"}}, {}, hostile));
    s.rows.push_back(Row("dverigluhie", {{"Edit2", "1"}}, {"CheckBox1"}, "\n"));
    s.norms.push_back({"fixtures", hostile, hostile, "100 м2", {}});
    s.norms.push_back({"doors", "", "", "шт", {}});
    const ComputedSchedule c = ComputeSchedule(s, true);
    for (const auto items : {ArpOptions::Items::PerGroup, ArpOptions::Items::PerMark}) {
        ArpOptions options;
        options.items = items;
        ExportSummary summary;
        const Expected<std::string> text = EstimateExchangeText(s, c, options, &summary);
        QVERIFY(text.ok());
        const QByteArray bytes = QByteArray::fromStdString(*text);
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
        QVERIFY(!bytes.contains('\0'));
        const std::map<QByteArray, int> fields = {{"1", 4}, {"3", 21}, {"10", 4}, {"20", 30}, {"30", 30}};
        QList<QByteArray> lines = bytes.split('\n');
        lines.removeLast();
        for (const QByteArray& line : lines) {
            const QList<QByteArray> f = line.chopped(1).split('#');
            QVERIFY2(fields.count(f[0]) && fields.at(f[0]) == f.size(), line.left(80).constData());
        }
        // The hundred-metre unit of the bath's norm, and the unknown unit of the doors' counted in m2.
        QVERIFY(
            bytes.contains("#100 \xAC"
                           "2#"));
        QVERIFY(
            bytes.contains("#\xAC"
                           "2#\x8E\xAA\xE0\xA0\xE1\xAA\xA0: \x84\xA2\xA5\xE0\xA8"));  // "м2#Окраска: Двери"
        // '#' and each line break (CR LF one) a space, the tab a space, NUL and ESC "?", the emoji
        // and the guillemets "?", "№" kept.
        QVERIFY(bytes.contains("a b c  d?????\xFC x"));
        std::string all;
        for (const ChangedText& t : summary.changed) all += t.where + ": " + t.what + "\n";
        QVERIFY2(all.find("«#» заменен пробелом") != std::string::npos &&
                     all.find("U+1F600") != std::string::npos && all.find("U+00AB") != std::string::npos &&
                     all.find("управляющий символ") != std::string::npos &&
                     all.find("перевод строки") != std::string::npos,
                 all.c_str());
        bool unitNote = false;
        for (const std::string& n : summary.notes) unitNote |= n.find("«шт»") != std::string::npos;
        QVERIFY(unitNote);
    }
}

// A write that fails says why in Russian, naming the file, and leaves the target as it was with
// nothing beside it: a full disk, a read-only file system, a device at the path.
void TestExchange::writeFailures() {
    Schedule s = EveryCalculator();
    const Schedule small = s;
    for (int k = 0; k < 40; ++k) s.rows.insert(s.rows.end(), small.rows.begin(), small.rows.end());
    for (std::size_t i = 0; i < s.rows.size(); ++i)
        s.rows[i].mark = std::string(100, 'M') + std::to_string(i);
    const ComputedSchedule c = ComputeSchedule(s, true);
    const ComputedSchedule smallComputed = ComputeSchedule(small, true);
    using Export =
        std::function<Expected<ExportSummary>(const std::string&, const Schedule&, const ComputedSchedule&)>;
    const std::vector<std::pair<QString, Export>> exports = {
        {QStringLiteral("ведомость.gge"),
         [](const std::string& p, const Schedule& sc, const ComputedSchedule& cc) {
             return ExportBillOfQuantities(p, sc, cc);
         }},
        {QStringLiteral("ведомость.arp"),
         [](const std::string& p, const Schedule& sc, const ComputedSchedule& cc) {
             ArpOptions byMark;
             byMark.items = ArpOptions::Items::PerMark;
             return ExportEstimateExchange(p, sc, cc, byMark);
         }},
    };

    // A device: never replaced by a file.
    const QString link = dir_.filePath(QStringLiteral("full.gge"));
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), link));
    for (const QString& path : {QStringLiteral("/dev/full"), link}) {
        const Expected<ExportSummary> r = ExportBillOfQuantities(path.toStdString(), small, smallComputed);
        QVERIFY(!r.ok());
        QCOMPARE(QString::fromStdString(r.problem().message),
                 QStringLiteral("файл «%1» не записан: это не обычный файл, а устройство, канал или сокет")
                     .arg(path));
    }
    struct stat st {};
    QVERIFY(::stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode));

    QTemporaryDir mountPoint;
    QVERIFY(mountPoint.isValid());
    const QByteArray where = QFile::encodeName(mountPoint.path());
    if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP(qPrintable(QStringLiteral("no small tmpfs could be mounted (%1); a full disk is not tested")
                             .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{where};
    for (const auto& [name, write] : exports) {
        const QString target = mountPoint.filePath(name);
        QVERIFY(write(target.toStdString(), small, smallComputed).ok());
        const QByteArray good = Contents(target);
        const Expected<ExportSummary> r = write(target.toStdString(), s, c);  // larger than the disk
        QVERIFY(!r.ok());
        QCOMPARE(QString::fromStdString(r.problem().message),
                 QStringLiteral("файл «%1» не записан: на диске нет места").arg(target));
        QVERIFY(Contents(target) == good);
        QCOMPARE(Entries(mountPoint.path()), QStringList({name}));
        QVERIFY(QFile::remove(target));
    }
    QVERIFY(::mount("tmpfs", where.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0);
    for (const auto& [name, write] : exports) {
        const QString target = mountPoint.filePath(name);
        const Expected<ExportSummary> r = write(target.toStdString(), small, smallComputed);
        QVERIFY(!r.ok());
        QVERIFY2(QString::fromStdString(r.problem().message)
                     .startsWith(QStringLiteral("файл «%1» не записан: ").arg(target)),
                 r.problem().message.c_str());
        QVERIFY(Entries(mountPoint.path()).isEmpty());
    }
}

QTEST_MAIN(TestExchange)
#include "test_exchange.moc"
