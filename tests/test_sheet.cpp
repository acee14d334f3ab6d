// The printed calculation sheet: the PDF of the guide's example house read back with pdftotext
// (poppler-utils), a sheet with failed and flagged rows, page breaks that keep each row with its
// trace, the print path through QPrinter, and a PDF that cannot be written.
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "schedule/compute.h"
#include "schedule/document.h"
#include "sheet/sheet.h"

using namespace paintcalc;

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The text of a PDF (one page, or all of them when page is 0) in the order it was drawn, every
// run of white space made one space: a cell's or a trace's wrapped lines read as one text.
// Whether the PDF was written; when not, *error gets the Problem's message (empty for a cancel).
bool Written(const Expected<void>& written, QString* error) {
    if (!written) *error = Q(written.problem().message);
    return written.ok();
}

QString PdfText(const QString& pdf, int page = 0) {
    QStringList args{QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    args << pdf << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

int PdfPages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(30000)) return -1;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The fonts of a PDF as pdffonts lists them: "name emb uni" per font, e.g. "LiberationSans yes yes".
QStringList PdfFonts(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {pdf});
    if (!p.waitForFinished(30000)) return {QStringLiteral("pdffonts failed")};
    QStringList fonts;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // name, type words, encoding, emb, sub, uni, object number, generation
        if (f.size() >= 7)
            fonts << f[0] + QLatin1Char(' ') + f[f.size() - 5] + QLatin1Char(' ') + f[f.size() - 3];
    }
    return fonts;
}

Schedule ExampleHouse() {
    const ScheduleRead read = ReadScheduleFile(PAINTCALC_SOURCE_DIR "/docs/example-house.paintcalc");
    if (!read.ok()) qFatal("docs/example-house.paintcalc: %s", read.error.c_str());
    return read.schedule;
}

ScheduleRow Row(std::string mark, std::string unit, std::vector<std::pair<std::string, std::string>> fields,
                std::vector<std::string> ticks = {}, std::string note = {}) {
    ScheduleRow r;
    r.mark = std::move(mark);
    r.unit = std::move(unit);
    r.fields = std::move(fields);
    r.ticks = std::move(ticks);
    r.note = std::move(note);
    return r;
}

// The trace's line of a row's painted area: "expression = unrounded → shown".
QString AreaTraceLine(const RowResult& r) {
    for (const TraceStep& s : r.trace.steps)
        if (SameName(s.field, r.areaField))
            return Q(s.expression) + QStringLiteral(" = ") + Q(s.unrounded) + QStringLiteral(" → ") +
                   Q(FormatSquareMetres(r.hundredths));
    return QStringLiteral("no trace step for ") + Q(r.areaField);
}

}  // namespace

class TestSheet : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void exampleHouse();
    void failedAndFlaggedRows();
    void rowsStayWithTheirTrace();
    void rowTallerThanAPage();
    void printerPath();
    void signaturesWithTheirTotals();
    void numberDrawingsAndSigners();
    void longTextsWhole_data();
    void longTextsWhole();
    void unbreakableTextInLinearTime();
    void unwritablePdf();
    void progressAndCancel();
    void guideShowsTheExample();

  private:
    QTemporaryDir dir_;
};

