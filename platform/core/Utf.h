// Utf.h: UTF-8 <-> UTF-16 conversion for the layer's own use.
//
// The system's text is UTF-16; Linux speaks UTF-8 (paths, environment,
// libraries). Invalid input never aborts: bad sequences and lone surrogates
// become U+FFFD.
#pragma once

#include <string>
#include <string_view>

#include "WinTypes.h"

namespace vell {

VELL_API std::string ToUtf8(std::u16string_view s);
VELL_API std::string ToUtf8(const char16_t* s);  // null gives ""
VELL_API std::u16string FromUtf8(std::string_view s);
// Length of a NUL-terminated UTF-16 string (0 for null).
VELL_API size_t StrLen16(const char16_t* s);

}  // namespace vell
