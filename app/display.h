// Which windowing platform the program asks Qt for at start-up.
//
// The launcher stands each calculator against the main window's right edge. A Wayland compositor
// gives a program no say in where its windows go, so on a Wayland desktop the program runs
// through XWayland (Qt's xcb platform), where that placement holds; should xcb fail to start,
// Qt falls back to Wayland. A platform the user chose (QT_QPA_PLATFORM, or -platform on the
// command line, which Qt puts first) stands.
#pragma once

#include <QByteArray>

namespace paintcalc {

struct DisplayEnvironment {
    QByteArray qpaPlatform;     // QT_QPA_PLATFORM
    QByteArray waylandDisplay;  // WAYLAND_DISPLAY
    QByteArray display;         // DISPLAY: set where XWayland (or X) serves the session
    QByteArray sessionType;     // XDG_SESSION_TYPE

    static DisplayEnvironment Current() {
        return {qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"),
                qgetenv("XDG_SESSION_TYPE")};
    }
};

// The value to give QT_QPA_PLATFORM, or an empty one to leave Qt's own choice alone.
inline QByteArray PreferredPlatform(const DisplayEnvironment& env) {
    if (!env.qpaPlatform.isEmpty()) return {};
    const bool wayland = !env.waylandDisplay.isEmpty() || env.sessionType == "wayland";
    if (!wayland || env.display.isEmpty()) return {};
    return QByteArrayLiteral("xcb;wayland");
}

}  // namespace paintcalc
