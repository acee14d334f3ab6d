/*
 * Reads a table or a building model into openings, lets the user give columns their roles and
 * marks their kind and conditions, and turns the result into schedule rows. A load fills openings_
 * directly from a model, or through reapply, which runs the mapping over the whole table again
 * after each change of a role or of the header. fillMarks then groups the openings by mark, and
 * choices_ keeps what the user picked, found by mark name. The flag updating_ is shared by the
 * slots: while it is set, changes the code makes in the widgets are not taken for the user's.
 * After confirmation, rows gives the result and confirmedMapping what RememberMapping can store
 * for the next file of the same layout.
 */
#include "window/importdialog.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>
#include <unordered_map>

#include "calculators/registry.h"
#include "frame/form.h"
#include "import/ifc.h"
#include "schedule/compute.h"
#include "window/fileio.h"
#include "window/statedir.h"
#include "window/wrapcheckbox.h"

namespace paintcalc {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The rows of a large table shown in the preview; the import itself reads them all.
constexpr std::size_t kPreviewRows = 500;
// The columns given a role box and a preview column; a table wider than this is no opening table.
constexpr std::size_t kShownColumns = 60;
// The remembered mappings read, and the size of one.
constexpr int kRememberedFiles = 300;
constexpr std::size_t kMappingBytes = 1u << 20;
// The remembered choices of a model's import: its marks are the model's type names.
const char kModelSignature[] = "модель IFC";

// The order here is the order of the items in each role box: buildRoles fills the boxes from this
// array, and the slots turn an item's index back into a role with it. The item titles follow it by
// themselves.
constexpr ColumnRole kRoles[] = {ColumnRole::Ignore,     ColumnRole::Mark,  ColumnRole::Designation,
                                 ColumnRole::Name,       ColumnRole::Size,  ColumnRole::Count,
                                 ColumnRole::FloorCount, ColumnRole::Total, ColumnRole::Note};
// Indexed by the position in the sizes box, in both directions, like the roles above.
constexpr SizeConvention kConventions[] = {SizeConvention::DesignationMm, SizeConvention::DesignationDm,
                                           SizeConvention::SizeColumnMm};

// MarkColumns stands last and so equals the number of columns before it, 6. A new column goes
// before it and needs an entry in the header labels and in the cells of updateMarkLine, in the
// same place.
enum MarkColumn { MarkName, MarkKind, MarkCount, MarkSizes, MarkConditions, MarkResult, MarkColumns };

// Strips trailing colons and spaces in any mix, so a caption such as "Окраска : " becomes
// "Окраска" and can stand in a list or beside a tick box.
QString NoComma(QString s) {
    while (s.endsWith(QLatin1Char(':')) || s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

// Width and height count only together. An opening with just one of them falls back to its area,
// and without an area to a dash.
QString SizeText(const ImportedOpening& o) {
    if (!o.width.empty() && !o.height.empty()) return Q(o.width + "×" + o.height);
    if (!o.area.empty()) return Q(o.area) + QStringLiteral(" м²");
    return QStringLiteral("—");
}

// The item can be selected but not edited. A tooltip is set only for a text longer than 40
// characters, which the limited column width is likely to cut.
QTableWidgetItem* Cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setToolTip(text.size() > 40 ? text : QString());
    return item;
}

// The signature may hold any characters and be of any length, so its hash names the file: 40 hex
// digits and the extension. The same signature leads to the same file, which makes a later save
// replace the earlier one.
QByteArray MappingFile(const std::string& signature) {
    return ImportMappingsFolderNative() + '/' +
           QCryptographicHash::hash(QByteArray::fromStdString(signature), QCryptographicHash::Sha1).toHex() +
           ".json";
}

}  // namespace

QByteArray ImportMappingsFolderNative() {
    // The last 8 bytes are cut off and the new folder name put in their place. This relies on the
    // recovery folder's path ending in "recovery" with no slash after it; if that name changes,
    // this line must change too.
    QByteArray folder = RecoveryFolderNative();
    folder.chop(static_cast<int>(sizeof("recovery") - 1));
    return folder + "import-mappings";
}

// Files come newest first, so the limit of 300 drops the ones longest unchanged. A file that can't
// be read, is larger than kMappingBytes or doesn't parse is passed over without a message: a lost
// mapping costs the user only the earlier choices.
std::vector<ImportMapping> RememberedMappings() {
    std::vector<ImportMapping> out;
    const QDir dir(QFile::decodeName(ImportMappingsFolderNative()));
    const QStringList names = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Time);
    for (int k = 0; k < names.size() && k < kRememberedFiles; ++k) {
        const Expected<std::string> bytes =
            ReadPrivateFile(ImportMappingsFolderNative() + '/' + QFile::encodeName(names[k]), kMappingBytes);
        if (!bytes) continue;
        Expected<ImportMapping> m = ReadImportMapping(*bytes);
        if (m) out.push_back(std::move(*m));
    }
    return out;
}

Expected<void> RememberMapping(const ImportMapping& mapping) {
    const QByteArray folder = ImportMappingsFolderNative();
    // The folder comes first, since the private write creates its new file inside it. A failure is
    // handed back as it is, and nothing is written.
    if (Expected<void> made = MakePrivateFolder(folder); !made) return made;
    // A table is stored under its own layout's signature. All models share one file, so confirming
    // a second model replaces the choices stored for the first, including those of marks that the
    // second does not have.
    return WritePrivateFile(MappingFile(mapping.hasTable ? mapping.table.signature : kModelSignature),
                            WriteImportMapping(mapping));
}

// One function object for the whole process, created empty at the first call. It is returned by
// reference so that a caller can assign to it, and whoever calls it must check first that it is
// set.
std::function<int(ImportDialog&)>& ImportDialog::runner() {
    static std::function<int(ImportDialog&)> run;
    return run;
}

