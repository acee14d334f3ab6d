// The estimate's norms per group of the schedule, in a small table: for each group the code and the
// name of the painting norm the estimator prices it by, and the unit of its quantity (м2 or 100 м2).
// The estimate exchange file takes its work items' codes, names and units from here.
#pragma once

#include <QDialog>
#include <vector>

#include "frame/form.h"
#include "schedule/document.h"

class QComboBox;
class QLineEdit;

namespace paintcalc {

class NormsDialog : public QDialog {
  public:
    // Shows norms; entries of groups this program does not know, and members it does not know, are
    // kept as they are.
    NormsDialog(std::vector<GroupNorm> norms, QWidget* parent = nullptr);

    // The table as the document's norms: a group without a code and a name has none; the others
    // keep their place, a new one follows in the groups' order.
    std::vector<GroupNorm> norms() const;

    QLineEdit* code(CalculatorGroup group) const { return code_[static_cast<int>(group)]; }
    QLineEdit* name(CalculatorGroup group) const { return name_[static_cast<int>(group)]; }
    QComboBox* unit(CalculatorGroup group) const { return unit_[static_cast<int>(group)]; }

  private:
    std::vector<GroupNorm> given_;
    QLineEdit* code_[kCalculatorGroupCount] = {};
    QLineEdit* name_[kCalculatorGroupCount] = {};
    QComboBox* unit_[kCalculatorGroupCount] = {};
};

}  // namespace paintcalc
