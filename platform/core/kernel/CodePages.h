// CodePages.h: conversion between the platform's code pages and UTF-16.
//
// MultiByteToWideChar and WideCharToMultiByte keep the platform's signatures
// and buffer rules: a length of -1 means a NUL-terminated input whose count
// (and output) includes the NUL; an output size of 0 asks for the size
// needed; a buffer that is too small gives 0 and ERROR_INSUFFICIENT_BUFFER.
//
// Code pages: CP_ACP, CP_OEMCP, CP_MACCP and CP_THREAD_ACP all mean
// Windows-1252 here (the system's "ANSI" code page); 874, 932, 936, 949, 950,
// 1250-1258, 1361 (Johab), 65001 (UTF-8) and a few ISO and DOS code pages
// that users may type into a setting. Invalid input never aborts a
// conversion: undecodable bytes become U+FFFD and characters that the target
// code page lacks become the default character ("?"), and the conversion goes
// on after them. Only MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS turn such
// input into a failure (ERROR_NO_UNICODE_TRANSLATION).
//
// There is no "best fit" mapping: a character without an exact counterpart is
// the default character, so text never silently changes into other letters.
#pragma once

#include <string>
#include <string_view>

#include "kernel/WinTypes.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_COMPOSITECHECK 0x00000200
#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_NO_BEST_FIT_CHARS 0x00000400

#ifndef ERROR_INVALID_FLAGS
#define ERROR_INVALID_FLAGS 1004L
#endif
#ifndef ERROR_NO_UNICODE_TRANSLATION
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#endif

// Bytes in CodePage -> UTF-16. cbMultiByte -1: NUL-terminated (the NUL is
// converted too). cchWideChar 0: returns the characters needed. Returns the
// characters written, 0 on failure (ERROR_INVALID_PARAMETER for a null or
// empty input or an unknown code page, ERROR_INSUFFICIENT_BUFFER).
VELL_API int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                                 LPWSTR lpWideCharStr, int cchWideChar);

// UTF-16 -> bytes in CodePage. cchWideChar -1: NUL-terminated. cbMultiByte 0:
// returns the bytes needed. lpDefaultChar (null: "?") replaces characters the
// code page lacks and lone surrogates; *lpUsedDefaultChar tells whether that
// happened. For UTF-8 both are ignored (lone surrogates become U+FFFD) and
// *lpUsedDefaultChar is FALSE.
VELL_API int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                                 LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                                 LPBOOL lpUsedDefaultChar);

// TRUE for every code page the two functions above accept.
VELL_API BOOL IsValidCodePage(UINT CodePage);
// The ANSI and OEM code pages of this system: both 1252.
VELL_API UINT GetACP();
VELL_API UINT GetOEMCP();

namespace vell {

// Whole-string forms of the two conversions (same code pages and replacement
// rules; an unknown code page gives an empty result).
VELL_API std::u16string MultiByteToUtf16(UINT codePage, std::string_view bytes);
VELL_API std::string Utf16ToMultiByte(UINT codePage, std::u16string_view text, bool* usedDefault = nullptr);

// Whether bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF); the empty text is.
VELL_API bool IsValidUtf8(std::string_view bytes);
// The code page of text from outside that is to be read in the ANSI code
// page (playlists and lists without a byte-order mark, stream titles and
// station headers): desktop tools and servers write UTF-8, the device wrote
// Windows-1252. Text that is valid UTF-8 and holds a non-ASCII byte gives
// CP_UTF8; anything else CP_ACP, so the device's own files read as before.
// A Windows-1252 text is valid UTF-8 only by an unlikely chance ("Ã©"
// sequences throughout).
VELL_API UINT AnsiTextCodePage(std::string_view bytes);

// Raw UTF-16 stored as bytes (files in the system's UTF-16 format, tag
// frames): the code units in the given byte order. An odd trailing byte is
// dropped; nothing else is changed (unpaired surrogates are kept as they are).
VELL_API std::u16string Utf16FromBytesLE(const void* data, size_t size);
VELL_API std::u16string Utf16FromBytesBE(const void* data, size_t size);
// The code units of text as UTF-16 little-endian bytes.
VELL_API std::string Utf16ToBytesLE(std::u16string_view text);

}  // namespace vell
