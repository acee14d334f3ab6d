// The schedule window's files, written and checked with POSIX calls on the name's own bytes: a
// name that is not UTF-8 stays whole, a link is followed only where the user's own file is meant,
// and every failure is a Problem whose message is the reason in Russian words ("на диске нет места"),
// for the caller's sentence that names the file.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <string>

#include "frame/problem.h"

namespace paintcalc {

// What tells a file's contents apart between an open and a save: a save from elsewhere (another
// program, another window) changes at least one of these.
struct FileStamp {
    bool exists = false;
    unsigned long long device = 0, inode = 0;
    long long size = 0, mtimeNs = 0;
    bool operator==(const FileStamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               mtimeNs == o.mtimeNs;
    }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
};
// The stamp of the file path names (through a link: the file the user means).
FileStamp StampOf(const QByteArray& path);

// The user's file: written whole to a new file beside its target (a link is followed to the file
// it names), flushed, then renamed over it, keeping the replaced file's permissions.
Expected<void> WriteUserFile(const QByteArray& path, const std::string& bytes);
// A file of the program's own state folder: created 0600 as a new file that no link can stand
// for, flushed, then renamed over path (a link at path is replaced, never followed).
Expected<void> WritePrivateFile(const QByteArray& path, const std::string& bytes);
// A private file's bytes, read without following a link; a Problem when it is no regular file of
// this user or holds more than limit bytes.
Expected<std::string> ReadPrivateFile(const QByteArray& path, std::size_t limit);
// The folder, its missing parents created 0700: fine when it is a real folder (no link) of this
// user, then with mode 0700; a Problem otherwise (a link, no folder, another owner).
Expected<void> MakePrivateFolder(const QByteArray& path);
// Moves from onto to within one file system.
Expected<void> MoveFile(const QByteArray& from, const QByteArray& to);

// path's own bytes made absolute against the working folder (not resolved, links kept).
QByteArray AbsoluteNative(const QByteArray& path);
// The bytes of a name as shown: decoded as the locale decodes names (QFile::decodeName).
QString ShownName(const QByteArray& path);
// Whether path may be read as a schedule, judged before it is opened: the Problem says why not
// ("такого файла или папки нет", "это папка, а не файл", "это не обычный файл").
Expected<void> Readable(const QByteArray& path);

}  // namespace paintcalc
