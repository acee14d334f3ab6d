/*
 * Lets the user edit the schedule's norms in a table with one line per calculator group, and puts
 * the result on the window's undo stack. The dialog works on its own copy, given_, and does not
 * touch the model: norms() merges the widgets' texts into that copy when asked.
 * ScheduleWindow::editNorms opens the dialog and, once it is accepted, compares the merged list
 * with the model's and pushes a NormsCommand if they differ. The widget arrays share one index,
 * the group's number g, and the grid shows that group in row g + 1, below the headings.
 */
#include "window/normsdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>

#include "exchange/norms.h"
#include "schedule/compute.h"
#include "window/schedulemodel.h"
#include "window/schedulewindow.h"

namespace paintcalc {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The entry of the group's key among norms, or end.
template <typename It>
It Find(It begin, It end, CalculatorGroup group) {
    // The first match wins: of two entries with one key the table shows the earlier, which is also
    // the one norms() writes the edits to.
    return std::find_if(begin, end, [group](const GroupNorm& n) { return n.group == GroupKey(group); });
}

// Keeps both lists whole instead of a difference. The old list is read from the model in the
// constructor, so the command must be built before the model changes. QUndoStack::push calls
// redo() at once, and that first redo() is what applies the edit.
class NormsCommand : public QUndoCommand {
  public:
    NormsCommand(ScheduleModel* model, std::vector<GroupNorm> after)
        : QUndoCommand(QStringLiteral("правку расценок для сметы")),
          model_(model),
          before_(model->schedule().norms),
          after_(std::move(after)) {}
    void redo() override { model_->setNorms(after_); }
    void undo() override { model_->setNorms(before_); }

  private:
    // Not owned: the model has to outlive the commands on the undo stack.
    ScheduleModel* model_;
    std::vector<GroupNorm> before_, after_;
};

// Order counts as well as content. The four-iterator form of std::equal also compares the lengths,
// so an added or dropped entry makes the lists differ.
bool SameNorms(const std::vector<GroupNorm>& a, const std::vector<GroupNorm>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const GroupNorm& x, const GroupNorm& y) {
        return x.group == y.group && x.code == y.code && x.name == y.name && x.unit == y.unit &&
               x.unknown == y.unknown;
    });
}

}  // namespace

