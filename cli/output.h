// The headless tool's standard output: every write checked, so that an answer that was not
// delivered never looks like success. Shared by every mode of paintcalc-cli.
#pragma once

#include <string>
#include <string_view>

namespace paintcalc::cli {

// The exit status of a failed read or write (sysexits' EX_IOERR).
constexpr int kIoError = 74;

// Keeps the descriptors of standard input, output and error from being reused by a file the tool
// opens when the caller closed them: each closed one is taken by /dev/null opened the other way
// round, so that reading or writing it still fails (EBADF) as it would have. Call first in main.
void GuardStandardDescriptors();

// Answers are gathered in a buffer and written to the descriptor in large blocks. A write that
// would block (a non-blocking pipe with a slow reader) is waited for with poll; any other failure
// says so once on standard error, and every later call fails without writing.
class Output {
  public:
    explicit Output(int fd);
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Where answers are appended; flushed by the tool whenever it likes.
    std::string& buffer() { return buffer_; }
    void append(std::string_view text) { buffer_ += text; }
    // Writes the buffer once it holds a block's worth.
    bool flushIfFull() { return buffer_.size() < kBlock || flush(); }
    // Writes all of the buffer; false if the output has failed.
    bool flush();
    // Flushes and closes the descriptor, checking both: 0, or kIoError if anything written was
    // not delivered.
    int finish();
    bool failed() const { return failed_; }

    static constexpr size_t kBlock = 1 << 16;

  private:
    void fail(const char* what, int error);

    int fd_;
    bool failed_ = false;
    std::string buffer_;
};

}  // namespace paintcalc::cli
