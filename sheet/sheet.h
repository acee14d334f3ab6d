// The printed calculation sheet of a schedule ("Ведомость подсчета площадей окраски"): the header,
// the table of rows with each row's trace beneath it, the totals by group and overall in m² and in
// 100 m², and the lines for the signatures. Painted on any paged device: a printer, a print
// preview's printer, a PDF file. A row and its trace never part across a page break.
#pragma once

#include <QPageLayout>
#include <QString>
#include <cstddef>
#include <functional>

#include "frame/problem.h"
#include "schedule/compute.h"
#include "schedule/document.h"

class QPagedPaintDevice;
class QPrinter;

namespace paintcalc {

// Told how far the sheet is, in steps: done of total, done rising to total at the end; called
// often (once per row and pass), so a caller that repaints throttles itself. Returns false to
// cancel the sheet.
using SheetProgress = std::function<bool(std::size_t done, std::size_t total)>;

// What PaintSheet returns when progress cancelled it.
constexpr int kSheetCancelled = -1;

// A4 portrait with a binding margin on the left: what the sheet is laid out for. The window sets
// it on its printer before the print dialog; the PDF writer uses it as it is.
QPageLayout SheetPageLayout();

// Paints the sheet on device from its current page on, in its current page layout. computed holds
// the schedule's rows in order; rows computed without their trace are traced again here. Returns
// the number of pages painted, 0 when the device could not be painted on, kSheetCancelled when
// progress returned false (the device then holds the pages begun so far).
int PaintSheet(const Schedule& schedule, const ComputedSchedule& computed, QPagedPaintDevice& device,
               const SheetProgress& progress = {});

// For print and print preview (QPrintPreviewDialog::paintRequested): computes the schedule and
// paints it on printer. Returns whether the whole sheet was painted; when progress cancels, the
// print run is aborted (QPrinter::abort) and *cancelled, when given, is set.
bool PrintSheet(const Schedule& schedule, QPrinter& printer, const SheetProgress& progress = {},
                bool* cancelled = nullptr);
bool PrintSheet(const Schedule& schedule, const ComputedSchedule& computed, QPrinter& printer,
                const SheetProgress& progress = {}, bool* cancelled = nullptr);

// Writes the sheet as a PDF file in SheetPageLayout(). The file is replaced only when the whole
// sheet is written; otherwise the Problem says why in Russian, naming the file, and the old file,
// if any, is left as it was. When progress cancels, nothing is written, the Problem has no message
// and *cancelled (when given) is set to true.
Expected<void> WriteSheetPdf(const Schedule& schedule, const QString& path,
                             const SheetProgress& progress = {}, bool* cancelled = nullptr);
Expected<void> WriteSheetPdf(const Schedule& schedule, const ComputedSchedule& computed, const QString& path,
                             const SheetProgress& progress = {}, bool* cancelled = nullptr);

}  // namespace paintcalc
