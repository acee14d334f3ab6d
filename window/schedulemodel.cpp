/*
 * Keeps a schedule's rows, their computed results and a flag per row for "this result carries its
 * trace" as three parallel vectors behind a flat Qt table. Insertions, removals and moves change
 * all three in step between Qt's begin and end calls; insertions and removals also adjust the
 * running totals by just the rows concerned. Cells are read through result(), which adds a missing
 * trace on first use, so painting costs extra only for rows that are looked at. Text for the view
 * is cut to a byte limit, while text for copying is whole. A mark or drawing typed into a cell
 * leaves as a changed copy of the row through editRequest.
 */
#include "window/schedulemodel.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyle>
#include <algorithm>
#include <iterator>

namespace paintcalc {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// What a cell shows of a text: a cell is never wider than a few hundred characters, and a text of
// millions laid out at every paint freezes the view.
constexpr std::size_t kCellBytes = 600;

// The limit counts bytes of UTF-8: 600 bytes hold 600 Latin letters but only 300 Cyrillic ones,
// which take two bytes each.
QString Cell(std::string_view s) {
    return Q(Clipped(s, kCellBytes));
}

// The state's tint mixed into the palette's own base colour, so that it reads in a dark scheme too.
QColor Tint(const QColor& base, const QColor& state) {
    // Each channel is 78% base and 22% state. On a white base the error red (0xd0, 0x20, 0x20)
    // gives red 0.78 + 0.22 × 0.82 ≈ 0.96 and green 0.78 + 0.22 × 0.13 ≈ 0.81, a pale pink; a
    // near-black base stays dark under the same mix.
    constexpr double k = 0.22;
    return QColor::fromRgbF(static_cast<float>(base.redF() * (1 - k) + state.redF() * k),
                            static_cast<float>(base.greenF() * (1 - k) + state.greenF() * k),
                            static_cast<float>(base.blueF() * (1 - k) + state.blueF() * k));
}

}  // namespace

ScheduleModel::ScheduleModel(QObject* parent) : QAbstractTableModel(parent) {}

// Adds the trace on demand, which is why computed_ and traced_ are mutable: the const data() comes
// here for the cells the view asks about. The reference points into computed_.rows, so it holds
// only until rows are next inserted, removed or reset. i must be an existing row.
const RowResult& ScheduleModel::result(int i) const {
    const auto k = static_cast<std::size_t>(i);
    if (!traced_[k]) {
        // The same computation again, now traced: the same values, so the totals stand.
        computed_.rows[k] = ComputeRow(schedule_.rows[k], true);
        traced_[k] = true;
    }
    return computed_.rows[k];
}

// Goes through result() row by row, so rows already traced cost nothing more and a second call
// only reads the flags.
const ComputedSchedule& ScheduleModel::tracedAll() const {
    for (int i = 0; i < size(); ++i) result(i);
    return computed_;
}

void ScheduleModel::setSchedule(Schedule schedule) {
    beginResetModel();
    schedule_ = std::move(schedule);
    // Computed without traces; the false flags set next make result() add each one when it is
    // first asked for. A flag left true from the old document would pass off an untraced result as
    // a traced one.
    computed_ = ComputeSchedule(schedule_, false);
    traced_.assign(schedule_.rows.size(), false);
    endResetModel();
    emit totalsChanged();
}

void ScheduleModel::replaceRow(int i, ScheduleRow row, bool accept) {
    const auto k = static_cast<std::size_t>(i);
    schedule_.rows[k] = std::move(row);
    // RecomputeRow is handed the whole of computed_, with the row's old result still in it. This
    // method does not adjust the totals itself, unlike the insertions and removals below.
    RecomputeRow(schedule_, k, computed_);
    traced_[k] = true;
    if (accept) {
        // The result was computed before the row took it over, so its shownDiffers still describes
        // the old stored values and is cleared by hand. Without accept the flag stays as computed,
        // and a row put back by undo can show its message again.
        AcceptShown(schedule_.rows[k], computed_.rows[k]);
        computed_.rows[k].shownDiffers = false;
    }
    emit dataChanged(index(i, 0), index(i, ColumnCount - 1));
    emit rowReplaced(i);
    emit totalsChanged();
}

