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

// File names. A name on the host is bytes, mostly UTF-8; the system's names
// are UTF-16, and a name it was given must open the file it was given for and
// no other. FromHostName keeps every byte that is no part of UTF-8 as the lone
// surrogate U+DC80..U+DCFF of that byte, so a Latin-1 name from a listing
// opens its file again; a real U+FFFD in a name is kept that way too (its
// three bytes), since U+FFFD in the system's text stands for text that could
// not be decoded. ToHostName undoes it, and refuses (false) a name that no
// host name gives: one holding U+FFFD, a surrogate that stands for no byte,
// or escapes that would spell a different name.
VELL_API std::u16string FromHostName(std::string_view bytes);
VELL_API bool ToHostName(std::u16string_view name, std::string& out);

// The UTF-8 of the system's own text files, which hold file names (lists,
// bookmarks, caches). A file names bytes, so a name's escapes U+DC80..U+DCFF
// are written as the bytes they stand for, and reading gives each byte that
// begins no UTF-8 sequence back as its escape: the name opens its file again
// after the round trip. A U+FFFD stays U+FFFD both ways, so text that could
// not be decoded still names no file. Escapes whose bytes would read back as
// other characters (UTF-8 of a letter, or of U+FFFD), and every other lone
// surrogate, are written as U+FFFD, as ToUtf8 writes them.
VELL_API std::string ToUtf8KeepingNames(std::u16string_view text);
VELL_API std::u16string FromUtf8KeepingNames(std::string_view bytes);

inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace vell