void TestSheet::initTestCase() {
    for (const char* tool : {"pdftotext", "pdfinfo", "pdffonts"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is not installed (Debian package poppler-utils)").arg(tool)));
    QVERIFY(dir_.isValid());
}

// The title, the header, every row (number, mark, area, its measured formula, the trace of its
// area with the reason of its first factor), every group total and the grand total, the page
// number and the signature lines, in the order the sheet draws them.
void TestSheet::exampleHouse() {
    const Schedule s = ExampleHouse();
    const ComputedSchedule c = ComputeSchedule(s);
    const QString pdf = dir_.filePath(QStringLiteral("house.pdf"));
    QString error;
    QVERIFY2(Written(WriteSheetPdf(s, pdf), &error), qPrintable(error));
    const int pages = PdfPages(pdf);
    QVERIFY(pages >= 1);
    // The Russian texts in Liberation Sans, embedded with their Unicode map.
    QCOMPARE(PdfFonts(pdf), (QStringList{QStringLiteral("LiberationSans-Bold yes yes"),
                                         QStringLiteral("LiberationSans yes yes")}));
    const QString text = PdfText(pdf);

    QVERIFY2(text.startsWith(
                 QStringLiteral("Ведомость подсчета площадей окраски Объект: Жилой дом, ул. Садовая, 12 "
                                "Сметчик: Иванова А. П. Дата: 17.12.2026 Примечание: Окраска")),
             qPrintable(text.left(300)));
    QVERIFY(text.contains(QStringLiteral("№ Марка Элемент Измерение Условия Коэффициенты Площадь, м²")));

    QCOMPARE(c.rows.size(), std::size_t{7});
    int searchFrom = 0;
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const RowResult& r = c.rows[i];
        QVERIFY(r.counted());
        const QString start =
            QString::number(i + 1) + QLatin1Char(' ') + Q(s.rows[i].mark) + QLatin1Char(' ');
        const int at = text.indexOf(start, searchFrom);
        QVERIFY2(at >= 0, qPrintable(start));
        const int next =
            i + 1 < s.rows.size()
                ? text.indexOf(QString::number(i + 2) + QLatin1Char(' ') + Q(s.rows[i + 1].mark), at)
                : text.indexOf(QStringLiteral("Итоги по группам"), at);
        QVERIFY2(next > at, qPrintable(start));
        const QString block = text.mid(at, next - at);
        // Areas with two decimals, as the totals: 5,40 and 4,00, not 5,4 and 4.
        QVERIFY2(block.contains(QLatin1Char(' ') + Q(FormatSquareMetres(r.hundredths)) + QLatin1Char(' ')),
                 qPrintable(block));
        QVERIFY2(block.contains(AreaTraceLine(r)), qPrintable(block));
        const std::string& measured = s.rows[i].fields.front().second;
        QVERIFY2(block.contains(Q(measured) + QStringLiteral(" = ") + Q(r.resolved.front().second)),
                 qPrintable(block));
        for (const TraceStep& step : r.trace.steps)
            for (const TraceFactor& f : step.because)
                QVERIFY2(
                    block.contains(QStringLiteral("×") + Q(f.factor) + QStringLiteral(" — ") + Q(f.reason)),
                    qPrintable(block));
        searchFrom = next;
    }
    // The first window mark: its measurement with its unit, and its factor's reason in words.
    QVERIFY(text.contains(QStringLiteral("1,5*1,2*6 = 10,8 м²")));
    QVERIFY(text.contains(QStringLiteral("×2,8 — стены каменные, подоконная доска; 2 переплета")));

    for (int g = 0; g < kCalculatorGroupCount; ++g) {
        const AreaSum& sum = c.totals.group(static_cast<CalculatorGroup>(g));
        if (sum.rows == 0) continue;
        const QString line = Q(GroupTitle(static_cast<CalculatorGroup>(g))) + QLatin1Char(' ') +
                             QString::number(sum.rows) + QLatin1Char(' ') +
                             Q(FormatSquareMetres(sum.hundredths)) + QLatin1Char(' ') +
                             Q(FormatHundredSquareMetres(sum.hundredths));
        QVERIFY2(text.contains(line), qPrintable(line));
    }
    QVERIFY2(text.contains(QStringLiteral("Всего 7 78,17 0,7817")), qPrintable(text.right(300)));
    QVERIFY(!text.contains(QStringLiteral("Не учтено")));
    QVERIFY2(text.contains(QStringLiteral("Составил Иванова А. П. Проверил")), qPrintable(text.right(200)));
    QVERIFY(text.contains(QStringLiteral("Лист %1 из %1").arg(pages)));
    QVERIFY(text.contains(QStringLiteral(" 5,40 ")) && text.contains(QStringLiteral(" 4,00 ")));
    // The signatures stand on the page of the totals, never on a page of their own.
    for (int page = 1; page <= pages; ++page) {
        const QString onPage = PdfText(pdf, page);
        if (onPage.contains(QStringLiteral("Составил")))
            QVERIFY2(onPage.contains(QStringLiteral("Итоги по группам")) &&
                         onPage.contains(QStringLiteral("Всего 7")),
                     qPrintable(onPage));
    }
}

// A row its calculator refuses, a row with a bad formula and a row whose stored value differs:
// each shows its message beneath it, and the totals say how many rows they leave out.
void TestSheet::failedAndFlaggedRows() {
    Schedule s;
    s.header.object = "Склад";
    s.rows.push_back(Row("ОК-9", "oknarazdvizh", {{"Edit2", "10"}, {"Edit3", "3"}}, {"CheckBox1"}));
    s.rows.push_back(Row("ОК-10", "oknarazdvizh", {{"Edit2", "1,5*"}, {"Edit3", "2"}}, {"CheckBox1"}));
    s.rows.push_back(Row("ОК-11", "oknarazdvizh", {{"Edit2", "1,5*(2"}, {"Edit3", "2"}}, {"CheckBox1"}));
    ScheduleRow flagged = Row("Р-1", "chugunradiator", {{"Edit2", "10"}}, {}, "по спецификации");
    flagged.shown = {{"Edit1", "9,99"}};
    s.rows.push_back(flagged);
    const ComputedSchedule c = ComputeSchedule(s);
    QCOMPARE(c.rows[0].state, RowResult::State::Failed);
    QCOMPARE(c.rows[2].state, RowResult::State::FormulaError);
    QVERIFY(c.rows[3].shownDiffers);

    const QString pdf = dir_.filePath(QStringLiteral("failed.pdf"));
    QString error;
    QVERIFY2(Written(WriteSheetPdf(s, c, pdf), &error), qPrintable(error));
    const QString text = PdfText(pdf);
    for (int i : {0, 1, 2}) {
        const QString line = QStringLiteral("Не рассчитано: ") + Q(c.rows[i].problem.message);
        QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral("\n") + text));
    }
    QVERIFY(text.contains(QStringLiteral("Не рассчитано: Введите количество переплетов 1 или 2!")));
    QVERIFY2(text.contains(QStringLiteral("4 Р-1 ")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("В файле сохранено другое значение: Edit1=9,99")));
    QVERIFY(text.contains(QStringLiteral("Примечание: по спецификации")));
    QVERIFY2(text.contains(QStringLiteral("Всего 1 ") + Q(c.rows[3].area)), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Не учтено в итогах строк с ошибками: 3")));
}

