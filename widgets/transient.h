// A window that belongs to another: the window manager keeps it with its owner.
#pragma once

class QWidget;

namespace paintcalc {

// Marks the shown top-level window as transient for its owner's window, so that the taskbar
// shows the program once and minimising the owner takes the window along. Qt records a
// transient parent only for dialogs and tool windows on X11, and takes the property away again
// at every show, so on X11 this is called after each show. Elsewhere Qt's transient parent
// carries the relation.
void MarkTransientFor(QWidget* window, QWidget* owner);

}  // namespace paintcalc
