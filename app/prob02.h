// The main window: the launcher of the 26 calculators.
#pragma once

#include <QMainWindow>

class QPushButton;
class QScrollArea;

class TForm1 : public QMainWindow {
  public:
    TForm1();

    // Launcher of button k (1..26): hides the other calculators in ascending order, shows
    // calculator window k + 1 and places it against this window's right edge, tops level, where
    // the screen has room for it (else as paintcalc::CalculatorPlace says).
    void ButtonClick(int k);
    void N2Click();  // "Выход": ends the program
    void N4Click();  // "О программе"

    static QString StatusNotice();
    // Where the window's frame of the given size starts: centred within the screen's available
    // area, never above or left of it.
    static QPoint StartPosition(const QRect& available, const QSize& outer);
    // The window's height (frame not counted) on a screen whose available area is the given
    // height, with a frame and a menu bar of the given heights: all of it where it fits, else
    // what fits, with the column of buttons scrolling.
    static int HeightOnScreen(int available, int frame, int menu);
    static QString AboutText();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    void fitToScreen();
    QScrollArea* column_ = nullptr;
};
