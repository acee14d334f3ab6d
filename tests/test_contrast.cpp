// Readable in the user's colour scheme: every label, cell, field and button of the launcher and
// the 26 calculator windows, rendered under a dark and under a light scheme, shows its text at a
// contrast of at least 4.5:1 to the background it is drawn on.
//
// The contrast is taken from rendered pixels: the window is drawn once as it is and once with
// every text emptied; where the two differ, a control's text is drawn, over the pixel of the
// second drawing. The text's contrast is the highest of those pixel pairs (the glyphs' cores,
// drawn in the text colour itself).
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <cmath>

#include "app/forms.h"
#include "app/prob02.h"
#include "support.h"

namespace {

double Luminance(QRgb c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark scheme as a desktop's dark colour scheme gives it to Qt: light text on dark grounds.
QPalette DarkScheme() {
    QPalette p;
    const QColor window(49, 54, 59), text(239, 240, 241), base(35, 38, 41);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, QColor(64, 70, 76));
    p.setColor(QPalette::Midlight, QColor(56, 62, 68));
    p.setColor(QPalette::Mid, QColor(40, 44, 48));
    p.setColor(QPalette::Dark, QColor(25, 28, 31));
    p.setColor(QPalette::Shadow, QColor(18, 20, 21));
    p.setColor(QPalette::Highlight, QColor(61, 174, 233));
    p.setColor(QPalette::HighlightedText, text);
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    return p;
}

// The controls that show a text: labels and cells, fields, buttons.
QList<QWidget*> TextControls(QWidget* window) {
    QList<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) controls << w;
        if (auto* button = qobject_cast<QPushButton*>(w); button && !button->text().isEmpty()) controls << w;
        if (qobject_cast<QLineEdit*>(w)) controls << w;
    }
    return controls;
}

void SetText(QWidget* w, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(w)) label->setText(text);
    if (auto* button = qobject_cast<QPushButton*>(w)) button->setText(text);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(text);
}

QString Text(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<QPushButton*>(w)) return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    return {};
}

QWidget* WindowOf(int form) {
    return form == 1 ? static_cast<QWidget*>(Form1) : CalculatorWindow(form);
}

}  // namespace

class ContrastTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { CreateWindows(); }
    void cleanupTestCase() { DestroyWindows(); }

    void textsReadable_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("form");
        for (const bool dark : {true, false})
            for (int form = 1; form <= 27; ++form)
                QTest::newRow(
                    qPrintable(QStringLiteral("Form%1 under a %2 scheme -> every text at least 4.5:1")
                                   .arg(form)
                                   .arg(dark ? "dark" : "light")))
                    << dark << form;
    }
    void textsReadable() {
        QFETCH(bool, dark);
        QFETCH(int, form);
        QApplication::setPalette(dark ? DarkScheme() : QApplication::style()->standardPalette());
        QWidget* window = WindowOf(form);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        const QList<QWidget*> controls = TextControls(window);
        QVERIFY(controls.size() >= 4);
        for (QWidget* w : controls)
            if (qobject_cast<QLineEdit*>(w))
                w->setProperty("shown", Text(w)), SetText(w, QStringLiteral("8888,88"));
        const QImage withText = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QStringList texts;
        for (QWidget* w : controls) texts << Text(w), SetText(w, QString());
        const QImage without = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int i = 0; i < controls.size(); ++i)
            SetText(controls[i], qobject_cast<QLineEdit*>(controls[i])
                                     ? controls[i]->property("shown").toString()
                                     : texts[i]);
        window->hide();

        QStringList unreadable;
        const double scale = withText.devicePixelRatio();
        for (QWidget* w : controls) {
            const QRect area(w->mapTo(window, QPoint(0, 0)) * scale, w->size() * scale);
            double best = 1.0;
            for (int y = area.top(); y <= area.bottom() && y < withText.height(); ++y)
                for (int x = area.left(); x <= area.right() && x < withText.width(); ++x)
                    if (withText.pixel(x, y) != without.pixel(x, y))
                        best = std::max(best, Contrast(withText.pixel(x, y), without.pixel(x, y)));
            if (best < 4.5)
                unreadable
                    << QStringLiteral("%1 \"%2\": %3:1").arg(w->objectName(), Text(w)).arg(best, 0, 'f', 2);
        }
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
    }
};

PAINTCALC_WIDGET_TEST_MAIN(ContrastTest)

#include "test_contrast.moc"
