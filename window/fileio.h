// The schedule window's files, written and checked with POSIX calls on the name's own bytes: a
// name that is not UTF-8 stays whole, a link is followed only where the user's own file is meant,
// and every failure keeps its errno for a Russian reason.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <string>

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
// it names), flushed, then renamed over it, keeping the replaced file's permissions. 0 or errno.
int WriteUserFile(const QByteArray& path, const std::string& bytes);
// A file of the program's own state folder: created 0600 as a new file that no link can stand
// for, flushed, then renamed over path (a link at path is replaced, never followed). 0 or errno.
int WritePrivateFile(const QByteArray& path, const std::string& bytes);
// A private file read without following a link: false when it is no regular file of this user
// or holds more than limit bytes.
bool ReadPrivateFile(const QByteArray& path, std::string* out, std::size_t limit);
// The folder, its missing parents created 0700; 0 when it is a real folder (no link) of this
// user, then with mode 0700; errno otherwise (ELOOP for a link, ENOTDIR, EPERM for another owner).
int MakePrivateFolder(const QByteArray& path);
// Moves from onto to within one file system; 0 or errno.
int MoveFile(const QByteArray& from, const QByteArray& to);

// path's own bytes made absolute against the working folder (not resolved, links kept).
QByteArray AbsoluteNative(const QByteArray& path);
// The bytes of a name as shown: decoded as the locale decodes names (QFile::decodeName).
QString ShownName(const QByteArray& path);
// Why path cannot be read as a schedule, in Russian, before it is opened ("такого файла или
// папки нет", "это папка, а не файл", "это не обычный файл"); empty when it may be read.
QString ReadProblem(const QByteArray& path);
// SystemErrorText for errno value err.
QString ErrorText(int err);

}  // namespace paintcalc
