#include "cli/output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace paintcalc::cli {

void GuardStandardDescriptors() {
    // Opened the wrong way round: a read of standard input or a write of the others fails.
    const int modes[3] = {O_WRONLY, O_RDONLY, O_RDONLY};
    for (int fd = 0; fd < 3; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int taken = ::open("/dev/null", modes[fd] | O_CLOEXEC);
        // open() returns the lowest free descriptor, which is this one; anything else is not ours.
        if (taken >= 0 && taken != fd) ::close(taken);
    }
}

Output::Output(int fd) : fd_(fd) {
    buffer_.reserve(kBlock + 4096);
}

void Output::fail(const char* what, int error) {
    if (!failed_)
        std::fprintf(stderr, "paintcalc-cli: cannot %s the output: %s\n", what, std::strerror(error));
    failed_ = true;
    buffer_.clear();
}

bool Output::flush() {
    if (failed_) {
        buffer_.clear();
        return false;
    }
    const char* p = buffer_.data();
    size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t put = ::write(fd_, p, left);
        if (put > 0) {
            p += put;
            left -= static_cast<size_t>(put);
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A non-blocking descriptor with a slow reader: wait until it takes more.
            pollfd pfd{fd_, POLLOUT, 0};
            if (::poll(&pfd, 1, -1) < 0 && errno != EINTR) {
                fail("write", errno);
                return false;
            }
            continue;
        }
        fail("write", put < 0 ? errno : EIO);
        return false;
    }
    buffer_.clear();
    return true;
}

int Output::finish() {
    flush();
    if (fd_ >= 0) {
        // EINTR leaves the descriptor closed on Linux; only a real error means lost data.
        if (::close(fd_) != 0 && errno != EINTR) fail("close", errno);
        fd_ = -1;
    }
    return failed_ ? kIoError : 0;
}

}  // namespace paintcalc::cli
