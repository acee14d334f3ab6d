// The window machinery shared by every calculator: builds the window from its description,
// runs a press of "Расчитать", applies the Outcome, "Сброс" and "Выход".
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QWidget>

#include "form.h"

class QCheckBox;
class QLineEdit;

namespace paintcalc {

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
