// The frame's numbers: the key rule, ParseNumber, RoundHalfUp and FormatNumber, digit for digit.
#include <QTest>
#include <cmath>
#include <limits>
#include <random>

#include "frame/numbers.h"

using namespace paintcalc;

class TestNumbers : public QObject {
    Q_OBJECT
  private slots:
    void keyRule_data();
    void keyRule();
    void parse_data();
    void parse();
    void parseNearest();
    void round_data();
    void round();
    void roundFailures_data();
    void roundFailures();
    void format_data();
    void format();
    void roundedText();
};

void TestNumbers::keyRule_data() {
    QTest::addColumn<uint>("typed");
    QTest::addColumn<uint>("inserted");
    QTest::newRow("0 -> 0") << uint('0') << uint('0');
    QTest::newRow("9 -> 9") << uint('9') << uint('9');
    QTest::newRow(", -> ,") << uint(',') << uint(',');
    QTest::newRow(". -> ,") << uint('.') << uint(',');
    QTest::newRow("backspace -> backspace") << 8u << 8u;
    QTest::newRow("a -> none") << uint('a') << 0u;
    QTest::newRow("space -> none") << uint(' ') << 0u;
    QTest::newRow("- -> none") << uint('-') << 0u;
    QTest::newRow("+ -> none") << uint('+') << 0u;
    QTest::newRow("E -> none") << uint('E') << 0u;
    QTest::newRow("enter -> none") << 13u << 0u;
    QTest::newRow("esc -> none") << 27u << 0u;
    QTest::newRow("ctrl+v -> none") << 22u << 0u;
    QTest::newRow("ctrl+c -> none") << 3u << 0u;
    QTest::newRow("arabic-indic three -> none") << 0x0663u << 0u;
    QTest::newRow("fullwidth one -> none") << 0xFF11u << 0u;
}

void TestNumbers::keyRule() {
    QFETCH(uint, typed);
    QFETCH(uint, inserted);
    QCOMPARE(uint(DecimalKeyFilter(char32_t(typed))), inserted);
}

// Texts that convert, shown through FormatNumber; "fail" where the conversion fails.
void TestNumbers::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const char* rows[][2] = {
        {",", "0"},         {"5,", "5"},     {",5", "0,5"},      {"  7,5  ", "7,5"}, {"+3", "3"},
        {"-1,25", "-1,25"}, {"1E2", "100"},  {"2,5e-1", "0,25"}, {"1e+3", "1000"},   {"0007", "7"},
        {"1E-5000", "0"},   {"-", "fail"},   {"+", "fail"},      {"", "fail"},       {" ", "fail"},
        {"1,2,3", "fail"},  {"abc", "fail"}, {"1 2", "fail"},    {"1.5", "fail"},    {"1E", "fail"},
        {"1E+", "fail"},    {"E5", "fail"},  {"--1", "fail"},    {"1E5000", "fail"}, {"12x", "fail"},
    };
    for (const auto& r : rows) QTest::addRow("'%s' -> %s", r[0], r[1]) << QString::fromUtf8(r[0]) << r[1];
    // Whitespace other than the space, and digits of other scripts, are no part of a number.
    QTest::newRow("tab before -> fail") << "\t1"
                                        << "fail";
    QTest::newRow("newline after -> fail") << "1,5\n"
                                           << "fail";
    QTest::newRow("arabic-indic digit -> fail") << QString(QChar(0x0663)) << "fail";
    // A long run of exponent digits neither overflows nor hangs.
    QTest::newRow("1E999...9 -> fail") << QString("1E") + QString(5000, '9') << "fail";
    // Near the bottom of the extended range the power of ten alone would overflow.
    QTest::newRow("1,5E-4932 -> 1,5E-4932") << "1,5E-4932"
                                            << "1,5E-4932";
    QTest::newRow("123E-4934 -> 1,23E-4932") << "123E-4934"
                                             << "1,23E-4932";
    QTest::newRow("1E-999...9 -> 0") << QString("1E-") + QString(5000, '9') << "0";
}

void TestNumbers::parse() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    const auto v = ParseNumber(text.toStdString());
    QCOMPARE(v ? QString::fromStdString(FormatNumber(*v)) : QString("fail"), shown);
}

// Up to 19 significant digits the value is the extended value nearest to the decimal number.
void TestNumbers::parseNearest() {
    QCOMPARE(*ParseNumber("0,1"), 0.1L);
    QCOMPARE(*ParseNumber("2,05"), 2.05L);
    QCOMPARE(*ParseNumber("70,05"), 70.05L);
    QCOMPARE(*ParseNumber("1234,567"), 1234.567L);
    QCOMPARE(*ParseNumber("0,3333333333333333333"), 0.3333333333333333333L);
    QCOMPARE(*ParseNumber("1234567890123456789"), 1234567890123456789.0L);
    QCOMPARE(*ParseNumber("-0,005"), -0.005L);
}

