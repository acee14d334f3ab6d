// The schedule window: the rows in a table, the editor of the current row beside it, the totals
// below, live. Every change goes through the undo stack; every change is also written, a moment
// later, to a recovery file in the user's state folder, removed again once the schedule is saved
// or its changes are discarded.
#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "schedule/document.h"
#include "window/fileio.h"

class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QLayout;
class QLineEdit;
class QLockFile;
class QMenu;
class QResizeEvent;
class QScrollArea;
class QSplitter;
class QTableView;
class QTimer;
class QUndoStack;
class QProgressDialog;

namespace paintcalc {

class RowEditor;
class ScheduleModel;

class ScheduleWindow : public QMainWindow {
  public:
    explicit ScheduleWindow(QWidget* parent = nullptr);
    ~ScheduleWindow() override;

    // Reads a schedule file into this window; false (after a message naming the file and the
    // problem) when it cannot be used. The file is never written by a failed open.
    bool openFile(const QString& path);
    bool openNative(const QByteArray& path);  // the same, by the name's own bytes
    // A schedule taken back from the recovery copy at copy: shown as changed, saved to origin (or
    // asked for) as it stood at stamp, so that a save notices a file saved since.
    void adopt(Schedule schedule, const QByteArray& origin, const FileStamp& stamp, const QByteArray& copy);

    // To its file, or asks for one. A file changed on disk since this window opened or saved it
    // is overwritten only when the user says so.
    bool save();
    bool saveAs();                     // asks for a file, beside the schedule's own
    bool saveTo(const QString& path);  // written whole, then renamed over; the window's file from then on
    bool saveNative(const QByteArray& path);
    bool exportXlsx(const QString& path);
    bool exportCsv(const QString& path);
    bool exportPdf(const QString& path);  // the printed sheet
    // The bill of quantities (XML) and the estimate exchange file: written, then a message with
    // what was left out and why (a status line where nothing was).
    bool exportBillOfQuantities(const QString& path);
    bool exportEstimateExchange(const QString& path, bool perMark = false);  // a work item per mark
    // The per-group norms of the estimate in a small table; OK makes the change one undo step.
    void editNorms();
    void print();
    void printPreview();

    // A row from a calculator window, appended and its mark selected for typing.
    void appendRow(ScheduleRow row);
    void insertRow(const std::string& unit);  // an empty row of unit below the current one
    void duplicateRows();
    void deleteRows();
    void moveCurrent(int by);
    void copyRows() const;
    void openCurrentInCalculator();
    // The row opened in its calculator, back with the calculator's texts and ticks (mark and note kept).
    void replaceFromCalculator(int row, ScheduleRow fromCalculator);
    // Openings of a designer's table or building model (path, or one asked for) as rows at the
    // end, after the import dialog: all of them in one undo step, or none.
    void importOpenings(const QString& path = QString());
    void addImportedRows(std::vector<ScheduleRow> rows, const QString& fileName);
    // The highlighted window and door rows (and imported rows without a kind) given the window or
    // door calculator unit, in one undo step: their measurement and the fields and ticks the new
    // calculator has are kept. The number of rows changed.
    int setOpeningKind(const std::string& unit);

    bool isModified() const;
    bool isEmptyUntitled() const;
    QString filePath() const { return path_; }
    QByteArray nativePath() const { return nativePath_; }
    // Writes the recovery file now (otherwise a moment after the last change).
    void writeRecovery();
    QString recoveryFile() const { return recoveryPath_; }

    ScheduleModel* model() const { return model_; }
    QTableView* table() const { return table_; }
    RowEditor* editor() const { return editor_; }
    QLabel* totals() const { return totals_; }
    QUndoStack* undoStack() const { return undo_; }
    QString totalsText() const;

    // Where an export dialog starts: beside the schedule's file, named after it.
    QString exportStart(const QString& suffix) const;
    // Called with the progress box of a long export at each step (tests answer it there).
    static std::function<void(QProgressDialog&)>& progressWatcher();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildMenus();
    void buildKindMenu(QMenu* edit);
    void updateTitle();
    void updateTotals();
    void currentChanged();
    void scheduleRecovery();
    void dropRecovery();
    QList<int> selectedRows() const;
    void selectRow(int row);
    void selectRows(const std::vector<int>& rows);
    // The header's fields (window/headerfields.cpp): made, shown from the document, edited.
    QLayout* buildHeader(QWidget* parent);
    void showHeader();
    void editHeader(int which, const QString& text);
    void addExchangeExports(QMenu* file);  // the estimate exports' items (window/exchangeexports.cpp)

    void fitColumns();
    void fitLayout();
    void resizeEvent(QResizeEvent* event) override;

    ScheduleModel* model_;
    QUndoStack* undo_;
    QTableView* table_;
    RowEditor* editor_;
    QLabel* totals_;
    static constexpr int kHeaderFields = 8;
    QLineEdit* header_[kHeaderFields] = {};
    QMenu* insertMenu_ = nullptr;
    QLabel* rowCount_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QScrollArea* editorScroll_ = nullptr;
    bool fittingColumns_ = false;  // the widths being set by fitColumns, not by the user
    bool userColumns_ = false;     // the user has set a column's width: fitColumns leaves them
    bool splitterSized_ = false;   // the split set for the window's width (once per arrangement)
    QTimer* recoveryTimer_;
    QString path_;
    bool recovered_ = false;  // changed since the file, though the undo stack is clean
    QString recoveryPath_;
    std::unique_ptr<QLockFile> lock_;

    // The files: the schedule's own by its name's bytes, how it stood when last opened or saved
    // here, the recovery copy's name.
    QByteArray nativePath_;
    FileStamp stamp_;
    QByteArray recoveryNative_;
    void showReady(const QString& text);
};

}  // namespace paintcalc