// Puts new rows in before row i; i equal to size() appends them.
void ScheduleModel::insertRowsAt(int i, std::vector<ScheduleRow> rows) {
    if (rows.empty()) return;
    const int n = static_cast<int>(rows.size());
    beginInsertRows(QModelIndex(), i, i + n - 1);
    std::vector<RowResult> results;
    results.reserve(rows.size());
    // Has to come before the insertions: their move iterators leave the elements of rows and
    // results moved-from.
    for (const ScheduleRow& r : rows) {
        results.push_back(ComputeRow(r));
        computed_.totals.add(results.back());
    }
    schedule_.rows.insert(schedule_.rows.begin() + i, std::make_move_iterator(rows.begin()),
                          std::make_move_iterator(rows.end()));
    computed_.rows.insert(computed_.rows.begin() + i, std::make_move_iterator(results.begin()),
                          std::make_move_iterator(results.end()));
    // These results count as traced, so result() does not compute them a second time.
    traced_.insert(traced_.begin() + i, static_cast<std::size_t>(n), true);
    endInsertRows();
    // The view asks for the new rows anyway; only the rows pushed down have a stale number. With 2
    // rows inserted at 3, renumbering starts at row 5.
    renumberFrom(i + n);
    emit totalsChanged();
}

// Removes count adjacent rows from i, at least one, and hands them to the caller. Their results
// are dropped, so putting them back through insertRowsAt computes them anew; removeRuns is the way
// that keeps the results.
std::vector<ScheduleRow> ScheduleModel::takeRows(int i, int count) {
    beginRemoveRows(QModelIndex(), i, i + count - 1);
    const auto first = schedule_.rows.begin() + i;
    std::vector<ScheduleRow> taken(std::make_move_iterator(first), std::make_move_iterator(first + count));
    schedule_.rows.erase(first, first + count);
    const auto results = computed_.rows.begin() + i;
    // The totals are reduced by the stored results themselves, so this must run before those are
    // erased.
    for (auto it = results; it != results + count; ++it) computed_.totals.remove(*it);
    computed_.rows.erase(results, results + count);
    traced_.erase(traced_.begin() + i, traced_.begin() + i + count);
    endRemoveRows();
    renumberFrom(i);
    emit totalsChanged();
    return taken;
}

// Reads computed_ directly and not through result(), so copying a large selection does not trace
// rows nobody has looked at. The flags go along to tell which results still lack a trace.
ScheduleModel::Block ScheduleModel::copyOf(const std::vector<int>& rows) const {
    Block b;
    b.rows.reserve(rows.size());
    b.results.reserve(rows.size());
    for (int r : rows) {
        const auto k = static_cast<std::size_t>(r);
        b.rows.push_back(schedule_.rows[k]);
        b.results.push_back(computed_.rows[k]);
        b.traced.push_back(traced_[k]);
    }
    return b;
}

void ScheduleModel::insertBlock(int i, Block b) {
    if (b.rows.empty()) return;
    const int n = static_cast<int>(b.rows.size());
    // A block whose results do not match its rows in number, such as one filled with rows only,
    // gets them computed here, with the flags set to match. Otherwise the results go in untouched
    // with their own flags, so an untraced one is still traced when first shown.
    if (b.results.size() != b.rows.size()) {
        b.results.clear();
        for (const ScheduleRow& r : b.rows) b.results.push_back(ComputeRow(r));
        b.traced.assign(b.rows.size(), true);
    }
    beginInsertRows(QModelIndex(), i, i + n - 1);
    // Added while the block still holds its results; they are moved out of it below.
    for (const RowResult& r : b.results) computed_.totals.add(r);
    schedule_.rows.insert(schedule_.rows.begin() + i, std::make_move_iterator(b.rows.begin()),
                          std::make_move_iterator(b.rows.end()));
    computed_.rows.insert(computed_.rows.begin() + i, std::make_move_iterator(b.results.begin()),
                          std::make_move_iterator(b.results.end()));
    traced_.insert(traced_.begin() + i, b.traced.begin(), b.traced.end());
    endInsertRows();
    renumberFrom(i + n);
    emit totalsChanged();
}

