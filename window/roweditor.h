// The editor of one schedule row, made from its calculator's description: a field for each input
// of the window with the label text beside it, a box for each condition with its text, the mark
// and the note; below, the outcome and how it was obtained, updated as the user types. Nothing
// here is written for a particular calculator.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "schedule/compute.h"
#include "schedule/document.h"

class QCheckBox;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace paintcalc {

// Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y in the line edit reach the window's undo stack instead of the
// line edit's own history, and its menu has no undo of its own: one history for all typing.
void ShareUndo(QLineEdit* edit);

class RowEditor : public QWidget {
  public:
    explicit RowEditor(QWidget* parent = nullptr);

    // Shows row (or nothing when row is null). Texts the user is typing are left as they are.
    void show(const ScheduleRow* row, const RowResult* result);
    // A changed row and what changed ("Edit2", "CheckBox1", "mark", "note"): consecutive changes
    // of the same key are one undo step.
    std::function<void(ScheduleRow edited, QString key)> edited;
    std::function<void()> openInCalculator;

    QLineEdit* field(const QString& name) const;
    QCheckBox* box(const QString& name) const;
    QLineEdit* markField() const { return mark_; }
    QLineEdit* drawingField() const { return drawing_; }
    QLabel* sourceLabel() const { return source_; }
    QString outcomeText() const;
    QString traceText() const;
    QLabel* outcome() const { return outcome_; }
    QLabel* hint() const { return hint_; }

  private:
    void rebuild(const CalculatorDef* def);
    void changed(const QString& key);
    const CalculatorDef* def_ = nullptr;
    bool rebuilt_ = false;
    ScheduleRow row_;
    bool updating_ = false;
    QVBoxLayout* form_ = nullptr;
    QWidget* fieldsBox_ = nullptr;
    QLabel* title_ = nullptr;
    QLineEdit* mark_ = nullptr;
    QLineEdit* note_ = nullptr;
    QLineEdit* drawing_ = nullptr;
    QLabel* source_ = nullptr;  // an imported row's origin, read-only
    std::vector<QLineEdit*> fields_;
    std::vector<QLabel*> fieldLabels_;
    std::vector<QCheckBox*> boxes_;
    QLabel* outcome_ = nullptr;
    QLabel* hint_ = nullptr;  // what to do while there is no row
    QPlainTextEdit* trace_ = nullptr;
    QPushButton* calculator_ = nullptr;
    RowResult lastResult_;
};

// Where an imported row's measurement came from, in one line for the user ("Источник: файл
// «окна.csv», строка 12; элементы модели: 2O2Fr$t4X7Zf8NOew3FLOH"); empty for a row typed by hand.
QString SourceLabel(const RowSource& source);

// The trace of a row as text: each written field's expression, value and rounding, its factors
// with their reasons, and the formulas of the measurement.
QString TraceText(const ScheduleRow& row, const RowResult& result);

}  // namespace paintcalc
