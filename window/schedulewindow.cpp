#include "window/schedulewindow.h"

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QUndoCommand>
#include <QUndoStack>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "calculators/registry.h"
#include "schedule/export.h"
#include "schedule/formula.h"
#include "sheet/sheet.h"
#include "widgets/boxes.h"
#include "widgets/jpeg.h"
#include "widgets/placement.h"
#include "widgets/questions.h"
#include "window/importdialog.h"
#include "window/recovery.h"
#include "window/roweditor.h"
#include "window/schedulemodel.h"
#include "window/schedules.h"
#include "window/statedir.h"
#include "xlsx/xlsx.h"

namespace paintcalc {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The header's command (window/headerfields.cpp) merges under id 2.
enum CommandId { kRowEdit = 1 };

// One change of one row; typing on in the same field of the same row is the same step.
class RowEditCommand : public QUndoCommand {
  public:
    RowEditCommand(ScheduleModel* model, int row, ScheduleRow after, QString key)
        : model_(model), row_(row), before_(model->row(row)), after_(std::move(after)), key_(std::move(key)) {
        setText(QStringLiteral("правку строки %1").arg(row + 1));
    }
    int id() const override { return kRowEdit; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* o = static_cast<const RowEditCommand*>(other);
        if (key_.isEmpty() || o->row_ != row_ || o->key_ != key_) return false;
        after_ = o->after_;
        return true;
    }
    void redo() override { model_->replaceRow(row_, after_, true); }
    void undo() override { model_->replaceRow(row_, before_, false); }

  private:
    ScheduleModel* model_;
    int row_;
    ScheduleRow before_, after_;
    QString key_;
};

class InsertCommand : public QUndoCommand {
  public:
    InsertCommand(ScheduleModel* model, int at, std::vector<ScheduleRow> rows, QString text)
        : QUndoCommand(std::move(text)), model_(model), at_(at), rows_(std::move(rows)) {}
    void redo() override { model_->insertRowsAt(at_, rows_); }
    void undo() override { model_->takeRows(at_, static_cast<int>(rows_.size())); }

  private:
    ScheduleModel* model_;
    int at_;
    std::vector<ScheduleRow> rows_;
};

// Inserts rows with their results as they are (copies of rows recompute nothing).
class InsertBlockCommand : public QUndoCommand {
  public:
    InsertBlockCommand(ScheduleModel* model, int at, ScheduleModel::Block block, QString text)
        : QUndoCommand(std::move(text)), model_(model), at_(at), block_(std::move(block)) {}
    void redo() override { model_->insertBlock(at_, block_); }
    void undo() override { model_->removeRuns(Range(at_, static_cast<int>(block_.rows.size()))); }
    static std::vector<int> Range(int at, int n) {
        std::vector<int> rows(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) rows[static_cast<std::size_t>(k)] = at + k;
        return rows;
    }

  private:
    ScheduleModel* model_;
    int at_;
    ScheduleModel::Block block_;
};

// Deletes rows that need not be adjacent in one change of the model; undo puts them back with
// their results.
class DeleteCommand : public QUndoCommand {
  public:
    DeleteCommand(ScheduleModel* model, std::vector<int> rows) : model_(model), rows_(std::move(rows)) {
        setText(QStringLiteral("удаление строк"));
    }
    void redo() override { runs_ = model_->removeRuns(rows_); }
    void undo() override { model_->restoreRuns(std::move(runs_)); }

  private:
    ScheduleModel* model_;
    std::vector<int> rows_;
    std::vector<std::pair<int, ScheduleModel::Block>> runs_;
};

// Moves rows one place: each run of selected rows past the row beside it, which is one row moved.
class MoveCommand : public QUndoCommand {
  public:
    MoveCommand(ScheduleModel* model, std::vector<std::pair<int, int>> moves)
        : QUndoCommand(QStringLiteral("перемещение строк")), model_(model), moves_(std::move(moves)) {}
    void redo() override {
        for (const auto& [from, to] : moves_) model_->moveRow(from, to);
    }
    void undo() override {
        for (auto it = moves_.rbegin(); it != moves_.rend(); ++it) model_->moveRow(it->second, it->first);
    }

  private:
    ScheduleModel* model_;
    std::vector<std::pair<int, int>> moves_;
};

// The table of rows. One notion of the rows acted on: the highlighted ones, the current row among
// them. Ctrl with a moving key moves the highlight too (a plain extended selection moves only the
// current row then, leaving the highlight behind); an empty table says how to add a row.
class RowsView : public QTableView {
  public:
    using QTableView::QTableView;
    std::function<void()> resized;

  protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        if (event && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            if (key->modifiers() == Qt::ControlModifier) {
                switch (key->key()) {
                    case Qt::Key_Home:
                    case Qt::Key_End:
                    case Qt::Key_Up:
                    case Qt::Key_Down:
                    case Qt::Key_PageUp:
                    case Qt::Key_PageDown:
                        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
                    default:
                        break;
                }
            }
        }
        return QTableView::selectionCommand(index, event);
    }
    void paintEvent(QPaintEvent* event) override {
        QTableView::paintEvent(event);
        if (model() && model()->rowCount() == 0) {
            QPainter p(viewport());
            p.setPen(palette().color(QPalette::PlaceholderText));
            p.drawText(viewport()->rect().adjusted(12, 12, -12, -12),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                       QStringLiteral("Строк нет. Insert или «Правка» → «Вставить строку» добавляет строку; "
                                      "из калькулятора — «Файл» → «Добавить в ведомость»."));
        }
    }
    void resizeEvent(QResizeEvent* event) override {
        QTableView::resizeEvent(event);
        if (resized) resized();
    }
};

// The table's own editor of a mark: as long as a mark may be (not the line edit's 32767).
class MarkDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(std::numeric_limits<int>::max());
        return editor;
    }
};

const char kFilter[] = "Ведомости окраски (*.paintcalc);;Все файлы (*)";

}  // namespace

