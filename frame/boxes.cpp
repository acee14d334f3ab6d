#include "boxes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>

namespace paintcalc {

namespace {

// What the box adds beside its text: the margins and the icon's column.
int BoxChromeWidth(QMessageBox& box, QLabel* label) {
    box.ensurePolished();
    if (QLayout* layout = box.layout()) {
        layout->activate();
        return std::max(0, layout->totalMinimumSize().width() - label->minimumSizeHint().width());
    }
    return 0;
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
    // Qt allows the title alone 50 pixels beside it. A text wider than the title keeps Qt's own
    // sizing (and wrapping).
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        const int needed = TitleBarWidth(box.windowTitle()) - BoxChromeWidth(box, label);
        if (needed > label->sizeHint().width()) label->setMinimumWidth(needed);
    }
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
