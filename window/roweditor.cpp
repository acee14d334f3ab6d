/*
 * Builds a form for one schedule row from its calculator's description and keeps the form, the
 * outcome and the trace in step with the row. show() copies the row into row_, rebuilds the inputs
 * when the unit or the description differs from the last one, and then fills them. Edits run the
 * other way: an input's handler alters row_, and changed() hands the whole row to the edited
 * callback. While show() fills the form, updating_ keeps its own changes from being reported as
 * edits. Inputs are tied to the row's fields by their object names.
 */
#include "window/roweditor.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <memory>

#include "frame/form.h"
#include "window/schedulemodel.h"
#include "window/wrapcheckbox.h"

namespace paintcalc {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Separates the fields the calculator works out from those the user fills in; rebuild() makes no
// input for the former.
bool IsResult(const CalculatorDef& def, const std::string& name) {
    return std::find(def.resultFields.begin(), def.resultFields.end(), name) != def.resultFields.end();
}

// Falls back to the control's own name, cut to 200 bytes, when there is no description, no such
// control or no text for it.
QString LabelOf(const CalculatorDef* def, const std::string& name) {
    if (def)
        if (const Control* c = def->find(name); c && !c->describe.empty()) return Q(c->describe);
    return Q(Clipped(name, 200));
}

// The most of a text a label or the trace shows: a label lays out and wraps all of its text at
// every change of size.
constexpr std::size_t kShownBytes = 2000;

QString Shown(std::string_view s) {
    return Q(Clipped(s, kShownBytes));
}

// Routes the undo keys of a line edit to the window (see ShareUndo).
class UndoKeys : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Both kinds of event have to be stopped: a line edit claims its undo keys at
        // ShortcutOverride, which would keep the window's shortcuts from firing, and acts on them
        // at KeyPress.
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Not taken here: the window's own shortcuts see the keys, and the line edit does not.
            if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
                key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y) ||
                key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z)) {
                // Returning true keeps the event from the line edit, while ignore() leaves it
                // unclaimed, so that a key press goes on to the parent widgets.
                event->ignore();
                return true;
            }
        } else if (event->type() == QEvent::ContextMenu) {
            // The cast relies on ShareUndo, which installs this filter on line edits only.
            auto* edit = static_cast<QLineEdit*>(watched);
            // The caller owns this menu. exec() below returns once the menu is closed, so it can
            // be freed at the end of the branch.
            std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
            // The line edit's own undo and redo items, known by the keys written beside them.
            QStringList keys;
            // A menu item's text ends with a tab and its keys, for example "Undo", a tab and
            // "Ctrl+Z". Matching that ending works whatever language the titles are in.
            for (auto standard : {QKeySequence::Undo, QKeySequence::Redo})
                for (const QKeySequence& k : QKeySequence::keyBindings(standard))
                    keys << QLatin1Char('\t') + k.toString(QKeySequence::NativeText);
            for (QAction* a : menu->actions())
                if (std::any_of(keys.begin(), keys.end(),
                                [a](const QString& k) { return a->text().endsWith(k); }))
                    menu->removeAction(a);
            // With undo and redo gone, the separator that followed them would be left at the top
            // of the menu.
            if (!menu->actions().isEmpty() && menu->actions().first()->isSeparator())
                menu->removeAction(menu->actions().first());
            menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        return false;
    }
};

}  // namespace

void ShareUndo(QLineEdit* edit) {
    // The filter is a child of the line edit and is deleted with it.
    edit->installEventFilter(new UndoKeys(edit));
}

QString SourceLabel(const RowSource& source) {
    if (source.empty()) return QString();
    QStringList parts;
    if (!source.file.empty()) parts << QStringLiteral("файл «%1»").arg(Shown(source.file));
    if (!source.place.empty()) parts << Shown(source.place);
    QString text = QStringLiteral("Источник: ") + parts.join(QStringLiteral(", "));
    if (!source.ids.empty()) {
        // A row may stand for many elements of a model: the first few are named, the rest counted.
        constexpr std::size_t kNamed = 5;
        QStringList ids;
        for (std::size_t k = 0; k < source.ids.size() && k < kNamed; ++k) ids << Shown(source.ids[k]);
        QString list = ids.join(QStringLiteral(", "));
        // With 8 elements the first five are listed and 8 - 5 = 3 are counted; with five or fewer
        // nothing is added.
        if (source.ids.size() > kNamed)
            list += QStringLiteral(" и еще %1").arg(static_cast<qulonglong>(source.ids.size() - kNamed));
        text +=
            (parts.isEmpty() ? QString() : QStringLiteral("; ")) + QStringLiteral("элементы модели: ") + list;
    }
    return text;
}