ScheduleWindow::ScheduleWindow(QWidget* parent)
    : QMainWindow(parent),
      model_(new ScheduleModel(this)),
      undo_(new QUndoStack(this)),
      table_(new RowsView),
      editor_(new RowEditor),
      totals_(new QLabel),
      recoveryTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("ScheduleWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(WindowIcon());

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(buildHeader(central));

    // The rows and their totals on one side, the editor of the current row on the other; where
    // the window is too narrow for both side by side, the editor goes below (fitLayout).
    splitter_ = new QSplitter(Qt::Horizontal, central);
    splitter_->setChildrenCollapsible(false);
    auto* rowsSide = new QWidget(splitter_);
    auto* rowsLayout = new QVBoxLayout(rowsSide);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    table_->setParent(rowsSide);
    table_->setObjectName(QStringLiteral("rows"));
    table_->setAccessibleName(QStringLiteral("Строки ведомости"));
    table_->setModel(model_);
    table_->setItemDelegateForColumn(ScheduleModel::Mark, new MarkDelegate(table_));
    table_->setItemDelegateForColumn(ScheduleModel::Drawing, new MarkDelegate(table_));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->setTabKeyNavigation(false);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    table_->verticalHeader()->hide();
    // Fixed row heights and column widths: a view of 10 000 rows measures nothing it does not show.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setMinimumSectionSize(24);
    // The widths follow the view until the user drags a column's edge.
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!fittingColumns_) userColumns_ = true;
    });
    static_cast<RowsView*>(table_)->resized = [this] { fitColumns(); };
    rowsLayout->addWidget(table_, 1);

    totals_->setObjectName(QStringLiteral("totals"));
    // The name a screen reader speaks is the label's text, the figures; what it is, is said apart.
    totals_->setAccessibleDescription(QStringLiteral("Итоги ведомости"));
    totals_->setTextFormat(Qt::PlainText);
    totals_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    totals_->setWordWrap(true);
    rowsLayout->addWidget(totals_);
    splitter_->addWidget(rowsSide);

    // The editor scrolls up and down only: its texts wrap to the pane's width, so that a field or
    // a box taking the focus never shifts the pane sideways.
    editorScroll_ = new QScrollArea(splitter_);
    editorScroll_->setObjectName(QStringLiteral("editorPane"));
    editorScroll_->setWidget(editor_);
    editorScroll_->setWidgetResizable(true);
    editorScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editorScroll_->setFrameShape(QFrame::NoFrame);
    splitter_->addWidget(editorScroll_);
    splitter_->setStretchFactor(0, 3);
    splitter_->setStretchFactor(1, 2);
    layout->addWidget(splitter_, 1);
    setCentralWidget(central);

    model_->editRequest = [this](int row, ScheduleRow edited, QString key) {
        undo_->push(new RowEditCommand(model_, row, std::move(edited), std::move(key)));
    };
    editor_->edited = [this](ScheduleRow edited, QString key) {
        const int row = table_->currentIndex().row();
        if (row >= 0 && row < model_->size())
            undo_->push(new RowEditCommand(model_, row, std::move(edited), std::move(key)));
    };
    editor_->openInCalculator = [this] { openCurrentInCalculator(); };
    connect(model_, &ScheduleModel::totalsChanged, this, [this] { updateTotals(); });
    connect(model_, &ScheduleModel::rowReplaced, this, [this](int row) {
        if (row == table_->currentIndex().row()) currentChanged();
    });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { currentChanged(); });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { currentChanged(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { currentChanged(); });
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { currentChanged(); });
    // The current row stays one of the highlighted ones: the row unhighlighted by Ctrl+click
    // passes its place to the nearest highlighted row.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        QItemSelectionModel* sel = table_->selectionModel();
        const QModelIndex current = sel->currentIndex();
        if (!current.isValid() || sel->isRowSelected(current.row(), QModelIndex()) || !sel->hasSelection())
            return;
        const QList<int> rows = selectedRows();
        const auto after = std::lower_bound(rows.begin(), rows.end(), current.row());
        const int row = after != rows.end() ? *after : rows.last();
        sel->setCurrentIndex(model_->index(row, current.column()), QItemSelectionModel::NoUpdate);
    });
    rowCount_ = new QLabel(this);
    rowCount_->setObjectName(QStringLiteral("rowCount"));
    statusBar()->addPermanentWidget(rowCount_);

    recoveryTimer_->setSingleShot(true);
    recoveryTimer_->setInterval(700);
    connect(recoveryTimer_, &QTimer::timeout, this, [this] { writeRecovery(); });
    connect(undo_, &QUndoStack::indexChanged, this, [this] { scheduleRecovery(); });
    connect(undo_, &QUndoStack::cleanChanged, this, [this] { updateTitle(); });

    buildMenus();
    setAcceptDrops(true);  // a designer's file dropped here is imported (dropEvent)
    table_->setFocus();
    updateTitle();
    updateTotals();
    currentChanged();
    // Wide enough for the table and the editor's condition texts side by side where the screen
    // allows it; never larger than the screen's free area.
    QSize size(1200, 700);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        size = QSize(qBound(640, free.width() * 9 / 10, 1560), qBound(480, free.height() * 17 / 20, 960));
    }
    resize(size);
    paintcalc::PlaceBesideLauncherOnFirstShow(this);
}

ScheduleWindow::~ScheduleWindow() {
    // The children go after this window's own part: the undo stack clears itself on its way out and
    // the view lets go of its selection, and neither may reach this window's handlers by then.
    disconnect(undo_, nullptr, this, nullptr);
    disconnect(model_, nullptr, this, nullptr);
    disconnect(table_->selectionModel(), nullptr, this, nullptr);
}

void ScheduleWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    auto add = [this](QMenu* menu, const QString& text, const QKeySequence& key, auto slot,
                      const char* name) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(
        file, QStringLiteral("&Новая ведомость"), QKeySequence::New, [] { NewScheduleWindow()->show(); },
        "new");
    add(
        file, QStringLiteral("&Открыть…"), QKeySequence::Open, [this] { OpenScheduleDialog(this); }, "open");
    add(
        file, QStringLiteral("&Сохранить"), QKeySequence::Save, [this] { save(); }, "save");
    add(
        file, QStringLiteral("Сохранить &как…"), QKeySequence::SaveAs, [this] { saveAs(); }, "saveAs");
    file->addSeparator();
    add(
        file, QStringLiteral("&Импорт проемов…"), QKeySequence(), [this] { importOpenings(); },
        "importOpenings");
    file->addSeparator();
    // Each export asks for its file, named after the schedule, then writes it.
    const auto exportItem = [&](const QString& text, const QString& title, const char* suffix,
                                const QString& filter, bool (ScheduleWindow::*write)(const QString&),
                                const char* name) {
        add(
            file, text, QKeySequence(),
            [this, title, suffix, filter, write] {
                const QString p =
                    QFileDialog::getSaveFileName(this, title, exportStart(QLatin1String(suffix)), filter);
                if (!p.isEmpty()) (this->*write)(p);
            },
            name);
    };
    exportItem(QStringLiteral("Экспорт в &XLSX…"), QStringLiteral("Экспорт в XLSX"), ".xlsx",
               QStringLiteral("Книга Excel (*.xlsx)"), &ScheduleWindow::exportXlsx, "exportXlsx");
    exportItem(QStringLiteral("Экспорт в &CSV…"), QStringLiteral("Экспорт в CSV"), ".csv",
               QStringLiteral("Текст CSV (*.csv)"), &ScheduleWindow::exportCsv, "exportCsv");
    exportItem(QStringLiteral("Экспорт в &PDF…"), QStringLiteral("Экспорт в PDF"), ".pdf",
               QStringLiteral("Документ PDF (*.pdf)"), &ScheduleWindow::exportPdf, "exportPdf");
    addExchangeExports(file);
    file->addSeparator();
    add(
        file, QStringLiteral("&Печать…"), QKeySequence::Print, [this] { print(); }, "print");
    add(
        file, QStringLiteral("Пред&варительный просмотр…"), QKeySequence(), [this] { printPreview(); },
        "printPreview");
    file->addSeparator();
    add(
        file, QStringLiteral("&Закрыть"), QKeySequence::Close, [this] { close(); }, "close");

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Правка"));
    QAction* undo = undo_->createUndoAction(this, QStringLiteral("&Отменить"));
    undo->setShortcut(QKeySequence::Undo);
    undo->setObjectName(QStringLiteral("undo"));
    QAction* redo = undo_->createRedoAction(this, QStringLiteral("&Повторить"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    redo->setObjectName(QStringLiteral("redo"));
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    insertMenu_ = edit->addMenu(QStringLiteral("&Вставить строку"));
    for (const CalculatorDef* def : Calculators()) {
        const std::string unit = def->unit;
        insertMenu_->addAction(Q(ElementName(*def)), this, [this, unit] { insertRow(unit); });
    }
    // The table's own keys: Ins, Del and Ctrl+C act on rows only while the table has the focus,
    // so that they keep their meaning in the editor's fields.
    auto tableAction = [this](QAction* a) {
        a->setShortcutContext(Qt::WidgetShortcut);
        table_->addAction(a);
    };
    tableAction(add(
        edit, QStringLiteral("Вставить строку того же элемента"), QKeySequence(Qt::Key_Insert),
        [this] {
            const int row = table_->currentIndex().row();
            if (row >= 0)
                insertRow(model_->row(row).unit);
            else
                insertMenu_->popup(table_->mapToGlobal(QPoint(0, 0)));
        },
        "insertSame"));
    add(
        edit, QStringLiteral("&Дублировать"), QKeySequence(Qt::CTRL | Qt::Key_D), [this] { duplicateRows(); },
        "duplicate");
    tableAction(add(
        edit, QStringLiteral("&Удалить строки"), QKeySequence::Delete, [this] { deleteRows(); }, "delete"));
    add(
        edit, QStringLiteral("Переместить &вверх"), QKeySequence(Qt::ALT | Qt::Key_Up),
        [this] { moveCurrent(-1); }, "moveUp");
    add(
        edit, QStringLiteral("Переместить в&низ"), QKeySequence(Qt::ALT | Qt::Key_Down),
        [this] { moveCurrent(1); }, "moveDown");
    buildKindMenu(edit);
    edit->addSeparator();
    tableAction(add(
        edit, QStringLiteral("&Копировать строки"), QKeySequence::Copy, [this] { copyRows(); }, "copyRows"));
    add(
        edit, QStringLiteral("Править в &калькуляторе"), QKeySequence(Qt::CTRL | Qt::Key_E),
        [this] { openCurrentInCalculator(); }, "openInCalculator");
    edit->addSeparator();
    add(
        edit, QStringLiteral("Рас&ценки для сметы…"), QKeySequence(), [this] { editNorms(); }, "norms");
}

void ScheduleWindow::updateTitle() {
    const QString name = path_.isEmpty() ? QStringLiteral("Новая ведомость") : QFileInfo(path_).fileName();
    setWindowTitle(QStringLiteral("%1[*] — Ведомость окраски").arg(name));
    setWindowModified(isModified());
}

bool ScheduleWindow::isModified() const {
    return recovered_ || !undo_->isClean();
}

bool ScheduleWindow::isEmptyUntitled() const {
    return path_.isEmpty() && !isModified() && model_->size() == 0;
}

QString ScheduleWindow::totalsText() const {
    const ScheduleTotals& t = model_->computed().totals;
    auto line = [](const QString& title, const AreaSum& s) {
        QString text =
            QStringLiteral("%1: %2 м² = %3 × 100 м², строк %4")
                .arg(title, Q(FormatSquareMetres(s.hundredths)), Q(FormatHundredSquareMetres(s.hundredths)))
                .arg(s.rows);
        if (s.leftOut > 0) text += QStringLiteral(", не учтено строк с ошибкой: %1").arg(s.leftOut);
        return text;
    };
    QStringList lines{line(QStringLiteral("Итого"), t.overall())};
    for (int g = 0; g < kCalculatorGroupCount; ++g) {
        const auto group = static_cast<CalculatorGroup>(g);
        const AreaSum& s = t.group(group);
        if (s.rows > 0 || s.leftOut > 0)
            lines << QStringLiteral("    ") + line(QString::fromUtf8(GroupTitle(group)), s);
    }
    return lines.join(QLatin1Char('\n'));
}

void ScheduleWindow::updateTotals() {
    totals_->setText(totalsText());
    // A permanent widget: a menu's hints in the status bar do not take it away.
    rowCount_->setText(QStringLiteral("Строк: %1").arg(model_->size()));
}

namespace {

// The widths a column asks for, in the table's font: what it needs whole and the least it shows.
struct ColumnWidth {
    int preferred, least;
};

ColumnWidth WidthOf(const QTableView* table, int column) {
    const QFontMetrics fm = table->fontMetrics();
    const int pad = 14;
    const int header = table->horizontalHeader()->sectionSizeHint(column);
    auto text = [&](const char* s) { return fm.horizontalAdvance(QString::fromUtf8(s)) + pad; };
    switch (column) {
        case ScheduleModel::Number: {
            const int w = text("0000") + table->style()->pixelMetric(QStyle::PM_SmallIconSize);
            return {w, w};
        }
        case ScheduleModel::Area: {
            // The title whole and an area of a whole building: "Площадь, м²" and "123456,78" are never cut.
            const int w = std::max(header, text("123456,78"));
            return {w, w};
        }
        case ScheduleModel::Factors: {
            const int w = std::max(header, text("×0,11 ×0,13"));
            return {w, w};
        }
        case ScheduleModel::Element: {
            int longest = 0;  // the longest element name
            for (const CalculatorDef* def : Calculators())
                longest = std::max(longest, fm.horizontalAdvance(Q(ElementName(*def))));
            return {longest + pad, text("Оконные проемы с разд")};
        }
        case ScheduleModel::Mark:
            return {text("ДГ-1, входная и тамбурная"), text("ДГ-1, входная")};
        case ScheduleModel::Measurement:
            return {text("0,97*2,07*2 = 4,0158; 12,5"), text("1,5*1,2*6 = 10,8; 2")};
        case ScheduleModel::Drawing:
            return {std::max(header, text("АР-5, лист 12")), header};
        case ScheduleModel::Conditions:
            return {fm.averageCharWidth() * 48, fm.averageCharWidth() * 20};
        default:
            return {fm.averageCharWidth() * 40, header};
    }
}

// The columns that are seen together without scrolling sideways, in the order they stand.
constexpr int kTogether[] = {ScheduleModel::Number,      ScheduleModel::Mark,    ScheduleModel::Element,
                             ScheduleModel::Measurement, ScheduleModel::Factors, ScheduleModel::Area};

int TogetherWidth(const QTableView* table, bool least) {
    int w = 0;
    for (int c : kTogether) w += least ? WidthOf(table, c).least : WidthOf(table, c).preferred;
    // The frame and the vertical scroll bar beside the columns.
    return w + 2 * table->frameWidth() + table->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
}

}  // namespace

// Gives the mark, the element, the measurement, the factors and the area the table's width: the
// number, the factors and the area always whole, the three texts shrunk toward their least in
// proportion where the width is short; the conditions and the message beyond them.
void ScheduleWindow::fitColumns() {
    if (userColumns_) return;
    fittingColumns_ = true;
    int room = table_->viewport()->width();
    ColumnWidth w[ScheduleModel::ColumnCount];
    for (int c = 0; c < ScheduleModel::ColumnCount; ++c) w[c] = WidthOf(table_, c);
    const int flexible[] = {ScheduleModel::Mark, ScheduleModel::Element, ScheduleModel::Measurement};
    for (int c : {ScheduleModel::Number, ScheduleModel::Factors, ScheduleModel::Area}) room -= w[c].preferred;
    int preferred = 0, least = 0;
    for (int c : flexible) {
        preferred += w[c].preferred;
        least += w[c].least;
    }
    for (int c : flexible) {
        int width = w[c].least;
        if (room >= preferred)  // the rest of the room shows the conditions
            width = w[c].preferred;
        else if (room > least)
            width = w[c].least + (w[c].preferred - w[c].least) * (room - least) / (preferred - least);
        table_->setColumnWidth(c, width);
    }
    for (int c : {ScheduleModel::Number, ScheduleModel::Factors, ScheduleModel::Area, ScheduleModel::Drawing,
                  ScheduleModel::Conditions, ScheduleModel::Message})
        table_->setColumnWidth(c, w[c].preferred);
    fittingColumns_ = false;
}

// Side by side where the window holds the five columns and an editor of a useful width, the
// editor below the table where it does not.
void ScheduleWindow::fitLayout() {
    const int width = centralWidget()->contentsRect().width();
    const int editorLeast = fontMetrics().averageCharWidth() * 44;
    const int handle = splitter_->handleWidth();
    const bool side = width >= TogetherWidth(table_, true) + editorLeast + handle;
    const Qt::Orientation orientation = side ? Qt::Horizontal : Qt::Vertical;
    // The user's division stands while the key columns keep their room; a narrower window (placed
    // beside the launcher, or resized) gives the table back what they need.
    if (splitterSized_ && splitter_->orientation() == orientation &&
        (!side || splitter_->sizes().value(0) >= TogetherWidth(table_, true)))
        return;
    splitter_->setOrientation(orientation);
    if (side) {
        // About a third for the editor, whose texts wrap; the table's texts shrink toward their least.
        const int editor = std::clamp(width * 8 / 25, editorLeast,
                                      std::max(editorLeast, width - TogetherWidth(table_, true) - handle));
        splitter_->setSizes({width - editor - handle, editor});
    } else {
        const int height = splitter_->height();
        splitter_->setSizes({height * 11 / 20, height * 9 / 20});
    }
    splitterSized_ = true;
}

void ScheduleWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    fitLayout();
}

