// ImageList.h: image lists: equal-sized pictures kept with their masks,
// added from bitmap strips, drawn by index (tree views, toolbars, the
// command bar, the skinned lists).
//
// What the system relies on:
// - ImageList_Add and ImageList_AddMasked split a bitmap into as many
//   images of the list's width as fit (a strip); AddMasked makes pixels of
//   the mask colour transparent. ImageList_LoadImage / ImageList_LoadBitmap
//   do the same with a bitmap resource of a module.
// - Indexes run from 0 in the order added; drawing a bad index draws nothing
//   and fails. ImageList_Draw with ILD_TRANSPARENT (or ILD_NORMAL and no
//   background colour) keeps what lies under transparent pixels.
// - The list copies the bitmaps; the caller keeps and deletes its own.
// Any thread may use a list; calls on one list are serialised.
#pragma once

#include "gdi/Gdi.h"
#include "user/WinUser.h"

struct _IMAGELIST;
typedef struct _IMAGELIST* HIMAGELIST;

#define ILC_MASK 0x0001
#define ILC_COLOR 0x0000
#define ILC_COLORDDB 0x00FE
#define ILC_COLOR4 0x0004
#define ILC_COLOR8 0x0008
#define ILC_COLOR16 0x0010
#define ILC_COLOR24 0x0018
#define ILC_COLOR32 0x0020

#define ILD_NORMAL 0x0000
#define ILD_TRANSPARENT 0x0001
#define ILD_MASK 0x0010
#define ILD_IMAGE 0x0020
#define ILD_BLEND25 0x0002
#define ILD_BLEND50 0x0004
#define ILD_FOCUS ILD_BLEND25
#define ILD_SELECTED ILD_BLEND50
#define ILD_BLEND ILD_BLEND50

#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u

#define ILCF_MOVE 0x0000
#define ILCF_SWAP 0x0001

typedef struct _IMAGEINFO {
    HBITMAP hbmImage;
    HBITMAP hbmMask;
    int Unused1;
    int Unused2;
    RECT rcImage;
} IMAGEINFO, *LPIMAGEINFO;

VELL_API HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow);
VELL_API BOOL ImageList_Destroy(HIMAGELIST himl);
VELL_API int ImageList_GetImageCount(HIMAGELIST himl);
// Fewer: the last images go; more: blank (transparent) images are added.
VELL_API BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount);
// Return the index of the first image added, -1 on failure.
VELL_API int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask);
VELL_API int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask);
// i -1 adds the icon at the end; returns its index.
VELL_API int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon);
inline int ImageList_AddIcon(HIMAGELIST himl, HICON hicon) { return ImageList_ReplaceIcon(himl, -1, hicon); }
VELL_API BOOL ImageList_Replace(HIMAGELIST himl, int i, HBITMAP hbmImage, HBITMAP hbmMask);
// i -1 removes every image.
VELL_API BOOL ImageList_Remove(HIMAGELIST himl, int i);
inline BOOL ImageList_RemoveAll(HIMAGELIST himl) { return ImageList_Remove(himl, -1); }
VELL_API BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle);
// dx/dy 0: the image's size; rgbBk CLR_NONE transparent, CLR_DEFAULT the list's colour.
VELL_API BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy, COLORREF rgbBk,
                               COLORREF rgbFg, UINT fStyle);
VELL_API BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
// Changes the size of the images and removes them all.
VELL_API BOOL ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy);
VELL_API COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk);
VELL_API COLORREF ImageList_GetBkColor(HIMAGELIST himl);
// A new icon of image i for the caller to destroy (DestroyIcon).
VELL_API HICON ImageList_GetIcon(HIMAGELIST himl, int i, UINT flags);
VELL_API BOOL ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* pImageInfo);
VELL_API BOOL ImageList_Copy(HIMAGELIST himlDst, int iDst, HIMAGELIST himlSrc, int iSrc, UINT uFlags);
VELL_API HIMAGELIST ImageList_Duplicate(HIMAGELIST himl);
// A bitmap resource of a module as a strip of cx-wide images; crMask
// CLR_NONE: no transparency. uType IMAGE_BITMAP only.
VELL_API HIMAGELIST ImageList_LoadImage(HINSTANCE hi, LPCWSTR lpbmp, int cx, int cGrow, COLORREF crMask, UINT uType,
                                        UINT uFlags);
inline HIMAGELIST ImageList_LoadBitmap(HINSTANCE hi, LPCWSTR lpbmp, int cx, int cGrow, COLORREF crMask) {
    return ImageList_LoadImage(hi, lpbmp, cx, cGrow, crMask, 0 /*IMAGE_BITMAP*/, 0);
}
