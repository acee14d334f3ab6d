// paintcalc: start-up. Creates the main window and the 26 calculator windows, then runs
// the event loop until the main window is closed.
#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/display.h"
#include "app/forms.h"
#include "app/prob02.h"
#include "app/schedulelink.h"
#include "widgets/boxes.h"
#include "widgets/jpeg.h"
#include "widgets/qttranslations.h"
#include "window/moduleapi.h"

namespace {

const char kUsage[] =
    "Usage: paintcalc [SCHEDULE.paintcalc...] [Qt options such as -platform NAME]\n"
    "       paintcalc --export-pdf SCHEDULE.paintcalc OUT.pdf\n"
    "       paintcalc --help | --version\n"
    "Velmori Калькулятор окраски: the painted surface area of windows, doors, pipes, radiators,\n"
    "stucco and other building elements, in 26 calculator windows.\n"
    "\n"
    "  SCHEDULE.paintcalc  open a painting schedule (ведомость окраски) beside the launcher\n"
    "  --export-pdf        write a schedule's calculation sheet as PDF, without a window\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "The same calculators without windows, for scripts and schedules: paintcalc-cli --help\n";

bool HasDisplay() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* v = std::getenv(var);
        if (v && *v) return true;
    }
    return false;
}

// paintcalc --export-pdf SCHEDULE OUT.pdf: the printed sheet of a schedule file, without a window
// and without a display, through the schedule module.
int ExportPdf(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    paintcalc::SetBoxHandler([](const paintcalc::BoxRequest& r) {
        std::fprintf(stderr, "paintcalc: %s\n", r.text.toLocal8Bit().constData());
    });
    paintcalc::ScheduleModuleApi* module = paintcalc::ScheduleModule();
    return module ? module->exportPdf(argv[2], argv[3]) : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("paintcalc %s\n", PAINTCALC_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    if (argc == 4 && std::strcmp(argv[1], "--export-pdf") == 0) return ExportPdf(argc, argv);
    if (!HasDisplay()) {
        std::fputs(
            "paintcalc: no graphical display here (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
            "Start it on a desktop, or use the headless calculator instead, for example:\n"
            "  paintcalc-cli --list\n"
            "  paintcalc-cli moika Edit2=2,5\n",
            stderr);
        return 1;
    }
    const paintcalc::DisplayEnvironment env = paintcalc::DisplayEnvironment::Current();
    if (const QByteArray platform = paintcalc::PreferredPlatform(env); !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    else if (env.qpaPlatform.isEmpty() && !env.waylandDisplay.isEmpty() && env.display.isEmpty())
        std::fputs(
            "paintcalc: Wayland without XWayland: the compositor, not the launcher, places the "
            "calculator windows.\n",
            stderr);
    QApplication app(argc, argv);
    paintcalc::InstallQtTranslations(QLocale());
    QApplication::setWindowIcon(paintcalc::WindowIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("invalid.paintcalc.paintcalc"));  // its desktop entry
    QApplication::setQuitOnLastWindowClosed(false);
    CreateWindows();
    Form1->show();
    // Schedule files named on the command line (the file manager's "open with"), and schedules a
    // crash left unsaved: the schedule module is loaded for them only.
    paintcalc::InstallScheduleLinks();
    // What QApplication left of the arguments (its own options are taken out), as the names' own
    // bytes: a name that is not UTF-8 opens too.
    QList<QByteArray> files;
    for (int i = 1; i < argc; ++i) files << QByteArray(argv[i]);
    if (!files.isEmpty() || paintcalc::RecoveryFilesWaiting()) {
        // A schedule opens beside the launcher, so only once the window manager has framed the
        // launcher (on X11 a moment after it is shown), or after a second without a frame.
        auto* framing = new QTimer(Form1);
        framing->setInterval(20);
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        QObject::connect(framing, &QTimer::timeout, Form1, [framing, started, files] {
            if (Form1->frameGeometry() == Form1->geometry() && started->elapsed() < 1000) return;
            framing->stop();  // the recovery question below runs an event loop of its own
            framing->deleteLater();
            paintcalc::ScheduleModuleApi* module = paintcalc::ScheduleModule();
            if (!module) return;
            module->offerRecovery();
            for (const QByteArray& f : files) module->openSchedule(f);
        });
        framing->start();
    }
    const int rc = QApplication::exec();
    DestroyWindows();
    return rc;
}