void ScheduleWindow::currentChanged() {
    const int row = table_->currentIndex().row();
    if (row >= 0 && row < model_->size())
        editor_->show(&model_->row(row), &model_->result(row));
    else
        editor_->show(nullptr, nullptr);
}

void ScheduleWindow::selectRow(int row) {
    if (row < 0 || row >= model_->size()) return;
    const QModelIndex index = model_->index(row, ScheduleModel::Mark);
    table_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->scrollTo(index);
}

QList<int> ScheduleWindow::selectedRows() const {
    // From the selection's ranges: asking row by row whether it is selected costs the number of
    // ranges for each row, which grows with the square of a scattered selection.
    QList<int> rows;
    for (const QItemSelectionRange& range : table_->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r) rows << r;
    if (rows.isEmpty() && table_->currentIndex().isValid()) rows << table_->currentIndex().row();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool ScheduleWindow::openFile(const QString& path) {
    return openNative(QFile::encodeName(path));
}

bool ScheduleWindow::openNative(const QByteArray& path) {
    // The reason comes first from the file itself (missing, a folder, no permission, a device),
    // then from the reader; the stamp is taken before reading, so that a save made meanwhile
    // shows as a change.
    const FileStamp stamp = StampOf(path);
    const Expected<void> readable = Readable(path);
    QString problem = readable ? QString() : Q(readable.problem().message);
    ScheduleRead read;
    if (readable) {
        read = ReadScheduleFile(path.toStdString());
        if (!read.ok()) problem = Q(read.error);
    }
    if (!readable || !read.ok()) {
        Tell(isVisible() ? this : nullptr, QStringLiteral("Ведомость «%1» не открыта: %2")
                                               .arg(QDir::toNativeSeparators(ShownName(path)), problem));
        return false;
    }
    model_->setSchedule(std::move(read.schedule));
    nativePath_ = AbsoluteNative(path);
    path_ = ShownName(nativePath_);
    stamp_ = stamp;
    undo_->clear();
    recovered_ = false;
    showHeader();
    updateTitle();
    selectRow(0);
    return true;
}

void ScheduleWindow::adopt(Schedule schedule, const QByteArray& origin, const FileStamp& stamp,
                           const QByteArray& copy) {
    model_->setSchedule(std::move(schedule));
    nativePath_ = origin;
    path_ = origin.isEmpty() ? QString() : ShownName(origin);
    stamp_ = stamp;
    undo_->clear();
    recovered_ = true;
    recoveryNative_ = copy;
    recoveryPath_ = ShownName(copy);
    lock_ = std::make_unique<QLockFile>(recoveryPath_ + QStringLiteral(".lock"));
    lock_->tryLock(0);
    showHeader();
    updateTitle();
    selectRow(0);
}

bool ScheduleWindow::save() {
    return nativePath_.isEmpty() ? saveAs() : saveNative(nativePath_);
}

bool ScheduleWindow::saveAs() {
    const QString start = path_.isEmpty() ? exportStart(QLatin1String(kScheduleExtension)) : path_;
    const QString p = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить ведомость"), start,
                                                   QString::fromUtf8(kFilter));
    if (p.isEmpty()) return false;
    return saveTo(p.endsWith(QLatin1String(kScheduleExtension)) ? p : p + kScheduleExtension);
}

