// The texts of the exchange files: XML character data that nothing typed can break out of, code
// page 866 with a visible mark for what it cannot carry, and a whole file put in place at once.
// No Qt.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

#include "frame/problem.h"

namespace paintcalc {

// s as XML 1.0 character data: & < > as references, a carriage return as &#13; (so that it
// survives a reader's line-end handling), a control character XML 1.0 cannot carry as its visible
// picture (U+0000 as "␀", U+0007 as "␇"), a byte that is no UTF-8 character and U+FFFE, U+FFFF as
// "�". *what gets the changes made, in Russian, "; " between them; empty when none.
std::string XmlEscaped(std::string_view s, std::string* what);

// UTF-8 into code page 866 through iconv. A character the code page has no place for, or a byte
// that is no UTF-8 character, becomes "?".
class Cp866 {
  public:
    Cp866();
    ~Cp866();
    Cp866(const Cp866&) = delete;
    Cp866& operator=(const Cp866&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Appends s in code page 866 to out; *what gets each character replaced, in Russian, "; "
    // between them ("«😀» (U+1F600) заменен на «?»"), empty when none.
    void append(std::string_view s, std::string& out, std::string* what);

  private:
    iconv_t cd_;
};

// Writes bytes to path through a ReplacingFile: the Problem (in Russian, naming the file and the
// reason) when any of it fails, the file at path then as it was.
Expected<void> WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace paintcalc
