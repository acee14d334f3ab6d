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

// Writes bytes through a ReplacingFile: readers see the old file or the new one, never a part;
// 0 or errno.
int Replace(const QByteArray& path, const std::string& bytes, bool followLink, int mode) {
    ReplacingFile file(path.toStdString(), followLink, mode);
    if (file.open(nullptr)) {
        file.write(bytes.data(), bytes.size());
        if (file.commit(nullptr)) return 0;
    }
    return file.errorNumber() ? file.errorNumber() : EIO;
}

}  // namespace

FileStamp StampOf(const QByteArray& path) {
    FileStamp s;
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return s;
    s.exists = true;
    s.device = static_cast<unsigned long long>(st.st_dev);
    s.inode = static_cast<unsigned long long>(st.st_ino);
    s.size = static_cast<long long>(st.st_size);
    s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

int WriteUserFile(const QByteArray& path, const std::string& bytes) {
    return Replace(path, bytes, true, -1);
}

int WritePrivateFile(const QByteArray& path, const std::string& bytes) {
    return Replace(path, bytes, false, 0600);
}

bool ReadPrivateFile(const QByteArray& path, std::string* out, std::size_t limit) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
              static_cast<unsigned long long>(st.st_size) <= limit;
    out->clear();
    char buffer[4096];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        out->append(buffer, static_cast<std::size_t>(n));
        ok = out->size() <= limit;
    }
    ::close(fd);
    return ok;
}

int MakePrivateFolder(const QByteArray& path) {
    // Each missing part made 0700 on the way down.
    for (int i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path.at(i) != '/') continue;
        const QByteArray part = path.left(i);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST) return errno;
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) return errno;
    if (S_ISLNK(st.st_mode)) return ELOOP;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    if (st.st_uid != ::getuid()) return EPERM;
    if ((st.st_mode & 07777) != 0700 && ::chmod(path.constData(), 0700) != 0) return errno;
    return 0;
}

int MoveFile(const QByteArray& from, const QByteArray& to) {
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

QByteArray AbsoluteNative(const QByteArray& path) {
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

QString ReadProblem(const QByteArray& path) {
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return ErrorText(errno);
    if (S_ISDIR(st.st_mode)) return ErrorText(EISDIR);
    if (!S_ISREG(st.st_mode)) return QStringLiteral("это не обычный файл");
    if (::access(path.constData(), R_OK) != 0) return ErrorText(errno);
    return QString();
}

QString ErrorText(int err) {
    return QString::fromStdString(SystemErrorText(err));
}

}  // namespace paintcalc
