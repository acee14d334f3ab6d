#include "window/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "schedule/syserror.h"

namespace paintcalc {

namespace {

QByteArray DirOf(const QByteArray& path) {
    const int slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    if (slash == 0) return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray BaseOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

int WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

QByteArray TempName(const QByteArray& target) {
    return DirOf(target) + "/." + BaseOf(target) + ".tmp-" + QByteArray::number(::getpid()) + "-" +
           QByteArray::number(QRandomGenerator::global()->bounded(1000000));
}

// Fills the open file fd with bytes (permissions keep when >= 0) and flushes it; 0 or errno.
int Fill(int fd, const std::string& bytes, int keep) {
    int err = keep >= 0 && ::fchmod(fd, static_cast<mode_t>(keep)) != 0 ? errno : 0;
    if (!err) err = WriteAll(fd, bytes);
    if (!err && ::fdatasync(fd) != 0) err = errno;
    return err;
}

// The bytes in a new file beside target, named *temp: first written nameless (O_TMPFILE), so that
// a program killed while writing leaves nothing, and named only when whole; else written under
// a fresh name of its own. 0 or errno.
int WriteTemp(const QByteArray& target, const std::string& bytes, mode_t mode, int keep, QByteArray* temp) {
    const int anonymous = ::open(DirOf(target).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (anonymous >= 0) {
        int err = Fill(anonymous, bytes, keep);
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(anonymous);
        for (int attempt = 0; !err && attempt < 100; ++attempt) {
            *temp = TempName(target);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temp->constData(), AT_SYMLINK_FOLLOW) == 0)
                break;
            if (errno != EEXIST) err = errno;
        }
        const int closed = ::close(anonymous) == 0 ? 0 : errno;
        if (!err && !closed) return 0;
        if (!err) {
            ::unlink(temp->constData());
            return closed;
        }
        // Without /proc the nameless file cannot be named: written again under a name.
        if (err != ENOENT && err != EACCES && err != EPERM) return err;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = TempName(target);
        const int fd = ::open(temp->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        int err = Fill(fd, bytes, keep);
        if (::close(fd) != 0 && !err) err = errno;
        if (err) ::unlink(temp->constData());
        return err;
    }
    return EEXIST;
}

// Writes bytes to a new file beside target, then renames it to target: readers see the old file
// or the new one, never a part. mode: the new file's permissions (umask applied); keep >= 0: exact.
int WriteAndRename(const QByteArray& target, const std::string& bytes, mode_t mode, int keep) {
    QByteArray temp;
    if (const int err = WriteTemp(target, bytes, mode, keep, &temp)) return err;
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        return err;
    }
    // The rename itself reaches the disk with the folder.
    const int dirFd = ::open(DirOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return 0;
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
    QByteArray target = path;
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // A link to the user's file: the file it names is the one saved.
        if (char* real = ::realpath(path.constData(), nullptr)) {
            target = QByteArray(real);
            std::free(real);
        }
    }
    int keep = -1;
    if (::stat(target.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return EISDIR;
        keep = static_cast<int>(st.st_mode & 07777);
    }
    return WriteAndRename(target, bytes, 0666, keep);
}

int WritePrivateFile(const QByteArray& path, const std::string& bytes) {
    return WriteAndRename(path, bytes, 0600, 0600);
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
