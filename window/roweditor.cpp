#include "window/roweditor.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "frame/form.h"

namespace paintcalc {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

bool IsResult(const CalculatorDef& def, const std::string& name) {
    return std::find(def.resultFields.begin(), def.resultFields.end(), name) != def.resultFields.end();
}

QString LabelOf(const CalculatorDef* def, const std::string& name) {
    if (def)
        if (const Control* c = def->find(name); c && !c->describe.empty()) return Q(c->describe);
    return Q(name);
}

}  // namespace

QString TraceText(const ScheduleRow& row, const RowResult& r) {
    QStringList lines;
    for (const auto& [field, value] : r.resolved)
        lines << QStringLiteral("%1 %2 = %3")
                     .arg(LabelOf(r.def, field), Q(std::string(row.field(field))), Q(value));
    for (const TraceStep& step : r.trace.steps) {
        lines << QStringLiteral("%1 %2 = %3 → %4")
                     .arg(LabelOf(r.def, step.field), Q(step.expression), Q(step.unrounded), Q(step.shown));
        for (const TraceFactor& f : step.because)
            lines << QStringLiteral("    ×%1: %2").arg(Q(f.factor), Q(f.reason));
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
    fieldsBox_ = new QWidget(this);
    layout->addWidget(fieldsBox_);
    outcome_ = new QLabel(this);
    outcome_->setObjectName(QStringLiteral("outcome"));
    outcome_->setWordWrap(true);
    outcome_->setTextFormat(Qt::PlainText);
    outcome_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    outcome_->setAccessibleName(QStringLiteral("Результат строки"));
    layout->addWidget(outcome_);
    trace_ = new QPlainTextEdit(this);
    trace_->setObjectName(QStringLiteral("trace"));
    trace_->setReadOnly(true);
    trace_->setAccessibleName(QStringLiteral("Ход расчета"));
    trace_->setTabChangesFocus(true);
    layout->addWidget(trace_, 1);
    calculator_ = new QPushButton(QStringLiteral("Править в калькуляторе"), this);
    calculator_->setObjectName(QStringLiteral("openInCalculator"));
    connect(calculator_, &QPushButton::clicked, this, [this] {
        if (openInCalculator) openInCalculator();
    });
    layout->addWidget(calculator_);
    show(nullptr, nullptr);
}

void RowEditor::rebuild(const CalculatorDef* def) {
    def_ = def;
    rebuilt_ = true;
    delete fieldsBox_;
    fields_.clear();
    fieldLabels_.clear();
    boxes_.clear();
    fieldsBox_ = new QWidget(this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, fieldsBox_);
    form_ = new QFormLayout(fieldsBox_);
    form_->setContentsMargins(0, 0, 0, 0);

    mark_ = new QLineEdit(fieldsBox_);
    mark_->setObjectName(QStringLiteral("mark"));
    mark_->setAccessibleName(QStringLiteral("Марка"));
    form_->addRow(QStringLiteral("&Марка:"), mark_);
    connect(mark_, &QLineEdit::textEdited, this, [this](const QString& t) {
        row_.mark = t.toStdString();
        changed(QStringLiteral("mark"));
    });

    auto addField = [this](const std::string& name, const QString& label) {
        auto* e = new QLineEdit(fieldsBox_);
        e->setObjectName(Q(name));
        e->setAccessibleName(label);
        auto* l = new QLabel(label, fieldsBox_);
        l->setWordWrap(true);
        l->setBuddy(e);
        form_->addRow(l, e);
        fields_.push_back(e);
        fieldLabels_.push_back(l);
        connect(e, &QLineEdit::textEdited, this, [this, name](const QString& t) {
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
        for (const Control& c : def->controls)
            if (c.kind == ControlKind::Edit && !IsResult(*def, c.name) && def->find(c.name) == &c)
                addField(c.name, LabelOf(def, c.name));
        for (const Control& c : def->controls) {
            if (c.kind != ControlKind::CheckBox || def->find(c.name) != &c) continue;
            auto* b = new QCheckBox(LabelOf(def, c.name), fieldsBox_);
            b->setObjectName(Q(c.name));
            form_->addRow(b);
            boxes_.push_back(b);
            const std::string name = c.name;
            connect(b, &QCheckBox::toggled, this, [this, name](bool on) {
                if (updating_) return;
                row_.setTick(name, on);
                changed(QString());
            });
        }
    } else {
        for (const auto& [name, text] : row_.fields) addField(name, Q(name));
    }
    note_ = new QLineEdit(fieldsBox_);
    note_->setObjectName(QStringLiteral("note"));
    note_->setAccessibleName(QStringLiteral("Примечание"));
    form_->addRow(QStringLiteral("&Примечание:"), note_);
    connect(note_, &QLineEdit::textEdited, this, [this](const QString& t) {
        row_.note = t.toStdString();
        changed(QStringLiteral("note"));
    });
}

void RowEditor::changed(const QString& key) {
    if (!updating_ && edited) edited(row_, key);
}

void RowEditor::show(const ScheduleRow* row, const RowResult* result) {
    const bool any = row && result;
    title_->setVisible(any);
    fieldsBox_->setVisible(any);
    outcome_->setVisible(any);
    trace_->setVisible(any);
    calculator_->setVisible(any);
    if (!any) return;
    const bool sameUnit = rebuilt_ && row_.unit == row->unit && def_ == result->def;
    row_ = *row;
    updating_ = true;
    if (!sameUnit) rebuild(result->def);
    title_->setText(Q(ElementText(*row, *result)));
    auto setText = [](QLineEdit* e, const QString& t) {
        if (e->text() != t) e->setText(t);  // the cursor of a field being typed in stays
    };
    setText(mark_, Q(row->mark));
    setText(note_, Q(row->note));
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        QLineEdit* e = fields_[i];
        const std::string name = e->objectName().toStdString();
        setText(e, Q(std::string(row->field(name))));
        // The field the row's fault concerns is marked beside its label, and says why.
        const bool faulty = !result->counted() && result->field == name;
        const QString label = LabelOf(def_, name);
        fieldLabels_[i]->setText(faulty ? QStringLiteral("⚠ ") + label : label);
        e->setAccessibleDescription(faulty ? Q(result->message) : QString());
    }
    for (QCheckBox* b : boxes_) b->setChecked(row->ticked(b->objectName().toStdString()));
    updating_ = false;
    lastResult_ = *result;
    outcome_->setText(outcomeText());
    trace_->setPlainText(TraceText(*row, *result));
    calculator_->setEnabled(result->def != nullptr);
}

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

QString RowEditor::outcomeText() const {
    const RowResult& r = lastResult_;
    if (!r.counted()) return QStringLiteral("Ошибка: ") + Q(r.message);
    QStringList lines{QStringLiteral("Площадь окраски: %1 м²").arg(Q(r.area))};
    for (const auto& [field, text] : r.outcome.results)
        if (field != r.areaField) lines << QStringLiteral("%1 %2").arg(LabelOf(r.def, field), Q(text));
    return lines.join(QLatin1Char('\n'));
}

QString RowEditor::traceText() const {
    return trace_->toPlainText();
}

}  // namespace paintcalc
