// WideString.h: the platform's wide C runtime over char16_t.
//
// The system's text is UTF-16 (WCHAR = TCHAR = char16_t), so the wcs* and _tcs*
// functions it calls are declared here as C++ overloads taking char16_t. They sit
// beside libc's wchar_t functions without clashing: a call with u"..." or a
// TCHAR buffer picks these, a call with L"..." picks libc's.
//
// Behaviour follows the platform's runtime, not glibc:
// - case mapping (towlower/towupper, _wcsicmp, _wcslwr...) uses our own tables
//   for ASCII, Latin-1, Latin Extended-A/B (common pairs), Latin Extended
//   Additional, Greek, Cyrillic, Armenian and full-width Latin; it never
//   depends on the process locale. Case-insensitive comparison folds to lower case.
// - _wtoi/_wtol/wcstol saturate at the 32-bit range (long is 32 bits on the
//   device); wcstoul wraps a negative value and saturates at 0xFFFFFFFF;
//   _wtoi64/_wcstoi64 use 64 bits. Leading white space and a sign are accepted.
// - wcstod/_wtof read a decimal or scientific number with '.' as the point.
// - Null string pointers given to the length, compare and number functions are
//   treated as empty strings instead of crashing.
// - The printf family (swprintf, _stprintf_s, _sntprintf, wsprintf...) uses the
//   platform's wide printf rules (see WideFormat.h). Every writer is bounded:
//   the forms without a size take an array and use its size (wsprintf also
//   accepts a pointer and writes at most 1024 characters, as on the device).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <type_traits>

#include "kernel/WinTypes.h"
#include "kernel/WideFormat.h"

// ---- length, copy, concatenation ---------------------------------------------
VELL_API size_t wcslen(const char16_t* s);
VELL_API size_t wcsnlen(const char16_t* s, size_t maxLen);
VELL_API char16_t* wcscpy(char16_t* dst, const char16_t* src);
// Copies at most n characters and pads the rest of n with NULs (C semantics:
// no terminator when src has n or more characters).
VELL_API char16_t* wcsncpy(char16_t* dst, const char16_t* src, size_t n);
VELL_API char16_t* wcscat(char16_t* dst, const char16_t* src);
// Appends at most n characters and always a terminator.
VELL_API char16_t* wcsncat(char16_t* dst, const char16_t* src, size_t n);
// Allocated with malloc; release with free().
VELL_API char16_t* _wcsdup(const char16_t* s);

// Bounded forms: return 0, or an errno value (EINVAL, ERANGE) and leave an
// empty string in dst when the text does not fit (nothing is written past cch).
VELL_API int wcscpy_s(char16_t* dst, size_t cch, const char16_t* src);
VELL_API int wcscat_s(char16_t* dst, size_t cch, const char16_t* src);
// count may be _TRUNCATE: copies what fits and returns STRUNCATE when cut.
VELL_API int wcsncpy_s(char16_t* dst, size_t cch, const char16_t* src, size_t count);
template <size_t N>
inline int wcscpy_s(char16_t (&dst)[N], const char16_t* src) { return wcscpy_s(dst, N, src); }
template <size_t N>
inline int wcscat_s(char16_t (&dst)[N], const char16_t* src) { return wcscat_s(dst, N, src); }
template <size_t N>
inline int wcsncpy_s(char16_t (&dst)[N], const char16_t* src, size_t count) { return wcsncpy_s(dst, N, src, count); }
#ifndef _TRUNCATE
#define _TRUNCATE ((size_t)-1)
#endif
#ifndef STRUNCATE
#define STRUNCATE 80
#endif

// ---- comparison -------------------------------------------------------------------
VELL_API int wcscmp(const char16_t* a, const char16_t* b);
VELL_API int wcsncmp(const char16_t* a, const char16_t* b, size_t n);
VELL_API int _wcsicmp(const char16_t* a, const char16_t* b);
VELL_API int _wcsnicmp(const char16_t* a, const char16_t* b, size_t n);

