// The headless tool's standard input as lines: read in blocks, waited for with poll when the
// descriptor is non-blocking, in memory bounded by the longest line it accepts.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace paintcalc::cli {

class LineReader {
  public:
    // A line longer than this (without its line ending) is not read: the reader says so and
    // skips the rest of it as it streams. A window field holds 32,767 characters.
    static constexpr size_t kLongestLine = 1 << 20;

    enum class Got {
        Line,     // the next line, without its "\n" or "\r\n"; a UTF-8 byte-order mark before the first is
                  // dropped
        TooLong,  // a line longer than kLongestLine, in its place
        End,      // the input ended; a last line without a newline was the last Line
        Failed,   // the input could not be read (said on standard error); the incomplete line is dropped
    };

    // `beforeWait` runs whenever the reader is about to wait for more input (to deliver the
    // answers so far to whoever is waiting for them).
    LineReader(int fd, std::function<void()> beforeWait);

    // The next line stays valid until the next call.
    Got next(std::string_view& line);

  private:
    Got deliver(std::string_view& line);  // trims the line ending and a leading byte-order mark
    void read();

    int fd_;
    std::function<void()> beforeWait_;
    std::vector<char> buf_;
    size_t begin_ = 0;    // the unfinished line starts here
    size_t scanned_ = 0;  // no newline in [begin_, scanned_)
    size_t end_ = 0;      // bytes read up to here
    bool first_ = true;
    bool skipping_ = false;  // in the rest of a line already answered as too long
    bool ended_ = false;
    bool failed_ = false;
};

}  // namespace paintcalc::cli
