// The import of openings into a schedule: a designer's opening table (CSV, text, XLSX) or a
// building model (IFC) read, its columns' roles and size convention shown for the user to confirm
// or change, then one line per mark for the calculator and its ticks. The dialog only reads and
// proposes; the window adds what rows() gives, all of them or none.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "import/choices.h"
#include "import/mapping.h"
#include "import/opening.h"
#include "import/table.h"
#include "schedule/document.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;

namespace paintcalc {

// The folder of the remembered mappings: import-mappings beside the recovery folder in the user's
// state folder, one file per table layout.
QByteArray ImportMappingsFolderNative();
// The remembered mappings, each as its mapping file holds it (at most a few hundred are read).
std::vector<ImportMapping> RememberedMappings();
// Keeps mapping for files of its layout (a model's choices under one name of their own).
Expected<void> RememberMapping(const ImportMapping& mapping);

class ImportDialog : public QDialog {
  public:
    explicit ImportDialog(QWidget* parent = nullptr);

    // Reads path and shows what it holds; false (with the reason in problem()) when the file
    // cannot be read at all. A table whose mapping does not apply still loads: the fault is shown
    // and nothing can be added until the user changes the mapping.
    bool loadFile(const QString& path);
    QString problem() const { return problem_; }

    // The rows to add: one per opening, in the file's order; empty while the mapping has a fault.
    std::vector<ScheduleRow> rows() const;
    // What the user confirmed (the table's mapping, the choices per mark), kept for next time.
    ImportMapping confirmedMapping() const;
    QString fileName() const;
    bool isModel() const { return !table_.has_value() && loaded_; }
    const ImportedOpenings& openings() const { return openings_; }
    const MarkChoices& choices() const { return choices_; }
    QString applyError() const { return applyError_; }

    // The controls, for tests and the keyboard's walk.
    QTableWidget* preview() const { return preview_; }
    QComboBox* roleBox(int column) const;
    QComboBox* conventionBox() const { return convention_; }
    QSpinBox* headerRowBox() const { return headerRow_; }
    QComboBox* headerRowsBox() const { return headerRows_; }
    QListWidget* skippedList() const { return skipped_; }
    QTableWidget* marksTable() const { return marks_; }
    QComboBox* kindBox() const { return kind_; }
    QComboBox* sashesBox() const { return sashes_; }
    QCheckBox* tickBox(const QString& name) const;
    QTabWidget* tabs() const { return tabs_; }
    QLabel* summary() const { return summary_; }
    QPushButton* addButton() const { return add_; }

    // Runs the dialog from the window (tests answer here instead of exec); Accepted or Rejected.
    static std::function<int(ImportDialog&)>& runner();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void browse();
    void showTable();
    void buildRoles();
    void reapply();
    void fillPreviewHeader();
    void fitPreview();
    void fillMarks();
    void markSelectionChanged();
    void kindChosen();
    void tickChanged(const QString& box, bool on);
    void sashesChosen();
    void rebuildTicks(const std::string& unit);
    void updateMarkLine(int line);
    void updateSummary();
    std::vector<int> selectedMarkLines() const;
    MarkChoice& choiceAt(int line) { return choices_[markChoice_[static_cast<std::size_t>(line)]].second; }

    bool loaded_ = false;
    QString path_;
    QString problem_;
    std::optional<Table> table_;
    TableMapping mapping_;
    ImportedOpenings openings_;
    QString applyError_;
    MarkChoices choices_;
    std::vector<std::string> marks_list_;  // the marks, in the order of the marks table
    // For each line of the marks table: its choice in choices_ and its openings in openings_, so
    // that a line is brought up to date without a search through all marks and openings.
    std::vector<std::size_t> markChoice_;
    std::vector<std::vector<std::size_t>> markOpenings_;
    bool updating_ = false;

    QLineEdit* file_;
    QLabel* info_;
    QTabWidget* tabs_;
    QWidget* rolesPane_;
    QFormLayout* roles_;
    std::vector<QComboBox*> roleBoxes_;
    QSpinBox* headerRow_;
    QComboBox* headerRows_;
    QComboBox* convention_;
    QLabel* notes_;
    QTableWidget* preview_;
    QListWidget* skipped_;
    QLabel* skippedTitle_;
    QTableWidget* marks_;
    QComboBox* kind_;
    QLabel* sashesLabel_;
    QComboBox* sashes_;
    QWidget* ticksBox_;
    QVBoxLayout* ticksLayout_;
    std::vector<QCheckBox*> ticks_;
    QLabel* choiceTitle_;
    QLabel* error_;
    QLabel* summary_;
    QPushButton* add_;
};

}  // namespace paintcalc
