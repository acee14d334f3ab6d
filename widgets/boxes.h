// Every message box of the program goes through here, so that tests can record a box
// instead of blocking on it.
#pragma once

#include <QString>
#include <functional>

class QMessageBox;

namespace paintcalc {

// The application title: taskbar text, main window caption, title of every box.
QString ApplicationTitle();

enum class BoxKind {
    Plain,  // the plain message dialog of input errors and the About box: no icon, one "OK"
    Error,  // the default error box of failed conversions and floating-point errors: error icon
};

struct BoxRequest {
    BoxKind kind;
    QString title;
    QString text;
};

// The width a window needs for the whole of its title in the title bar, as a window manager draws
// it (a bold caption, the window icon and three buttons); a message box is at least this wide.
int TitleBarWidth(const QString& title);

// Makes the box at least as wide as its title needs (TitleBarWidth).
void FitBoxToTitle(QMessageBox& box);

// Replaces the real modal box (tests); an empty handler restores it.
void SetBoxHandler(std::function<void(const BoxRequest&)> handler);

// A text pasted into a field can be very long; a box shows such a text shortened in the middle
// (the start and the end kept around an ellipsis) so that it fits on the screen.
QString ShortenedForBox(const QString& text);

// Shows a modal box titled with the application title, centred on the screen, and returns
// when the user has closed it.
void ShowBox(BoxKind kind, const QString& text);

}  // namespace paintcalc
