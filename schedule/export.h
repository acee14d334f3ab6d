// The schedule as CSV for Russian-locale spreadsheets: UTF-8 with a byte-order mark, ';'
// between cells, decimal commas, cells quoted where they hold ';', '"' or a line break.
// The XLSX writer is in xlsx/xlsx.h (a library of its own). No Qt.
#pragma once

#include <string>

#include "frame/problem.h"
#include "schedule/compute.h"
#include "schedule/document.h"

namespace paintcalc {

// A file written beside the file it replaces and put in its place only when complete: written,
// synced to disk, then renamed over the target, so a failure or a crash leaves the old file as it
// was. The file being written has no name (O_TMPFILE) where the file system allows, so nothing
// of it is left behind even after a crash; elsewhere it is a hidden file beside the target,
// removed on failure. The new file gets the replaced file's permissions, or the usual ones (0666
// less the umask) where there was none.
class ReplacingFile {
  public:
    // followLink: a link at path is replaced by way of the file it names (the user's file), else
    // the link itself is replaced (a file of the program's own). mode >= 0: the new file's exact
    // permissions, whatever the replaced file had.
    explicit ReplacingFile(std::string path, bool followLink = true, int mode = -1);
    ~ReplacingFile();  // discards the file unless it was committed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // A Problem (in Russian, naming the target) when it cannot be created.
    Expected<void> open();
    // A path under which another library can open the file being written for writing.
    const std::string& writePath() const { return writePath_; }
    // false when the bytes could not all be written; the reason is kept for commit's message.
    bool write(const char* data, std::size_t size);
    // For a writer that went wrong on its own: err is the errno value it saw, or 0 and why in
    // Russian words.
    void fail(int err, std::string why = {});
    // Syncs and renames over the target; a Problem (in Russian, naming the target and the reason)
    // when anything of it, or a write before, failed: the target is then as it was.
    Expected<void> commit();
    void discard();
    // The errno value of the last failure of open or commit; 0 where the failure had no errno.
    int errorNumber() const { return lastErr_; }

  private:
    Problem failure(int err, const char* what);
    std::string path_, dir_, base_, tempName_, writePath_, why_;
    int fd_ = -1, dirFd_ = -1, err_ = 0, lastErr_ = 0, mode_ = -1;
    bool failed_ = false, unnamed_ = false, followLink_ = true;
};

// An export written as its rows come: the header, then each row with its result in order, then
// the totals, into a ReplacingFile. Each row is written and let go, so a long schedule is exported
// in the memory of one row. A refused row or a failed write is kept and reported by finish;
// a stream not finished leaves the target as it was.
class ScheduleExportStream {
  public:
    virtual ~ScheduleExportStream() = default;
    // Opens the file being written and writes the header; a Problem (in Russian) when it cannot.
    virtual Expected<void> begin(const ScheduleHeader& header) = 0;
    // The next row, numbered from 1 in the order given.
    virtual void row(const ScheduleRow& row, const RowResult& result) = 0;
    // Writes the totals and puts the file in place of the target; a Problem (in Russian), the
    // target then as it was.
    virtual Expected<void> finish(const ScheduleTotals& totals) = 0;
};

// The CSV below, written to path in blocks as the rows come.
class CsvExportStream : public ScheduleExportStream {
  public:
    explicit CsvExportStream(std::string path);
    Expected<void> begin(const ScheduleHeader& header) override;
    void row(const ScheduleRow& row, const RowResult& result) override;
    Expected<void> finish(const ScheduleTotals& totals) override;

  private:
    void flush();
    ReplacingFile file_;
    std::string buffer_;
    std::size_t rows_ = 0;
};

std::string ScheduleCsv(const Schedule& schedule, const ComputedSchedule& computed);
// Writes ScheduleCsv to path through a ReplacingFile; a Problem (in Russian) when it cannot, the
// file at path then as it was.
Expected<void> ExportCsv(const std::string& path, const Schedule& schedule, const ComputedSchedule& computed);

}  // namespace paintcalc
