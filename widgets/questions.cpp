/*
 * Puts questions, failures and notices to the user and returns the chosen answer. Ask, Tell and
 * Inform each build a QuestionRequest and pass it to Show, which gives it to the replaceable
 * handler if one is set and otherwise runs a modal QMessageBox. The handler is shared by all
 * three, so setting it once redirects every kind of message.
 */
#include "widgets/questions.h"

#include <QMessageBox>
#include <QPushButton>

#include "widgets/boxes.h"

namespace paintcalc {

namespace {

// Returns a reference to the one stored handler, so SetQuestionHandler can assign through it; it
// starts empty, which means the real box.
std::function<Answer(const QuestionRequest&)>& Handler() {
    static std::function<Answer(const QuestionRequest&)> handler;
    return handler;
}

QString ButtonText(Answer a) {
    switch (a) {
        case Answer::Save:
            return QStringLiteral("Сохранить");
        case Answer::Discard:
            return QStringLiteral("Не сохранять");
        case Answer::Cancel:
            return QStringLiteral("Отмена");
        case Answer::Yes:
            return QStringLiteral("Да");
        case Answer::No:
            return QStringLiteral("Нет");
        case Answer::Ok:
            return QStringLiteral("OK");
        case Answer::Overwrite:
            return QStringLiteral("Перезаписать");
        case Answer::SaveAs:
            return QStringLiteral("Сохранить как…");
    }
    return QString();
}

// The role guides where the platform's style places the button and has no part in finding the
// answer, which Show takes from the button's position in its list.
QMessageBox::ButtonRole Role(Answer a) {
    switch (a) {
        case Answer::Save:
        case Answer::Yes:
        case Answer::Ok:
        case Answer::SaveAs:
            return QMessageBox::AcceptRole;
        case Answer::Overwrite:
            return QMessageBox::DestructiveRole;
        case Answer::Discard:
            return QMessageBox::DestructiveRole;
        case Answer::Cancel:
        case Answer::No:
            return QMessageBox::RejectRole;
    }
    return QMessageBox::RejectRole;
}

}  // namespace

void SetQuestionHandler(std::function<Answer(const QuestionRequest&)> handler) {
    Handler() = std::move(handler);
}

namespace {

Answer Show(QWidget* parent, const QuestionRequest& request) {
    if (Handler()) return Handler()(request);
    // A box with only "OK" that tells no failure is a notice, not a question.
    const bool notice = !request.error && request.answers == QList<Answer>{Answer::Ok};
    QMessageBox box(request.error ? QMessageBox::Critical
                    : notice      ? QMessageBox::Information
                                  : QMessageBox::Question,
                    request.title, request.text, QMessageBox::NoButton, parent);
    const QList<Answer>& answers = request.answers;
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // Filled in the order of the answers, so that an index in one list is valid in the other. With
    // Save, Discard, Cancel, a click on the second button has index 1 and gives Discard.
    QList<QAbstractButton*> buttons;
    for (Answer a : answers) buttons.append(box.addButton(ButtonText(a), Role(a)));
    if (!buttons.isEmpty()) {
        box.setDefaultButton(static_cast<QPushButton*>(buttons.first()));
        box.setEscapeButton(buttons.last());
    }
    box.exec();
    const int i = buttons.indexOf(box.clickedButton());
    // A clicked button that is not in the list counts as the last answer, so the list must hold at
    // least one.
    return i >= 0 ? answers.at(i) : answers.last();
}

}  // namespace

Answer Ask(QWidget* parent, const QString& text, const QList<Answer>& answers) {
    return Show(parent, QuestionRequest{ApplicationTitle(), text, answers, false});
}

void Tell(QWidget* parent, const QString& text) {
    Show(parent, QuestionRequest{ApplicationTitle(), text, {Answer::Ok}, true});
}

void Inform(QWidget* parent, const QString& text) {
    Show(parent, QuestionRequest{ApplicationTitle(), text, {Answer::Ok}, false});
}

}  // namespace paintcalc
