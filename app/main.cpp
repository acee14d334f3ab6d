// paintcalc: start-up. Creates the main window and the 26 calculator windows, then runs
// the event loop until the main window is closed.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/display.h"
#include "app/forms.h"
#include "app/prob02.h"
#include "app/schedulelink.h"
#include "frame/jpeg.h"
#include "window/moduleapi.h"

namespace {

bool HasDisplay() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* v = std::getenv(var);
        if (v && *v) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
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
    QApplication::setWindowIcon(paintcalc::WindowIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("invalid.paintcalc.paintcalc"));  // its desktop entry
    QApplication::setQuitOnLastWindowClosed(false);
    CreateWindows();
    Form1->show();
    // Schedule files named on the command line (the file manager's "open with"), and schedules a
    // crash left unsaved: the schedule module is loaded for them only.
    paintcalc::InstallScheduleLinks();
    QStringList files;  // what QApplication left of the arguments: its own options are taken out
    for (int i = 1; i < argc; ++i) files << QString::fromLocal8Bit(argv[i]);
    if (!files.isEmpty() || paintcalc::RecoveryFilesWaiting())
        QTimer::singleShot(0, Form1, [files] {
            const PaintcalcScheduleModule* module = paintcalc::ScheduleModule();
            if (!module) return;
            module->offerRecovery();
            for (const QString& f : files) module->openSchedule(f.toUtf8().constData());
        });
    const int rc = QApplication::exec();
    DestroyWindows();
    return rc;
}