std::vector<std::pair<int, ScheduleModel::Block>> ScheduleModel::removeRuns(const std::vector<int>& rows) {
    std::vector<std::pair<int, Block>> runs;
    if (rows.empty()) return runs;
    // One run is one removal; many runs (a spread selection) are one reset, as each removal moves
    // the rows after it and the view's sections once more.
    const bool oneRun = rows.back() - rows.front() + 1 == static_cast<int>(rows.size());
    // Rows 4, 5, 6 give 6 - 4 + 1 = 3, equal to their count, so they are one run; rows 2, 3, 7
    // give 6 against 3 and take the reset. The test relies on rows being ascending and without
    // duplicates.
    if (oneRun)
        beginRemoveRows(QModelIndex(), rows.front(), rows.back());
    else
        beginResetModel();
    for (int r : rows) {
        // A row opens a new run unless it directly follows the last one. For 2, 3, 7: 2 opens a
        // run, 3 equals 2 + 1 and joins it, 7 differs from 2 + 2 and opens another. Nothing is
        // erased during this loop, so the recorded numbers are places in the list as it was before
        // the removal.
        if (runs.empty() || runs.back().first + static_cast<int>(runs.back().second.rows.size()) != r)
            runs.push_back({r, {}});
        Block& b = runs.back().second;
        const auto k = static_cast<std::size_t>(r);
        b.rows.push_back(std::move(schedule_.rows[k]));
        b.results.push_back(std::move(computed_.rows[k]));
        b.traced.push_back(traced_[k]);
    }
    std::vector<bool> gone(schedule_.rows.size(), false);
    for (int r : rows) gone[static_cast<std::size_t>(r)] = true;
    // Slides the kept elements down over the gaps in one pass, however many runs there are. The
    // same gone flags drive all three vectors, which keeps them in step.
    auto compact = [&](auto& v) {
        std::size_t to = 0;
        for (std::size_t k = 0; k < v.size(); ++k)
            if (!gone[k]) {
                // Up to the first gap both positions are the same, and moving an element onto
                // itself could lose its contents.
                if (to != k) v[to] = std::move(v[k]);
                ++to;
            }
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(to), v.end());
    };
    compact(schedule_.rows);
    compact(computed_.rows);
    compact(traced_);
    // The removed results live in the blocks by now, so the totals are reduced from there.
    for (const auto& run : runs)
        for (const RowResult& r : run.second.results) computed_.totals.remove(r);
    if (oneRun) {
        endRemoveRows();
        // Only the single run needs this: after a reset the view reads every number again.
        renumberFrom(rows.front());
    } else {
        endResetModel();
    }
    emit totalsChanged();
    return runs;
}

// Undoes removeRuns. The runs must be in ascending order with the places recorded there, and the
// rows that stayed must be as it left them. With several runs each block needs a result and a flag
// for every row, as the merge computes nothing.
void ScheduleModel::restoreRuns(std::vector<std::pair<int, Block>> runs) {
    if (runs.size() == 1) {
        insertBlock(runs.front().first, std::move(runs.front().second));
        return;
    }
    beginResetModel();
    // One pass: the rows that stayed and the runs, merged back into their places.
    std::vector<ScheduleRow> rows;
    std::vector<RowResult> results;
    std::vector<bool> traced;
    std::size_t total = schedule_.rows.size();
    for (const auto& run : runs) total += run.second.rows.size();
    rows.reserve(total);
    results.reserve(total);
    traced.reserve(total);
    std::size_t kept = 0;
    // Passes the rows that stayed on to the new list, up to but not including index until of the
    // present one. kept only grows, so each row is moved once and their order holds.
    auto keep = [&](std::size_t until) {
        for (; kept < until && kept < schedule_.rows.size(); ++kept) {
            rows.push_back(std::move(schedule_.rows[kept]));
            results.push_back(std::move(computed_.rows[kept]));
            traced.push_back(traced_[kept]);
        }
    };
    for (auto& [at, b] : runs) {
        // rows.size() - kept is the number of rows restored so far; at counts them in, so
        // subtracting them gives an index among the rows that stayed. With 2, 3 and 7 taken from
        // ten rows, the first run keeps rows 0 and 1. At the second, two rows are restored, so
        // rows up to 7 - 2 = 5 are kept, and the new list holds 2 + 2 + 3 = 7 rows just as the run
        // for place 7 goes in.
        keep(static_cast<std::size_t>(at) - (rows.size() - kept));
        for (std::size_t k = 0; k < b.rows.size(); ++k) {
            computed_.totals.add(b.results[k]);
            rows.push_back(std::move(b.rows[k]));
            results.push_back(std::move(b.results[k]));
            traced.push_back(b.traced[k]);
        }
    }
    // What follows the last run.
    keep(schedule_.rows.size());
    schedule_.rows = std::move(rows);
    computed_.rows = std::move(results);
    traced_ = std::move(traced);
    endResetModel();
    emit totalsChanged();
}

// to is the row's place after the move. From 2 to 5, Qt is told 6 and rows 3 to 5 shift up by one;
// from 5 to 2, Qt is told 2 and rows 2 to 4 shift down. The totals are left alone, as the same
// rows are summed.
void ScheduleModel::moveRow(int from, int to) {
    // Qt refuses a move of a row onto its own place, so this case must not reach beginMoveRows.
    if (from == to) return;
    // Qt's destination is the row before which the moved row lands, counted before the move.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    auto rotate = [&](auto& v) {
        if (from < to)
            std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
        else
            std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
    };
    rotate(schedule_.rows);
    rotate(computed_.rows);
    rotate(traced_);
    endMoveRows();
    const int low = std::min(from, to), high = std::max(from, to);
    emit dataChanged(index(low, Number), index(high, Number));
}

