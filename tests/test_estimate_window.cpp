// The schedule window's parts for an estimate: the header's number, positions and checker; the
// table of norms per group; a row's drawing (table, editor) and an imported row's source; and
// "Файл → Экспорт для сметы": the bill of quantities and the estimate exchange file written from the
// window, with what was left out told, a missing norm code asked about and a failed write refused.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QUndoStack>

#include "support.h"
#include "widgets/questions.h"
#include "window/normsdialog.h"
#include "window/roweditor.h"
#include "window/schedulemodel.h"
#include "window/schedules.h"
#include "window/schedulewindow.h"

using namespace paintcalc;
using testing_support::BoxRecorder;

namespace {

ScheduleRow Row(const char* unit, std::vector<std::pair<std::string, std::string>> fields,
                std::vector<std::string> ticks = {}, const char* mark = "") {
    ScheduleRow r;
    r.unit = unit;
    r.fields = std::move(fields);
    r.ticks = std::move(ticks);
    r.mark = mark;
    return r;
}

QString Cell(ScheduleWindow* w, int row, int column) {
    return w->model()->index(row, column).data().toString();
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Types text into a widget key by key, as a keyboard does (QTest::keyClicks takes Latin-1 only).
void Type(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void Select(ScheduleWindow* w, int row) {
    w->table()->selectionModel()->setCurrentIndex(
        w->model()->index(row, ScheduleModel::Mark),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Two windows and a door that compute, a window its calculator refuses (three sashes) and a
// radiator whose stored value differs from the recomputed one.
Schedule Mixed() {
    Schedule s;
    s.header.object = "Дом на Садовой";
    s.header.date = "17.12.2026";
    s.rows.push_back(Row("oknarazdvizh", {{"Edit2", "1,5*1,2*6"}, {"Edit3", "2"}}, {"CheckBox1"}, "ОК-1"));
    s.rows.push_back(Row("oknarazdvizh", {{"Edit2", "1,5*1,2*2"}, {"Edit3", "2"}}, {"CheckBox1"}, "ОК-2"));
    s.rows.push_back(Row("dverigluhie", {{"Edit2", "0,9*2,1*4"}}, {"CheckBox1"}, "Д-1"));
    s.rows.push_back(Row("oknarazdvizh", {{"Edit2", "10"}, {"Edit3", "3"}}, {"CheckBox1"}, "ОК-9"));
    s.rows.push_back(Row("chugunradiator", {{"Edit2", "10"}}, {}, "Р-1"));
    s.rows.back().shown = {{"Edit1", "9,99"}};
    return s;
}

}  // namespace

class TestEstimateWindow : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void headerNumberPositionsChecker();
    void normsTable();
    void drawingAndSource();
    void exportMenu();
    void billOfQuantities();
    void estimateExchange();
    void failedWriteLeavesTheFile();

  private:
    ScheduleWindow* open(const Schedule& s, const QString& name);
    QTemporaryDir dir_;
    Answer answer_ = Answer::Cancel;
    QList<QuestionRequest> questions_;
};

void TestEstimateWindow::initTestCase() {
    QVERIFY(dir_.isValid());
    qputenv("XDG_STATE_HOME", dir_.filePath("state").toUtf8());
    qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toUtf8());
    SetQuestionHandler([this](const QuestionRequest& q) {
        questions_ << q;
        return q.error ? Answer::Ok : answer_;
    });
}

void TestEstimateWindow::cleanup() {
    answer_ = Answer::Discard;
    QVERIFY(CloseAllSchedules());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    questions_.clear();
    answer_ = Answer::Cancel;
}

ScheduleWindow* TestEstimateWindow::open(const Schedule& s, const QString& name) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return nullptr;
    f.write(QByteArray::fromStdString(WriteSchedule(s)));
    f.close();
    return OpenScheduleFile(path);
}

// The four new fields take typing (each field one undo step), each has a label whose key reaches
// it, no two labels of the header share a key, and a saved schedule opens with them.
void TestEstimateWindow::headerNumberPositionsChecker() {
    ScheduleWindow* w = NewScheduleWindow();
    w->show();
    const std::pair<const char*, std::string ScheduleHeader::*> fields[] = {
        {"number", &ScheduleHeader::number},
        {"estimatorPosition", &ScheduleHeader::estimatorPosition},
        {"checker", &ScheduleHeader::checker},
        {"checkerPosition", &ScheduleHeader::checkerPosition}};
    const QString typed[] = {"12-ВО", "инженер-сметчик", "Петров С. В.", "главный инженер"};
    for (int k = 0; k < 4; ++k) {
        auto* e = w->findChild<QLineEdit*>(fields[k].first);
        QVERIFY2(e && e->isVisible(), fields[k].first);
        Type(e, typed[k]);
        QCOMPARE(QString::fromStdString(w->model()->schedule().header.*fields[k].second), typed[k]);
    }
    QCOMPARE(w->undoStack()->count(), 4);
    QVERIFY(w->isModified());
    w->undoStack()->undo();
    QCOMPARE(w->findChild<QLineEdit*>("checkerPosition")->text(), QString());
    QVERIFY(w->model()->schedule().header.checkerPosition.empty());
    QCOMPARE(QString::fromStdString(w->model()->schedule().header.checker), typed[2]);
    w->undoStack()->redo();
    QCOMPARE(w->findChild<QLineEdit*>("checkerPosition")->text(), typed[3]);

    // Every header field has a label with a key of its own.
    QSet<QChar> keys;
    int labelled = 0;
    for (QLabel* l : w->centralWidget()->findChildren<QLabel*>()) {
        auto* e = qobject_cast<QLineEdit*>(l->buddy());
        if (!e || e->parentWidget() != w->centralWidget()) continue;
        const int amp = l->text().indexOf('&');
        QVERIFY2(amp >= 0, qPrintable(l->text()));
        const QChar key = l->text().at(amp + 1).toLower();
        QVERIFY2(!keys.contains(key), qPrintable(l->text()));
        keys.insert(key);
        QVERIFY2(!e->accessibleName().isEmpty(), qPrintable(e->objectName()));
        ++labelled;
    }
    QCOMPARE(labelled, 8);
    QVERIFY(w->findChild<QLineEdit*>("estimatorPosition")->accessibleName() !=
            w->findChild<QLineEdit*>("checkerPosition")->accessibleName());

    const QString path = dir_.filePath("header.paintcalc");
    QVERIFY(w->saveTo(path));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ScheduleWindow* again = OpenScheduleFile(path);
    QVERIFY(again);
    for (int k = 0; k < 4; ++k) QCOMPARE(again->findChild<QLineEdit*>(fields[k].first)->text(), typed[k]);
}

// The norms: a dialog over the window, a row per group; OK is one undo step, Cancel and an
// unchanged OK none; entries of groups this program does not know are kept, a group emptied loses
// its entry, a unit written otherwise is kept; the norms travel with the file.
void TestEstimateWindow::normsTable() {
    Schedule s = Mixed();
    s.norms.push_back({"roofs", "99-01", "Кровля", "м2", {}});
    s.norms.push_back({"doors", "15-04-005-04", "Окраска дверей", "100м2", {}});
    ScheduleWindow* w = open(s, "norms.paintcalc");
    QVERIFY(w);
    w->show();
    auto* item = w->findChild<QAction*>("norms");
    QVERIFY(item);
    QCOMPARE(item->text(), QString("Рас&ценки для сметы…"));

    item->trigger();
    auto* dialog = w->findChild<NormsDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->code(CalculatorGroup::Doors)->text(), QString("15-04-005-04"));
    QCOMPARE(dialog->unit(CalculatorGroup::Doors)->currentText(), QString("100м2"));
    QCOMPARE(dialog->unit(CalculatorGroup::Windows)->currentText(), QString("100 м2"));  // the default
    QVERIFY(dialog->code(CalculatorGroup::Windows)->text().isEmpty());
    const int steps = w->undoStack()->count();
    dialog->accept();  // nothing changed: no step
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(w->undoStack()->count(), steps);

