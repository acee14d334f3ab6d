// The main window: the launcher of the 26 calculators.
#pragma once

#include <QMainWindow>

class QPushButton;

class TForm1 : public QMainWindow {
  public:
    TForm1();

    // Launcher of button k (1..26): hides the other calculators in ascending order, shows
    // calculator window k + 1 and places it against this window's right edge, tops level.
    void ButtonClick(int k);
    void N2Click();  // "Выход": ends the program
    void N4Click();  // "О программе"

    static QString StatusNotice();
    // Where the window's frame starts: centred within the screen's available area, never above
    // or left of it.
    static QPoint StartPosition(const QRect& available);
    static QString AboutText();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
