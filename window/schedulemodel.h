// The rows of a schedule as a table model: the document and each row's computed result. The rows
// change only through the window's undo commands (replaceRow, insertRowsAt, takeRows, moveRow);
// each change recomputes the rows it touches and updates the totals by them alone.
#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <vector>

#include "schedule/compute.h"
#include "schedule/document.h"

namespace paintcalc {

class ScheduleModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    // The columns a reader needs together come first: the mark, the element, the measurement as
    // typed, the factors and the area; the drawing, the conditions and the message follow.
    enum Column {
        Number,
        Mark,
        Element,
        Measurement,
        Factors,
        Area,
        Drawing,
        Conditions,
        Message,
        ColumnCount
    };

    // Rows taken out or copied with their computed results, so that putting them back, or in as
    // copies, recomputes nothing.
    struct Block {
        std::vector<ScheduleRow> rows;
        std::vector<RowResult> results;
        std::vector<bool> traced;
    };

    // The longest text a line edit is given for editing: longer ones (a file's, never typed) are
    // shown cut and kept whole, as laying out a line of millions of characters freezes the window.
    static constexpr int kLongestEditable = 200000;

    explicit ScheduleModel(QObject* parent = nullptr);

    // A whole document (a file opened): every row computed.
    void setSchedule(Schedule schedule);
    const Schedule& schedule() const { return schedule_; }
    const ComputedSchedule& computed() const { return computed_; }
    const ScheduleRow& row(int i) const { return schedule_.rows[static_cast<std::size_t>(i)]; }
    // Row i's result with its trace: rows are computed without one when a file is opened (the
    // trace costs far more than the computation), and traced when first shown.
    const RowResult& result(int i) const;
    // Every row traced (for the exports, which show each row's factors).
    const ComputedSchedule& tracedAll() const;
    int size() const { return static_cast<int>(schedule_.rows.size()); }

    // The edits, for the undo commands. A replaced row takes its recomputed values as its own
    // (the user changed it); a row put back by undo keeps what it had.
    void replaceRow(int i, ScheduleRow row, bool accept);
    void insertRowsAt(int i, std::vector<ScheduleRow> rows);
    std::vector<ScheduleRow> takeRows(int i, int count);
    void moveRow(int from, int to);
    // Copies of rows (ascending), with their results.
    Block copyOf(const std::vector<int>& rows) const;
    // The rows put in at i, their results taken as they are (computed where a block has none).
    void insertBlock(int i, Block block);
    // Rows (ascending, any spread) taken out in one change of the model, each run of adjacent
    // rows as one block with the row it stood at; put back by restoreRuns.
    std::vector<std::pair<int, Block>> removeRuns(const std::vector<int>& rows);
    void restoreRuns(std::vector<std::pair<int, Block>> runs);
    void setHeader(ScheduleHeader header);
    // Before a save: every row's stored values become the recomputed ones.
    void acceptAll();

    // The estimate's norms per group (undoable through the window's command, as the header).
    void setNorms(std::vector<GroupNorm> norms);

    // An edit typed into the table (the mark or the drawing): handed to the window, which makes it a command.
    std::function<void(int row, ScheduleRow edited, QString key)> editRequest;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The cells of the rows as text, as the table shows them (for copying).
    QString cellText(int row, int column) const;
    static QString columnTitle(int column);

  signals:
    void totalsChanged();
    void rowReplaced(int row);

  private:
    void renumberFrom(int row);
    QString displayText(int row, int column) const;
    Schedule schedule_;
    mutable ComputedSchedule computed_;
    mutable std::vector<bool> traced_;  // by row: its result holds its trace
};

}  // namespace paintcalc
