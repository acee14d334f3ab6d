// The schedule as an XLSX workbook, written with libxlsxwriter: the header, one line per row
// (mark, element, measurement formula as text, conditions, factors, painted area as a number
// with two decimals, message) and the totals per calculator, per group and overall as live
// SUM / SUMIF formulas with their computed values. Its own small library, so that only what
// exports links libxlsxwriter.
#pragma once

#include <string>

#include "schedule/compute.h"
#include "schedule/document.h"

namespace paintcalc {

// false with *error set (in Russian) when the file cannot be written.
bool ExportXlsx(const std::string& path, const Schedule& schedule, const ComputedSchedule& computed,
                std::string* error);

}  // namespace paintcalc
