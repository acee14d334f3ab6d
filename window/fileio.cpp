/*
 * These functions wrap single POSIX calls, or short runs of them, and turn a failing errno into a
 * Problem through SystemProblem. Both writers go through Replace and differ only in following a
 * link and in the mode they ask for. The reader and the folder maker check type and owner before
 * they succeed. No state is kept between calls, so a caller compares two FileStamp values itself
 * to notice a change.
 */
#include "window/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <climits>

#include "schedule/export.h"
#include "schedule/syserror.h"

namespace paintcalc {

namespace {

// The Problem of errno value err: its reason alone, the caller names the file.
Problem SystemProblem(int err) {
    return Problem(SystemErrorText(err));
}

// Writes bytes through a ReplacingFile: readers see the old file or the new one, never a part.
Expected<void> Replace(const QByteArray& path, const std::string& bytes, bool followLink, int mode) {
    ReplacingFile file(path.toStdString(), followLink, mode);
    if (file.open()) {
        file.write(bytes.data(), bytes.size());
        if (file.commit()) return {};
    }
    // A failure that left no error number is reported as EIO, so the Problem still carries a
    // reason.
    return SystemProblem(file.errorNumber() ? file.errorNumber() : EIO);
}

}  // namespace

FileStamp StampOf(const QByteArray& path) {
    FileStamp s;
    struct stat st {};
    // Any failure of stat gives the empty stamp, so two missing files compare equal.
    if (::stat(path.constData(), &st) != 0) return s;
    s.exists = true;
    s.device = static_cast<unsigned long long>(st.st_dev);
    s.inode = static_cast<unsigned long long>(st.st_ino);
    s.size = static_cast<long long>(st.st_size);
    s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

Expected<void> WriteUserFile(const QByteArray& path, const std::string& bytes) {
    return Replace(path, bytes, true, -1);
}

Expected<void> WritePrivateFile(const QByteArray& path, const std::string& bytes) {
    return Replace(path, bytes, false, 0600);
}

Expected<std::string> ReadPrivateFile(const QByteArray& path, std::size_t limit) {
    // O_NONBLOCK keeps the open from hanging on a named pipe with no writer; the checks below then
    // refuse it.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return SystemProblem(errno);
    struct stat st {};
    // The checks look at the open descriptor, not at the name again, so they judge the very file
    // that is read.
    int err = ::fstat(fd, &st) != 0                                 ? errno
              : !S_ISREG(st.st_mode)                                ? EINVAL
              : st.st_uid != ::getuid()                             ? EPERM
              : static_cast<unsigned long long>(st.st_size) > limit ? EFBIG
                                                                    : 0;
    std::string out;
    char buffer[4096];
    while (err == 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
        // The limit is tested again while reading, because the file may grow after fstat.
        if (out.size() > limit) err = EFBIG;
    }
    ::close(fd);
    if (err != 0) return SystemProblem(err);
    return out;
}

Expected<void> MakePrivateFolder(const QByteArray& path) {
    // Each missing part made 0700 on the way down.
    for (int i = 1; i <= path.size(); ++i) {
        // Stops at each slash and at the end: "/a/b" gives "/a", then "/a/b".
        if (i < path.size() && path.at(i) != '/') continue;
        const QByteArray part = path.left(i);
        // EEXIST passes here even for a plain file; lstat below judges the last part.
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST) return SystemProblem(errno);
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) return SystemProblem(errno);
    if (S_ISLNK(st.st_mode)) return SystemProblem(ELOOP);
    if (!S_ISDIR(st.st_mode)) return SystemProblem(ENOTDIR);
    if (st.st_uid != ::getuid()) return SystemProblem(EPERM);
    if ((st.st_mode & 07777) != 0700 && ::chmod(path.constData(), 0700) != 0) return SystemProblem(errno);
    return {};
}

Expected<void> MoveFile(const QByteArray& from, const QByteArray& to) {
    if (::rename(from.constData(), to.constData()) != 0) return SystemProblem(errno);
    return {};
}

QByteArray AbsoluteNative(const QByteArray& path) {
    // An absolute path stays as it is; "./a" in "/home" gives "/home/a". When getcwd fails, the
    // path comes back unchanged.
    if (path.startsWith('/')) return path;
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer)) return path;
    QByteArray cwd(buffer);
    QByteArray rest = path;
    while (rest.startsWith("./")) rest.remove(0, 2);
    return cwd.endsWith('/') ? cwd + rest : cwd + '/' + rest;
}

QString ShownName(const QByteArray& path) {
    return QFile::decodeName(path);
}

Expected<void> Readable(const QByteArray& path) {
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return SystemProblem(errno);
    if (S_ISDIR(st.st_mode)) return SystemProblem(EISDIR);
    if (!S_ISREG(st.st_mode)) return Problem("это не обычный файл");
    if (::access(path.constData(), R_OK) != 0) return SystemProblem(errno);
    return {};
}

}  // namespace paintcalc
