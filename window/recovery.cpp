/*
 * Stores and reads back, as three lines of text, which file a recovery copy belongs to and that
 * file's stamp; the writer and the reader must agree on the order of the lines and numbers.
 */
#include "window/recovery.h"

#include <QList>
#include <string>

namespace paintcalc {

namespace {
const char kRecordHead[] = "paintcalc-recovery 1";
}  // namespace

// Both "a.paintcalc" and a bare "a" give "a.origin"; the 10 is the length of the ending cut off.
QByteArray RecoveryRecordPath(const QByteArray& copy) {
    QByteArray base = copy;
    if (base.endsWith(".paintcalc")) base.chop(10);
    return base + ".origin";
}

Expected<void> WriteRecoveryRecord(const QByteArray& copy, const RecoveryRecord& r) {
    // The name in hexadecimal: any bytes, no line break of its own.
    const QByteArray text = QByteArray(kRecordHead) + "\norigin " + r.origin.toHex() + "\nstamp " +
                            QByteArray::number(r.stamp.exists ? 1 : 0) + ' ' +
                            QByteArray::number(r.stamp.device) + ' ' + QByteArray::number(r.stamp.inode) +
                            ' ' + QByteArray::number(r.stamp.size) + ' ' +
                            QByteArray::number(r.stamp.mtimeNs) + '\n';
    return WritePrivateFile(RecoveryRecordPath(copy), text.toStdString());
}

Expected<RecoveryRecord> ReadRecoveryRecord(const QByteArray& copy) {
    const Expected<std::string> bytes = ReadPrivateFile(RecoveryRecordPath(copy), 64 * 1024);
    if (!bytes) return bytes.problem();
    const Problem foreign("запись резервной копии не распознана");
    const QList<QByteArray> lines = QByteArray::fromStdString(*bytes).split('\n');
    // A written record splits into four parts, the last one empty after the closing line break.
    // Lines beyond the third are ignored.
    if (lines.size() < 3 || lines.at(0) != kRecordHead || !lines.at(1).startsWith("origin ") ||
        !lines.at(2).startsWith("stamp "))
        return foreign;
    RecoveryRecord out;
    // A new schedule's empty origin leaves nothing after the word, which reads back as an empty
    // name.
    out.origin = QByteArray::fromHex(lines.at(1).mid(7));
    const QList<QByteArray> s = lines.at(2).mid(6).split(' ');
    if (s.size() != 5) return foreign;
    // One flag per number, so a single unreadable one refuses the whole record.
    bool ok[5] = {};
    out.stamp.exists = s.at(0).toInt(&ok[0]) == 1;
    out.stamp.device = s.at(1).toULongLong(&ok[1]);
    out.stamp.inode = s.at(2).toULongLong(&ok[2]);
    out.stamp.size = s.at(3).toLongLong(&ok[3]);
    out.stamp.mtimeNs = s.at(4).toLongLong(&ok[4]);
    for (bool b : ok)
        if (!b) return foreign;
    return out;
}

}  // namespace paintcalc
