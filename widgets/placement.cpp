#include "widgets/placement.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace paintcalc {

namespace {

// How far a frame spanning [left, left + width) runs over the launcher's columns.
int Overlap(int left, int width, const QRect& launcher) {
    return std::max(0, std::min(left + width, launcher.right() + 1) - std::max(left, launcher.left()));
}

// The top of a frame of the given height: level with the launcher's, moved up as far as the
// frame's height needs, never above the available area.
int TopBesideLauncher(const QRect& available, const QRect& launcher, int height) {
    return std::max(available.top(), std::min(launcher.top(), available.bottom() + 1 - height));
}

// The narrowest the schedule is made beside the launcher (its own sizing never goes below it).
constexpr int kScheduleNarrowest = 640;

// The window manager's frame around a window, as the window system has it now (none before the
// window is framed, or where there is no window manager).
QMargins FrameMargins(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// The launcher, found by its name: the schedule's module has its own copy of the program's globals.
QWidget* ShownLauncher() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Form1") && w->isVisible() && !w->isMinimized()) return w;
    return nullptr;
}

// Places the window beside the launcher, its frame taken to be of the given margins.
void PlaceBesideLauncher(QWidget* window, const QMargins& frame) {
    QWidget* launcher = ShownLauncher();
    if (!launcher || !launcher->screen()) return;
    const QRect available = launcher->screen()->availableGeometry();
    const QMargins launcherFrame = FrameMargins(launcher);
    const QRect before = launcher->geometry().marginsAdded(launcherFrame);
    const SideBySide place = ScheduleBesideLauncher(available, before, window->size().grownBy(frame));
    if (place.launcher != before) launcher->move(place.launcher.topLeft());
    window->setGeometry(place.schedule.marginsRemoved(frame));
}

// Keeps the window's frame, of the given margins, within the available area of its screen.
void KeepOnScreen(QWidget* window, const QMargins& frame) {
    if (!window->screen()) return;
    const QRect available = window->screen()->availableGeometry();
    const QRect outer = window->geometry().marginsAdded(frame);
    QRect kept(outer.topLeft(), outer.size().boundedTo(available.size()));
    kept.moveLeft(std::clamp(kept.left(), available.left(), available.right() + 1 - kept.width()));
    kept.moveTop(std::clamp(kept.top(), available.top(), available.bottom() + 1 - kept.height()));
    if (kept != outer) window->setGeometry(kept.marginsRemoved(frame));
}

// Places the window when it is first shown, with the launcher's frame standing in for its own; once
// the window manager has framed it, keeps its own frame on the screen (a resizable window's frame
// can be taller than the fixed launcher's). The frame comes a moment after the window is mapped,
// and with no event to the window where the window's place does not change.
class FirstShow : public QObject {
  public:
    explicit FirstShow(QWidget* window) : QObject(window), window_(window) {
        framing_.setInterval(50);
        connect(&framing_, &QTimer::timeout, this, [this] {
            const QMargins frame = FrameMargins(window_);
            if (frame.isNull() && ++polls_ < 40) return;
            framing_.stop();
            if (!frame.isNull()) KeepOnScreen(window_, frame);
            deleteLater();
        });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show) {
            window_->removeEventFilter(this);
            if (QWidget* launcher = ShownLauncher()) PlaceBesideLauncher(window_, FrameMargins(launcher));
            framing_.start();
        }
        return false;
    }

  private:
    QWidget* window_;
    QTimer framing_;
    int polls_ = 0;
};

}  // namespace

QPoint CalculatorPlace(const QRect& available, const QRect& launcher, const QSize& calculator) {
    const int width = calculator.width();
    const int top = TopBesideLauncher(available, launcher, calculator.height());
    const int right = launcher.right() + 1;
    const int left = launcher.left() - width;
    if (right >= available.left() && right + width <= available.right() + 1) return {right, top};
    if (left >= available.left() && left + width <= available.right() + 1) return {left, top};
    if (width >= available.width()) return {available.left(), top};
    const int atLeftEdge = available.left();
    const int atRightEdge = available.right() + 1 - width;
    const bool leftIsBetter = Overlap(atLeftEdge, width, launcher) < Overlap(atRightEdge, width, launcher);
    return {leftIsBetter ? atLeftEdge : atRightEdge, top};
}

SideBySide ScheduleBesideLauncher(const QRect& available, const QRect& launcher, const QSize& schedule) {
    const int width = std::min(
        {schedule.width(), available.width(),
         std::max(available.width() - launcher.width(), std::min(schedule.width(), kScheduleNarrowest))});
    const int height = std::min(schedule.height(), available.height());
    const int top = TopBesideLauncher(available, launcher, height);
    const int roomLeft = launcher.left() - available.left();
    const int roomRight = available.right() - launcher.right();
    QRect moved = launcher;
    QRect placed;
    if (roomRight >= roomLeft) {
        if (roomRight < width)
            moved.moveLeft(std::max(available.left(), available.right() + 1 - width - launcher.width()));
        placed = QRect(std::min(moved.right() + 1, available.right() + 1 - width), top, width, height);
    } else {
        if (roomLeft < width)
            moved.moveRight(std::min(available.right(), available.left() + width + launcher.width() - 1));
        placed = QRect(std::max(moved.left() - width, available.left()), top, width, height);
    }
    return {moved, placed};
}

void PlaceBesideLauncherOnFirstShow(QWidget* window) {
    window->installEventFilter(new FirstShow(window));
}

}  // namespace paintcalc
