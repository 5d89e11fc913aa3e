// Gdi.h: device contexts, bitmaps, brushes, pens, fonts, regions, blits,
// fills, shapes and text: the platform's drawing calls over our own raster.
//
// What the system relies on, and so what these calls keep:
// - Every HDC draws into a vell::Surface: a memory DC into the bitmap
//   selected into it, a window DC into the screen surface at the window's
//   client origin, clipped to the window (vell::CreateSurfaceDC).
// - Rectangles exclude their right and bottom edges; a 1-pixel pen draws the
//   outline of Rectangle/Polygon inside those bounds; LineTo leaves the end
//   point out. Polygons are filled with the alternate rule unless
//   SetPolyFillMode(WINDING).
// - 1-bpp bitmaps (CreateBitmap with 1 bit per pixel) follow the platform's
//   colour rules: blitting mono to colour gives the destination DC's text
//   colour for 0 bits and its background colour for 1 bits; blitting colour
//   to mono gives 1 where the source pixel equals the source DC's background
//   colour and 0 elsewhere. So the mask idiom of the system (SetBkColor(key),
//   colour -> mono SRCCOPY, then SRCAND mask + SRCPAINT picture) gives
//   transparency.
// - StretchBlt samples nearest neighbour as the platform's integer stretcher
//   does: destination pixel i shows source pixel i * source size / destination
//   size, counted from the rectangle's origin (so 2x2 shrunk to 1x1 keeps the
//   top-left pixel). A negative extent mirrors and covers the pixels from its
//   origin backwards: x = 1 with width -2 is pixels 1 and 0.
// - A positive LOGFONT height is the cell height (ascent + descent), a
//   negative one the em height, 0 the device's default (8 points); faces are
//   found by name through fontconfig (unknown names such as Tahoma fall to
//   the closest installed sans); a character the face lacks is taken from
//   another face that has it. Text is anti-aliased unless the font asks for
//   NONANTIALIASED_QUALITY. lfWidth, escapement and orientation are ignored.
// - CreateCompatibleBitmap gives a 32-bit bitmap unless the DC holds a mono
//   bitmap that was selected into it explicitly (the platform would also give
//   a mono bitmap for a fresh memory DC; nothing of ours wants that trap).
//   With a width or height of 0 it gives the shared 1x1 default bitmap, as
//   the platform does, so a back buffer sized from an empty client area still
//   works; nothing draws into that bitmap.
// - A bitmap is selected into one memory DC at a time: a second DC's
//   SelectObject returns null until the first lets it go (another bitmap
//   selected, or DeleteDC).
// - GDI objects are thread-safe to create, select and delete; a DC and the
//   bitmap selected into it are used by one thread at a time.
#pragma once

#include "gdi/Surface.h"
#include "kernel/WinTypes.h"

// ---- records ---------------------------------------------------------------
typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

typedef struct tagRGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
} RGBQUAD, *LPRGBQUAD;

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // positive: bottom-up rows; negative: top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is a file format");

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];  // BI_BITFIELDS: three DWORD masks red, green, blue
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

typedef struct tagDIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
} DIBSECTION, *PDIBSECTION, *LPDIBSECTION;

#define BI_RGB 0L
#define BI_BITFIELDS 3L
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

typedef struct tagLOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

#define LF_FACESIZE 32
typedef struct tagLOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, LOGFONT, *PLOGFONTW, *PLOGFONT, *LPLOGFONTW, *LPLOGFONT;

typedef struct tagTEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICW, TEXTMETRIC, *PTEXTMETRICW, *PTEXTMETRIC, *LPTEXTMETRICW, *LPTEXTMETRIC;

typedef struct _BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
} BLENDFUNCTION, *PBLENDFUNCTION;
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01

// ---- constants ---------------------------------------------------------------
// Object types (GetObjectType).
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

// Raster operations (ternary: pattern = brush, source, destination).
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define SRCERASE 0x00440328u
#define NOTSRCCOPY 0x00330008u
#define NOTSRCERASE 0x001100A6u
#define MERGECOPY 0x00C000CAu
#define MERGEPAINT 0x00BB0226u
#define PATCOPY 0x00F00021u
#define PATPAINT 0x00FB0A09u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

// Brush and pen styles.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define PS_SOLID 0
#define PS_DASH 1
#define PS_NULL 5