bool ScheduleWindow::saveTo(const QString& path) {
    return saveNative(QFile::encodeName(path));
}

bool ScheduleWindow::saveNative(const QByteArray& path) {
    const QByteArray target = AbsoluteNative(path);
    const QString shown = QDir::toNativeSeparators(ShownName(target));
    if (target == nativePath_ && stamp_.exists) {
        // Another program or window saved the file since this one read or wrote it.
        const FileStamp now = StampOf(target);
        if (now.exists && now != stamp_) {
            const QString when = QLocale(QLocale::Russian)
                                     .toString(QDateTime::fromMSecsSinceEpoch(now.mtimeNs / 1000000),
                                               QStringLiteral("d MMMM yyyy, HH:mm:ss"));
            switch (Ask(this,
                        QStringLiteral("Файл «%1» изменен на диске (%2) после того, как это окно его "
                                       "открыло или сохранило: его сохранили другая программа или "
                                       "другое окно. Если записать ведомость поверх, те изменения "
                                       "пропадут.")
                            .arg(shown, when),
                        {Answer::SaveAs, Answer::Overwrite, Answer::Cancel})) {
                case Answer::Overwrite:
                    break;
                case Answer::SaveAs:
                    return saveAs();
                default:
                    return false;
            }
        }
    }
    // Saving stores the values as they are now computed: the user has seen the flagged ones.
    model_->acceptAll();
    if (const Expected<void> saved = WriteUserFile(target, WriteSchedule(model_->schedule())); !saved) {
        Tell(this, QStringLiteral("Ведомость «%1» не сохранена: %2. Изменения остаются в окне и в "
                                  "резервной копии.")
                       .arg(shown, Q(saved.problem().message)));
        return false;
    }
    nativePath_ = target;
    path_ = ShownName(target);
    stamp_ = StampOf(target);
    recovered_ = false;
    undo_->setClean();
    dropRecovery();
    updateTitle();
    showReady(QStringLiteral("Сохранено: %1").arg(shown));
    return true;
}

QString ScheduleWindow::exportStart(const QString& suffix) const {
    if (!path_.isEmpty()) {
        const QFileInfo file(path_);
        return file.absoluteDir().filePath(file.completeBaseName() + suffix);
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("Ведомость") + suffix);
}

void ScheduleWindow::showReady(const QString& text) {
    statusBar()->showMessage(text, 15000);
}

