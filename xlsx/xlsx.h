// The schedule as an XLSX workbook, written with libxlsxwriter: the header, one line per row
// (mark, element, measurement formula as text, conditions, factors, painted area as a number
// with two decimals, message) and the totals per calculator, per group and overall as live
// SUM / SUMIF formulas with their computed values. Its own small library, so that only what
// exports links libxlsxwriter.
#pragma once

#include <memory>
#include <string>

#include "schedule/compute.h"
#include "schedule/document.h"
#include "schedule/export.h"

namespace paintcalc {

// The workbook written to path as the rows come. With constantMemory each row goes to a temporary
// file as the next begins, so memory stays that of one row whatever their number; its texts are
// then kept in their cells (inline strings) rather than in the table of shared strings, which
// grows with the rows. A text too long for a cell refuses the export, naming its row and field,
// and leaves the file at path as it was.
class XlsxExportStream : public ScheduleExportStream {
  public:
    XlsxExportStream(std::string path, bool constantMemory);
    ~XlsxExportStream() override;
    Expected<void> begin(const ScheduleHeader& header) override;
    void row(const ScheduleRow& row, const RowResult& result) override;
    Expected<void> finish(const ScheduleTotals& totals) override;

  private:
    struct Book;
    std::string path_;
    bool constantMemory_;
    std::unique_ptr<Book> book_;
};

// The same for a whole schedule, with shared strings (a smaller file, the same cells); a Problem (in
// Russian) when the file cannot be written.
Expected<void> ExportXlsx(const std::string& path, const Schedule& schedule,
                          const ComputedSchedule& computed);

}  // namespace paintcalc