NormsDialog::NormsDialog(std::vector<GroupNorm> norms, QWidget* parent)
    : QDialog(parent), given_(std::move(norms)) {
    setObjectName(QStringLiteral("normsDialog"));
    setWindowTitle(QStringLiteral("Расценки для сметы"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Для каждой группы ведомости — расценка, по которой смета оценивает окраску: ее код, "
                       "наименование и единица измерения. Файл для сметной программы берет их отсюда; "
                       "группа без кода и наименования выгружается без расценки."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* grid = new QGridLayout;
    const QString headings[] = {QStringLiteral("Группа"), QStringLiteral("Код расценки"),
                                QStringLiteral("Наименование"), QStringLiteral("Единица")};
    for (int c = 0; c < 4; ++c) {
        auto* h = new QLabel(headings[c], this);
        QFont bold = h->font();
        bold.setBold(true);
        h->setFont(bold);
        grid->addWidget(h, 0, c);
    }
    for (int g = 0; g < kCalculatorGroupCount; ++g) {
        const auto group = static_cast<CalculatorGroup>(g);
        const QString title = QString::fromUtf8(GroupTitle(group));
        auto* label = new QLabel(title, this);
        label->setWordWrap(true);
        code_[g] = new QLineEdit(this);
        code_[g]->setObjectName(QStringLiteral("code_%1").arg(QLatin1String(GroupKey(group))));
        code_[g]->setAccessibleName(QStringLiteral("%1: код расценки").arg(title));
        label->setBuddy(code_[g]);
        name_[g] = new QLineEdit(this);
        name_[g]->setObjectName(QStringLiteral("name_%1").arg(QLatin1String(GroupKey(group))));
        name_[g]->setAccessibleName(QStringLiteral("%1: наименование расценки").arg(title));
        unit_[g] = new QComboBox(this);
        unit_[g]->setObjectName(QStringLiteral("unit_%1").arg(QLatin1String(GroupKey(group))));
        unit_[g]->setAccessibleName(QStringLiteral("%1: единица измерения").arg(title));
        // The first item of a filled combo box becomes the current one, so a group without an
        // entry starts with the hundred square metres.
        unit_[g]->addItems(
            {QString::fromUtf8(kNormUnitHundredSquareMetres), QString::fromUtf8(kNormUnitSquareMetres)});
        const auto it = Find(given_.cbegin(), given_.cend(), group);
        if (it != given_.cend()) {
            code_[g]->setText(Q(it->code));
            name_[g]->setText(Q(it->name));
            // A unit written otherwise than the two is shown and kept as it was.
            const QString unit = Q(it->unit);
            // The box is not editable, and setCurrentText then selects only an item that exists,
            // so a foreign unit has to be added before it is selected.
            if (!unit.isEmpty() && unit_[g]->findText(unit) < 0) unit_[g]->addItem(unit);
            if (!unit.isEmpty()) unit_[g]->setCurrentText(unit);
        }
        grid->addWidget(label, g + 1, 0);
        grid->addWidget(code_[g], g + 1, 1);
        grid->addWidget(name_[g], g + 1, 2);
        grid->addWidget(unit_[g], g + 1, 3);
    }
    // The groups' titles on one line each where the screen allows it.
    int longest = 0;
    for (int g = 0; g < kCalculatorGroupCount; ++g)
        longest = std::max(longest, fontMetrics().horizontalAdvance(
                                        QString::fromUtf8(GroupTitle(static_cast<CalculatorGroup>(g)))));
    // With an average character 7 pixels wide the cap is 36 * 7 = 252: a longest title of 200
    // pixels asks for 208, while one of 400 asks for 252 and wraps unless the column gets more
    // room.
    grid->setColumnMinimumWidth(0, std::min(longest + 8, fontMetrics().averageCharWidth() * 36));
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 3);
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    const int width = fontMetrics().averageCharWidth() * 110;
    resize(width, sizeHint().height());
}

// Walks the given entries first, so that they keep their places, and then adds the groups not met
// there. If given_ holds group 2, an unknown key and group 0, the result keeps that order and the
// other filled-in groups follow by number.
std::vector<GroupNorm> NormsDialog::norms() const {
    std::vector<GroupNorm> out;
    std::vector<bool> placed(kCalculatorGroupCount, false);
    // Takes the entry by value and overwrites only what the table shows, so the unknown members of
    // a given entry survive the edit.
    const auto entry = [this](CalculatorGroup group, GroupNorm n) {
        const int g = static_cast<int>(group);
        n.group = GroupKey(group);
        n.code = code_[g]->text().trimmed().toStdString();
        n.name = name_[g]->text().trimmed().toStdString();
        n.unit = unit_[g]->currentText().toStdString();
        return n;
    };
    // The unit does not count, since the box has one selected even for a group left blank. Unknown
    // members do: such an entry stays after its code and name are cleared.
    const auto empty = [](const GroupNorm& n) {
        return n.code.empty() && n.name.empty() && n.unknown.empty();
    };
    for (const GroupNorm& n : given_) {
        const std::optional<CalculatorGroup> group = GroupOfKey(n.group);
        if (!group) {
            out.push_back(n);  // a group of a newer program's: kept as it is
            continue;
        }
        const int g = static_cast<int>(*group);
        if (placed[static_cast<std::size_t>(g)]) {
            out.push_back(n);  // a second entry of a key, which no export reads: kept as it is
            continue;
        }
        // Set before the test for emptiness: if a cleared entry left its group unmarked, a later
        // entry of the same key would be filled from the same widgets instead of being kept as it
        // is.
        placed[static_cast<std::size_t>(g)] = true;
        GroupNorm edited = entry(*group, n);
        if (!empty(edited)) out.push_back(std::move(edited));
    }
    for (int g = 0; g < kCalculatorGroupCount; ++g) {
        if (placed[static_cast<std::size_t>(g)]) continue;
        GroupNorm added = entry(static_cast<CalculatorGroup>(g), GroupNorm{});
        if (!empty(added)) out.push_back(std::move(added));
    }
    return out;
}

void ScheduleWindow::editNorms() {
    // Window-modal and opened, not executed: the window waits for it without a nested event loop.
    auto* dialog = new NormsDialog(model_->schedule().norms, this);
    // The deletion is deferred to the event loop, so the dialog still exists when the accepted
    // handler reads its table.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        // Compared with the model's list as it stands now, not as it was on opening. Equal lists
        // push nothing, which keeps steps without effect out of the undo history.
        std::vector<GroupNorm> after = dialog->norms();
        if (!SameNorms(after, model_->schedule().norms))
            undo_->push(new NormsCommand(model_, std::move(after)));
    });
    dialog->open();
}

}  // namespace paintcalc