// The document's number in the header, each row's drawing under it, and both signatures with the
// position, the line to sign on and the name; a position long enough to wrap stays whole.
void TestSheet::numberDrawingsAndSigners() {
    Schedule s = ExampleHouse();
    s.header.number = "12-ВО";
    s.header.estimatorPosition = "Инженер-сметчик";
    s.header.checker = "Петров С. В.";
    s.header.checkerPosition = "Главный инженер проекта отдела сметной документации и экспертизы";
    s.rows[0].drawing = "АР-5, лист 3";
    s.rows[2].drawing = "окна.pdf, с. 12";
    const QString pdf = dir_.filePath(QStringLiteral("signers.pdf"));
    QString error;
    QVERIFY2(Written(WriteSheetPdf(s, pdf), &error), qPrintable(error));
    const QString text = PdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Документ № 12-ВО")), qPrintable(text.left(400)));
    // Each drawing in its own row's trace, before the next row's number.
    const QString first = QStringLiteral("Чертеж: АР-5, лист 3");
    const QString third = QStringLiteral("Чертеж: окна.pdf, с. 12");
    QVERIFY2(text.contains(first) && text.contains(third), qPrintable(text));
    const int mark0 = text.indexOf(Q(s.rows[0].mark));
    const int row2 = text.indexOf(QStringLiteral(" 2 ") + Q(s.rows[1].mark));
    QVERIFY2(mark0 >= 0 && mark0 < text.indexOf(first) && text.indexOf(first) < row2, qPrintable(text));
    QCOMPARE(text.count(QStringLiteral("Чертеж: ")), 2);
    const QString ending = text.mid(text.indexOf(QStringLiteral("Составил")));
    QVERIFY2(
        ending.startsWith(QStringLiteral("Составил Инженер-сметчик Иванова А. П. Проверил Главный инженер")),
        qPrintable(ending));
    QVERIFY2(ending.contains(QStringLiteral("Петров С. В.")) && ending.contains(QStringLiteral("экспертизы")),
             qPrintable(ending));
}

