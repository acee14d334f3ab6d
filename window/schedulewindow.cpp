#include "window/schedulewindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QUndoCommand>
#include <QUndoStack>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>

#include "frame/boxes.h"
#include "frame/jpeg.h"
#include "frame/placement.h"
#include "frame/questions.h"
#include "schedule/export.h"
#include "schedule/sheet.h"
#include "schedule/xlsx.h"
#include "window/roweditor.h"
#include "window/schedulemodel.h"
#include "window/schedules.h"
#include "window/statedir.h"

namespace paintcalc {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

enum CommandId { kRowEdit = 1, kHeaderEdit = 2 };

// One change of one row; typing on in the same field of the same row is the same step.
class RowEditCommand : public QUndoCommand {
  public:
    RowEditCommand(ScheduleModel* model, int row, ScheduleRow after, QString key)
        : model_(model), row_(row), before_(model->row(row)), after_(std::move(after)), key_(std::move(key)) {
        setText(QStringLiteral("правка строки %1").arg(row + 1));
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

// Deletes rows that need not be adjacent: each run of adjacent rows at once.
class DeleteCommand : public QUndoCommand {
  public:
    DeleteCommand(ScheduleModel* model, QList<int> rows) : model_(model) {
        setText(QStringLiteral("удаление строк"));
        std::sort(rows.begin(), rows.end());
        for (int r : rows) {
            if (!runs_.empty() && runs_.back().first + static_cast<int>(runs_.back().second.size()) == r)
                runs_.back().second.push_back(model->row(r));
            else
                runs_.push_back({r, {model->row(r)}});
        }
    }
    void redo() override {
        for (auto it = runs_.rbegin(); it != runs_.rend(); ++it)
            model_->takeRows(it->first, static_cast<int>(it->second.size()));
    }
    void undo() override {
        for (const auto& [at, rows] : runs_) model_->insertRowsAt(at, rows);
    }

  private:
    ScheduleModel* model_;
    std::vector<std::pair<int, std::vector<ScheduleRow>>> runs_;
};

class MoveCommand : public QUndoCommand {
  public:
    MoveCommand(ScheduleModel* model, int from, int to)
        : QUndoCommand(QStringLiteral("перемещение строки")), model_(model), from_(from), to_(to) {}
    void redo() override { model_->moveRow(from_, to_); }
    void undo() override { model_->moveRow(to_, from_); }

  private:
    ScheduleModel* model_;
    int from_, to_;
};

class HeaderCommand : public QUndoCommand {
  public:
    HeaderCommand(ScheduleModel* model, ScheduleHeader after, int key, std::function<void()> shown)
        : QUndoCommand(QStringLiteral("правка заголовка")),
          model_(model),
          before_(model->schedule().header),
          after_(std::move(after)),
          key_(key),
          shown_(std::move(shown)) {}
    int id() const override { return kHeaderEdit; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* o = static_cast<const HeaderCommand*>(other);
        if (o->key_ != key_) return false;
        after_ = o->after_;
        return true;
    }
    void redo() override {
        model_->setHeader(after_);
        shown_();
    }
    void undo() override {
        model_->setHeader(before_);
        shown_();
    }

  private:
    ScheduleModel* model_;
    ScheduleHeader before_, after_;
    int key_;
    std::function<void()> shown_;
};

QString JsonString(const QString& s) {
    const QByteArray array = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

bool WriteFile(const QString& path, const std::string& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

const char kFilter[] = "Ведомости окраски (*.paintcalc);;Все файлы (*)";

}  // namespace

ScheduleWindow::ScheduleWindow(QWidget* parent)
    : QMainWindow(parent),
      model_(new ScheduleModel(this)),
      undo_(new QUndoStack(this)),
      table_(new QTableView),
      editor_(new RowEditor),
      totals_(new QLabel),
      recoveryTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("ScheduleWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(WindowIcon());

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* headerRow = new QHBoxLayout;
    const QString headerTitles[4] = {QStringLiteral("&Объект:"), QStringLiteral("Со&ставил:"),
                                     QStringLiteral("Д&ата:"), QStringLiteral("Приме&чание:")};
    const char* headerNames[4] = {"object", "estimator", "date", "headerNote"};
    for (int k = 0; k < 4; ++k) {
        auto* label = new QLabel(headerTitles[k], central);
        header_[k] = new QLineEdit(central);
        header_[k]->setObjectName(QLatin1String(headerNames[k]));
        header_[k]->setAccessibleName(QString(headerTitles[k]).remove(QLatin1Char('&')).chopped(1));
        label->setBuddy(header_[k]);
        headerRow->addWidget(label);
        headerRow->addWidget(header_[k], k == 0 ? 3 : 1);
        connect(header_[k], &QLineEdit::textEdited, this, [this, k](const QString& t) { editHeader(k, t); });
    }
    layout->addLayout(headerRow);

    auto* splitter = new QSplitter(Qt::Horizontal, central);
    table_->setParent(splitter);
    table_->setObjectName(QStringLiteral("rows"));
    table_->setAccessibleName(QStringLiteral("Строки ведомости"));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->setTabKeyNavigation(false);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    // Fixed row heights and column widths: a view of 10 000 rows measures nothing it does not show.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    const int widths[ScheduleModel::ColumnCount] = {36, 120, 150, 170, 130, 90, 90, 200};
    for (int c = 0; c < ScheduleModel::ColumnCount; ++c) table_->setColumnWidth(c, widths[c]);
    table_->horizontalHeader()->setStretchLastSection(true);
    splitter->addWidget(table_);
    // The editor scrolls rather than widen the window to its longest condition text.
    auto* editorScroll = new QScrollArea(splitter);
    editorScroll->setWidget(editor_);
    editorScroll->setWidgetResizable(true);
    editorScroll->setFrameShape(QFrame::NoFrame);
    splitter->addWidget(editorScroll);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({820, 620});
    layout->addWidget(splitter, 1);

    totals_->setObjectName(QStringLiteral("totals"));
    totals_->setAccessibleName(QStringLiteral("Итоги ведомости"));
    totals_->setTextFormat(Qt::PlainText);
    totals_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    totals_->setWordWrap(true);
    layout->addWidget(totals_);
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

    recoveryTimer_->setSingleShot(true);
    recoveryTimer_->setInterval(700);
    connect(recoveryTimer_, &QTimer::timeout, this, [this] { writeRecovery(); });
    connect(undo_, &QUndoStack::indexChanged, this, [this] { scheduleRecovery(); });
    connect(undo_, &QUndoStack::cleanChanged, this, [this] { updateTitle(); });

    buildMenus();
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
        file, QStringLiteral("Сохранить &как…"), QKeySequence::SaveAs,
        [this] {
            const QString p = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить ведомость"), path_,
                                                           QString::fromUtf8(kFilter));
            if (!p.isEmpty())
                saveTo(p.endsWith(QLatin1String(kScheduleExtension)) ? p : p + kScheduleExtension);
        },
        "saveAs");
    file->addSeparator();
    // Each export asks for its file, named after the schedule, then writes it.
    const auto exportItem = [&](const QString& text, const QString& title, const char* suffix,
                                const QString& filter, bool (ScheduleWindow::*write)(const QString&),
                                const char* name) {
        add(
            file, text, QKeySequence(),
            [this, title, suffix, filter, write] {
                const QString p = QFileDialog::getSaveFileName(
                    this, title, QFileInfo(path_).completeBaseName() + QLatin1String(suffix), filter);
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
    edit->addSeparator();
    tableAction(add(
        edit, QStringLiteral("&Копировать строки"), QKeySequence::Copy, [this] { copyRows(); }, "copyRows"));
    add(
        edit, QStringLiteral("Править в &калькуляторе"), QKeySequence(Qt::CTRL | Qt::Key_E),
        [this] { openCurrentInCalculator(); }, "openInCalculator");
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
    statusBar()->showMessage(QStringLiteral("Строк: %1").arg(model_->size()));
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
    QList<int> rows;
    for (const QModelIndex& i : table_->selectionModel()->selectedRows()) rows << i.row();
    if (rows.isEmpty() && table_->currentIndex().isValid()) rows << table_->currentIndex().row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ScheduleWindow::editHeader(int which, const QString& text) {
    ScheduleHeader h = model_->schedule().header;
    std::string* parts[4] = {&h.object, &h.estimator, &h.date, &h.note};
    *parts[which] = text.toStdString();
    undo_->push(new HeaderCommand(model_, std::move(h), which, [this] {
        const ScheduleHeader& now = model_->schedule().header;
        const std::string* values[4] = {&now.object, &now.estimator, &now.date, &now.note};
        for (int k = 0; k < 4; ++k)
            if (header_[k]->text() != Q(*values[k])) header_[k]->setText(Q(*values[k]));
    }));
}

bool ScheduleWindow::openFile(const QString& path) {
    ScheduleRead read = ReadScheduleFile(QFile::encodeName(path).toStdString());
    if (!read.ok()) {
        Tell(isVisible() ? this : nullptr, QStringLiteral("Ведомость «%1» не открыта: %2")
                                               .arg(QDir::toNativeSeparators(path), Q(read.error)));
        return false;
    }
    model_->setSchedule(std::move(read.schedule));
    path_ = QFileInfo(path).absoluteFilePath();
    undo_->clear();
    recovered_ = false;
    const ScheduleHeader& h = model_->schedule().header;
    const std::string* values[4] = {&h.object, &h.estimator, &h.date, &h.note};
    for (int k = 0; k < 4; ++k) header_[k]->setText(Q(*values[k]));
    updateTitle();
    selectRow(0);
    return true;
}

void ScheduleWindow::adopt(Schedule schedule, const QString& path, const QString& recoveryFile) {
    model_->setSchedule(std::move(schedule));
    path_ = path;
    undo_->clear();
    recovered_ = true;
    recoveryPath_ = recoveryFile;
    lock_ = std::make_unique<QLockFile>(recoveryPath_ + QStringLiteral(".lock"));
    lock_->tryLock(0);
    const ScheduleHeader& h = model_->schedule().header;
    const std::string* values[4] = {&h.object, &h.estimator, &h.date, &h.note};
    for (int k = 0; k < 4; ++k) header_[k]->setText(Q(*values[k]));
    updateTitle();
    selectRow(0);
}

bool ScheduleWindow::save() {
    if (path_.isEmpty()) {
        const QString p = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить ведомость"), QString(),
                                                       QString::fromUtf8(kFilter));
        if (p.isEmpty()) return false;
        return saveTo(p.endsWith(QLatin1String(kScheduleExtension)) ? p : p + kScheduleExtension);
    }
    return saveTo(path_);
}

bool ScheduleWindow::saveTo(const QString& path) {
    // Saving stores the values as they are now computed: the user has seen the flagged ones.
    model_->acceptAll();
    QString error;
    if (!WriteFile(path, WriteSchedule(model_->schedule()), &error)) {
        Tell(this,
             QStringLiteral("Ведомость «%1» не сохранена: %2").arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    path_ = QFileInfo(path).absoluteFilePath();
    recovered_ = false;
    undo_->setClean();
    dropRecovery();
    updateTitle();
    statusBar()->showMessage(QStringLiteral("Сохранено: %1").arg(QDir::toNativeSeparators(path_)), 5000);
    return true;
}

bool ScheduleWindow::exportXlsx(const QString& path) {
    std::string error;
    if (!ExportXlsx(QFile::encodeName(path).toStdString(), model_->schedule(), model_->tracedAll(), &error)) {
        Tell(this, QStringLiteral("Файл «%1» не записан: %2").arg(QDir::toNativeSeparators(path), Q(error)));
        return false;
    }
    return true;
}

bool ScheduleWindow::exportCsv(const QString& path) {
    QString error;
    if (!WriteFile(path, ScheduleCsv(model_->schedule(), model_->tracedAll()), &error)) {
        Tell(this, QStringLiteral("Файл «%1» не записан: %2").arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    return true;
}

bool ScheduleWindow::exportPdf(const QString& path) {
    QString error;
    if (!WriteSheetPdf(model_->schedule(), model_->computed(), path, &error)) {
        Tell(this, error);
        return false;
    }
    return true;
}

void ScheduleWindow::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(SheetPageLayout());
    printer.setDocName(windowTitle().remove(QStringLiteral("[*]")));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) PrintSheet(model_->schedule(), model_->computed(), printer);
}

void ScheduleWindow::printPreview() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(SheetPageLayout());
    QPrintPreviewDialog dialog(&printer, this);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* p) { PrintSheet(model_->schedule(), model_->computed(), *p); });
    dialog.exec();
}

void ScheduleWindow::appendRow(ScheduleRow row) {
    const int at = model_->size();
    undo_->push(new InsertCommand(model_, at, {std::move(row)}, QStringLiteral("строка из калькулятора")));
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
    undo_->push(new InsertCommand(model_, at, {std::move(row)}, QStringLiteral("новая строка")));
    selectRow(at);
    editor_->markField()->setFocus();
}

void ScheduleWindow::duplicateRows() {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) return;
    std::vector<ScheduleRow> copies;
    for (int r : rows) copies.push_back(model_->row(r));
    const int at = rows.last() + 1;
    const int n = static_cast<int>(copies.size());
    undo_->push(new InsertCommand(model_, at, std::move(copies), QStringLiteral("дублирование строк")));
    selectRow(at);
    for (int k = 1; k < n; ++k)
        table_->selectionModel()->select(model_->index(at + k, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ScheduleWindow::deleteRows() {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) return;
    undo_->push(new DeleteCommand(model_, rows));
    selectRow(std::min(rows.first(), model_->size() - 1));
}

void ScheduleWindow::moveCurrent(int by) {
    const int row = table_->currentIndex().row();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= model_->size()) return;
    undo_->push(new MoveCommand(model_, row, to));
    selectRow(to);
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
    if (row < 0 || row >= model_->size() || !model_->result(row).def) return;
    OpenRowInCalculator(this, row, model_->row(row));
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
    if (recoveryPath_.isEmpty()) {
        QDir().mkpath(RecoveryFolder());
        recoveryPath_ = RecoveryFolder() + QLatin1Char('/') +
                        QUuid::createUuid().toString(QUuid::WithoutBraces) +
                        QLatin1String(kScheduleExtension);
        lock_ = std::make_unique<QLockFile>(recoveryPath_ + QStringLiteral(".lock"));
        lock_->tryLock(0);
    }
    Schedule copy = model_->schedule();
    copy.unknown.emplace_back(kRecoveryOf, JsonString(path_).toStdString());
    QString error;
    if (!WriteFile(recoveryPath_, WriteSchedule(copy), &error))
        statusBar()->showMessage(QStringLiteral("Резервная копия не записана: %1").arg(error), 10000);
}

void ScheduleWindow::dropRecovery() {
    recoveryTimer_->stop();
    if (recoveryPath_.isEmpty()) return;
    QFile::remove(recoveryPath_);
    lock_.reset();  // removes the lock file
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
    if (!path_.isEmpty()) RememberScheduleFile(path_);
    event->accept();
}

void ScheduleWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) MarkScheduleWindowUsed(this);
    QMainWindow::changeEvent(event);
}

}  // namespace paintcalc
