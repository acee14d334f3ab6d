// A check box whose text wraps to the width it is given (a condition's long text), so that a pane
// of them never grows wider than the pane: the box square at the top left, the text beside it.
#pragma once

#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace paintcalc {

// Draws the box and its label itself instead of leaving them to the style, so the label can break
// into lines. The layout asks for a height at a given width, and painting later wraps the text in
// the width received. Both go through textRect and kFlags, so the measured and the drawn lines
// agree only while they share these.
class WrapCheckBox : public QCheckBox {
  public:
    WrapCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
        // Preferred lets a layout squeeze the width below sizeHint, down to minimumSizeHint; the
        // text then takes more lines.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // The huge height keeps the text from being cut while measured; the 2 added below gives
        // back the pixel textRect takes at top and bottom.
        const QRect text = textRect(QRect(0, 0, width, 1 << 20));
        const int lines = fontMetrics().boundingRect(text, kFlags, this->text()).height();
        return std::max(indicator().height(), lines) + 2;
    }
    QSize sizeHint() const override {
        // Short labels stay on one line; long ones ask for about 60 average characters and wrap.
        const int width = textLeft() + std::min(fontMetrics().horizontalAdvance(text()) + 4,
                                                fontMetrics().averageCharWidth() * 60);
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override {
        return {textLeft() + fontMetrics().averageCharWidth() * 10, indicator().height()};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // Must follow initStyleOption, which sets the rectangle to the whole widget.
        option.rect = indicator();
        p.drawPrimitive(QStyle::PE_IndicatorCheckBox, option);
        const QRect text = textRect(rect());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(text, kFlags, this->text());
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = p.boundingRect(text, kFlags, this->text()).adjusted(-1, 0, 1, 0);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
    // Clicks on any wrapped line toggle the box.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

  private:
    static constexpr int kFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic;
    QRect indicator() const {
        const int w = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
        const int h = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
        // Centres the box on the first line: font height 20 and box 16 give y = 3; a box taller
        // than the font stays at 1.
        return {0, std::max(0, (fontMetrics().height() - h) / 2) + 1, w, h};
    }
    int textLeft() const {
        return indicator().width() + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
    }
    QRect textRect(const QRect& r) const { return r.adjusted(textLeft(), 1, 0, -1); }
};

}  // namespace paintcalc
