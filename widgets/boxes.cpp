#include "widgets/boxes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>

namespace paintcalc {

namespace {

// The width of the box's layout at its smallest.
int LayoutMinimumWidth(QLayout* layout) {
    layout->invalidate();
    layout->activate();
    return layout->totalMinimumSize().width();
}

std::function<void(const BoxRequest&)>& Handler() {
    static std::function<void(const BoxRequest&)> handler;
    return handler;
}
}  // namespace

QString ShortenedForBox(const QString& text) {
    constexpr int kKeep = 48;  // characters kept at each end of an overlong text
    if (text.size() <= 2 * kKeep + 1) return text;
    int head = kKeep;
    if (text.at(head - 1).isHighSurrogate()) --head;
    int tail = text.size() - kKeep;
    if (text.at(tail).isLowSurrogate()) ++tail;
    return text.left(head) + QChar(0x2026) + text.mid(tail);
}

QString ApplicationTitle() {
    return QStringLiteral("Velmori Калькулятор окраски");
}

int TitleBarWidth(const QString& title) {
    QFont caption = QApplication::font();
    caption.setBold(true);
    constexpr int kIconAndButtons = 120;  // the window icon and three title-bar buttons, with gaps
    return QFontMetrics(caption).horizontalAdvance(title) + kIconAndButtons;
}

void FitBoxToTitle(QMessageBox& box) {
    // Qt allows the title alone 50 pixels beside it. The text's label is widened until the box is
    // as wide as its title bar; a text wider than that keeps Qt's own sizing (and wrapping). The
    // label's row is not always the box's widest (a short text under the row of buttons), so what
    // the box adds beside the label is measured with the label wider than the title, where its row
    // is the widest.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QLayout* layout = box.layout();
    if (!label || !layout) return;
    box.ensurePolished();
    const int needed = TitleBarWidth(box.windowTitle());
    if (LayoutMinimumWidth(layout) >= needed) return;
    label->setMinimumWidth(needed);
    const int chrome = LayoutMinimumWidth(layout) - needed;
    label->setMinimumWidth(needed - chrome);
}

void SetBoxHandler(std::function<void(const BoxRequest&)> handler) {
    Handler() = std::move(handler);
}

void ShowBox(BoxKind kind, const QString& text) {
    const BoxRequest request{kind, ApplicationTitle(), ShortenedForBox(text)};
    if (Handler()) {
        Handler()(request);
        return;
    }
    QMessageBox box(kind == BoxKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, request.title,
                    request.text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    FitBoxToTitle(box);
    // Without a parent the box would be placed by the window manager; centre it on the screen.
    box.adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
    }
    box.exec();
}

}  // namespace paintcalc
