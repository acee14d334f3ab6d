/*
 * Makes texts fit for the exchange files and writes the finished bytes out. XmlEscaped and
 * Cp866::append both replace what they cannot carry, using Decode to tell how many bytes to step
 * over and Note to record the change. Cp866 owns one iconv descriptor for its lifetime; append
 * does not check it, so ok() has to be asked first.
 */
#include "exchange/text.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "frame/utf8.h"
#include "schedule/export.h"

namespace paintcalc {

namespace {

// The code point of the UTF-8 sequence at s[i] and its length; length 1 and -1 for a byte that
// starts no valid sequence (a stray continuation, an overlong form, a surrogate, past U+10FFFF).
std::pair<long, std::size_t> Decode(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) return {b, 1};
    std::size_t n = 0;
    long cp = 0, min = 0;
    if ((b & 0xE0) == 0xC0) {
        n = 2, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return {-1, 1};
    }
    // A sequence cut off by the end of the text counts as one bad byte, and its remaining bytes
    // are then judged one by one: a final E2 82 gives two replacements.
    if (i + n > s.size()) return {-1, 1};
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return {-1, 1};
        cp = (cp << 6) | (c & 0x3F);
    }
    // min catches overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {-1, 1};
    return {cp, n};
}

std::string CodePoint(long cp) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "U+%04lX", cp);
    return buf;
}

// Adds a change to *what once.
void Note(std::string* what, const std::string& change) {
    if (!what) return;
    // The same replacement is told once per text, however often it occurs: three U+0007 give one
    // entry.
    if (what->find(change) != std::string::npos) return;
    if (!what->empty()) *what += "; ";
    *what += change;
}

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

std::string XmlEscaped(std::string_view s, std::string* what) {
    if (what) what->clear();
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto [cp, len] = Decode(s, i);
        if (cp < 0) {
            out += kReplacement;
            Note(what,
                 std::string("байт, который не является символом UTF-8, заменен на «") + kReplacement + "»");
        } else if (cp == '&') {
            out += "&amp;";
        } else if (cp == '<') {
            out += "&lt;";
        } else if (cp == '>') {
            // Character data may not contain "]]>", which escaping each ">" rules out.
            out += "&gt;";
        } else if (cp == '\r') {
            out += "&#13;";
        } else if (cp < 0x20 && cp != '\t' && cp != '\n') {
            std::string picture;
            AppendUtf8(picture, static_cast<char32_t>(0x2400 + cp));
            out += picture;
            Note(what, "управляющий символ " + CodePoint(cp) + " заменен на «" + picture + "»");
        } else if (cp == 0xFFFE || cp == 0xFFFF) {
            out += kReplacement;
            Note(what, "символ " + CodePoint(cp) + " заменен на «" + kReplacement + "»");
        } else {
            out.append(s.substr(i, len));
        }
        i += len;
    }
    return out;
}

Cp866::Cp866() : cd_(iconv_open("CP866", "UTF-8")) {}

Cp866::~Cp866() {
    // A failed iconv_open leaves no descriptor to close.
    if (ok()) iconv_close(cd_);
}

void Cp866::append(std::string_view s, std::string& out, std::string* what) {
    if (what) what->clear();
    std::size_t i = 0;
    char buf[4096];
    while (i < s.size()) {
        char* in = const_cast<char*>(s.data() + i);
        std::size_t inLeft = s.size() - i;
        char* o = buf;
        std::size_t outLeft = sizeof buf;
        const std::size_t r = iconv(cd_, &in, &inLeft, &o, &outLeft);
        // Saved at once, since the append below may change errno.
        const int err = errno;
        out.append(buf, static_cast<std::size_t>(o - buf));
        // iconv has moved in past what it converted, so i now stands at the end of the text or at
        // the first byte still to be dealt with.
        i = static_cast<std::size_t>(in - s.data());
        if (r != static_cast<std::size_t>(-1)) continue;
        // Only the buffer was full: 10000 ASCII bytes go through in passes of 4096, 4096 and 1808.
        if (err == E2BIG) continue;
        // A character the code page lacks, a byte that is no character, or a sequence cut short.
        const auto [cp, len] = Decode(s, i);
        out += '?';
        if (cp < 0)
            Note(what, "байт, который не является символом UTF-8, заменен на «?»");
        else
            Note(what, "«" + std::string(s.substr(i, len)) + "» (" + CodePoint(cp) + ") заменен на «?»");
        // len is at least 1, so the loop moves on even over bytes that form no character.
        i += len;
        // Puts the descriptor back in its initial state before converting what follows the
        // replaced character.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
}

Expected<void> WriteWholeFile(const std::string& path, std::string_view bytes) {
    ReplacingFile file(path);
    if (Expected<void> opened = file.open(); !opened) return opened;
    file.write(bytes.data(), bytes.size());  // a failure is kept for commit to report
    return file.commit();
}

}  // namespace paintcalc