// Background modes, fill modes, text alignment.
#define TRANSPARENT 1
#define OPAQUE 2
#define ALTERNATE 1
#define WINDING 2
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

// Stretch modes.
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4

// Regions.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// Font weights, character sets, qualities.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

// DrawText formats.
#define DT_TOP 0x00000000u
#define DT_LEFT 0x00000000u
#define DT_CENTER 0x00000001u
#define DT_RIGHT 0x00000002u
#define DT_VCENTER 0x00000004u
#define DT_BOTTOM 0x00000008u
#define DT_WORDBREAK 0x00000010u
#define DT_SINGLELINE 0x00000020u
#define DT_EXPANDTABS 0x00000040u
#define DT_TABSTOP 0x00000080u
#define DT_NOCLIP 0x00000100u
#define DT_EXTERNALLEADING 0x00000200u
#define DT_CALCRECT 0x00000400u
#define DT_NOPREFIX 0x00000800u
#define DT_INTERNAL 0x00001000u
#define DT_EDITCONTROL 0x00002000u
#define DT_PATH_ELLIPSIS 0x00004000u
#define DT_END_ELLIPSIS 0x00008000u
#define DT_MODIFYSTRING 0x00010000u
#define DT_RTLREADING 0x00020000u
#define DT_WORD_ELLIPSIS 0x00040000u
#define DT_NOFULLWIDTHCHARBREAK 0x00080000u
#define DT_HIDEPREFIX 0x00100000u
#define DT_PREFIXONLY 0x00200000u

// ExtTextOut options.
#define ETO_OPAQUE 0x0002u
#define ETO_CLIPPED 0x0004u

// DrawEdge.
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_MIDDLE 0x0800
#define BF_FLAT 0x4000
#define BF_MONO 0x8000
#define BF_ADJUST 0x2000

// GetDeviceCaps.
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define RC_BITBLT 1
#define RC_STRETCHBLT 0x0800

// System colours. The platform also accepts the index with SYS_COLOR_INDEX_FLAG set.
#define SYS_COLOR_INDEX_FLAG 0x40000000
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_DESKTOP COLOR_BACKGROUND
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_BTNHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_STATIC 25
#define COLOR_STATICTEXT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_COUNT 29

#define CLR_INVALID 0xFFFFFFFFu
#define CLR_NONE 0xFFFFFFFFu
#define GDI_ERROR 0xFFFFFFFFu
#define HGDI_ERROR ((HGDIOBJ)(intptr_t)-1)

// ---- rectangles and points ----------------------------------------------------
VELL_API BOOL SetRect(LPRECT r, int left, int top, int right, int bottom);
VELL_API BOOL SetRectEmpty(LPRECT r);
VELL_API BOOL CopyRect(LPRECT dst, const RECT* src);
VELL_API BOOL IsRectEmpty(const RECT* r);
VELL_API BOOL EqualRect(const RECT* a, const RECT* b);
VELL_API BOOL PtInRect(const RECT* r, POINT pt);
VELL_API BOOL OffsetRect(LPRECT r, int dx, int dy);
VELL_API BOOL InflateRect(LPRECT r, int dx, int dy);
// Both return FALSE and an empty result when nothing is left.
VELL_API BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
VELL_API BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);
VELL_API BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b);
VELL_API int MulDiv(int number, int numerator, int denominator);

// ---- device contexts ---------------------------------------------------------
// A memory DC; hdc is only a reference for the format (null allowed). It
// starts with a 1x1 mono bitmap, the system font, a white brush, a black pen,
// black text on a white opaque background.
VELL_API HDC CreateCompatibleDC(HDC hdc);
VELL_API BOOL DeleteDC(HDC hdc);
// Returns the previous object of that kind; null on failure (a bitmap already
// selected into another DC). Selecting a region sets the clip to a copy of it
// and returns the region type.
VELL_API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
VELL_API HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
VELL_API int SaveDC(HDC hdc);
VELL_API BOOL RestoreDC(HDC hdc, int saved);  // negative: relative to the top
VELL_API int GetDeviceCaps(HDC hdc, int index);