// ---- searching ---------------------------------------------------------------------
VELL_API const char16_t* wcschr(const char16_t* s, char16_t c);
VELL_API const char16_t* wcsrchr(const char16_t* s, char16_t c);
VELL_API const char16_t* wcsstr(const char16_t* s, const char16_t* sub);
VELL_API const char16_t* wcspbrk(const char16_t* s, const char16_t* set);
inline char16_t* wcschr(char16_t* s, char16_t c) { return const_cast<char16_t*>(wcschr(static_cast<const char16_t*>(s), c)); }
inline char16_t* wcsrchr(char16_t* s, char16_t c) { return const_cast<char16_t*>(wcsrchr(static_cast<const char16_t*>(s), c)); }
inline char16_t* wcsstr(char16_t* s, const char16_t* sub) { return const_cast<char16_t*>(wcsstr(static_cast<const char16_t*>(s), sub)); }
inline char16_t* wcspbrk(char16_t* s, const char16_t* set) { return const_cast<char16_t*>(wcspbrk(static_cast<const char16_t*>(s), set)); }
VELL_API size_t wcsspn(const char16_t* s, const char16_t* set);
VELL_API size_t wcscspn(const char16_t* s, const char16_t* set);
// Tokenizer with caller-kept state (the platform's reentrant form).
VELL_API char16_t* wcstok_s(char16_t* s, const char16_t* delims, char16_t** context);
// The two-argument form keeps its state per thread.
VELL_API char16_t* wcstok(char16_t* s, const char16_t* delims);

// ---- in-place case and order --------------------------------------------------------
VELL_API char16_t* _wcslwr(char16_t* s);
VELL_API char16_t* _wcsupr(char16_t* s);
VELL_API char16_t* _wcsrev(char16_t* s);

// ---- characters ----------------------------------------------------------------------
VELL_API char16_t towlower(char16_t c);
VELL_API char16_t towupper(char16_t c);
VELL_API int iswspace(char16_t c);   // tab..CR, space, NBSP and the Unicode spaces
VELL_API int iswdigit(char16_t c);   // '0'..'9' only
VELL_API int iswxdigit(char16_t c);
VELL_API int iswalpha(char16_t c);   // letters of the common scripts, CJK and kana included
VELL_API int iswalnum(char16_t c);
VELL_API int iswupper(char16_t c);
VELL_API int iswlower(char16_t c);
VELL_API int iswpunct(char16_t c);   // ASCII and Latin-1 punctuation and symbols
VELL_API int iswcntrl(char16_t c);
VELL_API int iswprint(char16_t c);

// ---- numbers ------------------------------------------------------------------------------
VELL_API int _wtoi(const char16_t* s);
VELL_API long _wtol(const char16_t* s);
VELL_API __int64 _wtoi64(const char16_t* s);
VELL_API double _wtof(const char16_t* s);
// radix 0 accepts 0x (hex) and 0 (octal) prefixes, as in C.
VELL_API long wcstol(const char16_t* s, char16_t** end, int radix);
VELL_API unsigned long wcstoul(const char16_t* s, char16_t** end, int radix);
VELL_API __int64 _wcstoi64(const char16_t* s, char16_t** end, int radix);
VELL_API ULONGLONG _wcstoui64(const char16_t* s, char16_t** end, int radix);
VELL_API double wcstod(const char16_t* s, char16_t** end);
// Number to text; buf must hold 33 (32-bit) or 65 (64-bit) characters for radix 2.
// Radix 10 prints a sign; other radixes print the bits unsigned.
VELL_API char16_t* _itow(int value, char16_t* buf, int radix);
VELL_API char16_t* _ltow(long value, char16_t* buf, int radix);   // 32-bit value, as on the device
VELL_API char16_t* _ultow(unsigned long value, char16_t* buf, int radix);
VELL_API char16_t* _i64tow(__int64 value, char16_t* buf, int radix);
VELL_API char16_t* _ui64tow(ULONGLONG value, char16_t* buf, int radix);
// Bounded form: 0, or EINVAL/ERANGE (buffer too small, left empty).
VELL_API int _itow_s(int value, char16_t* buf, size_t cch, int radix);

// ---- printf family ---------------------------------------------------------------------------
// Bounded to cch characters including the terminator; returns the length, or
// -1 when the text was cut (the buffer then holds the cut, terminated text).
VELL_API int _vsnwprintf(char16_t* buf, size_t cch, const char16_t* fmt, va_list args);
VELL_API int vswprintf(char16_t* buf, size_t cch, const char16_t* fmt, va_list args);
VELL_API int _vsnwprintf_raw(char16_t* buf, size_t cch, const char16_t* fmt, ...);

namespace vell {
template <class B>
constexpr size_t PrintBufferSize() {
    using U = std::remove_reference_t<B>;
    if constexpr (std::is_array_v<U>)
        return std::extent_v<U>;
    else
        return 1024;  // wsprintf's limit on the device
}
}  // namespace vell

