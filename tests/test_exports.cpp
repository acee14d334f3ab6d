// The schedule's exports as their readers see them: the XLSX read back with openpyxl
// (tests/read_xlsx.py, which also recalculates the totals), the CSV byte for byte, the PDF with
// pdftotext. Numbers whatever the process's locale, hostile texts kept as they are, a text too
// long for a spreadsheet cell refused with nothing written, and every export replacing its file
// only when whole: on a full disk (a small tmpfs) and into a missing folder the old file stays
// and nothing is left beside it.
#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <functional>

#include "schedule/compute.h"
#include "schedule/document.h"
#include "schedule/export.h"
#include "sheet/sheet.h"
#include "xlsx/xlsx.h"

using namespace paintcalc;

namespace {

const char kPython[] = "/usr/bin/python3";  // Debian's, with python3-openpyxl

Schedule ExampleHouse() {
    const ScheduleRead read = ReadScheduleFile(PAINTCALC_SOURCE_DIR "/docs/example-house.paintcalc");
    if (!read.ok()) qFatal("docs/example-house.paintcalc: %s", read.error.c_str());
    return read.schedule;
}

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// What tests/read_xlsx.py makes of a workbook, or an object with "error" when a reader refuses it.
QJsonObject ReadXlsx(const QString& path) {
    QProcess p;
    p.start(QString::fromLatin1(kPython), {QStringLiteral(PAINTCALC_SOURCE_DIR "/tests/read_xlsx.py"), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {{QStringLiteral("error"), QString::fromUtf8(p.readAllStandardError())}};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QString PdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// The three exports under one signature: false with *error set when the file is not written.
using Export =
    std::function<bool(const std::string&, const Schedule&, const ComputedSchedule&, std::string*)>;

bool Told(const Expected<void>& written, std::string* error) {
    if (!written) *error = written.problem().message;
    return written.ok();
}

bool Csv(const std::string& path, const Schedule& s, const ComputedSchedule& c, std::string* error) {
    return Told(ExportCsv(path, s, c), error);
}

bool Xlsx(const std::string& path, const Schedule& s, const ComputedSchedule& c, std::string* error) {
    return Told(ExportXlsx(path, s, c), error);
}

bool Pdf(const std::string& path, const Schedule& s, const ComputedSchedule& c, std::string* error) {
    return Told(WriteSheetPdf(s, c, QString::fromStdString(path)), error);
}

// The workbook as paintcalc-cli writes it: row by row, in the library's constant-memory mode.
bool StreamedXlsx(const std::string& path, const Schedule& s, const ComputedSchedule& c, std::string* error) {
    XlsxExportStream xlsx(path, true);
    if (!Told(xlsx.begin(s.header), error)) return false;
    for (std::size_t i = 0; i < s.rows.size(); ++i) xlsx.row(s.rows[i], c.rows[i]);
    return Told(xlsx.finish(c.totals), error);
}

const std::pair<const char*, Export> kExports[] = {
    {"csv", Csv}, {"xlsx", Xlsx}, {"xlsx", StreamedXlsx}, {"pdf", Pdf}};
const std::pair<const char*, Export> kWorkbooks[] = {{"whole", Xlsx}, {"streamed", StreamedXlsx}};

QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

int OpenFiles() {
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

}  // namespace

class TestExports : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void numbersWhateverTheLocale();
    void hostileTexts();
    void numberSignersAndDrawings();
    void streamedAsWhole();
    void tooLongForACell();
    void missingFolder();
    void fullDisk();

  private:
    QTemporaryDir dir_;
};

void TestExports::initTestCase() {
    QVERIFY(dir_.isValid());
    QProcess p;
    p.start(QString::fromLatin1(kPython), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    QVERIFY2(p.waitForFinished(30000) && p.exitCode() == 0,
             "python3 with openpyxl is needed (Debian package python3-openpyxl)");
}

// Under a Russian locale (as on a Russian desktop, where the window runs) the workbook's numbers
// and column widths are in the file's notation: openpyxl opens it, the areas and the totals are
// the schedule's, and the totals recalculated from the numbers read agree. The CSV is the same
// bytes as under the C locale, and the PDF reads the same totals.
void TestExports::numbersWhateverTheLocale() {
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8"))
        QSKIP("the ru_RU.UTF-8 locale is not installed (locales: locale-gen ru_RU.UTF-8); not tested");
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.2f", 1.5);
    const bool russian = std::strcmp(probe, "1,50") == 0;
    const Schedule s = ExampleHouse();
    const ComputedSchedule c = ComputeSchedule(s, true);
    const QString xlsx = dir_.filePath(QStringLiteral("locale.xlsx"));
    const QString csv = dir_.filePath(QStringLiteral("locale.csv"));
    const QString pdf = dir_.filePath(QStringLiteral("locale.pdf"));
    std::string error;
    const bool xlsxWritten = Xlsx(xlsx.toStdString(), s, c, &error);
    const bool csvWritten = Csv(csv.toStdString(), s, c, &error);
    const bool pdfWritten = Pdf(pdf.toStdString(), s, c, &error);
    std::setlocale(LC_ALL, "C");
    QVERIFY2(russian, probe);
    QVERIFY2(xlsxWritten && csvWritten && pdfWritten, error.c_str());

    const QJsonObject book = ReadXlsx(xlsx);
    QVERIFY2(!book.contains(QStringLiteral("error")), qPrintable(book[QStringLiteral("error")].toString()));
    const QJsonObject cells = book[QStringLiteral("cells")].toObject();
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const QString at = QStringLiteral("H%1").arg(8 + i);
        QCOMPARE(cells[at].toDouble(), static_cast<double>(c.rows[i].hundredths) / 100);
    }
    const QJsonObject cached = book[QStringLiteral("cached")].toObject();
    const QJsonObject recalculated = book[QStringLiteral("recalculated")].toObject();
    QVERIFY(cached.size() >= 4);
    for (auto it = cached.begin(); it != cached.end(); ++it)
        QVERIFY2(qAbs(recalculated[it.key()].toDouble() - it.value().toDouble()) < 1e-9,
                 qPrintable(it.key()));
    // The last total is the overall one: 78,17 m².
    QString overall;
    for (auto it = cells.begin(); it != cells.end(); ++it)
        if (it.value().toString().startsWith(QStringLiteral("=SUM("))) overall = it.key();
    QVERIFY(!overall.isEmpty());
    QCOMPARE(recalculated[overall].toDouble(), 78.17);
    QCOMPARE(book[QStringLiteral("widths")].toObject()[QStringLiteral("A")].toDouble(), 5.7109375);

    QCOMPARE(Contents(csv), QByteArray::fromStdString(ScheduleCsv(s, c)));
    QVERIFY(Contents(csv).contains(";78,17;0,7817;7;0\r\n"));
    const QString text = PdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Всего 7 78,17 0,7817")), qPrintable(text.right(300)));
}

// Texts from someone else's file, as marks, notes and the header's note: the workbook stays well
// formed and every text reads back as it was (escapes decoded as the format defines them); the
// PDF shows the printable ones.
void TestExports::hostileTexts() {
    const QString texts[] = {
        QStringLiteral("_x0041_"),            // a reader's escape, literal
        QStringLiteral("_X00e9_ и _x005F_"),  // another case, and the escape of the underscore
        QStringLiteral("a\uFFFEb\uFFFF"),     // not characters in XML
        QStringLiteral("c\u0001d\u001Fe\u0000f").replace(QChar(0), QChar(0x0B)),  // control characters
        QStringLiteral("строка\r\nвторая\rтретья"),  // a carriage return would read back as a line feed
        QStringLiteral("таб\tи 😀 и \U0001F3E0"),
        QStringLiteral("<&>\"' ]]> &amp;"),
        QStringLiteral("=СУММ(A1:A9)"),
        QStringLiteral("\uFDD0\U0010FFFF"),
    };
    Schedule s = ExampleHouse();
    s.rows.resize(std::size(texts));
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        s.rows[i] = s.rows[i % 7];
        s.rows[i].mark = texts[i].toStdString();
        s.rows[i].note = texts[std::size(texts) - 1 - i].toStdString();
        s.rows[i].drawing = texts[(i + 3) % std::size(texts)].toStdString();
    }
    s.header.note = texts[0].toStdString() + texts[2].toStdString();
    const ComputedSchedule c = ComputeSchedule(s, true);
    const QString xlsx = dir_.filePath(QStringLiteral("hostile.xlsx"));
    std::string error;
    for (const auto& [kind, write] : kWorkbooks) {
        QVERIFY2(write(xlsx.toStdString(), s, c, &error), error.c_str());
        const QJsonObject book = ReadXlsx(xlsx);
        QVERIFY2(!book.contains(QStringLiteral("error")),
                 qPrintable(kind + (": " + book[QStringLiteral("error")].toString())));
        QStringList strings;
        for (const QJsonValue v : book[QStringLiteral("strings")].toArray()) strings << v.toString();
        for (const QString& t : texts)
            QVERIFY2(strings.contains(t), qPrintable(kind + (": " + t.toUtf8().toPercentEncoding())));
        QVERIFY2(strings.contains(QString::fromStdString(s.header.note)), kind);
    }
    // openpyxl takes the escaped underscore of a shared string: the literal escape reads as written.
    QVERIFY2(Xlsx(xlsx.toStdString(), s, c, &error), error.c_str());
    QCOMPARE(ReadXlsx(xlsx)[QStringLiteral("cells")].toObject()[QStringLiteral("B8")].toString(), texts[0]);

    const QString pdf = dir_.filePath(QStringLiteral("hostile.pdf"));
    QVERIFY2(Pdf(pdf.toStdString(), s, c, &error), error.c_str());
    const QString text = PdfText(pdf);
    for (const QString& t : {texts[0], texts[1], texts[7], QStringLiteral("<&>\"' ]]> &amp;")})
        QVERIFY2(text.contains(t), qPrintable(t));
}

// The document's number, the positions and the checker beside the header's lines, and each row's
// drawing in the last column, in the workbook written whole and in the one written row by row; the
// table and its totals stand where they were (the areas in H from row 8).
void TestExports::numberSignersAndDrawings() {
    Schedule s = ExampleHouse();
    s.header.number = "12-ВО";
    s.header.estimatorPosition = "инженер-сметчик";
    s.header.checker = "Петров С. В.";
    s.header.checkerPosition = "главный инженер";
    s.rows[1].drawing = "АР-5, л. 3";
    const ComputedSchedule c = ComputeSchedule(s, true);
    const QString xlsx = dir_.filePath(QStringLiteral("signers.xlsx"));
    std::string error;
    for (const auto& [kind, write] : kWorkbooks) {
        QVERIFY2(write(xlsx.toStdString(), s, c, &error), error.c_str());
        const QJsonObject book = ReadXlsx(xlsx);
        QVERIFY2(!book.contains(QStringLiteral("error")),
                 qPrintable(book[QStringLiteral("error")].toString()));
        const QJsonObject cells = book[QStringLiteral("cells")].toObject();
        const std::pair<const char*, const char*> want[] = {{"A2", "Объект"},
                                                            {"C2", "Номер"},
                                                            {"D2", "12-ВО"},
                                                            {"A3", "Составил"},
                                                            {"C3", "Должность составителя"},
                                                            {"D3", "инженер-сметчик"},
                                                            {"C4", "Проверил"},
                                                            {"D4", "Петров С. В."},
                                                            {"C5", "Должность проверившего"},
                                                            {"D5", "главный инженер"},
                                                            {"J7", "Сообщение"},
                                                            {"K7", "Чертеж"},
                                                            {"K9", "АР-5, л. 3"}};
        for (const auto& [cell, text] : want)
            QVERIFY2(cells[QLatin1String(cell)].toString() == QString::fromUtf8(text),
                     qPrintable(
                         QStringLiteral("%1 %2: %3").arg(kind, cell, cells[QLatin1String(cell)].toString())));
        QVERIFY(!cells.contains(QStringLiteral("K8")));
        QCOMPARE(cells[QStringLiteral("H9")].toDouble(), static_cast<double>(c.rows[1].hundredths) / 100);
    }
    // Without them the header's cells beside are empty.
    s.header = ExampleHouse().header;
    QVERIFY2(Xlsx(xlsx.toStdString(), s, c, &error), error.c_str());
    const QJsonObject cells = ReadXlsx(xlsx)[QStringLiteral("cells")].toObject();
    for (const char* cell : {"C2", "D2", "C3", "D3", "C4", "D4", "C5", "D5"})
        QVERIFY2(!cells.contains(QLatin1String(cell)), cell);
}

// The workbook written row by row holds the same cells as the one written whole (texts, numbers,
// formats' effect on values, formulas with their cached and recalculated values, column widths),
// and the same texts, kept in cells instead of shared; the CSV written in blocks is ScheduleCsv's
// bytes. Over a schedule of some thousand rows, every calculator and failing rows among them.
void TestExports::streamedAsWhole() {
    const Schedule house = ExampleHouse();
    Schedule s = house;
    for (int k = 0; k < 150; ++k)
        for (const ScheduleRow& row : house.rows) {
            s.rows.push_back(row);
            s.rows.back().mark += "-" + std::to_string(k);
            if (k % 7 == 3) s.rows.back().fields.front().second += "+";  // a formula that fails
        }
    s.rows[5].unit = "нет такого";
    const ComputedSchedule c = ComputeSchedule(s, true);
    const QString whole = dir_.filePath(QStringLiteral("whole.xlsx"));
    const QString streamed = dir_.filePath(QStringLiteral("streamed.xlsx"));
    std::string error;
    QVERIFY2(Xlsx(whole.toStdString(), s, c, &error), error.c_str());
    QVERIFY2(StreamedXlsx(streamed.toStdString(), s, c, &error), error.c_str());
    QJsonObject a = ReadXlsx(whole), b = ReadXlsx(streamed);
    QVERIFY2(!a.contains(QStringLiteral("error")), qPrintable(a[QStringLiteral("error")].toString()));
    QVERIFY2(!b.contains(QStringLiteral("error")), qPrintable(b[QStringLiteral("error")].toString()));
    QVERIFY(a[QStringLiteral("cells")].toObject().size() > 7 * static_cast<int>(s.rows.size()));
    for (const char* key : {"cells", "cached", "recalculated", "widths"})
        QVERIFY2(a[QLatin1String(key)] == b[QLatin1String(key)], key);
    const auto texts = [](const QJsonObject& book) {
        QStringList list;
        for (const QJsonValue v : book[QStringLiteral("strings")].toArray()) list << v.toString();
        list.removeDuplicates();
        list.sort();
        return list;
    };
    QCOMPARE(texts(b), texts(a));

    const QString csv = dir_.filePath(QStringLiteral("streamed.csv"));
    QVERIFY2(Csv(csv.toStdString(), s, c, &error), error.c_str());
    QVERIFY(Contents(csv).size() > 1 << 17);  // more than one block
    QVERIFY(Contents(csv) == QByteArray::fromStdString(ScheduleCsv(s, c)));
}

// A spreadsheet's cell holds 32 767 UTF-16 units. A longer text refuses the XLSX before anything
// is written, naming its row and field, and the export already at the path stays; the CSV and the
// PDF carry it whole. A text of exactly the limit, in letters or in characters outside the BMP
// (two units each), is written and reads back whole.
void TestExports::tooLongForACell() {
    const Schedule house = ExampleHouse();
    const QString xlsx = dir_.filePath(QStringLiteral("long.xlsx"));
    std::string error;
    QVERIFY2(Xlsx(xlsx.toStdString(), house, ComputeSchedule(house), &error), error.c_str());
    QByteArray good = Contents(xlsx);
    const QStringList before = Entries(dir_.path());
    const int open = OpenFiles();

    struct Case {
        QString text;
        bool fits;
    } cases[] = {
        {QString(32767, QChar(0x44F)), true},
        {QString(32768, QChar(0x44F)), false},
        {QString(32766, QLatin1Char('a')) + QStringLiteral("😀"), false},
        {QStringLiteral("😀").repeated(16383) + QLatin1Char('b'), true},
        {QString(32760, QLatin1Char('c')) + QStringLiteral("_x0041_"), false},  // escaped, it is longer
    };
    for (const auto& [kind, write] : kWorkbooks)
        for (const Case& k : cases) {
            Schedule s = house;
            s.rows[2].note = k.text.toStdString();
            const ComputedSchedule c = ComputeSchedule(s);
            error.clear();
            const bool written = write(xlsx.toStdString(), s, c, &error);
            QVERIFY2(written == k.fits, kind);
            if (k.fits) {
                const QJsonObject book = ReadXlsx(xlsx);
                QVERIFY2(!book.contains(QStringLiteral("error")),
                         qPrintable(book[QStringLiteral("error")].toString()));
                QCOMPARE(book[QStringLiteral("cells")].toObject()[QStringLiteral("I10")].toString(), k.text);
                QVERIFY2(Xlsx(xlsx.toStdString(), house, ComputeSchedule(house), &error), error.c_str());
                good = Contents(xlsx);
                continue;
            }
            const QString message = QString::fromStdString(error);
            QVERIFY2(message.startsWith(
                         QStringLiteral("файл «%1» не записан: строка 3, поле «Примечание»: ").arg(xlsx)),
                     qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("32767")), qPrintable(message));
            QVERIFY(Contents(xlsx) == good);
            QCOMPARE(Entries(dir_.path()), before);
            // Nothing of the refused book stays open (the streamed rows' temporary file).
            QCOMPARE(OpenFiles(), open);
        }
    {  // the refusal's place is the column it names
        Schedule s = house;
        s.rows[2].note = std::string(40000, 'a');
        const Expected<void> refused = ExportXlsx(xlsx.toStdString(), s, ComputeSchedule(s));
        QVERIFY(!refused);
        QCOMPARE(QString::fromStdString(refused.problem().place.field), QStringLiteral("Примечание"));
    }
    Schedule s = house;
    s.rows[2].note = QString(40003, QChar(0x451)).toStdString();  // "ё", found nowhere else on the sheet
    const ComputedSchedule c = ComputeSchedule(s, true);
    const QString csv = dir_.filePath(QStringLiteral("long.csv"));
    const QString pdf = dir_.filePath(QStringLiteral("long.pdf"));
    QVERIFY2(Csv(csv.toStdString(), s, c, &error), error.c_str());
    QVERIFY(Contents(csv).contains(QByteArray::fromStdString(s.rows[2].note)));
    QVERIFY2(Pdf(pdf.toStdString(), s, c, &error), error.c_str());
    QCOMPARE(PdfText(pdf).count(QChar(0x451)), 40003);
}

// Into a folder that does not exist: a Russian reason, naming the file, and nothing made.
void TestExports::missingFolder() {
    const Schedule s = ExampleHouse();
    const ComputedSchedule c = ComputeSchedule(s);
    for (const auto& [ext, write] : kExports) {
        const std::string path = dir_.filePath(QStringLiteral("нет папки/ведомость.")).toStdString() + ext;
        std::string error;
        QVERIFY(!write(path, s, c, &error));
        QCOMPARE(QString::fromStdString(error),
                 QStringLiteral("файл «%1» не записан: такого файла или папки нет")
                     .arg(QString::fromStdString(path)));
    }
}

// On a full disk (a tmpfs of 512 KiB filled up) each export fails with the system's reason in
// Russian, the export already there is kept byte for byte and nothing else is left; with room
// again the same export replaces it.
void TestExports::fullDisk() {
    QTemporaryDir mountPoint;
    QVERIFY(mountPoint.isValid());
    const QByteArray where = QFile::encodeName(mountPoint.path());
    if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=512k") != 0)
        QSKIP(qPrintable(QStringLiteral("no small tmpfs could be mounted (%1); a full disk is not tested")
                             .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{where};

    const Schedule small = ExampleHouse();
    Schedule large = small;
    for (int k = 0; k < 20; ++k)
        for (std::size_t i = 0; i < 7; ++i) large.rows.push_back(small.rows[i]);
    const ComputedSchedule smallComputed = ComputeSchedule(small, true);
    const ComputedSchedule largeComputed = ComputeSchedule(large, true);
    for (const auto& [ext, write] : kExports) {
        const QString target = mountPoint.filePath(QStringLiteral("ведомость.") + QLatin1String(ext));
        std::string error;
        QVERIFY2(write(target.toStdString(), small, smallComputed, &error), error.c_str());
        const QByteArray good = Contents(target);

        const QString fillerPath = mountPoint.filePath(QStringLiteral("filler"));
        {
            QFile filler(fillerPath);
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        QVERIFY(!write(target.toStdString(), large, largeComputed, &error));
        QCOMPARE(QString::fromStdString(error),
                 QStringLiteral("файл «%1» не записан: на диске нет места").arg(target));
        QVERIFY(Contents(target) == good);
        QCOMPARE(Entries(mountPoint.path()),
                 QStringList({QStringLiteral("filler"), target.section('/', -1)}));

        QVERIFY(QFile::remove(fillerPath));
        QVERIFY2(write(target.toStdString(), large, largeComputed, &error), error.c_str());
        QVERIFY(Contents(target) != good);
        QVERIFY(QFile::remove(target));
    }
}

QTEST_MAIN(TestExports)
#include "test_exports.moc"
