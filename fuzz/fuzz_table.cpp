// The opening table's text reader, its proposed mapping and the openings and rows made from it,
// on any bytes: no crash, hang or leak; a refusal has a message; a table read has one line per
// row in file order, UTF-8 cells within the caps; openings have sizes in metres and a count, and
// the rows made from them compute (a mark without a kind to «не выбран вид»).
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "import/choices.h"
#include "import/mapping.h"
#include "import/table.h"
#include "schedule/compute.h"

using namespace paintcalc;

namespace {

bool ValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t len = c < 0x80             ? 1
                                : (c & 0xE0) == 0xC0 ? 2
                                : (c & 0xF0) == 0xE0 ? 3
                                : (c & 0xF8) == 0xF0 ? 4
                                                     : 0;
        if (len == 0 || i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

}  // namespace

// Checks what a read table gives, for both fuzz targets.
void CheckTable(const Table& t, const TableLimits& limits) {
    FUZZ_CHECK(t.rows.size() == t.lines.size());
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        FUZZ_CHECK(t.rows[r].size() <= limits.columns);
        FUZZ_CHECK(t.lines[r] >= 1);
        if (t.format != Table::Format::Xlsx && r > 0) FUZZ_CHECK(t.lines[r] > t.lines[r - 1]);
        for (const std::string& c : t.rows[r]) {
            FUZZ_CHECK(c.size() <= limits.cellBytes);
            FUZZ_CHECK(ValidUtf8(c));
            std::string w, h;
            for (SizeConvention conv :
                 {SizeConvention::DesignationMm, SizeConvention::DesignationDm, SizeConvention::SizeColumnMm})
                if (ParseOpeningSize(c, conv, w, h)) FUZZ_CHECK(!w.empty() && !h.empty());
        }
    }
    const TableMapping m = ProposeMapping(t);
    FUZZ_CHECK(!m.signature.empty());
    const Expected<ImportedOpenings> o = ApplyMapping(t, m);
    if (!o) {
        FUZZ_CHECK(!o.problem().message.empty());
        return;
    }
    MarkChoices choices;
    bool half = false;
    for (const std::string& mark : ImportMarks(*o)) {
        if ((half = !half))
            choices.emplace_back(mark, MarkChoice{"oknarazdvizh", {"CheckBox1"}, {{"Edit3", "2"}}});
    }
    for (const ImportedOpening& e : o->openings) {
        FUZZ_CHECK(!e.mark.empty() && !e.width.empty() && !e.height.empty() && e.count > 0);
        FUZZ_CHECK(e.width.find('.') == std::string::npos && e.width[0] != ',');
    }
    for (const ScheduleRow& row : MakeScheduleRows(*o, choices)) {
        const RowResult r = ComputeRow(row, true);
        if (row.unit.empty())
            FUZZ_CHECK(r.state == RowResult::State::NoKind && r.problem.message == kNoKindMessage);
        FUZZ_CHECK(MeasurementText(row, r).find("источник: ") != std::string::npos);
    }
}

#ifndef PAINTCALC_FUZZ_XLSX
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TableLimits limits;
    limits.cells = 20000;
    limits.columns = 64;
    limits.cellBytes = 4096;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Expected<Table> t = ReadTextTable(bytes, "f.csv", limits);
    if (!t) {
        FUZZ_CHECK(!t.problem().message.empty());
        return 0;
    }
    CheckTable(*t, limits);
    return 0;
}
#endif