template <class... A>
inline int _snwprintf(char16_t* buf, size_t cch, const char16_t* fmt, A&&... a) {
    return _vsnwprintf_raw(buf, cch, fmt, vell::FormatArg(std::forward<A>(a))...);
}
template <class... A>
inline int swprintf_s(char16_t* buf, size_t cch, const char16_t* fmt, A&&... a) {
    return _vsnwprintf_raw(buf, cch, fmt, vell::FormatArg(std::forward<A>(a))...);
}
template <size_t N, class... A>
inline int swprintf_s(char16_t (&buf)[N], const char16_t* fmt, A&&... a) {
    return _vsnwprintf_raw(buf, N, fmt, vell::FormatArg(std::forward<A>(a))...);
}
// swprintf(buf, cch, fmt, ...) as in C, and the old swprintf(buf, fmt, ...) on arrays.
template <class... A>
inline int swprintf(char16_t* buf, size_t cch, const char16_t* fmt, A&&... a) {
    return _vsnwprintf_raw(buf, cch, fmt, vell::FormatArg(std::forward<A>(a))...);
}
template <size_t N, class... A>
inline int swprintf(char16_t (&buf)[N], const char16_t* fmt, A&&... a) {
    return _vsnwprintf_raw(buf, N, fmt, vell::FormatArg(std::forward<A>(a))...);
}
// wsprintf: an array buffer is bounded by its size, a pointer by 1024 characters.
template <class B, class... A>
inline int wsprintf(B&& buf, const char16_t* fmt, A&&... a) {
    return _vsnwprintf_raw(buf, vell::PrintBufferSize<B>(), fmt, vell::FormatArg(std::forward<A>(a))...);
}

// ---- the TCHAR names ----------------------------------------------------------------------
#define _tcslen wcslen
#define _tcsnlen wcsnlen
#define _tcscpy wcscpy
#define _tcsncpy wcsncpy
#define _tcscat wcscat
#define _tcsncat wcsncat
#define _tcsdup _wcsdup
#define _tcscpy_s wcscpy_s
#define _tcsncpy_s wcsncpy_s
#define _tcscat_s wcscat_s
#define _tcscmp wcscmp
#define _tcsncmp wcsncmp
#define _tcsicmp _wcsicmp
#define _tcsnicmp _wcsnicmp
#define _tcschr wcschr
#define _tcsrchr wcsrchr
#define _tcsstr wcsstr
#define _tcspbrk wcspbrk
#define _tcsspn wcsspn
#define _tcscspn wcscspn
#define _tcstok wcstok
#define _tcstok_s wcstok_s
#define _tcslwr _wcslwr
#define _tcsupr _wcsupr
#define _tcsrev _wcsrev
#define _ttoi _wtoi
#define _ttol _wtol
#define _ttoi64 _wtoi64
#define _ttof _wtof
#define _tstoi _wtoi
#define _tstol _wtol
#define _tstoi64 _wtoi64
#define _tstof _wtof
#define _tcstol wcstol
#define _tcstoul wcstoul
#define _tcstoi64 _wcstoi64
#define _tcstoui64 _wcstoui64
#define _tcstod wcstod
#define _itot _itow
#define _ltot _ltow
#define _ultot _ultow
#define _i64tot _i64tow
#define _ui64tot _ui64tow
#define _itot_s _itow_s
#define _stprintf swprintf
#define _stprintf_s swprintf_s
#define _sntprintf _snwprintf
#define _vsntprintf _vsnwprintf
#define _vstprintf vswprintf

// Character class and case of one TCHAR (single functions: calls with an int resolve).
inline char16_t _totlower(char16_t c) { return towlower(c); }
inline char16_t _totupper(char16_t c) { return towupper(c); }
inline int _istspace(char16_t c) { return iswspace(c); }
inline int _istdigit(char16_t c) { return iswdigit(c); }
inline int _istxdigit(char16_t c) { return iswxdigit(c); }
inline int _istalpha(char16_t c) { return iswalpha(c); }
inline int _istalnum(char16_t c) { return iswalnum(c); }
inline int _istupper(char16_t c) { return iswupper(c); }
inline int _istlower(char16_t c) { return iswlower(c); }
inline int _istpunct(char16_t c) { return iswpunct(c); }
inline int _istcntrl(char16_t c) { return iswcntrl(c); }
inline int _istprint(char16_t c) { return iswprint(c); }