    item->trigger();
    dialog = w->findChild<NormsDialog*>();
    QVERIFY(dialog);
    Type(dialog->code(CalculatorGroup::Windows), "15-04-005-03");
    Type(dialog->name(CalculatorGroup::Windows), "Окраска оконных переплетов");
    dialog->unit(CalculatorGroup::Windows)->setCurrentText("м2");
    dialog->code(CalculatorGroup::Doors)->clear();
    dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(w->undoStack()->count(), steps);
    QCOMPARE(w->model()->schedule().norms.size(), std::size_t(2));

    item->trigger();
    dialog = w->findChild<NormsDialog*>();
    Type(dialog->code(CalculatorGroup::Windows), "15-04-005-03");
    Type(dialog->name(CalculatorGroup::Windows), "Окраска оконных переплетов");
    dialog->unit(CalculatorGroup::Windows)->setCurrentText("м2");
    dialog->code(CalculatorGroup::Doors)->clear();
    dialog->name(CalculatorGroup::Doors)->clear();
    dialog->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(w->undoStack()->count(), steps + 1);
    const auto& norms = w->model()->schedule().norms;
    QCOMPARE(norms.size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(norms[0].group), QString("roofs"));
    QCOMPARE(QString::fromStdString(norms[1].group), QString("windows"));
    QCOMPARE(QString::fromStdString(norms[1].code), QString("15-04-005-03"));
    QCOMPARE(QString::fromStdString(norms[1].name), QString("Окраска оконных переплетов"));
    QCOMPARE(QString::fromStdString(norms[1].unit), QString("м2"));
    QVERIFY(w->isModified());

