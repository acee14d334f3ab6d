// Questions the program asks (keep unsaved changes? restore a schedule?), beside the message
// boxes of boxes.h and like them replaceable, so that tests answer instead of blocking.
#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace paintcalc {

enum class Answer { Save, Discard, Cancel, Yes, No, Ok, Overwrite, SaveAs };

struct QuestionRequest {
    QString title;
    QString text;
    QList<Answer> answers;  // the buttons, in order; the first is the default
    bool error = false;     // a message of a failure (error icon) rather than a question
};

// Replaces the real modal question (tests); an empty handler restores it.
void SetQuestionHandler(std::function<Answer(const QuestionRequest&)> handler);

// Asks with the given buttons, window-modal over parent (application-modal without one), and
// returns the answer; closing the box gives the last button's answer (Cancel or No).
Answer Ask(QWidget* parent, const QString& text, const QList<Answer>& answers);
// A failure told with one "OK", its text whole (a file name and the place of the fault in it are
// not shortened as a pasted text is in ShowBox).
void Tell(QWidget* parent, const QString& text);
// A notice told with one "OK" and the information icon (an export's report), its text whole.
void Inform(QWidget* parent, const QString& text);

}  // namespace paintcalc
