// Icons.h: icons: loading them from a module's image resources (or the
// system's own generated pictures), drawing them and destroying them, and
// LoadImage for bitmaps and icons.
//
// What the system relies on:
// - An icon resource is an image file of the module (Resources.h, type
//   RT_ICON); magenta (0xFF00FF) pixels are transparent. LoadIcon with a
//   null module and IDI_* gives the device's standard pictures (stop,
//   question, exclamation, information, application), SM_CXICON square.
// - DrawIconEx draws with transparency at the icon's own size for cx/cy 0
//   (DI_DEFAULTSIZE: SM_CXICON), stretched otherwise.
// - Every icon returned by LoadIcon, LoadImage(IMAGE_ICON), CopyIcon,
//   CreateIconIndirect or ImageList_GetIcon belongs to the caller and is
//   freed with DestroyIcon; the standard IDI_* icons are shared and
//   DestroyIcon on them does nothing.
#pragma once

#include "gdi/Gdi.h"
#include "user/WinUser.h"

#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDI_WINLOGO MAKEINTRESOURCE(32517)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK
#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) ((LPWSTR)(ULONG_PTR)(WORD)(i))
#endif

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2

#define LR_DEFAULTCOLOR 0x0000
#define LR_MONOCHROME 0x0001
#define LR_LOADFROMFILE 0x0010
#define LR_LOADTRANSPARENT 0x0020
#define LR_DEFAULTSIZE 0x0040
#define LR_CREATEDIBSECTION 0x2000
#define LR_SHARED 0x8000

#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008

typedef struct _ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;   // 1 bpp: 1 = transparent
    HBITMAP hbmColor;  // the picture
} ICONINFO, *PICONINFO;

VELL_API HICON LoadIcon(HINSTANCE hInstance, LPCWSTR lpIconName);
inline HICON LoadIconW(HINSTANCE h, LPCWSTR n) { return LoadIcon(h, n); }
// IMAGE_BITMAP or IMAGE_ICON from a module's resources or (LR_LOADFROMFILE)
// an image file path; cx/cy stretch an icon (0: natural size, or
// SM_CXICON with LR_DEFAULTSIZE).
VELL_API HANDLE LoadImage(HINSTANCE hInstance, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad);
inline HANDLE LoadImageW(HINSTANCE h, LPCWSTR n, UINT t, int cx, int cy, UINT f) { return LoadImage(h, n, t, cx, cy, f); }
VELL_API BOOL DestroyIcon(HICON hIcon);
VELL_API HICON CopyIcon(HICON hIcon);
// The bitmaps are copied; the caller keeps its own.
VELL_API HICON CreateIconIndirect(PICONINFO piconinfo);
// Fresh copies of the icon's bitmaps for the caller to delete.
VELL_API BOOL GetIconInfo(HICON hIcon, PICONINFO piconinfo);
VELL_API BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                         HBRUSH hbrFlickerFreeDraw, UINT diFlags);
VELL_API BOOL DrawIcon(HDC hdc, int x, int y, HICON hIcon);

namespace vell {
// The icon's natural size; false for an unknown handle.
VELL_API bool IconSize(HICON icon, SIZE* size);
// How many icons are alive that DestroyIcon would free (the shared standard
// ones left out), for leak checks.
VELL_API int LiveIconCount();
}  // namespace vell