bool ScheduleWindow::exportXlsx(const QString& path) {
    const Expected<void> written =
        ExportXlsx(QFile::encodeName(path).toStdString(), model_->schedule(), model_->tracedAll());
    if (!written) {
        // The writer's message already names the file and the reason.
        QString message = Q(written.problem().message);
        if (!message.isEmpty()) message[0] = message[0].toUpper();
        Tell(this, message);
        return false;
    }
    showReady(QStringLiteral("Экспорт в XLSX записан: %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

bool ScheduleWindow::exportCsv(const QString& path) {
    if (const Expected<void> written =
            WriteUserFile(QFile::encodeName(path), ScheduleCsv(model_->schedule(), model_->tracedAll()));
        !written) {
        Tell(this, QStringLiteral("Файл «%1» не записан: %2")
                       .arg(QDir::toNativeSeparators(path), Q(written.problem().message)));
        return false;
    }
    showReady(QStringLiteral("Экспорт в CSV записан: %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

std::function<void(QProgressDialog&)>& ScheduleWindow::progressWatcher() {
    static std::function<void(QProgressDialog&)> watcher;
    return watcher;
}

namespace {

// The progress box of a long sheet. It is application-modal: no window can change the rows while
// the sheet is painted from them, and the events the box lets through keep every window drawn.
class SheetProgressBox {
  public:
    SheetProgressBox(QWidget* parent, const QString& title, const QString& text, bool cancellable = true)
        : box_(text, QStringLiteral("Отмена"), 0, 1000, parent) {
        box_.setWindowTitle(title);
        if (!cancellable) box_.setCancelButton(nullptr);
        cancellable_ = cancellable;
        box_.setMinimumWidth(box_.fontMetrics().horizontalAdvance(text) + 160);
        box_.setWindowModality(Qt::ApplicationModal);
        box_.setMinimumDuration(400);
        box_.setAutoReset(false);
        box_.setAutoClose(false);
        since_.start();
    }
    ~SheetProgressBox() { box_.reset(); }
    SheetProgress progress() {
        return [this](std::size_t done, std::size_t total) {
            if (ScheduleWindow::progressWatcher()) ScheduleWindow::progressWatcher()(box_);
            if (since_.elapsed() >= 30) {
                box_.setValue(total > 0 ? static_cast<int>(std::min<std::size_t>(done * 1000 / total, 999))
                                        : 0);
                QCoreApplication::processEvents();
                since_.restart();
            }
            return !cancellable_ || !box_.wasCanceled();
        };
    }

  private:
    QProgressDialog box_;
    QElapsedTimer since_;
    bool cancellable_ = true;
};

}  // namespace

bool ScheduleWindow::exportPdf(const QString& path) {
    bool cancelled = false;
    Expected<void> written;
    {
        SheetProgressBox box(this, QStringLiteral("Экспорт в PDF"),
                             QStringLiteral("Экспорт в PDF: %1").arg(QFileInfo(path).fileName()));
        written = WriteSheetPdf(model_->schedule(), model_->computed(), path, box.progress(), &cancelled);
    }
    if (cancelled) {
        showReady(QStringLiteral("Экспорт в PDF отменен: файл «%1» не записан.")
                      .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (!written) {
        Tell(this, Q(written.problem().message));
        return false;
    }
    showReady(QStringLiteral("Экспорт в PDF записан: %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

void ScheduleWindow::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(SheetPageLayout());
    printer.setDocName(windowTitle().remove(QStringLiteral("[*]")));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    bool cancelled = false;
    {
        SheetProgressBox box(this, QStringLiteral("Печать"), QStringLiteral("Печать ведомости"));
        PrintSheet(model_->schedule(), model_->computed(), printer, box.progress(), &cancelled);
    }
    if (cancelled) showReady(QStringLiteral("Печать отменена."));
}

void ScheduleWindow::printPreview() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(SheetPageLayout());
    QPrintPreviewDialog dialog(&printer, this);
    // The preview's pages are shown as they are painted: a print run aborted there would leave the
    // preview drawing pages that are gone, so its progress has no cancel.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this, &dialog](QPrinter* p) {
        SheetProgressBox box(&dialog, QStringLiteral("Предварительный просмотр"),
                             QStringLiteral("Подготовка страниц ведомости"), false);
        PrintSheet(model_->schedule(), model_->computed(), *p, box.progress());
    });
    dialog.exec();
}

void ScheduleWindow::appendRow(ScheduleRow row) {
    const int at = model_->size();
    undo_->push(
        new InsertCommand(model_, at, {std::move(row)}, QStringLiteral("добавление строки из калькулятора")));
    selectRow(at);
    raise();
    activateWindow();
    table_->setFocus();
    table_->edit(model_->index(at, ScheduleModel::Mark));
}

void ScheduleWindow::insertRow(const std::string& unit) {
    ScheduleRow row;
    row.unit = unit;
    const int at = table_->currentIndex().isValid() ? table_->currentIndex().row() + 1 : model_->size();
    undo_->push(new InsertCommand(model_, at, {std::move(row)}, QStringLiteral("вставку строки")));
    selectRow(at);
    editor_->markField()->setFocus();
}

// The rows (ascending) highlighted in one change of the selection, the first of them current.
void ScheduleWindow::selectRows(const std::vector<int>& rows) {
    if (rows.empty()) return;
    QItemSelection selection;
    for (std::size_t k = 0; k < rows.size();) {
        std::size_t end = k + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1) ++end;
        selection.select(model_->index(rows[k], 0),
                         model_->index(rows[end - 1], ScheduleModel::ColumnCount - 1));
        k = end;
    }
    QItemSelectionModel* sel = table_->selectionModel();
    sel->setCurrentIndex(model_->index(rows.front(), ScheduleModel::Mark), QItemSelectionModel::NoUpdate);
    sel->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->scrollTo(model_->index(rows.front(), ScheduleModel::Mark));
}

void ScheduleWindow::duplicateRows() {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) return;
    const std::vector<int> from(rows.begin(), rows.end());
    const int at = rows.last() + 1;
    const int n = static_cast<int>(rows.size());
    undo_->push(
        new InsertBlockCommand(model_, at, model_->copyOf(from), QStringLiteral("дублирование строк")));
    selectRows(InsertBlockCommand::Range(at, n));
}

void ScheduleWindow::deleteRows() {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) return;
    undo_->push(new DeleteCommand(model_, std::vector<int>(rows.begin(), rows.end())));
    selectRow(std::min(rows.first(), model_->size() - 1));
}

// Moves the highlighted rows one place up (by -1) or down (by 1), as a block.
void ScheduleWindow::moveCurrent(int by) {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty() || (by < 0 && rows.first() == 0) || (by > 0 && rows.last() == model_->size() - 1))
        return;
    std::vector<std::pair<int, int>> moves;
    for (int k = 0; k < rows.size();) {
        int end = k + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1) ++end;
        const int first = rows[k], last = rows[end - 1];
        moves.push_back(by < 0 ? std::pair(first - 1, last) : std::pair(last + 1, first));
        k = end;
    }
    undo_->push(new MoveCommand(model_, std::move(moves)));
    std::vector<int> moved;
    for (int r : rows) moved.push_back(r + by);
    selectRows(moved);
}

void ScheduleWindow::copyRows() const {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) return;
    QString tsv, html = QStringLiteral("<table>");
    for (int r : rows) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < ScheduleModel::ColumnCount; ++c) {
            QString cell = model_->cellText(r, c);
            if (c > 0) tsv += QLatin1Char('\t');
            // A cell of a tab-separated row holds no tab or line break of its own.
            tsv += QString(cell)
                       .replace(QLatin1Char('\t'), QLatin1Char(' '))
                       .replace(QLatin1Char('\n'), QLatin1Char(' '));
            html += QStringLiteral("<td>") + cell.toHtmlEscaped() + QStringLiteral("</td>");
        }
        tsv += QLatin1Char('\n');
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    auto* mime = new QMimeData;
    mime->setText(tsv);
    mime->setHtml(html);
    QApplication::clipboard()->setMimeData(mime);
}

