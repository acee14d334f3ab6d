// Where the program's windows go beside the launcher, within the screen's available area (the
// screen less its panels). Every rectangle is a window's frame, in Qt's device-independent pixels.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace paintcalc {

// Where a calculator's frame of the given size goes: against the launcher's right edge, tops
// level, where the screen has room for it there; else against the launcher's left edge; else
// whole on the screen, against the screen's edge on the side that overlaps the launcher least
// (the right side where both overlap it alike). A frame taller than the room below the launcher's
// top moves up, never above the available area; one wider than the area starts at its left edge.
QPoint CalculatorPlace(const QRect& available, const QRect& launcher, const QSize& calculator);

// The schedule window beside the launcher: the frames both take.
struct SideBySide {
    QRect launcher;
    QRect schedule;
};

// The schedule gets as much of its preferred width as the screen has beside the launcher. It goes
// on the side of the launcher with more room (the right side where both are alike); where that
// side is narrower than the width it gets, the launcher slides towards the other edge of the
// screen just far enough. Its top is level with the launcher's where its height allows.
SideBySide ScheduleBesideLauncher(const QRect& available, const QRect& launcher, const QSize& schedule);

// When the window is first shown, places it with ScheduleBesideLauncher beside the program's
// launcher (the shown top-level window named "Form1"), moving the launcher if need be; once the
// window manager has framed it, keeps its frame on the screen. Where there is no launcher on the screen, the
// window manager places the window.
void PlaceBesideLauncherOnFirstShow(QWidget* window);

}  // namespace paintcalc
