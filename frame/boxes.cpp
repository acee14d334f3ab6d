#include "boxes.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace paintcalc {

namespace {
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
    // Without a parent the box would be placed by the window manager; centre it on the screen.
    box.adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
    }
    box.exec();
}

}  // namespace paintcalc
