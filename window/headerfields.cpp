// The schedule window's header: the object, the document's number, the date, the note, and who drew
// the schedule up and who checked it, each with a position. Every edit is one undo step per field
// (typing on in the same field merges).
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>
#include <functional>
#include <limits>

#include "window/roweditor.h"
#include "window/schedulemodel.h"
#include "window/schedulewindow.h"

namespace paintcalc {

namespace {

constexpr int kHeaderEdit = 2;  // the undo id; the row edits have 1

class HeaderCommand : public QUndoCommand {
  public:
    HeaderCommand(ScheduleModel* model, ScheduleHeader after, int key, std::function<void()> shown)
        : QUndoCommand(QStringLiteral("правку заголовка")),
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

// The fields in the order of header_, with their labels, names and where each stands: the first
// line holds the object, the number, the date and the note; the second the signatures.
struct HeaderField {
    const char* label;       // with its mnemonic
    const char* accessible;  // what a screen reader says (the two positions differ by whose)
    const char* name;        // the object name
    std::string ScheduleHeader::*member;
    int line, stretch;
};

const HeaderField kFields[] = {
    {"&Объект:", "Объект", "object", &ScheduleHeader::object, 0, 4},
    {"&Номер:", "Номер документа", "number", &ScheduleHeader::number, 0, 1},
    {"Д&ата:", "Дата", "date", &ScheduleHeader::date, 0, 1},
    {"Приме&чание:", "Примечание", "headerNote", &ScheduleHeader::note, 0, 2},
    {"Со&ставил:", "Составил", "estimator", &ScheduleHeader::estimator, 1, 2},
    {"&Должность:", "Должность составителя", "estimatorPosition", &ScheduleHeader::estimatorPosition, 1, 2},
    {"Про&верил:", "Проверил", "checker", &ScheduleHeader::checker, 1, 2},
    {"Дол&жность:", "Должность проверившего", "checkerPosition", &ScheduleHeader::checkerPosition, 1, 2},
};
static_assert(std::size(kFields) == 8, "one entry per header field");

}  // namespace

QLayout* ScheduleWindow::buildHeader(QWidget* parent) {
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    QHBoxLayout* line[2] = {new QHBoxLayout, new QHBoxLayout};
    for (int k = 0; k < kHeaderFields; ++k) {
        const HeaderField& f = kFields[k];
        auto* label = new QLabel(QString::fromUtf8(f.label), parent);
        header_[k] = new QLineEdit(parent);
        header_[k]->setObjectName(QLatin1String(f.name));
        header_[k]->setMaxLength(std::numeric_limits<int>::max());  // not 32767: nothing is cut
        ShareUndo(header_[k]);
        header_[k]->setAccessibleName(QString::fromUtf8(f.accessible));
        label->setBuddy(header_[k]);
        line[f.line]->addWidget(label);
        line[f.line]->addWidget(header_[k], f.stretch);
        connect(header_[k], &QLineEdit::textEdited, this, [this, k](const QString& t) { editHeader(k, t); });
    }
    header_[1]->setPlaceholderText(QStringLiteral("№ документа"));
    header_[5]->setPlaceholderText(QStringLiteral("должность"));
    header_[7]->setPlaceholderText(QStringLiteral("должность"));
    lines->addLayout(line[0]);
    lines->addLayout(line[1]);
    return lines;
}

void ScheduleWindow::showHeader() {
    const ScheduleHeader& now = model_->schedule().header;
    for (int k = 0; k < kHeaderFields; ++k) {
        const QString text = QString::fromStdString(now.*kFields[k].member);
        if (header_[k]->text() == text) continue;  // the cursor of a field typed in stays
        header_[k]->setText(text);
        // A long text shows its start where the user is not typing in it.
        if (!header_[k]->hasFocus()) header_[k]->setCursorPosition(0);
    }
}

void ScheduleWindow::editHeader(int which, const QString& text) {
    ScheduleHeader h = model_->schedule().header;
    h.*kFields[which].member = text.toStdString();
    undo_->push(new HeaderCommand(model_, std::move(h), which, [this] { showHeader(); }));
}

}  // namespace paintcalc