// Builds both steps once; a load later only fills or hides parts. The combo boxes are filled
// before their signals are connected, because the first item added already changes the current
// index and would call a slot.
ImportDialog::ImportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(QStringLiteral("Импорт проемов"));
    auto* layout = new QVBoxLayout(this);

    auto* fileRow = new QHBoxLayout;
    auto* fileLabel = new QLabel(QStringLiteral("&Файл:"), this);
    file_ = new QLineEdit(this);
    file_->setObjectName(QStringLiteral("file"));
    file_->setReadOnly(true);
    fileLabel->setBuddy(file_);
    auto* browse = new QPushButton(QStringLiteral("&Выбрать…"), this);
    browse->setObjectName(QStringLiteral("browse"));
    // Buttons in a dialog react to Enter by default. With this off, Enter elsewhere in the dialog
    // does not open the file dialog.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this] { this->browse(); });
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse);
    layout->addLayout(fileRow);
    info_ = new QLabel(this);
    info_->setObjectName(QStringLiteral("info"));
    info_->setWordWrap(true);
    info_->setTextFormat(Qt::PlainText);
    layout->addWidget(info_);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("steps"));

    // The first step: the file's table with the role of each column beside it.
    auto* tablePage = new QWidget(tabs_);
    auto* tableLayout = new QHBoxLayout(tablePage);
    rolesPane_ = new QWidget(tablePage);
    auto* rolesLayout = new QVBoxLayout(rolesPane_);
    rolesLayout->setContentsMargins(0, 0, 0, 0);
    auto* layoutForm = new QFormLayout;
    headerRow_ = new QSpinBox(rolesPane_);
    headerRow_->setObjectName(QStringLiteral("headerRow"));
    // The box counts rows from 1 as the user does, while mapping_.headerRow counts from 0: 3 in
    // the box is row 2 in the mapping.
    headerRow_->setMinimum(1);
    headerRows_ = new QComboBox(rolesPane_);
    headerRows_->setObjectName(QStringLiteral("headerRows"));
    headerRows_->addItems({QStringLiteral("одна строка"), QStringLiteral("две строки")});
    convention_ = new QComboBox(rolesPane_);
    convention_->setObjectName(QStringLiteral("sizes"));
    for (SizeConvention c : kConventions) convention_->addItem(QString::fromUtf8(SizeConventionTitle(c)));
    layoutForm->addRow(QStringLiteral("&Заголовок в строке:"), headerRow_);
    layoutForm->addRow(QStringLiteral("Заголовок &занимает:"), headerRows_);
    layoutForm->addRow(QStringLiteral("&Размеры:"), convention_);
    rolesLayout->addLayout(layoutForm);
    auto* rolesTitle = new QLabel(QStringLiteral("Роли столбцов:"), rolesPane_);
    rolesLayout->addWidget(rolesTitle);
    auto* rolesScroll = new QScrollArea(rolesPane_);
    rolesScroll->setObjectName(QStringLiteral("roles"));
    rolesScroll->setWidgetResizable(true);
    rolesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rolesBox = new QWidget(rolesScroll);
    roles_ = new QFormLayout(rolesBox);
    roles_->setRowWrapPolicy(QFormLayout::DontWrapRows);
    rolesScroll->setWidget(rolesBox);
    rolesLayout->addWidget(rolesScroll, 1);
    notes_ = new QLabel(rolesPane_);
    notes_->setObjectName(QStringLiteral("notes"));
    notes_->setWordWrap(true);
    notes_->setTextFormat(Qt::PlainText);
    rolesLayout->addWidget(notes_);
    connect(headerRow_, &QSpinBox::valueChanged, this, [this](int v) {
        // The signature is computed from the header's place and height, so it must be renewed
        // whenever either changes. Otherwise the confirmed mapping would be stored under the
        // layout of the earlier header. The roles in mapping_.columns are left as they are.
        if (updating_ || !table_) return;
        mapping_.headerRow = static_cast<std::size_t>(v - 1);
        mapping_.signature = LayoutSignature(*table_, mapping_.headerRow, mapping_.headerRows);
        reapply();
    });
    connect(headerRows_, &QComboBox::currentIndexChanged, this, [this](int k) {
        if (updating_ || !table_) return;
        mapping_.headerRows = static_cast<std::size_t>(k + 1);
        mapping_.signature = LayoutSignature(*table_, mapping_.headerRow, mapping_.headerRows);
        reapply();
    });
    connect(convention_, &QComboBox::currentIndexChanged, this, [this](int k) {
        // The way sizes are written is no part of the signature's arguments, so only the mapping
        // is applied again. The check for a negative index comes before the array access, as a
        // combo box without a current item reports -1.
        if (updating_ || k < 0) return;
        mapping_.sizes = kConventions[k];
        reapply();
    });

    auto* previewSide = new QWidget(tablePage);
    auto* previewLayout = new QVBoxLayout(previewSide);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    auto* previewLabel = new QLabel(QStringLiteral("&Содержимое файла:"), previewSide);
    preview_ = new QTableWidget(previewSide);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control instead of walking through the cells; the arrow
    // keys still move inside it.
    preview_->setTabKeyNavigation(false);
    preview_->setWordWrap(false);
    // One fixed height for all rows, taken from the font, spares measuring hundreds of rows at
    // each refill.
    preview_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    preview_->verticalHeader()->setDefaultSectionSize(preview_->fontMetrics().height() + 6);
    previewLabel->setBuddy(preview_);
    previewLayout->addWidget(previewLabel);
    previewLayout->addWidget(preview_, 1);
    skippedTitle_ = new QLabel(QStringLiteral("Пропущ&ено:"), previewSide);
    skipped_ = new QListWidget(previewSide);
    skipped_->setObjectName(QStringLiteral("skipped"));
    skipped_->setMaximumHeight(skipped_->fontMetrics().height() * 5);
    skippedTitle_->setBuddy(skipped_);
    previewLayout->addWidget(skippedTitle_);
    previewLayout->addWidget(skipped_);

    tableLayout->addWidget(rolesPane_, 2);
    tableLayout->addWidget(previewSide, 5);
    tabs_->addTab(tablePage, QStringLiteral("&1. Таблица"));

    // The second step: one line per mark, and the choice for the marks highlighted there.
    auto* marksPage = new QWidget(tabs_);
    auto* marksLayout = new QHBoxLayout(marksPage);
    auto* marksSide = new QWidget(marksPage);
    auto* marksSideLayout = new QVBoxLayout(marksSide);
    marksSideLayout->setContentsMargins(0, 0, 0, 0);
    auto* marksLabel = new QLabel(QStringLiteral("&Марки (вид и условия выбираются справа, для всех "
                                                 "выделенных марок сразу):"),
                                  marksSide);
    marksLabel->setWordWrap(true);
    marks_ = new QTableWidget(0, MarkColumns, marksSide);
    marks_->setObjectName(QStringLiteral("marks"));
    marks_->setHorizontalHeaderLabels({QStringLiteral("Марка"), QStringLiteral("Вид"),
                                       QStringLiteral("Кол-во"), QStringLiteral("Размеры, м"),
                                       QStringLiteral("Условия"), QStringLiteral("Площадь окраски")});
    marks_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    marks_->setSelectionBehavior(QAbstractItemView::SelectRows);
    marks_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    marks_->setTabKeyNavigation(false);
    marks_->setWordWrap(false);
    marks_->verticalHeader()->hide();
    marks_->horizontalHeader()->setStretchLastSection(true);
    marksLabel->setBuddy(marks_);
    marksSideLayout->addWidget(marksLabel);
    marksSideLayout->addWidget(marks_, 1);
    // Connected to the selection model made together with the table's own model. Replacing the
    // model of marks_ would bring a new selection model and silence this connection.
    connect(marks_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { markSelectionChanged(); });

    auto* choiceSide = new QWidget(marksPage);
    auto* choiceLayout = new QVBoxLayout(choiceSide);
    choiceLayout->setContentsMargins(0, 0, 0, 0);
    choiceTitle_ = new QLabel(choiceSide);
    choiceTitle_->setObjectName(QStringLiteral("choiceTitle"));
    choiceTitle_->setWordWrap(true);
    choiceTitle_->setTextFormat(Qt::PlainText);
    choiceLayout->addWidget(choiceTitle_);
    auto* choiceForm = new QFormLayout;
    kind_ = new QComboBox(choiceSide);
    kind_->setObjectName(QStringLiteral("kind"));
    // The first item stands for no choice and holds an empty string as data. markSelectionChanged
    // falls back to index 0 when it does not find a unit, so this item must stay first.
    kind_->addItem(QStringLiteral("— не выбран —"), QString());
    for (const std::string& unit : OpeningUnits())
        if (const CalculatorDef* def = FindCalculator(unit)) kind_->addItem(Q(ElementName(*def)), Q(unit));
    sashes_ = new QComboBox(choiceSide);
    sashes_->setObjectName(QStringLiteral("sashes"));
    // The dash holds empty data, which sashesChosen reads as "remove the count". The other items
    // hold the text that goes into the calculator's field.
    sashes_->addItem(QStringLiteral("—"), QString());
    sashes_->addItem(QStringLiteral("1"), QStringLiteral("1"));
    sashes_->addItem(QStringLiteral("2"), QStringLiteral("2"));
    choiceForm->addRow(QStringLiteral("В&ид:"), kind_);
    sashesLabel_ = new QLabel(QStringLiteral("&Переплетов:"), choiceSide);
    sashesLabel_->setBuddy(sashes_);
    choiceForm->addRow(sashesLabel_, sashes_);
    choiceLayout->addLayout(choiceForm);
    auto* ticksScroll = new QScrollArea(choiceSide);
    ticksScroll->setObjectName(QStringLiteral("conditions"));
    ticksScroll->setWidgetResizable(true);
    ticksScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ticksScroll->setFrameShape(QFrame::NoFrame);
    ticksBox_ = new QWidget(ticksScroll);
    ticksLayout_ = new QVBoxLayout(ticksBox_);
    ticksLayout_->setContentsMargins(0, 0, 0, 0);
    // The stretch pushes the tick boxes to the top. rebuildTicks inserts its boxes before it, so
    // it stays last through all changes of kind.
    ticksLayout_->addStretch(1);
    ticksScroll->setWidget(ticksBox_);
    choiceLayout->addWidget(ticksScroll, 1);
    connect(kind_, &QComboBox::currentIndexChanged, this, [this] { kindChosen(); });
    connect(sashes_, &QComboBox::currentIndexChanged, this, [this] { sashesChosen(); });

    marksLayout->addWidget(marksSide, 3);
    marksLayout->addWidget(choiceSide, 2);
    tabs_->addTab(marksPage, QStringLiteral("&2. Марки"));
    layout->addWidget(tabs_, 1);
    // Each step starts with the focus in its own first control, so that Alt+1 and Alt+2 lead the
    // keyboard there.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int page) {
        // Role boxes of an earlier table stay in the list when a model is loaded, hidden with
        // their pane. That is why table_ is tested as well: focus given to a hidden box would be
        // lost.
        if (page == 1)
            marks_->setFocus();
        else if (!roleBoxes_.empty() && table_)
            roleBoxes_.front()->setFocus();
        else
            preview_->setFocus();
    });

    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("error"));
    error_->setWordWrap(true);
    error_->setTextFormat(Qt::PlainText);
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette red = error_->palette();
    red.setColor(QPalette::WindowText, QColor(0xa0, 0x10, 0x10));
    error_->setPalette(red);
    error_->hide();
    layout->addWidget(error_);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setWordWrap(true);
    summary_->setTextFormat(Qt::PlainText);
    layout->addWidget(summary_);

    auto* buttons = new QDialogButtonBox(this);
    add_ = buttons->addButton(QStringLiteral("&Добавить строки"), QDialogButtonBox::AcceptRole);
    add_->setObjectName(QStringLiteral("add"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Nothing can be added before a file is loaded; updateSummary switches the button from then
    // on.
    add_->setEnabled(false);

    // Fits the screen it opens on: 1366 × 768 leaves the whole dialog and its buttons in view.
    QSize size(1240, 720);
    // Room is left for the window frame. With a free area of 1366 × 728 the width stays 1240, and
    // the height becomes 728 - 60 = 668.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        size = size.boundedTo(QSize(free.width() - 40, free.height() - 60));
    }
    resize(size);
}