VELL_API COLORREF SetTextColor(HDC hdc, COLORREF c);
VELL_API COLORREF GetTextColor(HDC hdc);
VELL_API COLORREF SetBkColor(HDC hdc, COLORREF c);
VELL_API COLORREF GetBkColor(HDC hdc);
VELL_API int SetBkMode(HDC hdc, int mode);
VELL_API int GetBkMode(HDC hdc);
VELL_API int SetPolyFillMode(HDC hdc, int mode);
VELL_API int GetPolyFillMode(HDC hdc);
VELL_API UINT SetTextAlign(HDC hdc, UINT align);
VELL_API UINT GetTextAlign(HDC hdc);
VELL_API BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old);  // solid brushes only: accepted

// The viewport origin is added to every logical coordinate.
VELL_API BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old);
VELL_API BOOL GetViewportOrgEx(HDC hdc, LPPOINT pt);
VELL_API BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
VELL_API BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old);
VELL_API BOOL GetWindowOrgEx(HDC hdc, LPPOINT pt);
VELL_API BOOL LPtoDP(HDC hdc, LPPOINT pts, int count);
VELL_API BOOL DPtoLP(HDC hdc, LPPOINT pts, int count);

// ---- bitmaps ----------------------------------------------------------------------
VELL_API HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// 1 plane of 1, 16, 24 or 32 bits; bits (rows padded to 2 bytes for 1 bpp, as
// the platform's device-dependent bitmaps) are copied when given.
VELL_API HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// 16 (BI_RGB 555, or BI_BITFIELDS 565/555), 24 and 32 bpp; *bits points at
// the pixel memory in the layout of the header (bottom-up for a positive height).
VELL_API HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE section, DWORD offset);
VELL_API HBITMAP CreateBitmapIndirect(const BITMAP* bm);
// Copies DIB rows (16, 24, 32 bpp) into a bitmap / a bitmap's rows out into
// DIB memory; scan lines count from the bottom for a bottom-up header.
// GetDIBits with null bits and biBitCount 0 fills in the bitmap's size.
VELL_API int SetDIBits(HDC hdc, HBITMAP bmp, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi,
                       UINT usage);
VELL_API int GetDIBits(HDC hdc, HBITMAP bmp, UINT start, UINT lines, void* bits, BITMAPINFO* bmi, UINT usage);
VELL_API int GetObject(HGDIOBJ obj, int size, LPVOID out);  // BITMAP/DIBSECTION, LOGFONT, LOGBRUSH, LOGPEN
inline int GetObjectW(HGDIOBJ obj, int size, LPVOID out) { return GetObject(obj, size, out); }
VELL_API DWORD GetObjectType(HGDIOBJ obj);
VELL_API BOOL DeleteObject(HGDIOBJ obj);  // stock objects: TRUE, nothing happens
VELL_API HGDIOBJ GetStockObject(int which);
VELL_API LONG GetBitmapBits(HBITMAP bmp, LONG size, LPVOID out);
VELL_API LONG SetBitmapBits(HBITMAP bmp, DWORD size, const void* bits);

VELL_API COLORREF GetPixel(HDC hdc, int x, int y);  // CLR_INVALID outside the clip
VELL_API COLORREF SetPixel(HDC hdc, int x, int y, COLORREF c);

// ---- blits ----------------------------------------------------------------------------
VELL_API BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop);
VELL_API BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop);
VELL_API BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
// Accepted and reported back; stretching always samples nearest neighbour
// (COLORONCOLOR).
VELL_API int SetStretchBltMode(HDC hdc, int mode);
VELL_API int GetStretchBltMode(HDC hdc);
// Copies the source except pixels equal to the key colour (stretched as StretchBlt).
VELL_API BOOL TransparentImage(HDC dst, int x, int y, int w, int h, HANDLE src, int xs, int ys, int ws, int hs, COLORREF key);
VELL_API BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, UINT key);
// Source over destination; with AC_SRC_ALPHA the source is premultiplied 32-bit.
VELL_API BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, BLENDFUNCTION bf);
VELL_API int StretchDIBits(HDC hdc, int x, int y, int w, int h, int xs, int ys, int ws, int hs,
                           const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop);
VELL_API int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD w, DWORD h, int xs, int ys, UINT startScan,
                               UINT scanLines, const void* bits, const BITMAPINFO* bmi, UINT usage);

// ---- brushes, pens, fills and shapes ---------------------------------------------
VELL_API HBRUSH CreateSolidBrush(COLORREF c);
VELL_API HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
VELL_API HPEN CreatePen(int style, int width, COLORREF c);
VELL_API HPEN CreatePenIndirect(const LOGPEN* lp);
VELL_API COLORREF GetSysColor(int index);
// One shared brush per system colour; DeleteObject on it does nothing.
VELL_API HBRUSH GetSysColorBrush(int index);

