// The building model reader on any bytes: no crash, hang or leak. A refused file has a message and
// a place within the file; a read file gives openings with a count, a size in metres written as
// decimal text with a comma (width and height, or an area), one element id per element, and UTF-8
// everywhere. The string decoder gives UTF-8 without NUL for any text.
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "import/ifc.h"
#include "import/step.h"

using namespace paintcalc;

namespace {

bool Utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// "1", "0,87", "12,0034": digits, at most one comma, no trailing zero after it.
bool Decimal(std::string_view s) {
    if (s.empty() || s[0] == ',' || s.back() == ',') return false;
    std::size_t comma = s.find(',');
    if (comma != std::string_view::npos &&
        (s.find(',', comma + 1) != std::string_view::npos || s.back() == '0'))
        return false;
    for (char c : s)
        if (c != ',' && (c < '0' || c > '9')) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string text = step::DecodeText(bytes);
    FUZZ_CHECK(Utf8(text) && text.find('\0') == std::string::npos);

    auto result = ReadIfc(bytes, "model.ifc");
    if (!result) {
        const Problem& p = result.problem();
        FUZZ_CHECK(!p.message.empty() && Utf8(p.message));
        long long lines = 1;
        for (char c : bytes) lines += c == '\n';
        FUZZ_CHECK(p.place.line >= 0 && p.place.line <= lines);
        return 0;
    }
    for (const ImportedOpening& o : result->openings) {
        FUZZ_CHECK(o.kind != ImportedOpening::Kind::Unknown);
        FUZZ_CHECK(o.count >= 1 && static_cast<std::size_t>(o.count) == o.source.ids.size());
        FUZZ_CHECK(!o.mark.empty());
        bool rect = !o.width.empty() && !o.height.empty() && o.area.empty();
        bool area = o.width.empty() && o.height.empty() && !o.area.empty();
        FUZZ_CHECK(rect || area);
        for (const std::string* s : {&o.width, &o.height, &o.area}) FUZZ_CHECK(s->empty() || Decimal(*s));
        for (const std::string* s : {&o.mark, &o.name, &o.storey, &o.sizeNote, &o.source.place})
            FUZZ_CHECK(Utf8(*s) && s->find('\0') == std::string::npos);
        for (const std::string& f : o.flags) FUZZ_CHECK(Utf8(f));
        for (const std::string& id : o.source.ids) FUZZ_CHECK(Utf8(id));
        FUZZ_CHECK(o.source.file == "model.ifc");
    }
    for (const std::string& s : result->skipped) FUZZ_CHECK(Utf8(s));
    return 0;
}