// Neither this nor setNorms recomputes a row or sends a signal, so whoever calls them must refresh
// what depends on the new values.
void ScheduleModel::setHeader(ScheduleHeader header) {
    schedule_.header = std::move(header);
}

void ScheduleModel::setNorms(std::vector<GroupNorm> norms) {
    schedule_.norms = std::move(norms);
}

void ScheduleModel::acceptAll() {
    // Uses computed_ as it stands and not result(): the values are the same without a trace, so
    // accepting a large schedule does not trace it.
    for (std::size_t k = 0; k < schedule_.rows.size(); ++k) {
        // Most rows hold their values already: compared first, copied only where they differ.
        const RowResult& r = computed_.rows[k];
        // A row is up to date when its stored values equal the computed results, or, if it has no
        // computed outcome, when it stores none.
        const bool computed = r.state == RowResult::State::Computed;
        if (computed ? schedule_.rows[k].shown != r.outcome.results : !schedule_.rows[k].shown.empty())
            AcceptShown(schedule_.rows[k], r);
        if (computed_.rows[k].shownDiffers) {
            computed_.rows[k].shownDiffers = false;
            const int i = static_cast<int>(k);
            emit dataChanged(index(i, Message), index(i, Message));
        }
    }
}

// After a change at the very end row equals size(), and there is no number left to refresh.
void ScheduleModel::renumberFrom(int row) {
    if (row < size()) emit dataChanged(index(row, Number), index(size() - 1, Number));
}

// A valid parent is a cell, and the cells of a flat table have no children.
int ScheduleModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : size();
}

int ScheduleModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString ScheduleModel::columnTitle(int column) {
    switch (column) {
        case Number:
            return QStringLiteral("№");
        case Mark:
            return QStringLiteral("Марка");
        case Element:
            return QStringLiteral("Элемент");
        case Measurement:
            return QStringLiteral("Обмер");
        case Factors:
            return QStringLiteral("Коэффициенты");
        case Area:
            return QStringLiteral("Площадь, м²");
        case Drawing:
            return QStringLiteral("Чертеж");
        case Conditions:
            return QStringLiteral("Условия");
        case Message:
            return QStringLiteral("Сообщение");
    }
    return QString();
}

namespace {

// Looks up the stored text of the row's area field by name. When no stored field matches, the
// message is built with an empty value.
QString StoredDiffers(const ScheduleRow& r, const RowResult& res) {
    QString stored;
    for (const auto& [field, text] : r.shown)
        if (SameName(field, res.areaField)) stored = Cell(text);
    return QStringLiteral("в файле было %1, пересчитано заново").arg(stored);
}

}  // namespace

// The whole texts: here a long mark, drawing or problem is not cut as in displayText, and the area
// of a row left out is empty and not worded.
QString ScheduleModel::cellText(int i, int column) const {
    const ScheduleRow& r = row(i);
    const RowResult& res = result(i);
    switch (column) {
        case Number:
            return QString::number(i + 1);
        case Mark:
            return Q(r.mark);
        case Element:
            return Q(ElementText(r, res));
        case Measurement:
            return Q(MeasurementText(r, res));
        case Conditions:
            return Q(ConditionsText(r, res));
        case Factors:
            return Q(FactorsText(res));
        case Area:
            return res.counted() ? Q(res.area) : QString();
        case Drawing:
            return Q(r.drawing);
        case Message:
            if (!res.counted()) return Q(res.problem.message);
            if (res.shownDiffers) return StoredDiffers(r, res);
            return QString();
    }
    return QString();
}

// The texts as the table shows them: each cut to what a cell can show, the measurement as typed
// (the labels are in the tooltip), and a row left out of the totals saying so where its area stands.
QString ScheduleModel::displayText(int i, int column) const {
    const ScheduleRow& r = row(i);
    const RowResult& res = result(i);
    switch (column) {
        case Mark:
            return Cell(r.mark);
        case Drawing:
            return Cell(r.drawing);
        case Element:
            return Q(ElementText(r, res, kCellBytes));
        case Measurement:
            return Q(MeasurementTyped(r, res, kCellBytes));
        case Conditions:
            return Cell(ConditionsText(r, res));
        case Area:
            return res.counted() ? Q(res.area) : QStringLiteral("не учтено");
        case Message:
            if (!res.counted()) return Cell(res.problem.message);
            if (res.shownDiffers) return StoredDiffers(r, res);
            return QString();
        default:
            // The number and the factors have no cut form and read the same in both methods.
            return cellText(i, column);
    }
}

