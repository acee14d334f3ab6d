/*
 * Limits what can be typed into numeric fields and lets Enter press buttons, through two event
 * filters, each a single object shared by the widgets it is installed on. Keystrokes and committed
 * input method text both pass through DecimalKeyFilter, whose result is the character to type, or
 * 0 to refuse it. A filter that returns true swallows the event; false leaves it to the widget.
 */
#include "widgets/keyfilter.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "frame/numbers.h"

namespace paintcalc {

DecimalKeyFilterObject* DecimalKeyFilterObject::instance() {
    static auto* filter = new DecimalKeyFilterObject;
    return filter;
}

void DecimalKeyFilterObject::install(QLineEdit* edit) {
    edit->installEventFilter(instance());
}

namespace {

// Keys that type no character keep their usual work in the field.
bool TypesNothing(const QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Backspace:
        case Qt::Key_Insert:
            return true;
        default:
            return key->text().isEmpty();
    }
}

}  // namespace

bool DecimalKeyFilterObject::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit) return false;
    if (event->type() == QEvent::InputMethod) {
        // Text committed by an input method is typed text too: let through only what the rule admits.
        auto* im = static_cast<QInputMethodEvent*>(event);
        const QString commit = im->commitString();
        if (commit.isEmpty()) return false;
        QString typed;
        for (const QChar ch : commit) {
            if (const char32_t c = DecimalKeyFilter(ch.unicode()); c != 0 && c != U'\b') typed += QChar(c);
        }
        if (!typed.isEmpty()) edit->insert(typed);
        return true;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl+C / Ctrl+V / Ctrl+X / Ctrl+Z (and their platform twins such as Shift+Insert)
    // type control characters, which the rule swallows.
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste) ||
        key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Undo))
        return true;
    // This must come after the shortcut test: Shift+Insert and Shift+Delete use keys listed in
    // TypesNothing, so they would otherwise get through as paste and cut.
    if (TypesNothing(key)) return false;
    const QString text = key->text();
    if (text.size() != 1) return true;
    const char32_t c = DecimalKeyFilter(text.at(0).unicode());
    if (c == 0) return true;
    // The event still carries the original character, so a comma made from another one is inserted
    // here and the event swallowed; passing it on would type the original.
    if (c == U',' && text.at(0) != QLatin1Char(',')) {
        edit->insert(QStringLiteral(","));
        return true;
    }
    return false;
}

void ButtonEnterFilter::install(QAbstractButton* button) {
    static auto* filter = new ButtonEnterFilter;
    button->installEventFilter(filter);
}

bool ButtonEnterFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // Keypad Enter carries KeypadModifier, so that one is masked out; Enter with Ctrl, Shift or
    // Alt is left alone.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !button->isEnabled()) return false;
    // Repeats of a held key are swallowed without a click, so holding Enter presses the button
    // once.
    if (!key->isAutoRepeat()) button->click();
    return true;
}

}  // namespace paintcalc