void TestNumbers::round_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("d");
    QTest::addColumn<QString>("shown");
    QTest::newRow("2,5 -> 2,5") << 2.5 << 2 << "2,5";
    QTest::newRow("0,005 -> 0,01") << 0.005 << 2 << "0,01";
    QTest::newRow("0,015 -> 0,01") << 0.015 << 2 << "0,01";
    QTest::newRow("0,125 -> 0,12") << 0.125 << 2 << "0,12";
    QTest::newRow("1,125 -> 1,12") << 1.125 << 2 << "1,12";
    QTest::newRow("7,875 -> 7,87") << 7.875 << 2 << "7,87";
    QTest::newRow("2,345 -> 2,35") << 2.345 << 2 << "2,35";
    QTest::newRow("2,675 -> 2,67") << 2.675 << 2 << "2,67";
    QTest::newRow("1,455 -> 1,46") << 1.455 << 2 << "1,46";
    QTest::newRow("0,995 -> 0,99") << 0.995 << 2 << "0,99";
    QTest::newRow("1,005 -> 1") << 1.005 << 2 << "1";
    QTest::newRow("1234,567 -> 1234,57") << 1234.567 << 2 << "1234,57";
    QTest::newRow("0,1235 d3 -> 0,123") << 0.1235 << 3 << "0,123";
    QTest::newRow("0,0005 d3 -> 0,001") << 0.0005 << 3 << "0,001";
    QTest::newRow("0 -> 0") << 0.0 << 2 << "0";
    // Negative values round symmetrically to positive ones.
    QTest::newRow("-1,234 -> -1,23") << -1.234 << 2 << "-1,23";
    QTest::newRow("-2,5 -> -2,5") << -2.5 << 2 << "-2,5";
    QTest::newRow("-0,125 -> -0,12") << -0.125 << 2 << "-0,12";
    QTest::newRow("-0,001 -> 0") << -0.001 << 2 << "0";
    // The largest values that still fit the 64-bit intermediate.
    QTest::newRow("9,2E16 -> 9,2E16") << 9.2e16 << 2 << "9,2E16";
    QTest::newRow("1E15 -> 1E15") << 1e15 << 2 << "1E15";
}

void TestNumbers::round() {
    QFETCH(double, x);
    QFETCH(int, d);
    QFETCH(QString, shown);
    const auto r = RoundHalfUp(x, d);
    QVERIFY(r.has_value());
    QCOMPARE(QString::fromStdString(FormatNumber(*r)), shown);
}

void TestNumbers::roundFailures_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("d");
    QTest::newRow("1E17 d2") << 1e17 << 2;
    QTest::newRow("9,23E16 d2") << 9.23e16 << 2;
    QTest::newRow("-1E17 d2") << -1e17 << 2;
    QTest::newRow("1E16 d3") << 1e16 << 3;
    QTest::newRow("max double") << std::numeric_limits<double>::max() << 2;
    QTest::newRow("+inf") << std::numeric_limits<double>::infinity() << 2;
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << 2;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 2;
}

void TestNumbers::roundFailures() {
    QFETCH(double, x);
    QFETCH(int, d);
    QVERIFY(!RoundHalfUp(x, d).has_value());
}

void TestNumbers::format_data() {
    QTest::addColumn<double>("v");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0 -> 0") << 0.0 << "0";
    QTest::newRow("-0 -> 0") << -0.0 << "0";
    QTest::newRow("12,5 -> 12,5") << 12.5 << "12,5";
    QTest::newRow("3,10 -> 3,1") << 3.10 << "3,1";
    QTest::newRow("-2,5 -> -2,5") << -2.5 << "-2,5";
    QTest::newRow("0,0001 -> 0,0001") << 0.0001 << "0,0001";
    QTest::newRow("9E-5 -> 9E-5") << 9e-5 << "9E-5";
    QTest::newRow("1,5E-7 -> 1,5E-7") << 1.5e-7 << "1,5E-7";
    QTest::newRow("999999999999999 -> fixed") << 999999999999999.0 << "999999999999999";
    QTest::newRow("1E15 -> 1E15") << 1e15 << "1E15";
    QTest::newRow("1,5E16 -> 1,5E16") << 1.5e16 << "1,5E16";
    QTest::newRow("12345678901234,56 -> 15 digits") << 12345678901234.56 << "12345678901234,6";
    QTest::newRow("999999999999999,5 -> carries to 1E15") << 999999999999999.5 << "1E15";
    QTest::newRow("123456789012345678 -> 1,23456789012346E17")
        << 123456789012345678.0 << "1,23456789012346E17";
    QTest::newRow("0,1 -> 0,1") << 0.1 << "0,1";
    QTest::newRow("1/3 -> 15 digits") << 1.0 / 3.0 << "0,333333333333333";
    QTest::newRow("100 -> 100") << 100.0 << "100";
}

void TestNumbers::format() {
    QFETCH(double, v);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(FormatNumber(v)), shown);
}

// The shown text of a result, written directly for the values calculators show, is the text of
// the rounded value: random values across the ranges of measurements, tiny and huge ones, both signs.
void TestNumbers::roundedText() {
    std::mt19937_64 rng(12);
    for (int k = 0; k < 300000; ++k) {
        const int d = static_cast<int>(rng() % 6);
        double x = 0;
        switch (rng() % 4) {
            case 0:
                x = static_cast<double>(rng() % 100000) / std::pow(10.0, static_cast<double>(rng() % 6));
                break;
            case 1:
                x = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 80) - 70);
                break;
            case 2:
                x = static_cast<double>(rng() % 1000000000000000000ULL) / std::pow(10.0, rng() % 8);
                break;
            default:
                x = (static_cast<double>(rng() % 2000000) - 1000000) / 1000.0 + 0.0005;
        }
        const auto rounded = RoundHalfUp(x, d);
        const auto text = FormatRoundHalfUp(x, d);
        QCOMPARE(text.has_value(), rounded.has_value());
        if (rounded) QCOMPARE(*text, FormatNumber(*rounded));
    }
    QCOMPARE(*FormatRoundHalfUp(-0.004, 2), std::string("0"));
    QCOMPARE(*FormatRoundHalfUp(0.05, 2), std::string("0,05"));
    QVERIFY(!FormatRoundHalfUp(1e300, 2));
}

QTEST_APPLESS_MAIN(TestNumbers)
#include "test_numbers.moc"
