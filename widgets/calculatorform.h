// The window machinery shared by every calculator: builds the window from its description,
// runs a press of "Расчитать", applies the Outcome, "Сброс" and "Выход".
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "frame/form.h"

class QCheckBox;
class QLabel;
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

// Sizes a plain, unwrapped, frameless label to its text, as adjustSize() does, with the text
// measured once per text and font.
void FitLabelToText(QLabel* label);

// Makes the application's style make the icon of a menu bar's extension button only when it is
// first drawn: every menu bar asks for it when it is made, and the style would read the icon's
// files each time. The style is otherwise the one the application has. Idempotent.
void DeferMenuBarIcons();

// The image box: the picture is drawn at its own size from the top-left corner and cut
// at the box's edges, never scaled or centred. An empty picture leaves the box empty.
class PictureBox : public QWidget {
  public:
    using QWidget::QWidget;
    void setPicture(QImage picture);
    // The embedded picture of a unit (EmbeddedPicture), decoded when it is first wanted.
    void setPictureName(const QString& unit);
    const QImage& picture() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    mutable QImage picture_;
    mutable QString pending_;  // the unit whose picture is still to be decoded
};

class CalculatorForm;
// What "Добавить в ведомость" in a calculator window's menu does with the window (set by the
// application; the schedule lives in a module of its own).
void SetScheduleAdder(std::function<void(CalculatorForm&)> adder);

class CalculatorForm : public QMainWindow {
  public:
    explicit CalculatorForm(const CalculatorDef& def);

    const CalculatorDef& def() const { return def_; }
    QLineEdit* edit(const QString& name) const;
    QCheckBox* box(const QString& name) const;

    void Button1Click();   // "Расчитать"
    void Button2Click();   // "Сброс"
    void N2Click();        // "Выход": hides the window, texts and ticks kept
    void AddToSchedule();  // "Добавить в ведомость"
    void CopyResult();  // "Копировать результат": the painted area's text to the clipboard

    // The texts and ticks of the window as the rule sees them.
    Inputs gather() const;
    void apply(const Outcome& outcome);

    // Sizes and places the labels that take the width of their text and decodes the picture:
    // done once, when the launcher's button for the window is pointed at or takes the focus, or
    // else when the window is first shown (before it is drawn).
    void prepare();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void build();
    const CalculatorDef& def_;
    std::vector<std::pair<QLabel*, const Control*>> unsized_;  // labels still to be measured
    std::vector<PictureBox*> pictures_;
    bool prepared_ = false;
};

}  // namespace paintcalc