// Enter in a box or the tables does not end the dialog before the user means it: only the add
// button (or Alt+Д) adds.
void ImportDialog::keyPressEvent(QKeyEvent* event) {
    // Return moves from the first step to the second and is swallowed on the second. With the
    // focus on the add button the event goes on to QDialog, which presses it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !add_->hasFocus() &&
        event->modifiers() == Qt::NoModifier) {
        if (tabs_->currentIndex() == 0) tabs_->setCurrentIndex(1);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ImportDialog::browse() {
    // Starts in the folder of the file loaded last, or in the home folder when there is none.
    const QString start = path_.isEmpty() ? QDir::homePath() : QFileInfo(path_).absolutePath();
    const QString p = QFileDialog::getOpenFileName(
        this, QStringLiteral("Импорт проемов"), start,
        QStringLiteral("Таблицы проемов и модели (*.csv *.txt *.tsv *.xlsx *.ifc);;Все файлы (*)"));
    if (p.isEmpty()) return;
    // loadFile only stores its message in problem_, and showing it is left to the caller. The next
    // load that succeeds replaces the text and hides the label through reapply.
    if (!loadFile(p)) {
        error_->setText(problem_);
        error_->show();
    }
}

// Every way to fail returns before a member other than problem_ is changed, so after a failed load
// the dialog still holds the earlier file with its roles and choices. Keep new checks ahead of the
// first assignment in each branch.
bool ImportDialog::loadFile(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    const std::string name = QFileInfo(path).fileName().toStdString();
    Expected<std::string> bytes = ReadImportFile(QFile::encodeName(path).toStdString());
    if (!bytes) {
        problem_ = QStringLiteral("Файл «%1» не прочитан: %2").arg(shown, Q(bytes.problem().text()));
        return false;
    }
    std::vector<ImportMapping> remembered = RememberedMappings();
    // Points into remembered, so that vector must not grow or be moved from until the choices have
    // been copied below. It stays null when nothing fits.
    const ImportMapping* rememberedHere = nullptr;
    // The kind is judged by the bytes alone. A model saved under a table's extension is therefore
    // still read as a model.
    if (DetectImportKind(*bytes) == ImportKind::Ifc) {
        Expected<ImportedOpenings> read = ReadIfc(*bytes, name);
        if (!read) {
            problem_ = QStringLiteral("Модель «%1» не прочитана: %2").arg(shown, Q(read.problem().text()));
            return false;
        }
        // An empty table_ is the sign for a model in the rest of the class: it hides the roles,
        // changes the preview's columns and makes confirmedMapping leave out the table part.
        table_.reset();
        openings_ = std::move(*read);
        mapping_ = TableMapping();
        for (const ImportMapping& m : remembered)
            if (!m.hasTable) rememberedHere = &m;
        info_->setText(QStringLiteral("Модель здания: окон и дверей по типам и этажам — %1.")
                           .arg(openings_.openings.size()));
    } else {
        Expected<Table> read = ReadTable(*bytes, name);
        if (!read) {
            problem_ = QStringLiteral("Таблица «%1» не прочитана: %2").arg(shown, Q(read.problem().text()));
            return false;
        }
        table_ = std::move(*read);
        // The proposal takes only the table parts, so the mark choices are looked up separately
        // afterwards, by the signature of the mapping it settled on. If no remembered mapping has
        // that signature, the marks start without a choice.
        std::vector<TableMapping> tables;
        for (const ImportMapping& m : remembered)
            if (m.hasTable) tables.push_back(m.table);
        mapping_ = ProposeMapping(*table_, tables);
        for (const ImportMapping& m : remembered)
            if (m.hasTable && m.table.signature == mapping_.signature) rememberedHere = &m;
        QString format;
        switch (table_->format) {
            case Table::Format::Xlsx:
                format = QStringLiteral("книга XLSX, лист «%1»").arg(Q(table_->sheet));
                break;
            case Table::Format::Text:
                format = QStringLiteral("текст с табуляциями, %1").arg(Q(table_->encoding));
                break;
            case Table::Format::Csv:
                format = QStringLiteral("CSV, разделитель «%1», %2")
                             .arg(QString(QLatin1Char(table_->separator)), Q(table_->encoding));
                break;
        }
        info_->setText(QStringLiteral("Таблица: %1; строк: %2.").arg(format).arg(table_->rows.size()));
    }
    path_ = path;
    problem_.clear();
    loaded_ = true;
    file_->setText(shown);
    // Choices belong to one file: those of the file before are dropped even where a mark has the
    // same name. Only what was remembered for this layout, or for models, is taken over.
    choices_.clear();
    if (rememberedHere) choices_ = rememberedHere->marks;
    // showTable must run before reapply. It creates the cells and the role boxes that reapply then
    // sets, colours and measures.
    showTable();
    reapply();
    tabs_->setCurrentIndex(0);
    if (!roleBoxes_.empty() && table_)
        roleBoxes_.front()->setFocus();
    else
        preview_->setFocus();
    return true;
}

QString ImportDialog::fileName() const {
    return QFileInfo(path_).fileName();
}

// A column outside the boxes, negative or past the last, gives null instead of reading beyond the
// list. Columns after the first 60 have no box.
QComboBox* ImportDialog::roleBox(int column) const {
    return column >= 0 && column < static_cast<int>(roleBoxes_.size()) ? roleBoxes_[column] : nullptr;
}

// Looks through the boxes of the kind now shown, by control name. The pointer holds only until the
// next rebuildTicks, which deletes them all.
QCheckBox* ImportDialog::tickBox(const QString& name) const {
    for (QCheckBox* b : ticks_)
        if (b->objectName() == name) return b;
    return nullptr;
}

// The preview's cells: the file's rows as read (a model: its openings), and the role boxes.
void ImportDialog::showTable() {
    // Setting the header's maximum below can lower its value and send a signal. Without the flag
    // the slot would then apply a mapping while the boxes still belong to the table before.
    updating_ = true;
    preview_->clear();
    tabs_->setTabText(0, table_ ? QStringLiteral("&1. Таблица") : QStringLiteral("&1. Модель"));
    rolesPane_->setVisible(table_.has_value());
    if (table_) {
        const std::size_t rows = std::min(table_->rows.size(), kPreviewRows);
        // Rows may be of different lengths, so the width is the longest of the shown rows or the
        // mapping's column count, whichever is greater, up to 60. With 5 mapped columns and one
        // row of 8 cells, 8 columns are shown.
        std::size_t columns = mapping_.columns.size();
        for (std::size_t r = 0; r < rows; ++r) columns = std::max(columns, table_->rows[r].size());
        columns = std::min(columns, kShownColumns);
        preview_->setRowCount(static_cast<int>(rows));
        preview_->setColumnCount(static_cast<int>(columns));
        QStringList lines;
        for (std::size_t r = 0; r < rows; ++r) {
            // The row's title is its line in the file where the reader gave one, since a row's
            // place in the table can differ from it. Otherwise the place counted from 1 is used.
            lines << QString::number(r < table_->lines.size() ? table_->lines[r] : static_cast<int>(r + 1));
            const auto& cells = table_->rows[r];
            for (std::size_t c = 0; c < cells.size() && c < columns; ++c)
                preview_->setItem(static_cast<int>(r), static_cast<int>(c), Cell(Q(cells[c])));
        }
        preview_->setVerticalHeaderLabels(lines);
        // At least 1 even for a table with no rows, so that the maximum does not fall below the
        // minimum.
        headerRow_->setMaximum(std::max(1, static_cast<int>(table_->rows.size())));
        buildRoles();
    } else {
        const QStringList titles{QStringLiteral("Марка"),   QStringLiteral("Наименование"),
                                 QStringLiteral("Этаж"),    QStringLiteral("Размеры, м"),
                                 QStringLiteral("Кол-во"),  QStringLiteral("Замечания"),
                                 QStringLiteral("Элементы")};
        preview_->setColumnCount(titles.size());
        preview_->setHorizontalHeaderLabels(titles);
        const std::size_t rows = std::min(openings_.openings.size(), kPreviewRows);
        preview_->setRowCount(static_cast<int>(rows));
        for (std::size_t r = 0; r < rows; ++r) {
            const ImportedOpening& o = openings_.openings[r];
            QStringList flags;
            for (const std::string& f : o.flags) flags << Q(f);
            if (!o.sizeNote.empty()) flags << Q(o.sizeNote);
            // One cell for each title above, in the same order: the loop below runs over the
            // titles and reads this array by the same index, so both must grow together.
            const QString cells[] = {Q(o.mark),
                                     Q(o.name),
                                     Q(o.storey),
                                     SizeText(o),
                                     QString::number(o.count),
                                     flags.join(QStringLiteral("; ")),
                                     QString::number(o.source.ids.size())};
            for (int c = 0; c < titles.size(); ++c) preview_->setItem(static_cast<int>(r), c, Cell(cells[c]));
        }
    }
    updating_ = false;
}

// The columns as wide as their cells and titles, none wider than a long name.
void ImportDialog::fitPreview() {
    preview_->resizeColumnsToContents();
    for (int c = 0; c < preview_->columnCount(); ++c)
        preview_->setColumnWidth(c,
                                 std::min(preview_->columnWidth(c), fontMetrics().averageCharWidth() * 36));
}

// One box per column of the header, each with the role the proposal gave it.
void ImportDialog::buildRoles() {
    while (roles_->rowCount() > 0) roles_->removeRow(0);
    // removeRow has already deleted the boxes with their rows, so the pointers kept here are
    // dropped before new ones are added.
    roleBoxes_.clear();
    const std::size_t columns = std::min(mapping_.columns.size(), kShownColumns);
    for (std::size_t c = 0; c < columns; ++c) {
        auto* box = new QComboBox;
        box->setObjectName(QStringLiteral("role%1").arg(c + 1));
        for (ColumnRole role : kRoles) box->addItem(QString::fromUtf8(ColumnRoleTitle(role)));
        QString title = Q(mapping_.columns[c].title).simplified();
        // A title of up to 28 characters is shown whole. A longer one keeps 27 and gets an
        // ellipsis, 28 in all; the tooltip and the accessible name carry the full text.
        if (title.size() > 28) title = title.left(27) + QChar(0x2026);
        const QString text = title.isEmpty() ? QStringLiteral("%1:").arg(c + 1)
                                             : QStringLiteral("%1. %2:").arg(c + 1).arg(title);
        auto* label = new QLabel(text);
        label->setToolTip(Q(mapping_.columns[c].title));
        label->setBuddy(box);
        box->setAccessibleName(
            QStringLiteral("Роль столбца %1 «%2»").arg(c + 1).arg(Q(mapping_.columns[c].title)));
        roles_->addRow(label, box);
        roleBoxes_.push_back(box);
        // The column is captured by value, as the loop variable is gone when the slot runs. It is
        // checked against the mapping again, which may have been replaced since the box was made.
        connect(box, &QComboBox::currentIndexChanged, this, [this, c](int k) {
            if (updating_ || k < 0 || c >= mapping_.columns.size()) return;
            mapping_.columns[c].role = kRoles[k];
            reapply();
        });
    }
}

// The mapping as it stands applied to the whole table; the boxes, the preview's header and the
// marks follow it.
void ImportDialog::reapply() {
    // The boxes are set from the mapping below and would each call their slot, which calls reapply
    // again. The flag stops that loop.
    updating_ = true;
    applyError_.clear();
    if (table_) {
        // The header's row or height changed: the columns keep the roles the user gave them.
        headerRow_->setValue(static_cast<int>(mapping_.headerRow + 1));
        // Index 0 stands for one header row and 1 for two; the slot adds 1 to come back to the
        // count.
        headerRows_->setCurrentIndex(mapping_.headerRows == 2 ? 1 : 0);
        const auto conv = std::find(std::begin(kConventions), std::end(kConventions), mapping_.sizes);
        convention_->setCurrentIndex(static_cast<int>(conv - std::begin(kConventions)));
        for (std::size_t c = 0; c < roleBoxes_.size() && c < mapping_.columns.size(); ++c) {
            const auto role = std::find(std::begin(kRoles), std::end(kRoles), mapping_.columns[c].role);
            roleBoxes_[c]->setCurrentIndex(static_cast<int>(role - std::begin(kRoles)));
        }
        QStringList notes;
        for (const std::string& n : mapping_.notes) notes << Q(n);
        notes_->setText(notes.join(QLatin1Char('\n')));
        // Starts from the table as read each time, not from the openings of the last run, so a
        // role changed and changed back gives the same openings again. For a model this block is
        // skipped and openings_ stays as loaded.
        Expected<ImportedOpenings> applied = ApplyMapping(*table_, mapping_);
        if (applied) {
            openings_ = std::move(*applied);
        } else {
            // The openings of the last good mapping are dropped, so that the marks, the summary
            // and rows cannot offer something the boxes no longer describe. The choices stay in
            // choices_ and return with their marks once the mapping applies again.
            openings_ = ImportedOpenings();
            const Problem& p = applied.problem();
            applyError_ = QStringLiteral("«%1», %2").arg(fileName(), Q(p.text()));
            if (!p.place.field.empty())
                applyError_ += QStringLiteral(" (столбец «%1»)").arg(Q(p.place.field));
            applyError_ += QStringLiteral(
                ". Ничего не будет добавлено, пока роли столбцов или способ записи "
                "размеров не исправлены.");
        }
        fillPreviewHeader();
    }
    // Done after the header titles and the bold rows are set, because both take part in the
    // measured width.
    fitPreview();
    skipped_->clear();
    for (const std::string& s : openings_.skipped) skipped_->addItem(Q(s));
    skippedTitle_->setText(QStringLiteral("Пропущ&ено: %1").arg(openings_.skipped.size()));
    error_->setText(applyError_);
    error_->setVisible(!applyError_.isEmpty());
    // Lowered before fillMarks, which sets and clears the same flag itself. It is a plain bool and
    // does not nest: a caller that needs it after fillMarks has to set it again.
    updating_ = false;
    fillMarks();
}

// The preview's column titles say each column's role; the header rows are shown bold, the rows
// above them grey.
void ImportDialog::fillPreviewHeader() {
    QStringList titles;
    for (int c = 0; c < preview_->columnCount(); ++c) {
        const auto cu = static_cast<std::size_t>(c);
        // A row can be longer than the mapping. Its extra columns have no role and are titled as
        // ignored.
        const ColumnRole role = cu < mapping_.columns.size() ? mapping_.columns[cu].role : ColumnRole::Ignore;
        titles << QStringLiteral("%1: %2").arg(c + 1).arg(QString::fromUtf8(ColumnRoleTitle(role)));
    }
    preview_->setHorizontalHeaderLabels(titles);
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    for (int r = 0; r < preview_->rowCount(); ++r) {
        const auto ru = static_cast<std::size_t>(r);
        // With headerRow 2 and headerRows 2, rows 2 and 3, counted from 0, are bold, and rows 0
        // and 1 are grey.
        const bool header = ru >= mapping_.headerRow && ru < mapping_.headerRow + mapping_.headerRows;
        const bool above = ru < mapping_.headerRow;
        for (int c = 0; c < preview_->columnCount(); ++c) {
            QTableWidgetItem* item = preview_->item(r, c);
            if (!item) continue;
            QFont f = item->font();
            f.setBold(header);
            item->setFont(f);
            // The font and the colour are set for every cell, also back to plain: when the header
            // moves, the rows it leaves must lose their marking.
            item->setForeground(above ? QBrush(grey) : QBrush());
        }
    }
}

// Rebuilds the second step from openings_. The selection is carried over by mark name, because a
// new role can add, remove or reorder marks and a line number would then mean another mark.
void ImportDialog::fillMarks() {
    updating_ = true;
    std::set<std::string> selected;
    // Must run before the next line: the selected lines are numbers in the old list.
    for (int line : selectedMarkLines()) selected.insert(marks_list_[static_cast<std::size_t>(line)]);
    marks_list_ = ImportMarks(openings_);
    // Each mark's choice (the first given for it; a new one where there is none) and openings.
    std::unordered_map<std::string_view, std::size_t> lineOf;
    // The keys are views of the strings in marks_list_, so that list must not change while lineOf
    // is in use.
    for (std::size_t k = 0; k < marks_list_.size(); ++k) lineOf.emplace(marks_list_[k], k);
    // SIZE_MAX means no choice found yet. The array holds positions in choices_ rather than
    // pointers, since the additions below can move that vector's elements.
    markChoice_.assign(marks_list_.size(), SIZE_MAX);
    for (std::size_t i = 0; i < choices_.size(); ++i)
        if (const auto at = lineOf.find(choices_[i].first);
            at != lineOf.end() && markChoice_[at->second] == SIZE_MAX)
            markChoice_[at->second] = i;
    for (std::size_t k = 0; k < marks_list_.size(); ++k)
        if (markChoice_[k] == SIZE_MAX) {
            // Choices are only added here, never removed. A mark that disappears while the user
            // tries out roles finds its kind and ticks again when it comes back.
            choices_.emplace_back(marks_list_[k], MarkChoice());
            markChoice_[k] = choices_.size() - 1;
        }
    // Each opening is filed under its mark's line. The lookup throws for an unknown mark, so
    // ImportMarks has to list the mark of every opening.
    markOpenings_.assign(marks_list_.size(), {});
    for (std::size_t i = 0; i < openings_.openings.size(); ++i)
        markOpenings_[lineOf.at(openings_.openings[i].mark)].push_back(i);
    marks_->clearSelection();
    marks_->setRowCount(static_cast<int>(marks_list_.size()));
    for (std::size_t k = 0; k < marks_list_.size(); ++k) {
        // Cells are made only where they are missing and otherwise used again. updateMarkLine
        // takes each item without a check, so it may run only after this loop has filled the line.
        for (int c = 0; c < MarkColumns; ++c)
            if (!marks_->item(static_cast<int>(k), c))
                marks_->setItem(static_cast<int>(k), c, Cell(QString()));
        marks_->item(static_cast<int>(k), MarkName)->setText(Q(marks_list_[k]));
        updateMarkLine(static_cast<int>(k));
    }
    QItemSelection keep;
    for (std::size_t k = 0; k < marks_list_.size(); ++k)
        if (selected.count(marks_list_[k]))
            keep.select(marks_->model()->index(static_cast<int>(k), 0),
                        marks_->model()->index(static_cast<int>(k), MarkColumns - 1));
    // When no selected mark is left, as after a first load, the first line is selected so that the
    // pane on the right has something to show.
    if (keep.isEmpty() && !marks_list_.empty())
        keep.select(marks_->model()->index(0, 0), marks_->model()->index(0, MarkColumns - 1));
    if (!keep.isEmpty()) {
        // The current row selected as a click selects it: Shift with the arrows extends from there.
        marks_->setCurrentCell(keep.first().top(), 0,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Comes after setCurrentCell, which clears the selection down to its own row; in the other
        // order only one of several marks would stay selected.
        marks_->selectionModel()->select(keep, QItemSelectionModel::Select);
    }
    // The signals of the changes above were ignored. The flag goes down first, because
    // markSelectionChanged returns at once while it is set, and the pane is then filled a single
    // time.
    updating_ = false;
    markSelectionChanged();
    updateSummary();
}

// A mark's line: its kind, its count and sizes, its ticks, and its rows computed as they will be.
void ImportDialog::updateMarkLine(int line) {
    const std::string& mark = marks_list_[static_cast<std::size_t>(line)];
    const MarkChoice& choice = choiceAt(line);
    const CalculatorDef* def = choice.unit.empty() ? nullptr : FindCalculator(choice.unit);
    // A small import of this mark alone. With it the rows come from the same MakeScheduleRows that
    // builds the final result, so the area shown here cannot follow other rules.
    ImportedOpenings mine;
    long long count = 0;
    QStringList sizes;
    for (const std::size_t i : markOpenings_[static_cast<std::size_t>(line)]) {
        const ImportedOpening& o = openings_.openings[i];
        mine.openings.push_back(o);
        count += o.count;
        const QString s = SizeText(o);
        // Equal sizes are listed once: three openings of which two are 0.9×2.1 give two entries,
        // while the count still adds up all of them.
        if (!sizes.contains(s)) sizes << s;
    }
    QStringList conditions;
    if (def)
        for (const std::string& t : choice.ticks)
            if (const Control* c = def->find(t)) conditions << NoComma(Q(c->describe));
    // The field Edit3 holds the sash count. It is put before the ticked conditions wherever it
    // stands among the fields.
    for (const auto& [field, text] : choice.fields)
        if (field == "Edit3") conditions.prepend(QStringLiteral("переплетов: %1").arg(Q(text)));
    QString result;
    bool bad = !def;
    if (!def) {
        result = QString::fromUtf8(kNoKindMessage);
    } else {
        // Summed as whole hundredths, so no rounding error builds up: 125 and 250 give 375, and
        // only the total is formatted.
        Hundredths sum = 0;
        for (const ScheduleRow& row : MakeScheduleRows(mine, {{mark, choice}})) {
            const RowResult r = ComputeRow(row, false);
            // The first row that cannot be computed ends the sum, and its message takes the place
            // of the area. A partial area would look like a valid result.
            if (!r.counted()) {
                result = QStringLiteral("ошибка: %1").arg(Q(r.problem.message));
                bad = true;
                break;
            }
            sum += r.hundredths;
        }
        if (!bad) result = Q(FormatSquareMetres(sum)) + QStringLiteral(" м²");
    }
    const QString cells[MarkColumns] = {Q(mark),
                                        def ? Q(ElementName(*def)) : QString::fromUtf8(kNoKindMessage),
                                        QString::number(count),
                                        sizes.join(QStringLiteral(", ")),
                                        conditions.join(QStringLiteral("; ")),
                                        result};
    const QColor warn(0xa0, 0x10, 0x10);
    for (int c = 0; c < MarkColumns; ++c) {
        QTableWidgetItem* item = marks_->item(line, c);
        item->setText(cells[c]);
        item->setToolTip(cells[c].size() > 30 ? cells[c] : QString());
        // Only the kind and the result turn red. An empty brush restores the usual colour, which a
        // mark needs once its kind has been chosen.
        item->setForeground(bad && (c == MarkKind || c == MarkResult) ? QBrush(warn) : QBrush());
    }
}

std::vector<int> ImportDialog::selectedMarkLines() const {
    std::vector<int> lines;
    // Selected rows come in the order of the selection, not of the table, hence the sort. Lines
    // past the end of marks_list_ are left out, since callers use the numbers as indexes into it.
    for (const QModelIndex& i : marks_->selectionModel()->selectedRows())
        if (i.row() < static_cast<int>(marks_list_.size())) lines.push_back(i.row());
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The choice pane shows the current mark's choice; what is changed there goes to every
// highlighted mark.
void ImportDialog::markSelectionChanged() {
    if (updating_) return;
    const std::vector<int> lines = selectedMarkLines();
    const bool any = !lines.empty();
    kind_->setEnabled(any);
    sashes_->setEnabled(any);
    if (!any) {
        choiceTitle_->setText(marks_list_.empty() ? QStringLiteral("Марок нет.")
                                                  : QStringLiteral("Выделите марки слева."));
        // An empty unit removes all tick boxes and hides the sash box, so nothing can be changed
        // while no mark is selected.
        rebuildTicks(std::string());
        return;
    }
    int current = marks_->currentRow();
    // The current row need not be selected: taking a row out with Ctrl leaves it current. The
    // first selected line is then shown instead.
    if (std::find(lines.begin(), lines.end(), current) == lines.end()) current = lines.front();
    const MarkChoice& choice = choiceAt(current);
    choiceTitle_->setText(
        lines.size() == 1
            ? QStringLiteral("Марка «%1»:").arg(Q(marks_list_[static_cast<std::size_t>(current)]))
            : QStringLiteral("Выделено марок: %1 (выбор — для всех):").arg(lines.size()));
    // The boxes now get the values of one mark. Without the flag each of these changes would be
    // written to all highlighted marks and overwrite their own choices.
    updating_ = true;
    const int k = kind_->findData(Q(choice.unit));
    kind_->setCurrentIndex(k < 0 ? 0 : k);
    QString sashes;
    for (const auto& [field, text] : choice.fields)
        if (field == "Edit3") sashes = Q(text);
    const int s = sashes_->findData(sashes);
    sashes_->setCurrentIndex(s < 0 ? 0 : s);
    // The boxes depend on the kind, so they are made before they are ticked. Their object names
    // are the control names kept in choice.ticks.
    rebuildTicks(choice.unit);
    for (QCheckBox* b : ticks_)
        b->setChecked(std::find(choice.ticks.begin(), choice.ticks.end(), b->objectName().toStdString()) !=
                      choice.ticks.end());
    updating_ = false;
}

void ImportDialog::rebuildTicks(const std::string& unit) {
    // Deleted at once, not later. This works because no tick box's own signal leads here:
    // tickChanged updates the lines and the summary but does not rebuild the pane.
    for (QCheckBox* b : ticks_) delete b;
    ticks_.clear();
    const CalculatorDef* def = unit.empty() ? nullptr : FindCalculator(unit);
    // Only a calculator with a control named Edit3 takes a sash count; for the others the box and
    // its label are hidden.
    const bool sashes = def && def->find("Edit3");
    sashes_->setVisible(sashes);
    sashesLabel_->setVisible(sashes);
    if (!def) return;
    int at = 0;
    for (const Control& c : def->controls) {
        if (c.kind != ControlKind::CheckBox) continue;
        auto* box = new WrapCheckBox(NoComma(Q(c.describe)), ticksBox_);
        box->setObjectName(Q(c.name));
        // The counter puts each box after the one before it and ahead of the stretch, which keeps
        // the order of the calculator's controls.
        ticksLayout_->insertWidget(at++, box);
        const QString name = Q(c.name);
        connect(box, &QCheckBox::toggled, this, [this, name](bool on) { tickChanged(name, on); });
        ticks_.push_back(box);
    }
    // The focus walks the pane top to bottom: kind, sashes, then the conditions in their order.
    QWidget* before = sashes ? static_cast<QWidget*>(sashes_) : kind_;
    // New boxes would otherwise come last in the tab order of the whole dialog, as they are
    // created after everything else.
    for (QCheckBox* b : ticks_) {
        setTabOrder(before, b);
        before = b;
    }
}

void ImportDialog::kindChosen() {
    if (updating_) return;
    const std::string unit = kind_->currentData().toString().toStdString();
    for (int line : selectedMarkLines()) {
        MarkChoice& c = choiceAt(line);
        // A mark that already has this kind keeps its ticks. With two marks selected and the kind
        // of the second one chosen, only the first starts again.
        if (c.unit == unit) continue;
        // Another calculator's boxes mean other conditions: the ticks start again; a sash count
        // stays where the new calculator asks for one too.
        c.unit = unit;
        c.ticks.clear();
        const CalculatorDef* def = unit.empty() ? nullptr : FindCalculator(unit);
        // Drops the fields the new calculator has no control for, and all of them when no kind is
        // chosen. A field left behind would be passed on with the mark's rows.
        c.fields.erase(std::remove_if(c.fields.begin(), c.fields.end(),
                                      [def](const auto& f) { return !def || !def->find(f.first); }),
                       c.fields.end());
        updateMarkLine(line);
    }
    // Builds the tick boxes for the new kind. The pane still shows those of the kind before until
    // this call.
    markSelectionChanged();
    updateSummary();
}

void ImportDialog::sashesChosen() {
    if (updating_) return;
    const std::string sashes = sashes_->currentData().toString().toStdString();
    for (int line : selectedMarkLines()) {
        MarkChoice& c = choiceAt(line);
        const CalculatorDef* def = c.unit.empty() ? nullptr : FindCalculator(c.unit);
        // The highlighted marks can be of different kinds. Those whose calculator takes no sash
        // count are left untouched.
        if (!def || !def->find("Edit3")) continue;
        // The old count is removed before the new one is added, so a mark has at most one. The
        // dash adds nothing and thus clears it.
        c.fields.erase(std::remove_if(c.fields.begin(), c.fields.end(),
                                      [](const auto& f) { return f.first == "Edit3"; }),
                       c.fields.end());
        if (!sashes.empty()) c.fields.emplace_back("Edit3", sashes);
        updateMarkLine(line);
    }
    updateSummary();
}

void ImportDialog::tickChanged(const QString& box, bool on) {
    if (updating_) return;
    const std::string name = box.toStdString();
    const std::string unit = kind_->currentData().toString().toStdString();
    for (int line : selectedMarkLines()) {
        MarkChoice& c = choiceAt(line);
        // The tick belongs to the kind shown in the pane. A highlighted mark of another kind is
        // skipped, because a control of the same name could mean another condition there.
        if (c.unit != unit) continue;
        const auto at = std::find(c.ticks.begin(), c.ticks.end(), name);
        // Added only when absent, so a name stands in the list once and a single erase takes it
        // out again.
        if (on && at == c.ticks.end()) c.ticks.push_back(name);
        if (!on && at != c.ticks.end()) c.ticks.erase(at);
        updateMarkLine(line);
    }
    updateSummary();
}

// The marks' columns follow what they hold (a kind's name, the conditions), none wider than a
// long name; then the summary below.
void ImportDialog::updateSummary() {
    marks_->resizeColumnsToContents();
    // The last column is left out, as it stretches over the remaining width.
    for (int c = 0; c < MarkColumns - 1; ++c)
        marks_->setColumnWidth(c, std::min(marks_->columnWidth(c), fontMetrics().averageCharWidth() * 30));
    std::size_t without = 0;
    for (std::size_t k = 0; k < marks_list_.size(); ++k)
        if (choiceAt(static_cast<int>(k)).unit.empty()) ++without;
    // Marks without a kind do not block the import; they are only counted in the text. An empty
    // file or a mapping that failed does block it.
    const bool ok = loaded_ && applyError_.isEmpty() && !openings_.openings.empty();
    QString text;
    if (!loaded_)
        text = QStringLiteral("Выберите файл: таблицу проемов (CSV, TXT, XLSX) или модель здания (IFC).");
    else if (!applyError_.isEmpty())
        text = QStringLiteral("Строки не будут добавлены: в таблице ошибка (см. выше).");
    else if (openings_.openings.empty())
        text = QStringLiteral("В файле не найдено ни одного проема: проверьте роли столбцов.");
    else {
        text = QStringLiteral("Будет добавлено строк: %1; марок: %2")
                   .arg(openings_.openings.size())
                   .arg(marks_list_.size());
        if (without > 0)
            text += QStringLiteral(
                        ", из них без выбранного вида: %1 (их строки будут отмечены «%2» и не "
                        "войдут в итоги, пока вид не выбран)")
                        .arg(without)
                        .arg(QString::fromUtf8(kNoKindMessage));
        text += QStringLiteral("; пропущено строк файла: %1.").arg(openings_.skipped.size());
    }
    summary_->setText(text);
    add_->setEnabled(ok);
}

std::vector<ScheduleRow> ImportDialog::rows() const {
    // Gives no rows while the table has an error or nothing is loaded, so a caller gets an empty
    // list and not the rows of an earlier state.
    if (!loaded_ || !applyError_.isEmpty()) return {};
    return MakeScheduleRows(openings_, choices_);
}

ImportMapping ImportDialog::confirmedMapping() const {
    ImportMapping m;
    m.hasTable = table_.has_value();
    if (table_) m.table = mapping_;
    // Only marks of the present list that have a choice are stored. Choices kept for marks that
    // vanished under other roles are left out, while a mark with no kind chosen is stored with its
    // empty choice.
    for (const std::string& mark : marks_list_)
        if (const MarkChoice* c = FindChoice(choices_, mark)) m.marks.emplace_back(mark, *c);
    return m;
}

}  // namespace paintcalc