    w->undoStack()->undo();
    QCOMPARE(w->model()->schedule().norms.size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(w->model()->schedule().norms[1].group), QString("doors"));
    w->undoStack()->redo();
    QCOMPARE(QString::fromStdString(w->model()->schedule().norms[1].group), QString("windows"));

    const QString path = dir_.filePath("norms-saved.paintcalc");
    QVERIFY(w->saveTo(path));
    const ScheduleRead read = ReadScheduleFile(path.toStdString());
    QVERIFY2(read.ok(), read.error.c_str());
    QCOMPARE(read.schedule.norms.size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(read.schedule.norms[1].code), QString("15-04-005-03"));
}

// The drawing: a column of the table, editable there and in the editor (each an undo step), with
// the editor's label keyed; an imported row's source read-only in the editor, a typed row without.
void TestEstimateWindow::drawingAndSource() {
    Schedule s = Mixed();
    s.rows[0].drawing = "АР-5, лист 3";
    s.rows[1].source.file = "окна.csv";
    s.rows[1].source.place = "строка 12";
    for (int k = 0; k < 8; ++k) s.rows[1].source.ids.push_back("2O2Fr$t4X7Zf8NOew3FL0" + std::to_string(k));
    ScheduleWindow* w = open(s, "drawing.paintcalc");
    QVERIFY(w);
    w->show();
    QCOMPARE(ScheduleModel::columnTitle(ScheduleModel::Drawing), QString("Чертеж"));
    QCOMPARE(Cell(w, 0, ScheduleModel::Drawing), QString("АР-5, лист 3"));
    QCOMPARE(Cell(w, 1, ScheduleModel::Drawing), QString());

    Select(w, 0);
    RowEditor* editor = w->editor();
    QCOMPARE(editor->drawingField()->text(), QString("АР-5, лист 3"));
    QVERIFY(!editor->sourceLabel()->isVisible());
    bool keyed = false;
    for (QLabel* l : editor->findChildren<QLabel*>())
        if (l->buddy() == editor->drawingField()) keyed = l->text().contains('&');
    QVERIFY(keyed);
    const int steps = w->undoStack()->count();
    editor->drawingField()->end(false);
    Type(editor->drawingField(), ", узел 2");
    QCOMPARE(w->undoStack()->count(), steps + 1);
    QCOMPARE(Cell(w, 0, ScheduleModel::Drawing), QString("АР-5, лист 3, узел 2"));
    QCOMPARE(w->model()->row(0).drawing, std::string("АР-5, лист 3, узел 2"));

    // Typed in the table's cell.
    QVERIFY(w->model()->flags(w->model()->index(2, ScheduleModel::Drawing)) & Qt::ItemIsEditable);
    QVERIFY(w->model()->setData(w->model()->index(2, ScheduleModel::Drawing), "АР-7", Qt::EditRole));
    QCOMPARE(w->undoStack()->count(), steps + 2);
    QCOMPARE(w->model()->row(2).drawing, std::string("АР-7"));
    w->undoStack()->undo();
    QVERIFY(w->model()->row(2).drawing.empty());
    w->undoStack()->undo();
    QCOMPARE(w->model()->row(0).drawing, std::string("АР-5, лист 3"));
    QCOMPARE(editor->drawingField()->text(), QString("АР-5, лист 3"));

    Select(w, 1);
    QVERIFY(editor->sourceLabel()->isVisible());
    const QString source = editor->sourceLabel()->text();
    QVERIFY2(
        source.startsWith("Источник: файл «окна.csv», строка 12; элементы модели: 2O2Fr$t4X7Zf8NOew3FL00"),
        qPrintable(source));
    QVERIFY2(source.endsWith("2O2Fr$t4X7Zf8NOew3FL04 и еще 3"), qPrintable(source));
    QVERIFY(!(editor->sourceLabel()->textInteractionFlags() & Qt::TextEditable));
    QCOMPARE(SourceLabel(RowSource{}), QString());
}

