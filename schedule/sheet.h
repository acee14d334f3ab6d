// The printed calculation sheet of a schedule ("Ведомость подсчета площадей окраски"): the header,
// the table of rows with each row's trace beneath it, the totals by group and overall in m² and in
// 100 m², and the lines for the signatures. Painted on any paged device: a printer, a print
// preview's printer, a PDF file. A row and its trace never part across a page break.
#pragma once

#include <QPageLayout>
#include <QString>

#include "schedule/compute.h"
#include "schedule/document.h"

class QPagedPaintDevice;
class QPrinter;

namespace paintcalc {

// A4 portrait with a binding margin on the left: what the sheet is laid out for. The window sets
// it on its printer before the print dialog; the PDF writer uses it as it is.
QPageLayout SheetPageLayout();

// Paints the sheet on device from its current page on, in its current page layout. computed holds
// the schedule's rows in order; rows computed without their trace are traced again here. Returns
// the number of pages painted, 0 when the device could not be painted on.
int PaintSheet(const Schedule& schedule, const ComputedSchedule& computed, QPagedPaintDevice& device);

// For print and print preview (QPrintPreviewDialog::paintRequested): computes the schedule and
// paints it on printer.
void PrintSheet(const Schedule& schedule, QPrinter& printer);
void PrintSheet(const Schedule& schedule, const ComputedSchedule& computed, QPrinter& printer);

// Writes the sheet as a PDF file in SheetPageLayout(). The file is replaced only when the whole
// sheet is written; otherwise error gets the reason, naming the file, and false is returned.
bool WriteSheetPdf(const Schedule& schedule, const QString& path, QString* error);
bool WriteSheetPdf(const Schedule& schedule, const ComputedSchedule& computed, const QString& path,
                   QString* error);

}  // namespace paintcalc