// 150 rows over several pages: each page carries the column headings and its number, and every
// row on a page has the last line of its trace (its note) on the same page.
void TestSheet::rowsStayWithTheirTrace() {
    Schedule s;
    s.header.object = "Больница, корпус 2";
    const int count = 150;
    for (int n = 1; n <= count; ++n) {
        const std::string k = std::to_string(n);
        const std::string mark = "М-" + k;
        const std::string note = "конец ряда " + k;
        switch (n % 3) {
            case 0:
                s.rows.push_back(
                    Row(mark, "oknarazdvizh", {{"Edit2", k + "*1,2"}, {"Edit3", "2"}}, {"CheckBox1"}, note));
                break;
            case 1:
                s.rows.push_back(Row(mark, "kalkulyat61",
                                     {{"Edit3", "20"}, {"Edit1", k}, {"Edit4", "32"}, {"Edit2", "2"}}, {},
                                     note));
                break;
            default:
                s.rows.push_back(Row(mark, "chugunradiator", {{"Edit2", k}}, {}, note));
                break;
        }
    }
    const QString pdf = dir_.filePath(QStringLiteral("long.pdf"));
    QString error;
    QVERIFY2(Written(WriteSheetPdf(s, pdf), &error), qPrintable(error));
    const int pages = PdfPages(pdf);
    QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));

    const QRegularExpression markRe(QStringLiteral("\\d+ М-(\\d+) "));
    const QRegularExpression noteRe(QStringLiteral("Примечание: конец ряда (\\d+)"));
    QSet<int> seen;
    for (int page = 1; page <= pages; ++page) {
        const QString text = PdfText(pdf, page);
        QVERIFY(text.contains(QStringLiteral("Лист %1 из %2").arg(page).arg(pages)));
        QSet<int> marks, notes;
        for (auto it = markRe.globalMatch(text); it.hasNext();) marks.insert(it.next().captured(1).toInt());
        for (auto it = noteRe.globalMatch(text); it.hasNext();) notes.insert(it.next().captured(1).toInt());
        if (!marks.isEmpty())
            QVERIFY2(text.contains(QStringLiteral("№ Марка Элемент Измерение")),
                     qPrintable(QString::number(page)));
        QCOMPARE(marks, notes);
        QVERIFY((seen & marks).isEmpty());
        seen |= marks;
    }
    QCOMPARE(seen.size(), count);
}

// A row whose note alone fills more than a page goes on over the next pages, with the column
// headings on each; nothing of it is lost.
void TestSheet::rowTallerThanAPage() {
    Schedule s;
    s.rows.push_back(Row("Р-1", "chugunradiator", {{"Edit2", "10"}}));
    std::string note;
    for (int w = 1; w <= 3000; ++w) note += "слово" + std::to_string(w) + ' ';
    s.rows.push_back(Row("Р-2", "chugunradiator", {{"Edit2", "12"}}, {}, note));
    s.rows.push_back(Row("Р-3", "chugunradiator", {{"Edit2", "14"}}));
    const QString pdf = dir_.filePath(QStringLiteral("tall.pdf"));
    QString error;
    QVERIFY2(Written(WriteSheetPdf(s, pdf), &error), qPrintable(error));
    const int pages = PdfPages(pdf);
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    QVERIFY(PdfText(pdf, 1).contains(QStringLiteral("2 Р-2 ")));
    const QString text = PdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("Примечание: слово1 слово2 ")));
    int expected = 0;
    for (auto it = QRegularExpression(QStringLiteral("слово(\\d+)")).globalMatch(text); it.hasNext();)
        QCOMPARE(it.next().captured(1).toInt(), ++expected);
    QCOMPARE(expected, 3000);
    QVERIFY(text.indexOf(QStringLiteral("слово3000 ")) < text.indexOf(QStringLiteral("3 Р-3 ")));
    for (int page = 2; page < pages; ++page)
        QVERIFY(PdfText(pdf, page).contains(QStringLiteral("№ Марка Элемент Измерение")));
}

// Wherever the last row ends (a note growing by about a line at a time over more than a page),
// no page holds the signature lines without the totals above them.
void TestSheet::signaturesWithTheirTotals() {
    Schedule s = ExampleHouse();
    s.rows.resize(3);
    const QString pdf = dir_.filePath(QStringLiteral("signatures.pdf"));
    for (int n = 0; n < 100; n += 3) {
        QStringList words;
        for (int w = 0; w < n * 14; ++w) words << QStringLiteral("слово%1").arg(w);
        s.rows[0].note = words.join(QLatin1Char(' ')).toStdString();
        QString error;
        QVERIFY2(Written(WriteSheetPdf(s, pdf), &error), qPrintable(error));
        const int pages = PdfPages(pdf);
        for (int page = 1; page <= pages; ++page) {
            const QString text = PdfText(pdf, page);
            if (text.contains(QStringLiteral("Составил")))
                QVERIFY2(text.contains(QStringLiteral("Итоги по группам")),
                         qPrintable(QStringLiteral("%1 words: page %2 of %3: %4")
                                        .arg(n * 14)
                                        .arg(page)
                                        .arg(pages)
                                        .arg(text)));
        }
    }
}

