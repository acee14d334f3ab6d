// The schedule window's three exports on a Russian desktop: the program started with
// LANG=ru_RU.UTF-8, QApplication takes the process's locale from it, the example house is opened
// in the window and exported through its own export functions; the workbook is read back with
// openpyxl (tests/read_xlsx.py, the totals recalculated from the numbers read), the CSV and the
// PDF with their readers.
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "schedule/compute.h"
#include "schedule/document.h"
#include "schedule/export.h"
#include "widgets/questions.h"
#include "window/schedules.h"
#include "window/schedulewindow.h"

using namespace paintcalc;

class TestWindowExports : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void exportsUnderRussianLocale();
    void cleanupTestCase();

  private:
    QTemporaryDir dir_;
    QStringList questions_;
};

void TestWindowExports::initTestCase() {
    QVERIFY(dir_.isValid());
    qputenv("XDG_STATE_HOME", dir_.filePath(QStringLiteral("state")).toUtf8());
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    // Any message box the window would open is recorded, never shown.
    SetQuestionHandler([this](const QuestionRequest& q) {
        questions_ << q.text;
        return Answer::Ok;
    });
}

void TestWindowExports::cleanupTestCase() {
    CloseAllSchedules();
}

void TestWindowExports::exportsUnderRussianLocale() {
    const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
    if (!numeric || std::strncmp(numeric, "ru_RU", 5) != 0)
        QSKIP("the ru_RU.UTF-8 locale is not installed (locale-gen ru_RU.UTF-8); not tested");
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.2f", 1.5);
    QCOMPARE(probe, "1,50");  // the process prints numbers the Russian way, as on the desktop

    ScheduleWindow* w =
        OpenScheduleFile(QStringLiteral(PAINTCALC_SOURCE_DIR "/docs/example-house.paintcalc"));
    QVERIFY(w);
    const QString xlsx = dir_.filePath(QStringLiteral("дом.xlsx"));
    const QString csv = dir_.filePath(QStringLiteral("дом.csv"));
    const QString pdf = dir_.filePath(QStringLiteral("дом.pdf"));
    QVERIFY(w->exportXlsx(xlsx));
    QVERIFY(w->exportCsv(csv));
    QVERIFY(w->exportPdf(pdf));
    QVERIFY2(questions_.isEmpty(), qPrintable(questions_.join('\n')));

    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(PAINTCALC_SOURCE_DIR "/tests/read_xlsx.py"), xlsx});
    QVERIFY(reader.waitForFinished(60000));
    QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
    const QJsonObject book = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    const QJsonObject cells = book[QStringLiteral("cells")].toObject();
    const QJsonObject cached = book[QStringLiteral("cached")].toObject();
    const QJsonObject recalculated = book[QStringLiteral("recalculated")].toObject();
    const ScheduleRead read = ReadScheduleFile(PAINTCALC_SOURCE_DIR "/docs/example-house.paintcalc");
    QVERIFY(read.ok());
    const ComputedSchedule c = ComputeSchedule(read.schedule);
    for (std::size_t i = 0; i < c.rows.size(); ++i)
        QCOMPARE(cells[QStringLiteral("H%1").arg(8 + i)].toDouble(),
                 static_cast<double>(c.rows[i].hundredths) / 100);
    QString overall;
    for (auto it = cells.begin(); it != cells.end(); ++it)
        if (it.value().toString().startsWith(QStringLiteral("=SUM("))) overall = it.key();
    QCOMPARE(cached[overall].toDouble(), 78.17);
    QCOMPARE(recalculated[overall].toDouble(), 78.17);

    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(),
             QByteArray::fromStdString(ScheduleCsv(read.schedule, ComputeSchedule(read.schedule, true))));

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000) && text.exitCode() == 0);
    QVERIFY(QString::fromUtf8(text.readAllStandardOutput())
                .simplified()
                .contains(QStringLiteral("Всего 7 78,17 0,7817")));
}

int main(int argc, char* argv[]) {
    // As the desktop starts the program; QApplication sets the process's locale from it.
    qputenv("LANG", "ru_RU.UTF-8");
    qputenv("LC_ALL", "ru_RU.UTF-8");
    QApplication app(argc, argv);
    TestWindowExports test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_exports.moc"
