// The bookkeeping of a recovery copy: which file the unsaved schedule belongs to and how that file
// stood when the window last opened or saved it. Kept in a record of its own beside the copy in
// the private state folder, written by the program alone: nothing in a schedule's JSON can name
// the file a recovered schedule is saved to.
#pragma once

#include <QByteArray>

#include "window/fileio.h"

namespace paintcalc {

struct RecoveryRecord {
    QByteArray origin;  // the schedule's own file (the name's bytes); empty for a new schedule
    FileStamp stamp;    // that file as the window last opened or saved it
};

// The record of the copy at copy: copy's name with ".origin" in place of ".paintcalc".
QByteArray RecoveryRecordPath(const QByteArray& copy);
Expected<void> WriteRecoveryRecord(const QByteArray& copy, const RecoveryRecord& record);
// A Problem when the copy has no record of the program's making (a new schedule is then assumed).
Expected<RecoveryRecord> ReadRecoveryRecord(const QByteArray& copy);

}  // namespace paintcalc
