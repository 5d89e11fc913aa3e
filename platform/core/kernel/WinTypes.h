// WinTypes.h: the platform's base types, macros and error codes.
//
// The system is written against the handheld platform's API. These are its
// integer and handle types with the sizes the system relies on: DWORD/UINT are
// 32 bits, LONG/BOOL 32-bit signed, WPARAM/LPARAM/LRESULT pointer-sized, and
// text is UTF-16 (WCHAR = TCHAR = char16_t, literals written _T("x")).
#pragma once

#include <cstddef>
#include <cstdint>

// ---- integer types -------------------------------------------------------
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef uint32_t ULONG;
// The width is fixed by int32_t because a native long is 64 bits on many 64-bit platforms, which
// would change the layout of RECT, POINT and the 64-bit unions below.
typedef int32_t LONG;
// An integer, not bool: any nonzero value counts as true, so test against FALSE. A result of 2 is
// true but does not equal TRUE.
typedef int32_t BOOL;
typedef int32_t INT;
typedef uint16_t WORD;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint8_t BYTE;
typedef uint8_t UCHAR;
typedef char CHAR;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint64_t DWORDLONG;
typedef int64_t __int64;
typedef float FLOAT;
typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t UINT_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef uintptr_t WPARAM;
// Signed, unlike WPARAM: a negative 32-bit value stored here keeps its sign at pointer width.
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef ULONG_PTR SIZE_T;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef BYTE* LPBYTE;
typedef const BYTE* LPCBYTE;
typedef WORD* LPWORD;
typedef BOOL* LPBOOL;
typedef int* LPINT;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* PVOID;

// ---- text ---------------------------------------------------------------
typedef char16_t WCHAR;
// A distinct type from wchar_t, so the wide functions of the C library do not accept these
// strings.
typedef char16_t TCHAR;
typedef WCHAR* LPWSTR;
typedef WCHAR* LPTSTR;
typedef const WCHAR* LPCWSTR;
typedef const WCHAR* LPCTSTR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef WCHAR* PWSTR;
// The ## operator keeps a macro argument from being expanded, so only literals work: _T("x") gives
// u"x", but _T(NAME) gives the identifier uNAME.
#define _T(x) u##x
#define TEXT(x) u##x

// ---- calling conventions (meaningless here) -----------------------------
#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDAPI extern "C" HRESULT
#define STDMETHODCALLTYPE
#define far
#define near
#define FAR
#define NEAR
#define IN
#define OUT
#define OPTIONAL
#define UNREFERENCED_PARAMETER(p) (void)(p)

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// ---- handles --------------------------------------------------------------
typedef void* HANDLE;
typedef HANDLE* LPHANDLE;
// Gives each handle its own pointer type, so passing an HDC where an HWND is wanted fails to
// compile. Every such handle still converts implicitly to HANDLE, while the way back needs a cast.
#define DECLARE_HANDLE(name) struct name##__ { int unused; }; typedef struct name##__* name
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HINSTANCE);
DECLARE_HANDLE(HKEY);
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HGDIOBJ__dummy);
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HRGN);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HCURSOR__dummy);
DECLARE_HANDLE(HPALETTE);
DECLARE_HANDLE(HRSRC);
DECLARE_HANDLE(HWAVEOUT);
DECLARE_HANDLE(HACMSTREAM);
DECLARE_HANDLE(HACMDRIVER);
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;
// Left as void* so that bitmaps, brushes, pens and fonts all convert to it without a cast.
typedef void* HGDIOBJ;
typedef void* HGLOBAL;
typedef void* HLOCAL;
typedef HKEY* PHKEY;
typedef LONG HRESULT;

// All bits set at pointer width, so it differs from null: a test for null alone does not catch it.
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
#define MAX_PATH 260
#define INFINITE 0xFFFFFFFFu

