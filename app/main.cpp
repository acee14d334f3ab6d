// paintcalc: start-up. Creates the main window and the 26 calculator windows, then runs
// the event loop until the main window is closed.
#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/display.h"
#include "app/forms.h"
#include "app/prob02.h"
#include "frame/jpeg.h"
#include "frame/qttranslations.h"

namespace {

const char kUsage[] =
    "Usage: paintcalc [--help] [--version] [Qt options such as -platform NAME]\n"
    "Velmori Калькулятор окраски: the painted surface area of windows, doors, pipes, radiators,\n"
    "stucco and other building elements, in 26 calculator windows.\n"
    "\n"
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
    const int rc = QApplication::exec();
    DestroyWindows();
    return rc;
}
