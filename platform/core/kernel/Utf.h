// Utf.h: UTF-8 <-> UTF-16 conversion for the layer's own use.
//
// The system's text is UTF-16; Linux speaks UTF-8 (paths, environment,
// libraries). Invalid input never aborts: bad sequences and lone surrogates
// become U+FFFD.
#pragma once

#include <string>
#include <string_view>

#include "kernel/WinTypes.h"

namespace vell {

// *replaced (may be null) tells whether anything became U+FFFD.
VELL_API std::string ToUtf8(std::u16string_view s, bool* replaced = nullptr);
VELL_API std::string ToUtf8(const char16_t* s);  // null gives ""
VELL_API std::u16string FromUtf8(std::string_view s, bool* replaced = nullptr);

inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace vell