// "Файл → Экспорт для сметы" holds the two exports (and the per-mark variant) and the norms.
void TestEstimateWindow::exportMenu() {
    ScheduleWindow* w = NewScheduleWindow();
    auto* menu = w->findChild<QMenu*>("exportEstimateMenu");
    QVERIFY(menu);
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
    QCOMPARE(texts,
             QStringList({"&Ведомость объемов работ (XML)…", "Для сметной программы (&АРПС)…",
                          "Для сметной программы (АРПС), позиции по &маркам…", "Рас&ценки для сметы…"}));
    QVERIFY(menu->menuAction()->text().contains('&'));
}

// The bill of quantities of a schedule with a refused and a flagged row: the file is written (well
// formed, valid against the schema where the shared folder has it), and a message says that two
// rows were left out and why; a schedule without such rows says so in the status line only.
void TestEstimateWindow::billOfQuantities() {
    BoxRecorder boxes;
    Schedule s = Mixed();
    s.header.number = "12-ВО";
    s.header.checker = "Петров С. В.";
    ScheduleWindow* w = open(s, "дом.paintcalc");
    QVERIFY(w);
    QCOMPARE(w->exportStart(".gge"), dir_.filePath("дом.gge"));
    const QString path = dir_.filePath("дом.gge");
    QVERIFY(w->exportBillOfQuantities(path));
    const QByteArray xml = ReadAll(path);
    QVERIFY(xml.startsWith("<?xml"));
    QVERIFY(xml.contains("12-ВО") && xml.contains("Петров С. В."));
    QVERIFY(xml.contains("1.5*1.2*6"));
    QCOMPARE(questions_.size(), 1);
    QVERIFY(!questions_[0].error);
    QCOMPARE(questions_[0].answers, QList<Answer>{Answer::Ok});
    const QString told = questions_[0].text;
    QVERIFY2(told.startsWith("Ведомость объемов работ записана: " + path), qPrintable(told.left(200)));
    QVERIFY2(told.contains("Не выгружено строк: 2"), qPrintable(told));
    QVERIFY2(told.contains("расчет закончился ошибкой: 1") &&
                 told.contains("сохраненный результат отличается от пересчитанного: 1"),
             qPrintable(told));
    QVERIFY2(told.contains("строка 4 «ОК-9»") && told.contains("строка 5 «Р-1»"), qPrintable(told));

    QProcess lint;
    const QString xsd = QStringLiteral(PAINTCALC_SOURCE_DIR "/../shared/exchange/QuantityTakeoff.xsd");
    QStringList args{"--noout"};
    if (QFile::exists(xsd)) args << "--schema" << xsd;
    lint.start("xmllint", args << path);
    if (lint.waitForStarted(10000)) {
        QVERIFY(lint.waitForFinished(30000));
        QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());
    } else {
        qWarning("xmllint is not installed (Debian package libxml2-utils): the file is not validated");
    }

    // Only the rows that compute: the status line says it, no box.
    questions_.clear();
    w->model()->setSchedule([] {
        Schedule clean = Mixed();
        clean.rows.resize(3);
        return clean;
    }());
    QVERIFY(w->exportBillOfQuantities(path));
    QVERIFY(questions_.isEmpty());
    QVERIFY2(w->statusBar()->currentMessage().startsWith("Ведомость объемов работ записана: " + path),
             qPrintable(w->statusBar()->currentMessage()));
    QVERIFY(w->statusBar()->currentMessage().contains("позиций: 3"));
    QVERIFY(boxes.boxes.isEmpty());
}

