/*
 * Cuts the bytes of a descriptor into lines, one per call. next() searches a single buffer for a
 * newline and passes the span it finds to deliver() for trimming; read() is called only when the
 * buffered bytes hold no complete line. The offsets keep begin_ <= scanned_ <= end_. The returned
 * view points into the buffer, which a later call may shift or grow.
 */
#include "cli/input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace paintcalc::cli {

namespace {

constexpr size_t kBlock = 1 << 16;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

LineReader::LineReader(int fd, std::function<void()> beforeWait)
    : fd_(fd), beforeWait_(std::move(beforeWait)), buf_(kBlock) {}

LineReader::Got LineReader::deliver(std::string_view& line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first_ && line.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        line.remove_prefix(kByteOrderMark.size());
    first_ = false;
    // Measured after trimming: 1,048,576 bytes plus "\r" pass, while 1,048,577 bytes without one
    // are too long.
    return line.size() > kLongestLine ? Got::TooLong : Got::Line;
}

LineReader::Got LineReader::next(std::string_view& line) {
    for (;;) {
        // Only the bytes not yet looked at are searched: a long line is not rescanned per block.
        if (const void* nl = std::memchr(buf_.data() + scanned_, '\n', end_ - scanned_)) {
            const size_t stop = static_cast<size_t>(static_cast<const char*>(nl) - buf_.data());
            const size_t start = begin_;
            begin_ = scanned_ = stop + 1;
            // This newline ends a line already answered as TooLong, so the search goes on behind
            // it.
            if (skipping_) {
                skipping_ = false;
                continue;
            }
            line = std::string_view(buf_.data() + start, stop - start);
            return deliver(line);
        }
        scanned_ = end_;
        // "+ 1": a line of the longest length may still end in "\r\n".
        if (!skipping_ && end_ - begin_ > kLongestLine + 1) {
            skipping_ = true;
            first_ = false;
            begin_ = scanned_ = end_ = 0;
            return Got::TooLong;
        }
        if (skipping_) begin_ = scanned_ = end_ = 0;
        // Tested only after the search, so complete lines already buffered are delivered before
        // End or Failed.
        if (ended_) {
            if (failed_) return Got::Failed;
            if (begin_ == end_) return Got::End;
            line = std::string_view(buf_.data() + begin_, end_ - begin_);  // a last line without its newline
            begin_ = scanned_ = end_;
            return deliver(line);
        }
        if (begin_ > 0) {
            std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
            end_ -= begin_;
            scanned_ -= begin_;
            begin_ = 0;
        }
        // Guarantees room for a full block: a read of zero bytes would return 0 and pass for the
        // end of input.
        if (buf_.size() - end_ < kBlock) buf_.resize(end_ + kBlock);
        read();
    }
}

void LineReader::read() {
    if (beforeWait_) beforeWait_();
    for (;;) {
        const ssize_t got = ::read(fd_, buf_.data() + end_, buf_.size() - end_);
        if (got > 0) {
            end_ += static_cast<size_t>(got);
            return;
        }
        if (got == 0) {
            ended_ = true;
            return;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A non-blocking descriptor: wait for the rest of the line rather than take a fragment.
            pollfd pfd{fd_, POLLIN, 0};
            // When poll itself fails, control falls through and the message below reports poll's
            // errno.
            if (::poll(&pfd, 1, -1) >= 0 || errno == EINTR) continue;
        }
        std::fprintf(stderr, "paintcalc-cli: cannot read the input: %s\n", std::strerror(errno));
        ended_ = failed_ = true;
        return;
    }
}

}  // namespace paintcalc::cli
