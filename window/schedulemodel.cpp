#include "window/schedulemodel.h"

#include <QApplication>
#include <QStyle>
#include <algorithm>
#include <iterator>

namespace paintcalc {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

ScheduleModel::ScheduleModel(QObject* parent) : QAbstractTableModel(parent) {}

const RowResult& ScheduleModel::result(int i) const {
    const auto k = static_cast<std::size_t>(i);
    if (!traced_[k]) {
        // The same computation again, now traced: the same values, so the totals stand.
        computed_.rows[k] = ComputeRow(schedule_.rows[k], true);
        traced_[k] = true;
    }
    return computed_.rows[k];
}

const ComputedSchedule& ScheduleModel::tracedAll() const {
    for (int i = 0; i < size(); ++i) result(i);
    return computed_;
}

void ScheduleModel::setSchedule(Schedule schedule) {
    beginResetModel();
    schedule_ = std::move(schedule);
    computed_ = ComputeSchedule(schedule_, false);
    traced_.assign(schedule_.rows.size(), false);
    endResetModel();
    emit totalsChanged();
}

void ScheduleModel::replaceRow(int i, ScheduleRow row, bool accept) {
    const auto k = static_cast<std::size_t>(i);
    schedule_.rows[k] = std::move(row);
    RecomputeRow(schedule_, k, computed_);
    traced_[k] = true;
    if (accept) {
        AcceptShown(schedule_.rows[k], computed_.rows[k]);
        computed_.rows[k].shownDiffers = false;
    }
    emit dataChanged(index(i, 0), index(i, ColumnCount - 1));
    emit rowReplaced(i);
    emit totalsChanged();
}

void ScheduleModel::insertRowsAt(int i, std::vector<ScheduleRow> rows) {
    if (rows.empty()) return;
    const int n = static_cast<int>(rows.size());
    beginInsertRows(QModelIndex(), i, i + n - 1);
    std::vector<RowResult> results;
    results.reserve(rows.size());
    for (const ScheduleRow& r : rows) {
        results.push_back(ComputeRow(r));
        computed_.totals.add(results.back());
    }
    schedule_.rows.insert(schedule_.rows.begin() + i, std::make_move_iterator(rows.begin()),
                          std::make_move_iterator(rows.end()));
    computed_.rows.insert(computed_.rows.begin() + i, std::make_move_iterator(results.begin()),
                          std::make_move_iterator(results.end()));
    traced_.insert(traced_.begin() + i, static_cast<std::size_t>(n), true);
    endInsertRows();
    renumberFrom(i + n);
    emit totalsChanged();
}

std::vector<ScheduleRow> ScheduleModel::takeRows(int i, int count) {
    beginRemoveRows(QModelIndex(), i, i + count - 1);
    const auto first = schedule_.rows.begin() + i;
    std::vector<ScheduleRow> taken(std::make_move_iterator(first), std::make_move_iterator(first + count));
    schedule_.rows.erase(first, first + count);
    const auto results = computed_.rows.begin() + i;
    for (auto it = results; it != results + count; ++it) computed_.totals.remove(*it);
    computed_.rows.erase(results, results + count);
    traced_.erase(traced_.begin() + i, traced_.begin() + i + count);
    endRemoveRows();
    renumberFrom(i);
    emit totalsChanged();
    return taken;
}

void ScheduleModel::moveRow(int from, int to) {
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

void ScheduleModel::setHeader(ScheduleHeader header) {
    schedule_.header = std::move(header);
}

void ScheduleModel::acceptAll() {
    for (std::size_t k = 0; k < schedule_.rows.size(); ++k) {
        // Most rows hold their values already: compared first, copied only where they differ.
        const RowResult& r = computed_.rows[k];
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

void ScheduleModel::renumberFrom(int row) {
    if (row < size()) emit dataChanged(index(row, Number), index(size() - 1, Number));
}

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
        case Conditions:
            return QStringLiteral("Условия");
        case Factors:
            return QStringLiteral("Коэффициенты");
        case Area:
            return QStringLiteral("Площадь, м²");
        case Message:
            return QStringLiteral("Сообщение");
    }
    return QString();
}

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
        case Message:
            if (!res.counted()) return Q(res.message);
            if (res.shownDiffers) {
                QString stored;
                for (const auto& [field, text] : r.shown)
                    if (SameName(field, res.areaField)) stored = Q(text);
                return QStringLiteral("в файле было %1, пересчитано заново").arg(stored);
            }
            return QString();
    }
    return QString();
}

QVariant ScheduleModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= size()) return QVariant();
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::ToolTipRole:
            if (role == Qt::ToolTipRole && column != Measurement && column != Message && column != Conditions)
                return QVariant();
            return cellText(index.row(), column);
        case Qt::TextAlignmentRole:
            if (column == Number || column == Area || column == Factors)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant();
        case Qt::DecorationRole:
            // A failed or changed row is marked by the style's own icon, readable in any palette.
            if (column == Message) {
                const RowResult& res = result(index.row());
                if (!res.counted()) return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
                if (res.shownDiffers)
                    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
            }
            return QVariant();
        default:
            return QVariant();
    }
}

QVariant ScheduleModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return columnTitle(section);
    return QVariant();
}

Qt::ItemFlags ScheduleModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == Mark) f |= Qt::ItemIsEditable;
    return f;
}

bool ScheduleModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.column() != Mark || !editRequest) return false;
    ScheduleRow edited = row(index.row());
    const std::string mark = value.toString().toStdString();
    if (mark == edited.mark) return false;
    edited.mark = mark;
    editRequest(index.row(), std::move(edited), QStringLiteral("mark"));
    return true;
}

}  // namespace paintcalc