// A brush given as (HBRUSH)(COLOR_x + 1) is taken as that system colour's brush.
VELL_API int FillRect(HDC hdc, const RECT* r, HBRUSH br);
VELL_API int FrameRect(HDC hdc, const RECT* r, HBRUSH br);
VELL_API BOOL InvertRect(HDC hdc, const RECT* r);
VELL_API BOOL DrawFocusRect(HDC hdc, const RECT* r);
VELL_API BOOL DrawEdge(HDC hdc, LPRECT r, UINT edge, UINT flags);
VELL_API BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
VELL_API BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseW, int ellipseH);
VELL_API BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
VELL_API BOOL Polygon(HDC hdc, const POINT* pts, int count);
VELL_API BOOL Polyline(HDC hdc, const POINT* pts, int count);
VELL_API BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old);
VELL_API BOOL LineTo(HDC hdc, int x, int y);
VELL_API BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pt);

// ---- regions and clipping --------------------------------------------------------
VELL_API HRGN CreateRectRgn(int left, int top, int right, int bottom);
VELL_API HRGN CreateRectRgnIndirect(const RECT* r);
VELL_API BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
// Returns the result's type: SIMPLEREGION whenever it is one rectangle,
// however it was made.
VELL_API int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
VELL_API int OffsetRgn(HRGN rgn, int dx, int dy);
VELL_API int GetRgnBox(HRGN rgn, LPRECT r);
VELL_API BOOL PtInRegion(HRGN rgn, int x, int y);
VELL_API BOOL RectInRegion(HRGN rgn, const RECT* r);
VELL_API BOOL EqualRgn(HRGN a, HRGN b);
VELL_API BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH br);
// Clip regions are in device coordinates; null removes the clip.
VELL_API int SelectClipRgn(HDC hdc, HRGN rgn);
VELL_API int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode);
// 1 when the DC has a clip region (copied into rgn), 0 without one, -1 on error.
VELL_API int GetClipRgn(HDC hdc, HRGN rgn);
// These take logical coordinates.
VELL_API int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
VELL_API int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
VELL_API int GetClipBox(HDC hdc, LPRECT r);
VELL_API BOOL RectVisible(HDC hdc, const RECT* r);
VELL_API BOOL PtVisible(HDC hdc, int x, int y);

// ---- fonts and text ----------------------------------------------------------------
VELL_API HFONT CreateFontIndirect(const LOGFONTW* lf);
inline HFONT CreateFontIndirectW(const LOGFONTW* lf) { return CreateFontIndirect(lf); }
VELL_API HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                          DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                          DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR face);
inline HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                         DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR face) {
    return CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                      outPrecision, clipPrecision, quality, pitchAndFamily, face);
}
VELL_API BOOL GetTextMetrics(HDC hdc, LPTEXTMETRICW tm);
inline BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW tm) { return GetTextMetrics(hdc, tm); }
VELL_API int GetTextFace(HDC hdc, int count, LPWSTR face);
inline int GetTextFaceW(HDC hdc, int count, LPWSTR face) { return GetTextFace(hdc, count, face); }

// The font families installed (fontconfig's scalable faces), for choosers of
// a face: one call of proc per family, in the order of their names without
// regard to case, with the family's regular face as LOGFONT (name in
// lfFaceName, cut to LF_FACESIZE - 1 characters, weight 400) and a
// TEXTMETRIC that gives only weight and pitch (nobody reads more); FontType
// is TRUETYPE_FONTTYPE. With family given, only
// the family of that name (without regard to case). A zero from proc ends
// the enumeration. Returns proc's last result, 0 when it was never called.
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004
typedef int (*FONTENUMPROC)(const LOGFONTW* logFont, const TEXTMETRICW* metrics, DWORD fontType, LPARAM lParam);
typedef FONTENUMPROC FONTENUMPROCW;
VELL_API int EnumFontFamilies(HDC hdc, LPCWSTR family, FONTENUMPROC proc, LPARAM lParam);
inline int EnumFontFamiliesW(HDC hdc, LPCWSTR family, FONTENUMPROC proc, LPARAM lParam) {
    return EnumFontFamilies(hdc, family, proc, lParam);
}

