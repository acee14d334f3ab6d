// Where unsaved schedules are kept until they are saved or discarded: the user's state folder.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace paintcalc {

// $XDG_STATE_HOME/paintcalc/recovery, ~/.local/state/paintcalc/recovery when the variable is unset
// or not absolute (Qt 6.4 has no QStandardPaths location for it), in the name's own bytes.
inline QByteArray RecoveryFolderNative() {
    QByteArray state = qgetenv("XDG_STATE_HOME");
    if (!state.startsWith('/')) state = QFile::encodeName(QDir::homePath()) + "/.local/state";
    return state + "/paintcalc/recovery";
}

inline QString RecoveryFolder() {
    return QFile::decodeName(RecoveryFolderNative());
}

}  // namespace paintcalc
