// The tick messages that several calculators show, word for word.
#pragma once

#include <string_view>

namespace paintcalc {

inline constexpr std::string_view kOnlyOneTickMessage = "Оставьте только одну галочку !";
inline constexpr std::string_view kPutTickMessage = "Поставьте галочку !";
inline constexpr std::string_view kTicksWrongMessage = "Галочки расставлены неверно!";
inline constexpr std::string_view kTripleGlazingMessage =
    "При тройном остеклении количество переплетов должно быть 2!";

}  // namespace paintcalc
