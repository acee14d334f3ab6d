// The schedule as CSV for Russian-locale spreadsheets: UTF-8 with a byte-order mark, ';'
// between cells, decimal commas, cells quoted where they hold ';', '"' or a line break.
// The XLSX writer is in schedule/xlsx.h (a library of its own). No Qt.
#pragma once

#include <string>

#include "schedule/compute.h"
#include "schedule/document.h"

namespace paintcalc {

std::string ScheduleCsv(const Schedule& schedule, const ComputedSchedule& computed);
// Writes ScheduleCsv to path; false with *error set (in Russian) when it cannot.
bool ExportCsv(const std::string& path, const Schedule& schedule, const ComputedSchedule& computed,
               std::string* error);

}  // namespace paintcalc