// Texts longer than a page, anywhere on the sheet, go on over the next pages whole: a header's
// note of some 60 KB, a 3,000-character mark, a note and an element's measurement of one
// unbreakable word. The rows' numbers, marks and areas all stand on the sheet, and the totals
// count what it shows.
void TestSheet::longTextsWhole_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("text");
    QString words;
    for (int w = 1; w <= 6000; ++w) words += QStringLiteral("слово%1 ").arg(w);
    QTest::newRow("header note of words") << "header" << words;
    QTest::newRow("header note, one word") << "header" << QString(20000, QChar(0x451));
    QTest::newRow("mark of 3000 characters") << "mark" << QString(3000, QChar(0x451));
    QTest::newRow("mark of words") << "mark" << words.left(8000);
    QTest::newRow("note, one word") << "note" << QString(30000, QChar(0x451));
    QTest::newRow("object's name") << "object" << words.left(3000);
    QTest::newRow("estimator's name") << "estimator" << words.left(3000);
    QTest::newRow("lines") << "note" << QStringLiteral("строка\n").repeated(400) + QStringLiteral("конец");
}

void TestSheet::longTextsWhole() {
    QFETCH(QString, where);
    QFETCH(QString, text);
    Schedule s = ExampleHouse();
    if (where == QLatin1String("header")) s.header.note = text.toStdString();
    if (where == QLatin1String("object")) s.header.object = text.toStdString();
    if (where == QLatin1String("estimator")) s.header.estimator = text.toStdString();
    if (where == QLatin1String("mark")) s.rows[1].mark = text.toStdString();
    if (where == QLatin1String("note")) s.rows[1].note = text.toStdString();
    const ComputedSchedule c = ComputeSchedule(s, true);
    const QString pdf = dir_.filePath(QStringLiteral("longtext.pdf"));
    QString error;
    QVERIFY2(Written(WriteSheetPdf(s, c, pdf), &error), qPrintable(error));
    const QString all = PdfText(pdf);
    // Every "ё" of the text, and every word in order.
    if (text.contains(QChar(0x451))) QCOMPARE(all.count(QChar(0x451)), text.count(QChar(0x451)));
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.size() > 1) {
        int at = 0;
        for (const QString& w : words) {
            const int found = all.indexOf(w + QLatin1Char(' '), at);
            QVERIFY2(found >= 0, qPrintable(w));
            at = found + static_cast<int>(w.size());
        }
    }
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        if (where == QLatin1String("mark") && i == 1) continue;
        const QString start = QString::number(i + 1) + QLatin1Char(' ') + Q(s.rows[i].mark).left(20);
        QVERIFY2(all.contains(start), qPrintable(start));
        QVERIFY(all.contains(Q(FormatSquareMetres(c.rows[i].hundredths))));
    }
    QVERIFY(all.contains(QStringLiteral("Всего 7 78,17 0,7817")));
    const int pages = PdfPages(pdf);
    QVERIFY(PdfText(pdf, pages).contains(QStringLiteral("Лист %1 из %1").arg(pages)));
}

// A text without a place to break is laid out in time linear in its length: four times the
// text takes about four times as long, not sixteen.
void TestSheet::unbreakableTextInLinearTime() {
    const Schedule house = ExampleHouse();
    const QString pdf = dir_.filePath(QStringLiteral("word.pdf"));
    qint64 ms[2] = {};
    const int lengths[2] = {40000, 160000};
    for (int k = 0; k < 2; ++k) {
        Schedule s = house;
        s.rows[1].note = QString(lengths[k], QChar(0x451)).toStdString();
        s.rows[2].mark = QString(lengths[k] / 4, QChar(0x451)).toStdString();  // in a narrow column
        const ComputedSchedule c = ComputeSchedule(s, true);
        QElapsedTimer timer;
        timer.start();
        QString error;
        QVERIFY2(Written(WriteSheetPdf(s, c, pdf), &error), qPrintable(error));
        ms[k] = timer.elapsed();
    }
    qInfo("40,000 characters: %lld ms; 160,000: %lld ms", ms[0], ms[1]);
    QVERIFY2(ms[1] <= 8 * ms[0] + 500, qPrintable(QStringLiteral("%1 ms, %2 ms").arg(ms[0]).arg(ms[1])));
    QCOMPARE(PdfText(pdf).count(QChar(0x451)), 160000 + 40000);
}

