// TextEncoding.h: the character encodings of the system's text files.
//
// Every text file is read whole into one UTF-16 string and written whole from
// one. The encoding is decided by a byte-order mark, by the code page the
// caller passes, or by sniffing the head of the text. Besides the Windows code
// pages (CodePages.h; 0 is the system ANSI code page, Windows-1252) callers
// pass these values:
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kernel/CString.h"
#include "kernel/WinTypes.h"

// UTF-16 little-endian, taken as it is.
#define CP_UTF16LE_RAW 65111u
// For writing only: UTF-8 that is valid throughout, for files that other
// programs read as text (logs): a file name's bytes that are no UTF-8 are
// written as U+FFFD, as they show. 65001 writes them as the bytes they are.
#define CP_UTF8_STRICT 65112u
// Detect; when nothing is found, the system ANSI code page.
#define CP_DETECT_ANSI 0xFFFFu
// Detect; when nothing is found, Windows-1252.
#define CP_DETECT_1252 0xFFFEu

// The largest text file read (16 MB): more is not a text of the system.
#define MAX_TEXT_FILE_BYTES (16u * 1024u * 1024u)

// The code page of an encoding name of locale.ini, compared without regard to
// case: "utf8"/"utf-8" 65001, "thai" 874, "cyrillic" 1251, "latin2" 1250,
// "baltic" 1257, "turkish" 1254, "greek" 1253, "arabic" 1256, "hebrew" 1255,
// "chinesetrad" 950, "chinesesimp" 936, "johab" 1361, "wansung" 949, "jis" 932,
// "latin1" 1252. Any other text is read as a decimal number (65111 selects raw
// UTF-16); a text without leading digits, "ansi" included, gives 0.
UINT EncodingCodePages(LPCTSTR name);

namespace vell {

// Decodes the bytes of a whole text. UTF-8 (by its mark, by the code page or
// detected) reads each byte that begins no UTF-8 sequence as the escape of a
// file name's byte (vell::FromUtf8KeepingNames), so a name written in 65001
// opens its file again; other code pages give U+FFFD for what they cannot
// decode.
// 1. EF BB BF: the rest is UTF-8, whatever the code page says;
// 2. FF FE: the rest is UTF-16 little-endian (an odd last byte is dropped);
// 3. CP_DETECT_ANSI / CP_DETECT_1252: the first 255 bytes (up to a NUL) are
//    searched without regard to case: "iso-8859-1" (or its old misspelling
//    "iso-8835-1") means 1252; "utf8" or "utf-8" means UTF-8, but only when
//    the text is valid UTF-8 (an ANSI file that merely names the word stays
//    ANSI); otherwise 0 for CP_DETECT_ANSI and 1252 for CP_DETECT_1252;
// 4. CP_UTF16LE_RAW: UTF-16 little-endian as it is;
// 5. the ANSI code page (0, also as the result of 3): UTF-8 when the text is
//    valid UTF-8 with a non-ASCII byte (a desktop's playlists), else
//    Windows-1252 (vell::AnsiTextCodePage);
// 6. 65001: UTF-8; any other code page: converted (undecodable bytes become
//    U+FFFD; an unknown code page gives an empty text).
// The text ends at the first NUL character.
std::u16string DecodeTextBytes(std::string_view bytes, UINT codePage);

// Encodes a text for a file. CP_UTF16LE_RAW gives the code units as bytes and
// the mark FF FE; 65001 gives UTF-8 with a file name's escapes as their bytes
// (vell::ToUtf8KeepingNames) and CP_UTF8_STRICT valid UTF-8, both with the
// mark EF BB BF; any other code page gives its bytes (characters it lacks
// become "?") and no mark. FALSE, with ERROR_INVALID_PARAMETER, for a code
// page that cannot encode (the detecting values included).
bool EncodeTextBytes(std::u16string_view text, UINT codePage, std::string& bytes, std::string& byteOrderMark);

}  // namespace vell