// ---- geometry and colour ----------------------------------------------------
typedef struct tagRECT { LONG left, top, right, bottom; } RECT, *LPRECT, *PRECT;
typedef const RECT* LPCRECT;
typedef struct tagPOINT { LONG x, y; } POINT, *LPPOINT, *PPOINT;
typedef struct tagSIZE { LONG cx, cy; } SIZE, *LPSIZE, *PSIZE;
typedef DWORD COLORREF;
typedef COLORREF* LPCOLORREF;
// Red takes the lowest byte: RGB(1, 2, 3) is 0x00030201. Each component is first cut to a byte, so
// 256 becomes 0.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))

// ---- word and byte helpers ----------------------------------------------------
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
#define MAKEWORD(a, b) ((WORD)(((BYTE)(((DWORD_PTR)(a)) & 0xff)) | ((WORD)((BYTE)(((DWORD_PTR)(b)) & 0xff))) << 8))
// The high half is widened to DWORD before the shift; as a promoted int, 0x8000 << 16 would not
// fit. MAKELONG(1, 2) is 0x00020001.
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
// The step through DWORD stops sign extension: with a high word of 0x8000 the LONG is negative,
// and a direct cast would fill the upper half of a 64-bit WPARAM with ones.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
// Valid for true arrays only; on a pointer it divides the pointer's size by the element's.
#define _countof(a) (sizeof(a) / sizeof((a)[0]))

// ---- 64-bit values and times ----------------------------------------------------
typedef union _LARGE_INTEGER {
    // The low half comes first, which matches QuadPart on a little-endian machine: 0x100000002
    // reads as LowPart 2 and HighPart 1.
    struct { DWORD LowPart; LONG HighPart; } u;
    struct { DWORD LowPart; LONG HighPart; };
    LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;
typedef union _ULARGE_INTEGER {
    struct { DWORD LowPart; DWORD HighPart; } u;
    struct { DWORD LowPart; DWORD HighPart; };
    ULONGLONG QuadPart;
} ULARGE_INTEGER, *PULARGE_INTEGER;

// Two DWORDs need only 4-byte alignment, so copy the halves into a ULARGE_INTEGER for arithmetic
// instead of casting the pointer.
typedef struct _FILETIME { DWORD dwLowDateTime; DWORD dwHighDateTime; } FILETIME, *LPFILETIME;
typedef const FILETIME* LPCFILETIME;
typedef struct _SYSTEMTIME {
    WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
} SYSTEMTIME, *LPSYSTEMTIME;

// ---- error codes (GetLastError and the registry's return values) -------------
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_BAD_FORMAT 11L
#define ERROR_INVALID_DATA 13L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_HANDLE_EOF 38L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DISK_FULL 112L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_NOT_OWNER 288L
#define ERROR_CANCELLED 1223L
#define ERROR_TIMEOUT 1460L
#define ERROR_BADDB 1009L
#define ERROR_BADKEY 1010L
#define ERROR_CANTOPEN 1011L
#define ERROR_CANTREAD 1012L
#define ERROR_CANTWRITE 1013L
#define ERROR_KEY_DELETED 1018L

#define S_OK ((HRESULT)0L)
#define S_FALSE ((HRESULT)1L)
// The cast matters where long is 64 bits: the bare constant is positive there, and only as a
// 32-bit HRESULT is it negative, as FAILED requires.
#define E_FAIL ((HRESULT)0x80004005L)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
// The low 16 bits carry an error code from the list above: 0x57 is 87, ERROR_INVALID_PARAMETER.
#define E_INVALIDARG ((HRESULT)0x80070057L)
// Tests the sign only, so S_FALSE passes too, and so does a plain ERROR_ code such as 5. Do not
// apply it to registry results.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// ---- exports of the platform libraries ------------------------------------------
#define VELL_API __attribute__((visibility("default")))

// Per-thread last error, as the platform keeps it.
VELL_API DWORD GetLastError();
VELL_API void SetLastError(DWORD dwErrCode);

// Class-library style assertions: checked in debug builds, evaluated always by VERIFY.
#ifdef NDEBUG
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#else
#include <cassert>
// The expression disappears under NDEBUG, so it must have no side effects; use VERIFY for calls
// that have to run.
#define ASSERT(f) assert(f)
#define VERIFY(f) assert(f)
#endif
// Discards its arguments unevaluated in debug builds as well.
#define TRACE(...) ((void)0)