void ScheduleWindow::openCurrentInCalculator() {
    const int row = table_->currentIndex().row();
    if (row < 0 || row >= model_->size()) return;
    const CalculatorDef* def = model_->result(row).def;
    if (!def) {
        showReady(QStringLiteral("Строка %1: калькулятор «%2» программе неизвестен.")
                      .arg(row + 1)
                      .arg(Q(model_->row(row).unit)));
        return;
    }
    // The calculator takes numbers, not formulas: a formula goes as its exact value, and comes
    // back as the formula while its field is not changed there.
    ScheduleRow contents = model_->row(row);
    std::vector<FormulaPassed> passed;
    QStringList values;
    for (auto& [name, text] : contents.fields) {
        const Expected<FieldText> f = ResolveField(text);
        const Control* c = def->find(name);
        const QString field = c && !c->describe.empty() ? Q(c->describe) : Q(name);
        if (!f) {
            Tell(this, QStringLiteral("Строка %1 не открыта в калькуляторе: в поле «%2» формула «%3» с "
                                      "ошибкой: %4. Исправьте ее в ведомости.")
                           .arg(row + 1)
                           .arg(field, Q(text), Q(f.problem().message)));
            return;
        }
        if (!f->formula) {
            // A text that is neither a formula nor a number the calculator converts goes only when
            // its key filter could have typed it (its own message then answers as for typing).
            bool typeable = true;
            for (const char ch : text) typeable = typeable && ((ch >= '0' && ch <= '9') || ch == ',');
            if (typeable || ParseNumber(text)) continue;
            Tell(this, QStringLiteral("Строка %1 не открыта в калькуляторе: в поле «%2» текст «%3» — не "
                                      "число и не формула. Исправьте его в ведомости.")
                           .arg(row + 1)
                           .arg(field, Q(text)));
            return;
        }
        passed.push_back({name, text, f->text});
        values << QStringLiteral("%1 = %2").arg(Q(text), Q(f->text));
        text = f->text;
    }
    OpenRowInCalculator(this, row, contents, std::move(passed));
    if (!values.isEmpty())
        statusBar()->showMessage(
            QStringLiteral("Строка %1: в калькулятор переданы значения формул (%2). Поле, "
                           "не измененное там, сохранит формулу.")
                .arg(row + 1)
                .arg(values.join(QStringLiteral("; "))));
}

void ScheduleWindow::replaceFromCalculator(int row, ScheduleRow fromCalculator) {
    const ScheduleRow& old = model_->row(row);
    fromCalculator.mark = old.mark;
    fromCalculator.note = old.note;
    fromCalculator.unknown = old.unknown;
    undo_->push(new RowEditCommand(model_, row, std::move(fromCalculator), QString()));
    selectRow(row);
    show();
    raise();
    activateWindow();
    showReady(QStringLiteral("Строка %1 заменена из калькулятора.").arg(row + 1));
}

void ScheduleWindow::scheduleRecovery() {
    updateTitle();
    recoveryTimer_->start();
}

void ScheduleWindow::writeRecovery() {
    recoveryTimer_->stop();
    if (!isModified()) {
        dropRecovery();
        return;
    }
    // The copy and its record live in a folder of this user alone (0700), each written as a new
    // file (0600) and renamed over the old: a link there is replaced, never followed.
    if (recoveryNative_.isEmpty()) {
        const QByteArray folder = RecoveryFolderNative();
        if (const Expected<void> made = MakePrivateFolder(folder); !made) {
            statusBar()->showMessage(QStringLiteral("Резервная копия не записана: папка «%1»: %2")
                                         .arg(ShownName(folder), Q(made.problem().message)),
                                     10000);
            return;
        }
        recoveryNative_ =
            folder + '/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + kScheduleExtension;
        recoveryPath_ = ShownName(recoveryNative_);
        lock_ = std::make_unique<QLockFile>(recoveryPath_ + QStringLiteral(".lock"));
        lock_->tryLock(0);
    }
    Expected<void> written = WriteRecoveryRecord(recoveryNative_, RecoveryRecord{nativePath_, stamp_});
    if (written) written = WritePrivateFile(recoveryNative_, WriteSchedule(model_->schedule()));
    if (!written)
        statusBar()->showMessage(
            QStringLiteral("Резервная копия не записана: %1").arg(Q(written.problem().message)), 10000);
}

void ScheduleWindow::dropRecovery() {
    recoveryTimer_->stop();
    if (recoveryNative_.isEmpty()) return;
    ::unlink(recoveryNative_.constData());
    ::unlink(RecoveryRecordPath(recoveryNative_).constData());
    lock_.reset();  // removes the lock file
    recoveryNative_.clear();
    recoveryPath_.clear();
}