QVariant ScheduleModel::data(const QModelIndex& index, int role) const {
    // row() and result() index their vectors without a check, so a stale index past the end has to
    // stop here.
    if (!index.isValid() || index.row() >= size()) return QVariant();
    const int column = index.column();
    const int i = index.row();
    switch (role) {
        case Qt::DisplayRole:
            return displayText(i, column);
        case Qt::EditRole:
            // An editor gets the whole mark or drawing: given the cut text, it would write just
            // that first part back over the stored one.
            return column == Mark || column == Drawing ? cellText(i, column) : displayText(i, column);
        case Qt::ToolTipRole: {
            const RowResult& res = result(i);
            // The labelled measurement gets four times a cell's limit, 2400 bytes, as the tooltip
            // is where its labels can be read.
            if (column == Measurement) return Q(Clipped(MeasurementText(row(i), res), 4 * kCellBytes));
            if (column == Element || column == Mark || column == Drawing || column == Conditions)
                return displayText(i, column);
            // The remaining columns explain the row's state, and a row with nothing to report has
            // no tooltip.
            if (!res.counted() || res.shownDiffers) return displayText(i, Message);
            return QVariant();
        }
        case Qt::AccessibleTextRole:
            // The row's state is heard with its number, as it is seen by its icon.
            if (column == Number) {
                const RowResult& res = result(i);
                if (!res.counted())
                    return QStringLiteral("%1, ошибка: %2").arg(i + 1).arg(displayText(i, Message));
                if (res.shownDiffers) return QStringLiteral("%1, %2").arg(i + 1).arg(displayText(i, Message));
            }
            return displayText(i, column);
        case Qt::AccessibleDescriptionRole: {
            const RowResult& res = result(i);
            if (!res.counted()) return QStringLiteral("строка с ошибкой, не учтена в итогах");
            if (res.shownDiffers) return QStringLiteral("значение пересчитано");
            return QVariant();
        }
        case Qt::TextAlignmentRole:
            if (column == Number || column == Area || column == Factors)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant();
        case Qt::DecorationRole:
            // A failed or changed row is marked at its start by the style's own icon, readable in
            // any palette, and tinted across.
            if (column == Number || column == Message) {
                const RowResult& res = result(i);
                if (!res.counted()) return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
                if (res.shownDiffers)
                    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
            }
            return QVariant();
        case Qt::BackgroundRole: {
            const RowResult& res = result(i);
            // Read at each request, so the tint follows a change of palette with nothing stored.
            const QColor base = QApplication::palette().color(QPalette::Base);
            if (!res.counted()) return Tint(base, QColor(0xd0, 0x20, 0x20));
            if (res.shownDiffers) return Tint(base, QColor(0xe0, 0xa0, 0x00));
            return QVariant();
        }
        default:
            return QVariant();
    }
}

QVariant ScheduleModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row numbers are a column of their own, so the vertical header gets no text from here.
    if (orientation != Qt::Horizontal) return QVariant();
    // The factors' title is long beside the factors themselves: shortened over its column.
    if (role == Qt::DisplayRole) return section == Factors ? QStringLiteral("Коэфф.") : columnTitle(section);
    if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) return columnTitle(section);
    return QVariant();
}

Qt::ItemFlags ScheduleModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const ScheduleRow& r = row(index.row());
    // Tested for each cell by itself, in bytes: a row with an overlong mark can still have its
    // drawing edited.
    const std::size_t longest = static_cast<std::size_t>(kLongestEditable);
    if ((index.column() == Mark && r.mark.size() <= longest) ||
        (index.column() == Drawing && r.drawing.size() <= longest))
        f |= Qt::ItemIsEditable;
    return f;
}

// Does not write the row: the changed copy goes to editRequest, and the rows change when the
// resulting command calls replaceRow. True means the edit was handed over; without a handler set,
// every edit is refused.
bool ScheduleModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const bool mark = index.column() == Mark;
    if (role != Qt::EditRole || !(mark || index.column() == Drawing) || !editRequest) return false;
    ScheduleRow edited = row(index.row());
    std::string& target = mark ? edited.mark : edited.drawing;
    const std::string text = value.toString().toStdString();
    // Leaving the editor with the text unchanged is no edit, and passing it on would ask for a
    // command that changes nothing.
    if (text == target) return false;
    target = text;
    editRequest(index.row(), std::move(edited), mark ? QStringLiteral("mark") : QStringLiteral("drawing"));
    return true;
}

}  // namespace paintcalc
