// The numeric fields' key filter: one event filter shared by every QLineEdit of the
// calculator windows.
#pragma once

#include <QObject>

class QAbstractButton;
class QLineEdit;

namespace paintcalc {

class DecimalKeyFilterObject : public QObject {
  public:
    using QObject::QObject;
    static DecimalKeyFilterObject* instance();
    static void install(QLineEdit* edit);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Enter or Return on a focused push button presses it, as Space does: the keyboard habit of the
// platform the program comes from. Qt's own buttons answer Enter only as default buttons of a
// dialog.
class ButtonEnterFilter : public QObject {
  public:
    using QObject::QObject;
    static void install(QAbstractButton* button);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace paintcalc