// count -1 means NUL-terminated. Returns the text's height (with DT_VCENTER or
// DT_BOTTOM the offset from r->top to the bottom of the text); 0 on failure.
// DT_CALCRECT sets r to the text's extent and draws nothing. DT_VCENTER and
// DT_BOTTOM also centre or lower a block of several lines, as on the device.
// No characters (count 0, or no text) return 0 and leave r as it is; an empty
// string (count -1) is one empty line: DT_CALCRECT gives r no width and one
// line's height.
VELL_API int DrawText(HDC hdc, LPCWSTR text, int count, LPRECT r, UINT format);
inline int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT r, UINT format) {
    return DrawText(hdc, text, count, r, format);
}
VELL_API BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* r, LPCWSTR text, UINT count,
                         const int* dx);
inline BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* r, LPCWSTR text, UINT count,
                        const int* dx) {
    return ExtTextOut(hdc, x, y, options, r, text, count, dx);
}
VELL_API BOOL TextOut(HDC hdc, int x, int y, LPCWSTR text, int count);
inline BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) { return TextOut(hdc, x, y, text, count); }
VELL_API BOOL GetTextExtentPoint32(HDC hdc, LPCWSTR text, int count, LPSIZE size);
inline BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
    return GetTextExtentPoint32(hdc, text, count, size);
}
inline BOOL GetTextExtentPoint(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
    return GetTextExtentPoint32(hdc, text, count, size);
}
// Advance widths of the characters first..last.
VELL_API BOOL GetCharWidth32(HDC hdc, UINT first, UINT last, LPINT widths);
inline BOOL GetCharWidth32W(HDC hdc, UINT first, UINT last, LPINT widths) {
    return GetCharWidth32(hdc, first, last, widths);
}
// fit: how many characters fit in maxExtent (when fit is given); dx: the
// extent after each character.
VELL_API BOOL GetTextExtentExPoint(HDC hdc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx,
                                   LPSIZE size);
inline BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx,
                                  LPSIZE size) {
    return GetTextExtentExPoint(hdc, text, count, maxExtent, fit, dx, size);
}

// ---- the layer's own calls ---------------------------------------------------------
namespace vell {

// A DC that draws onto a surface that the DC does not own (a window's part of
// the screen): logical (0, 0) is origin in surface coordinates, and drawing is
// clipped to clip (surface coordinates) and to the surface. DeleteDC frees it.
VELL_API HDC CreateSurfaceDC(Surface* surface, POINT origin, const RECT& clip);
// The surface a DC draws into (its selected bitmap's for a memory DC).
VELL_API Surface* SurfaceOfDC(HDC hdc);
// The surface of a bitmap; null for an unknown handle.
VELL_API Surface* SurfaceOfBitmap(HBITMAP bmp);
// The DC's origin in surface coordinates (viewport origin included).
VELL_API POINT DeviceOriginOfDC(HDC hdc);

// Screen facts for GetDeviceCaps; the display sets them at start and on
// rotation. Until then they come from VELL_SCREEN (gdi/ScreenSetting.h).
VELL_API void SetGdiScreenInfo(int width, int height, int dpi);
VELL_API void GetGdiScreenInfo(int* width, int* height, int* dpi);

// How many objects of one kind (OBJ_DC, counting window and memory DCs;
// OBJ_BITMAP, OBJ_BRUSH, OBJ_PEN, OBJ_FONT, OBJ_REGION) are alive, stock
// objects left out: leak checks compare it before and after.
VELL_API int LiveGdiObjectCount(DWORD objectType);

// Adds a font file to the faces this process finds by name (tests pin their font this way).
VELL_API bool AddFontFile(const char* path);
// Loads the font configuration (tens of files) that the first font would
// otherwise wait for; for a program's start, run ahead on a thread of its own
// (kernel/StartAhead.h).
VELL_API void PrepareFonts();

// PNG files of surfaces (the headless display's screen shots, tests). The
// PNG library is loaded at the first call; without it both fail (with a
// notice on stderr).
VELL_API bool SaveSurfacePng(const Surface& s, const char* path);
// A 32-bit surface from a picture file (PNG or GIF, read by the layer; any
// other kind through the image library, loaded then); null when it cannot be
// read.
VELL_API std::unique_ptr<Surface> LoadSurfacePng(const char* path);

}  // namespace vell
