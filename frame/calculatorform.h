// The window machinery shared by every calculator: builds the window from its description,
// runs a press of "Расчитать", applies the Outcome, "Сброс" and "Выход".
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QWidget>

#include "form.h"

class QCheckBox;
class QLineEdit;
class QMenuBar;

namespace paintcalc {

// Gives the push buttons among parent's children one palette object, the same for every button
// of the same colours in every window, and keeps doing so when the parent's palette changes.
// The colours are those the buttons would inherit. Qt's style keeps the drawn panel of a push
// button by size, state and palette; a button that inherits a parent's own palette gets a copy
// of its own, so every button would be drawn from scratch.
void ShareButtonPalette(QWidget* parent);

// The height of a menu bar, worked out once for every menu bar of the same menus, font and
// style (each calculator window has the same one).
int MenuBarHeight(QMenuBar* bar);

// The image box: the picture is drawn at its own size from the top-left corner and cut
// at the box's edges, never scaled or centred. An empty picture leaves the box empty.
class PictureBox : public QWidget {
  public:
    using QWidget::QWidget;
    void setPicture(QImage picture);
    const QImage& picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
};

class CalculatorForm : public QMainWindow {
  public:
    explicit CalculatorForm(const CalculatorDef& def);

    const CalculatorDef& def() const { return def_; }
    QLineEdit* edit(const QString& name) const;
    QCheckBox* box(const QString& name) const;

    void Button1Click();  // "Расчитать"
    void Button2Click();  // "Сброс"
    void N2Click();       // "Выход": hides the window, texts and ticks kept

    // The texts and ticks of the window as the rule sees them.
    Inputs gather() const;
    void apply(const Outcome& outcome);

  private:
    void build();
    const CalculatorDef& def_;
};

}  // namespace paintcalc