// Goes through the fields first and the measurement's steps after them, each step followed by its
// factors, indented. A field written as "2*3" that came to 6 gives its label and then "2*3 = 6".
QString TraceText(const ScheduleRow& row, const RowResult& r) {
    QStringList lines;
    // The texts go into a single arg() call, which replaces its markers in one pass; chained calls
    // would also replace a "%2" standing in the user's own text.
    for (const auto& [field, value] : r.resolved)
        lines << QStringLiteral("%1: %2 = %3")
                     .arg(Shown(ControlLabel(r, field)), Shown(row.field(field)), Shown(value));
    for (const TraceStep& step : r.trace.steps) {
        lines << QStringLiteral("%1: %2 = %3 → %4")
                     .arg(Shown(ControlLabel(r, step.field)), Shown(step.expression), Q(step.unrounded),
                          Q(step.shown));
        for (const TraceFactor& f : step.because)
            lines << QStringLiteral("    ×%1: %2").arg(Q(f.factor), Shown(f.reason));
    }
    return lines.join(QLatin1Char('\n'));
}

RowEditor::RowEditor(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rowEditor"));
    setAccessibleName(QStringLiteral("Строка ведомости"));
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(this);
    title_->setWordWrap(true);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    layout->addWidget(title_);
    source_ = new QLabel(this);
    source_->setObjectName(QStringLiteral("source"));
    source_->setWordWrap(true);
    // The label would otherwise guess the format, and a file name or place containing tags could
    // be laid out as rich text.
    source_->setTextFormat(Qt::PlainText);
    source_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    source_->setAccessibleDescription(QStringLiteral("Откуда взят обмер строки"));
    layout->addWidget(source_);  // under the title: where the measurement below came from
    // An empty placeholder that holds the position until rebuild() replaces it.
    fieldsBox_ = new QWidget(this);
    layout->addWidget(fieldsBox_);
    outcome_ = new QLabel(this);
    outcome_->setObjectName(QStringLiteral("outcome"));
    outcome_->setWordWrap(true);
    outcome_->setTextFormat(Qt::PlainText);
    outcome_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The name a screen reader speaks is the label's text, the figures; what it is, is said apart.
    outcome_->setAccessibleDescription(QStringLiteral("Результат строки"));
    layout->addWidget(outcome_);
    trace_ = new QPlainTextEdit(this);
    trace_->setObjectName(QStringLiteral("trace"));
    trace_->setReadOnly(true);
    trace_->setAccessibleName(QStringLiteral("Ход расчета"));
    trace_->setTabChangesFocus(true);
    trace_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    trace_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    trace_->setMinimumHeight(fontMetrics().height() * 4);
    layout->addWidget(trace_, 1);
    calculator_ = new QPushButton(QStringLiteral("Править в калькуляторе"), this);
    calculator_->setObjectName(QStringLiteral("openInCalculator"));
    // The callback is looked up at the click, so it may be set after construction or left unset.
    connect(calculator_, &QPushButton::clicked, this, [this] {
        if (openInCalculator) openInCalculator();
    });
    layout->addWidget(calculator_);
    hint_ = new QLabel(
        QStringLiteral("В ведомости нет строк. Добавьте строку: меню «Правка» → «Вставить строку» и "
                       "элемент, или клавиша Insert в таблице; либо в окне калькулятора введите обмер "
                       "и выберите «Файл» → «Добавить в ведомость» (Ctrl+Shift+S)."),
        this);
    hint_->setObjectName(QStringLiteral("hint"));
    hint_->setWordWrap(true);
    layout->addWidget(hint_);
    layout->addStretch(0);
    // Starts in the state without a row, where only the hint is visible.
    show(nullptr, nullptr);
}

