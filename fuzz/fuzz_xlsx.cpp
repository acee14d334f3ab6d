// The XLSX reader on any archive, and on any sheet and shared strings packed into a workbook
// (the input's first byte chooses): no crash, hang or leak, the caps of parts and cells kept;
// what it reads passes the table target's checks.
#include <zip.h>

#include <cstdint>
#include <string>
#include <string_view>

#define PAINTCALC_FUZZ_XLSX
#include "fuzz_table.cpp"

namespace {

// The parts as a stored (uncompressed) zip archive in memory.
std::string Pack(std::string_view sheet, std::string_view strings) {
    static const std::string workbook =
        "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Лист1\" r:id=\"rId1\"/></sheets></workbook>";
    static const std::string rels =
        "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &error);
    FUZZ_CHECK(src);
    zip_source_keep(src);
    zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &error);
    FUZZ_CHECK(z);
    const std::pair<const char*, std::string_view> parts[] = {
        {"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", rels},
        {"xl/worksheets/sheet1.xml", sheet}, {"xl/sharedStrings.xml", strings}};
    for (const auto& [name, data] : parts) {
        zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
        const zip_int64_t index = zip_file_add(z, name, s, 0);
        FUZZ_CHECK(index >= 0);
        zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    FUZZ_CHECK(zip_close(z) == 0);
    std::string out;
    FUZZ_CHECK(zip_source_open(src) == 0);
    char buffer[65536];
    for (zip_int64_t n; (n = zip_source_read(src, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    zip_source_close(src);
    zip_source_free(src);
    zip_error_fini(&error);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    TableLimits limits;
    limits.partBytes = 1 << 20;
    limits.cells = 20000;
    limits.columns = 64;
    limits.cellBytes = 4096;
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string archive;
    if (data[0] & 1) {
        archive.assign(input);
    } else {
        // The sheet, then after a NUL byte the shared strings.
        const std::size_t nul = input.find('\0');
        archive = Pack(input.substr(0, nul), nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1));
    }
    const Expected<Table> t = ReadXlsxTable(archive, "f.xlsx", limits);
    if (!t) {
        FUZZ_CHECK(!t.problem().message.empty());
        return 0;
    }
    FUZZ_CHECK(t->format == Table::Format::Xlsx);
    CheckTable(*t, limits);
    return 0;
}
