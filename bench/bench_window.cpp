// The schedule window with a large schedule, in-process and offscreen: the module's loading, a
// 10 000-row schedule opened, computed and shown with its totals, one keystroke in the row editor
// (one row and the totals recomputed, the window repainted), and a save. Prints one JSON object.
//   paintcalc-bench-window EXAMPLE.paintcalc MODULE.so [ROWS]
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "schedule/compute.h"
#include "schedule/document.h"
#include "window/moduleapi.h"
#include "window/roweditor.h"
#include "window/schedulemodel.h"
#include "window/schedules.h"
#include "window/schedulewindow.h"

using namespace paintcalc;

namespace {

double Ms(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void Settle(QWidget* w) {
    while (!w->windowHandle() || !w->windowHandle()->isExposed()) QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    w->repaint();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fputs("usage: paintcalc-bench-window EXAMPLE.paintcalc MODULE.so [ROWS]\n", stderr);
        return 2;
    }
    const int rows = argc > 3 ? std::atoi(argv[3]) : 10000;
    QTemporaryDir dir;
    qputenv("XDG_STATE_HOME", dir.filePath("state").toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());

    // A large schedule of the example house's rows, each mark numbered.
    const ScheduleRead example = ReadScheduleFile(argv[1]);
    if (!example.ok() || example.schedule.rows.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], example.error.c_str());
        return 2;
    }
    Schedule big;
    big.header = example.schedule.header;
    for (int i = 0; i < rows; ++i) {
        ScheduleRow row = example.schedule.rows[static_cast<std::size_t>(i) % example.schedule.rows.size()];
        row.mark += " / " + std::to_string(i + 1);
        big.rows.push_back(std::move(row));
    }
    const QString path = dir.filePath("big.paintcalc");
    {
        std::ofstream out(path.toStdString(), std::ios::binary);
        out << WriteSchedule(big);
    }

    // The parts of an open, apart: reading the file, computing its rows with and without traces.
    QElapsedTimer t;
    t.start();
    const ScheduleRead again = ReadScheduleFile(path.toStdString());
    const double readMs = Ms(t);
    t.restart();
    ComputeSchedule(again.schedule, true);
    const double computeMs = Ms(t);
    t.restart();
    ComputeSchedule(again.schedule, false);
    const double computeUntracedMs = Ms(t);
    t.restart();
    const std::string text = WriteSchedule(again.schedule);
    const double writeMs = Ms(t);

    t.restart();
    QLibrary module(QString::fromLocal8Bit(argv[2]));
    const bool loaded = module.resolve(PAINTCALC_SCHEDULE_ENTRY) != nullptr;
    const double moduleMs = Ms(t);

    // In the program the launcher is up before any schedule: the style, the fonts and the window
    // system are ready. A window of the same kinds of widgets stands in for it here.
    QMainWindow launcher;
    launcher.menuBar()->addMenu(QStringLiteral("&Файл"))->addAction(QStringLiteral("Выход"));
    auto* client = new QWidget(&launcher);
    new QPushButton(QStringLiteral("Площадь окраски труб"), client);
    new QLabel(QStringLiteral("Калькуляторы площади окраски"), client);
    launcher.setCentralWidget(client);
    launcher.show();
    Settle(&launcher);

    t.restart();
    ScheduleWindow* w = OpenScheduleFile(path);
    if (!w) return 1;
    Settle(w);
    const double openMs = Ms(t);
    const QString total = w->totals()->text().section('\n', 0, 0);

    // Keystrokes in the middle row's first field: a digit typed, then taken back.
    w->table()->selectionModel()->setCurrentIndex(
        w->model()->index(rows / 2, ScheduleModel::Mark),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCoreApplication::processEvents();
    QLineEdit* field = w->editor()->findChildren<QLineEdit*>(QString()).value(1);  // after the mark
    std::vector<double> edits;
    for (int k = 0; k < 40 && field; ++k) {
        t.restart();
        QTest::keyClick(field, k % 2 ? Qt::Key_Backspace : Qt::Key_7);
        QCoreApplication::processEvents();  // the repaint of what changed
        edits.push_back(Ms(t));
    }
    const QString totalAfter = w->totals()->text().section('\n', 0, 0);

    std::vector<double> saves;
    for (int k = 0; k < 5; ++k) {
        t.restart();
        if (!w->saveTo(dir.filePath("saved.paintcalc"))) return 1;
        saves.push_back(Ms(t));
    }
    std::printf(
        "{\"rows\": %d, \"module_loaded\": %s, \"module_ms\": %.2f, \"open_ms\": %.2f, \"edit_ms_median\": "
        "%.3f, "
        "\"edit_ms_max\": %.3f, \"save_ms\": %.2f, \"read_ms\": %.2f, \"compute_ms\": %.2f, "
        "\"compute_untraced_ms\": %.2f, \"write_json_ms\": %.2f, \"total\": \"%s\", \"total_after_edits\": "
        "\"%s\"}\n",
        rows, loaded ? "true" : "false", moduleMs, openMs, Median(edits),
        edits.empty() ? 0 : *std::max_element(edits.begin(), edits.end()), Median(saves), readMs, computeMs,
        computeUntracedMs, writeMs, total.toUtf8().constData(), totalAfter.toUtf8().constData());
    return 0;
}