// Deletes the old inputs and makes new ones. Deleting the box deletes its children too, so the
// vectors are emptied, and mark_, drawing_ and note_ must not be used until they are assigned
// again below.
void RowEditor::rebuild(const CalculatorDef* def) {
    // Not owned: show() compares this pointer with the next result's and reads labels through it,
    // so the description has to outlive its use here.
    def_ = def;
    rebuilt_ = true;
    delete fieldsBox_;
    fields_.clear();
    fieldLabels_.clear();
    boxes_.clear();
    fieldsBox_ = new QWidget(this);
    // Puts the new box straight below the source label, where the old one was.
    static_cast<QVBoxLayout*>(layout())->insertWidget(layout()->indexOf(source_) + 1, fieldsBox_);
    // Each label above its field, both as wide as the pane whatever the label's length; the labels
    // and the boxes' texts wrap.
    form_ = new QVBoxLayout(fieldsBox_);
    form_->setContentsMargins(0, 0, 0, 0);
    auto addRow = [this](QLabel* label, QWidget* field) {
        label->setWordWrap(true);
        label->setBuddy(field);
        form_->addWidget(label);
        form_->addWidget(field);
        form_->addSpacing(2);
    };
    auto lineEdit = [this] {
        auto* e = new QLineEdit(fieldsBox_);
        // No limit of its own (the default 32767 cuts a long mark): a text too long to edit in time is
        // shown read-only (show), and whatever is pasted is kept whole.
        e->setMaxLength(std::numeric_limits<int>::max());
        ShareUndo(e);
        return e;
    };

    mark_ = lineEdit();
    mark_->setObjectName(QStringLiteral("mark"));
    mark_->setAccessibleName(QStringLiteral("Марка"));
    addRow(new QLabel(QStringLiteral("&Марка:"), fieldsBox_), mark_);
    // textEdited reports the user's typing and not setText(), so filling the form from show() does
    // not come back through these handlers.
    connect(mark_, &QLineEdit::textEdited, this, [this](const QString& t) {
        row_.mark = t.toStdString();
        changed(QStringLiteral("mark"));
    });
    drawing_ = lineEdit();
    drawing_->setObjectName(QStringLiteral("drawing"));
    drawing_->setAccessibleName(QStringLiteral("Чертеж"));
    drawing_->setPlaceholderText(QStringLiteral("лист, или файл и страница"));
    addRow(new QLabel(QStringLiteral("Ч&ертеж:"), fieldsBox_), drawing_);
    connect(drawing_, &QLineEdit::textEdited, this, [this](const QString& t) {
        row_.drawing = t.toStdString();
        changed(QStringLiteral("drawing"));
    });

    auto addField = [this, lineEdit, addRow](const std::string& name, const QString& label) {
        auto* e = lineEdit();
        e->setObjectName(Q(name));
        e->setAccessibleName(label);
        auto* l = new QLabel(label, fieldsBox_);
        l->setWordWrap(true);
        l->setBuddy(e);
        addRow(l, e);
        fields_.push_back(e);
        fieldLabels_.push_back(l);
        connect(e, &QLineEdit::textEdited, this, [this, name](const QString& t) {
            // A cleared field is taken out of the row instead of being stored as an empty text.
            // The name is captured by value because the handler outlives this call.
            if (t.isEmpty()) {
                auto& f = row_.fields;
                f.erase(std::remove_if(f.begin(), f.end(), [&](const auto& p) { return p.first == name; }),
                        f.end());
            } else {
                row_.setField(name, t.toStdString());
            }
            changed(Q(name));
        });
    };
    if (def) {
        // Inputs come first and check boxes after them, each in the description's order. find()
        // returns one control for a name, so comparing addresses gives a repeated name a single
        // widget; two would share an object name and write the same field.
        for (const Control& c : def->controls)
            if (c.kind == ControlKind::Edit && !IsResult(*def, c.name) && def->find(c.name) == &c)
                addField(c.name, LabelOf(def, c.name));
        for (const Control& c : def->controls) {
            if (c.kind != ControlKind::CheckBox || def->find(c.name) != &c) continue;
            auto* b = new WrapCheckBox(LabelOf(def, c.name), fieldsBox_);
            b->setObjectName(Q(c.name));
            form_->addWidget(b);
            boxes_.push_back(b);
            const std::string name = c.name;
            connect(b, &QCheckBox::toggled, this, [this, name](bool on) {
                // Unlike textEdited, toggled also fires when show() calls setChecked(), so the
                // handler has to leave before it touches row_.
                if (updating_) return;
                row_.setTick(name, on);
                // A tick is reported with an empty key, while the texts give their own names.
                changed(QString());
            });
        }
    } else {
        // Without a description the row's own fields serve as the list of inputs, labelled by
        // their bare names. This reads row_, so the row must be in place before rebuild() is
        // called.
        for (const auto& [name, text] : row_.fields) addField(name, Q(name));
    }
    note_ = lineEdit();
    note_->setObjectName(QStringLiteral("note"));
    note_->setAccessibleName(QStringLiteral("Примечание"));
    addRow(new QLabel(QStringLiteral("&Примечание:"), fieldsBox_), note_);
    connect(note_, &QLineEdit::textEdited, this, [this](const QString& t) {
        row_.note = t.toStdString();
        changed(QStringLiteral("note"));
    });
}