// The estimate exchange file: a schedule without norm codes asks first ("Да" opens the norms and
// writes nothing, "Нет" writes the items without codes); with the codes set nothing is asked, and
// the file is code page 866 with CR LF, one work item per group or per mark.
void TestEstimateWindow::estimateExchange() {
    BoxRecorder boxes;
    ScheduleWindow* w = open(Mixed(), "смета.paintcalc");
    QVERIFY(w);
    w->show();
    const QString path = dir_.filePath("смета.arp");

    answer_ = Answer::Yes;
    QVERIFY(!w->exportEstimateExchange(path));
    QCOMPARE(questions_.size(), 1);
    QVERIFY2(questions_[0].text.startsWith("Для групп «Окна», «Двери» не задан шифр расценки"),
             qPrintable(questions_[0].text));
    QVERIFY(!QFile::exists(path));
    auto* dialog = w->findChild<NormsDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    Type(dialog->code(CalculatorGroup::Windows), "15-04-005-03");
    Type(dialog->code(CalculatorGroup::Doors), "15-04-005-04");
    dialog->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    questions_.clear();
    QVERIFY(w->exportEstimateExchange(path));
    QCOMPARE(questions_.size(), 1);  // no question; the notice of the two rows left out
    const QByteArray arp = ReadAll(path);
    QVERIFY(arp.startsWith("1#"));
    QVERIFY(arp.endsWith("\r\n"));
    QCOMPARE(arp.count("\r\n"), arp.count('\n'));
    QVERIFY(arp.contains("#15-04-005-03#100 \xac\x32#"));  // "м2" in code page 866
    QCOMPARE(arp.count("\r\n20#"), 2);                     // windows, doors
    const QuestionRequest& notice = questions_[0];
    QVERIFY(!notice.error && notice.answers == QList<Answer>{Answer::Ok});
    QVERIFY2(notice.text.startsWith("Файл для сметной программы записан: " + path), qPrintable(notice.text));
    QVERIFY(notice.text.contains("Не выгружено строк: 2"));

    // Per mark: the two window marks apart.
    QVERIFY(w->exportEstimateExchange(path, true));
    QCOMPARE(ReadAll(path).count("\r\n20#"), 3);

    // "Нет": written without a code where none is set.
    answer_ = Answer::No;
    ScheduleWindow* bare = open(Mixed(), "bare.paintcalc");
    QVERIFY(bare->exportEstimateExchange(dir_.filePath("bare.arp")));
    QVERIFY(QFile::exists(dir_.filePath("bare.arp")));
    answer_ = Answer::Cancel;
    QVERIFY(!bare->exportEstimateExchange(dir_.filePath("cancelled.arp")));
    QVERIFY(!QFile::exists(dir_.filePath("cancelled.arp")));
    QVERIFY(boxes.boxes.isEmpty());
}

// A target that cannot be written: the message names the file and why, and the file already there
// stays as it was; a file there that can be written is replaced.
void TestEstimateWindow::failedWriteLeavesTheFile() {
    BoxRecorder boxes;
    Schedule s = Mixed();
    s.rows.resize(3);
    s.norms.push_back({"windows", "15-04-005-03", "Окраска окон", "100 м2", {}});
    s.norms.push_back({"doors", "15-04-005-04", "Окраска дверей", "100 м2", {}});
    ScheduleWindow* w = open(s, "write.paintcalc");
    QVERIFY(w);
    const QString missing = dir_.filePath("нет такой папки/дом.gge");
    QVERIFY(!w->exportBillOfQuantities(missing));
    QVERIFY(!w->exportEstimateExchange(dir_.filePath("нет такой папки/дом.arp")));
    QCOMPARE(questions_.size(), 2);
    for (const QuestionRequest& q : questions_) {
        QVERIFY(q.error);
        QVERIFY2(
            q.text.at(0).isUpper() && q.text.contains("нет такой папки") && q.text.contains("не записан"),
            qPrintable(q.text));
    }
    const QString there = dir_.filePath("there.arp");
    {
        QFile f(there);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    QVERIFY(w->exportEstimateExchange(there));
    QVERIFY(ReadAll(there).startsWith("1#"));
    QCOMPARE(questions_.size(), 2);  // everything went in: the status line only
    QVERIFY(boxes.boxes.isEmpty());
}

QTEST_MAIN(TestEstimateWindow)
#include "test_estimate_window.moc"
