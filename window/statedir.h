// Where unsaved schedules are kept until they are saved or discarded: the user's state folder.
#pragma once

#include <QDir>
#include <QString>

namespace paintcalc {

// $XDG_STATE_HOME/paintcalc/recovery, ~/.local/state/paintcalc/recovery when the variable is unset
// or not absolute (Qt 6.4 has no QStandardPaths location for it).
inline QString RecoveryFolder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/paintcalc/recovery");
}

}  // namespace paintcalc