// The callback receives its own copy of the row, so it may call show(), which overwrites row_,
// without disturbing the row it was given.
void RowEditor::changed(const QString& key) {
    if (!updating_ && edited) edited(row_, key);
}

void RowEditor::show(const ScheduleRow* row, const RowResult* result) {
    // Both are needed: if either is null the editor shows the hint alone, and row_ and the inputs
    // stay as they were.
    const bool any = row && result;
    title_->setVisible(any);
    fieldsBox_->setVisible(any);
    outcome_->setVisible(any);
    source_->setVisible(any && !row->source.empty());
    trace_->setVisible(any);
    calculator_->setVisible(any);
    hint_->setVisible(!any);
    if (!any) return;
    // rebuilt_ matters for the first row: def_ starts as null and the unit as empty, so a row
    // without either would seem to match, and the inputs filled below would not exist yet.
    const bool sameUnit = rebuilt_ && row_.unit == row->unit && def_ == result->def;
    // Copied before rebuild(), which takes the list of inputs from row_ when there is no
    // description.
    row_ = *row;
    updating_ = true;
    if (!sameUnit) rebuild(result->def);
    title_->setText(Q(ElementText(*row, *result, kShownBytes)));
    auto setText = [](QLineEdit* e, std::string_view text) {
        // A text longer than a line edit can lay out in time (never typed: a file's) is shown cut
        // and read-only; the row keeps it whole.
        const bool editable = text.size() <= static_cast<std::size_t>(ScheduleModel::kLongestEditable);
        // The limit is compared with the length in bytes, so Cyrillic text, at two bytes a letter
        // in UTF-8, reaches it with half as many letters as Latin text.
        const QString t = editable ? Q(std::string(text)) : Shown(text);
        e->setReadOnly(!editable);
        e->setToolTip(editable ? QString()
                               : QStringLiteral("Текст слишком длинный для правки здесь (%1 байт); "
                                                "в ведомости он хранится целиком.")
                                     .arg(text.size()));
        if (e->text() != t) e->setText(t);  // the cursor of a field being typed in stays
    };
    setText(mark_, row->mark);
    setText(drawing_, row->drawing);
    setText(note_, row->note);
    source_->setText(SourceLabel(row->source));
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        QLineEdit* e = fields_[i];
        // The object name given in addField is the row's field name, which is how an input finds
        // its text.
        const std::string name = e->objectName().toStdString();
        setText(e, row->field(name));
        // The field the row's fault concerns is marked beside its label, and says why.
        const bool faulty = !result->counted() && result->problem.place.field == name;
        const QString label = LabelOf(def_, name);
        // Written on each call, with or without the sign, so the mark disappears as soon as the
        // row counts again or the fault moves to another field.
        fieldLabels_[i]->setText(faulty ? QStringLiteral("⚠ ") + label : label);
        e->setAccessibleDescription(faulty ? Shown(result->problem.message) : QString());
    }
    for (QCheckBox* b : boxes_) b->setChecked(row->ticked(b->objectName().toStdString()));
    updating_ = false;
    // Stored before the next line, because outcomeText() reads the result from here and not from
    // an argument.
    lastResult_ = *result;
    outcome_->setText(outcomeText());
    trace_->setPlainText(TraceText(*row, *result));
    // For a row whose calculator has no description the button stays visible but cannot be
    // pressed.
    calculator_->setEnabled(result->def != nullptr);
}

// Null when the form has no such input; the mark, the drawing and the note are not in this list
// and have accessors of their own. The pointer lasts until the next rebuild(), so look it up again
// after showing a row of another unit.
QLineEdit* RowEditor::field(const QString& name) const {
    for (QLineEdit* e : fields_)
        if (e->objectName() == name) return e;
    return nullptr;
}

QCheckBox* RowEditor::box(const QString& name) const {
    for (QCheckBox* b : boxes_)
        if (b->objectName() == name) return b;
    return nullptr;
}

// A row that does not count gives its error message alone, without figures.
QString RowEditor::outcomeText() const {
    const RowResult& r = lastResult_;
    if (!r.counted()) return QStringLiteral("Ошибка: ") + Shown(r.problem.message);
    QStringList lines{QStringLiteral("Площадь окраски: %1 м²").arg(Q(r.area))};
    // The area already stands in the first line, so its field is skipped among the other results.
    for (const auto& [field, text] : r.outcome.results)
        if (field != r.areaField) lines << QStringLiteral("%1 %2").arg(LabelOf(r.def, field), Q(text));
    return lines.join(QLatin1Char('\n'));
}

QString RowEditor::traceText() const {
    return trace_->toPlainText();
}

}  // namespace paintcalc