void ScheduleWindow::closeEvent(QCloseEvent* event) {
    if (isModified()) {
        const QString name =
            path_.isEmpty() ? QStringLiteral("Новая ведомость") : QFileInfo(path_).fileName();
        switch (Ask(this, QStringLiteral("Сохранить изменения в ведомости «%1»?").arg(name),
                    {Answer::Save, Answer::Discard, Answer::Cancel})) {
            case Answer::Save:
                if (!save()) {
                    event->ignore();
                    return;
                }
                break;
            case Answer::Discard:
                break;
            default:
                event->ignore();
                return;
        }
    }
    dropRecovery();
    // Remembered for "Ведомость окраски…" when no schedule is open; written on closing, as the
    // settings file is written through QSaveFile and its flush to disk is no part of an open or a save.
    if (!nativePath_.isEmpty()) RememberScheduleFile(nativePath_);
    event->accept();
}

void ScheduleWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) MarkScheduleWindowUsed(this);
    QMainWindow::changeEvent(event);
}

void ScheduleWindow::importOpenings(const QString& path) {
    QString file = path;
    if (file.isEmpty()) {
        const QString start = path_.isEmpty() ? exportStart(QString()) : path_;
        file = QFileDialog::getOpenFileName(
            this, QStringLiteral("Импорт проемов"), QFileInfo(start).absolutePath(),
            QStringLiteral("Таблицы проемов и модели (*.csv *.txt *.tsv *.xlsx *.ifc);;Все файлы (*)"));
        if (file.isEmpty()) return;
    }
    ImportDialog dialog(this);
    if (!dialog.loadFile(file)) {
        Tell(this, dialog.problem());
        return;
    }
    const int answer = ImportDialog::runner() ? ImportDialog::runner()(dialog) : dialog.exec();
    if (answer != QDialog::Accepted) return;
    std::vector<ScheduleRow> rows = dialog.rows();
    if (rows.empty()) return;
    // The user confirmed this reading: files of the same layout are read so next time.
    if (const Expected<void> kept = RememberMapping(dialog.confirmedMapping()); !kept)
        statusBar()->showMessage(
            QStringLiteral("Сопоставление столбцов не запомнено: %1").arg(Q(kept.problem().message)), 10000);
    addImportedRows(std::move(rows), dialog.fileName());
}

void ScheduleWindow::addImportedRows(std::vector<ScheduleRow> rows, const QString& fileName) {
    const int at = model_->size();
    const int n = static_cast<int>(rows.size());
    int without = 0;
    for (const ScheduleRow& r : rows) without += r.unit.empty() ? 1 : 0;
    undo_->push(new InsertCommand(model_, at, std::move(rows),
                                  QStringLiteral("импорт проемов из «%1»").arg(fileName)));
    selectRows(InsertBlockCommand::Range(at, n));
    QString text = QStringLiteral("Из «%1» добавлено строк: %2.").arg(fileName).arg(n);
    if (without > 0)
        text += QStringLiteral(
                    " Без выбранного вида: %1 — выделите их строки и выберите вид: «Правка» → «Вид проемов».")
                    .arg(without);
    showReady(text);
}

void ScheduleWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.front().isLocalFile()) event->acceptProposedAction();
}

// A schedule dropped here opens; any other file is imported. The dialog opens once the drop is
// over, so that the program dragged from is not kept waiting.
void ScheduleWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return;
    const QString file = urls.front().toLocalFile();
    event->acceptProposedAction();
    QTimer::singleShot(0, this, [this, file] {
        if (file.endsWith(QLatin1String(kScheduleExtension)))
            OpenScheduleFile(file);
        else
            importOpenings(file);
    });
}

// The kind of window or door an imported row lacks («не выбран вид»), or another kind for a
// window or door row, chosen for the highlighted rows at once.
void ScheduleWindow::buildKindMenu(QMenu* edit) {
    QMenu* kinds = edit->addMenu(QStringLiteral("Вид &проемов"));
    kinds->setObjectName(QStringLiteral("openingKind"));
    for (const std::string& unit : OpeningUnits()) {
        const CalculatorDef* def = FindCalculator(unit);
        if (!def) continue;
        QAction* a = kinds->addAction(Q(ElementName(*def)), this, [this, unit] { setOpeningKind(unit); });
        a->setObjectName(QStringLiteral("kind_") + Q(unit));
    }
}

int ScheduleWindow::setOpeningKind(const std::string& unit) {
    const CalculatorDef* def = FindCalculator(unit);
    if (!def) return 0;
    const QList<int> rows = selectedRows();
    const std::vector<std::string> units = OpeningUnits();
    std::vector<std::pair<int, ScheduleRow>> changed;
    for (int r : rows) {
        const ScheduleRow& old = model_->row(r);
        if (old.unit == unit) continue;
        if (!old.unit.empty() && std::find(units.begin(), units.end(), old.unit) == units.end()) continue;
        ScheduleRow row = old;
        row.unit = unit;
        row.fields.erase(std::remove_if(row.fields.begin(), row.fields.end(),
                                        [def](const auto& f) { return !def->find(f.first); }),
                         row.fields.end());
        row.ticks.erase(std::remove_if(row.ticks.begin(), row.ticks.end(),
                                       [def](const std::string& t) { return !def->find(t); }),
                        row.ticks.end());
        row.shown.clear();
        changed.emplace_back(r, std::move(row));
    }
    if (changed.empty()) {
        showReady(
            QStringLiteral("Вид проемов меняется у строк окон и дверей и у импортированных строк "
                           "без вида: среди выделенных таких нет."));
        return 0;
    }
    undo_->beginMacro(QStringLiteral("выбор вида проемов"));
    for (auto& [r, row] : changed) undo_->push(new RowEditCommand(model_, r, std::move(row), QString()));
    undo_->endMacro();
    showReady(QStringLiteral("Вид «%1» выбран для строк: %2. Условия отметьте в редакторе строки.")
                  .arg(Q(ElementName(*def)))
                  .arg(changed.size()));
    return static_cast<int>(changed.size());
}

}  // namespace paintcalc