// Print and print preview paint through PrintSheet on a QPrinter: the same sheet.
void TestSheet::printerPath() {
    const Schedule s = ExampleHouse();
    const QString pdf = dir_.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageLayout(SheetPageLayout());
    PrintSheet(s, printer);
    QCOMPARE(printer.docName(), QStringLiteral("Ведомость подсчета площадей окраски"));
    const QString text = PdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("1 ОК-1, жилые комнаты ")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Всего 7 78,17 0,7817")));
    QVERIFY(text.contains(QStringLiteral("Лист 1 из ")));
}

// A PDF that cannot be written: the message names the file, and a file already there is kept.
void TestSheet::unwritablePdf() {
    const Schedule s = ExampleHouse();
    const QString missing = dir_.filePath(QStringLiteral("нет такой папки/лист.pdf"));
    QString error;
    QVERIFY(!Written(WriteSheetPdf(s, missing), &error));
    QVERIFY2(error.startsWith(QStringLiteral("файл «") + missing + QStringLiteral("» не записан: ")),
             qPrintable(error));
    QVERIFY(!QFile::exists(missing));
}

// Progress rises to its total in order; a cancel leaves the file already there as it was, no
// temporary file beside it, and says so apart from a failure (no message).
void TestSheet::progressAndCancel() {
    const Schedule s = ExampleHouse();
    const QString pdf = dir_.filePath(QStringLiteral("progress.pdf"));
    std::vector<std::pair<std::size_t, std::size_t>> seen;
    QString error;
    bool cancelled = true;
    QVERIFY2(Written(WriteSheetPdf(
                         s, pdf,
                         [&](std::size_t done, std::size_t total) {
                             seen.emplace_back(done, total);
                             return true;
                         },
                         &cancelled),
                     &error),
             qPrintable(error));
    QVERIFY(!cancelled);
    QVERIFY(seen.size() >= 2 * s.rows.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        QCOMPARE(seen[i].second, seen.front().second);
        if (i > 0) QVERIFY(seen[i].first >= seen[i - 1].first);
    }
    QCOMPARE(seen.back().first, seen.back().second);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // Cancelled at every step in turn: nothing written, nothing left beside the file.
    for (std::size_t stop = 0; stop < seen.size(); stop += 3) {
        std::size_t calls = 0;
        error.clear();
        const bool written =
            Written(WriteSheetPdf(
                        s, pdf, [&](std::size_t, std::size_t) { return calls++ < stop; }, &cancelled),
                    &error);
        QVERIFY(!written);
        QVERIFY(cancelled);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files).filter(QStringLiteral("progress")),
                 QStringList{QStringLiteral("progress.pdf")});
    }

    // A cancelled print says so.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir_.filePath(QStringLiteral("cancelled-print.pdf")));
    QVERIFY(!PrintSheet(
        s, printer, [](std::size_t done, std::size_t) { return done < 3; }, &cancelled));
    QVERIFY(cancelled);
    QVERIFY(PrintSheet(s, printer));
}

// The guide's worked example, whose printed sheet is the guide's picture, is this very file, in
// both languages (the guide's own test runs it through paintcalc-cli).
void TestSheet::guideShowsTheExample() {
    QFile example(QStringLiteral(PAINTCALC_SOURCE_DIR "/docs/example-house.paintcalc"));
    QFile guide(QStringLiteral(PAINTCALC_SOURCE_DIR "/README.md"));
    QVERIFY(example.open(QIODevice::ReadOnly) && guide.open(QIODevice::ReadOnly));
    const QString shown = QStringLiteral("$ cat example-house.paintcalc\n") +
                          QString::fromUtf8(example.readAll()) +
                          QStringLiteral("$ paintcalc-cli --schedule example-house.paintcalc\n");
    QCOMPARE(QString::fromUtf8(guide.readAll()).count(shown), 2);
}

QTEST_MAIN(TestSheet)
#include "test_sheet.moc"
