// The numeric fields' key filter: one event filter shared by every QLineEdit of the
// calculator windows.
#pragma once

#include <QObject>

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

}  // namespace paintcalc
