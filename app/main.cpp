// paintcalc: start-up. Creates the main window and the 26 calculator windows, then runs
// the event loop until the main window is closed.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/display.h"
#include "app/forms.h"
#include "app/prob02.h"
#include "frame/jpeg.h"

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
    const int rc = QApplication::exec();
    DestroyWindows();
    return rc;
}
