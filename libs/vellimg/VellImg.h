// VellImg.h: the exports of vellimg.so, the library that decodes skin
// pictures and covers. The toolkit loads it by name and looks every export up;
// the pointer types below are what it casts GetProcAddress's result to.
//
// Pictures are PNG, JPEG, BMP or GIF (the first frame), recognised by their
// content; the picture type a caller passes (1 PNG, 2 JPEG, 3 BMP, 4 GIF) is
// only a hint. The size is read from the picture's header before anything is
// decoded, and pictures wider or higher than VELLIMG_MAX_SIDE or larger than
// VELLIMG_MAX_PIXELS are refused. Paths are UTF-16.
//
// Plain pictures come back as 32-bit DIB sections without alpha, which the
// caller owns (DeleteObject). Alpha pictures ("Cx" images) stay with the
// library behind a handle: premultiplied 32-bit pixels that DrawCxImage blends
// with AlphaBlend; FreeCxImage ends them.
#pragma once

#include "kernel/WinTypes.h"

#define VELLIMG_MAX_SIDE 16384
#define VELLIMG_MAX_PIXELS (64 * 1024 * 1024)

// Picture type hints.
#define VELLIMG_TYPE_PNG 1
#define VELLIMG_TYPE_JPG 2
#define VELLIMG_TYPE_BMP 3
#define VELLIMG_TYPE_GIF 4

struct VellCxImage;
typedef VellCxImage* HCXIMAGE;

#define VELLIMG_EXPORT extern "C" __attribute__((visibility("default")))

// Non-zero on success: *bitmap a new DIB section of the picture, *width and *height its size.
VELLIMG_EXPORT BOOL LoadImg(LPCWSTR path, HDC dc, HBITMAP* bitmap, int* width, int* height);
VELLIMG_EXPORT BOOL DecodeImg(const void* data, DWORD size, int type, HDC dc, HBITMAP* bitmap, int* width,
                              int* height);
// As LoadImg and DecodeImg, the picture scaled (bilinear) to width x height.
VELLIMG_EXPORT BOOL LoadImgResize(LPCWSTR path, HDC dc, HBITMAP* bitmap, int width, int height);
VELLIMG_EXPORT BOOL DecodeImgResize(const void* data, DWORD size, int type, HDC dc, HBITMAP* bitmap, int width,
                                    int height);

// An alpha picture; null on failure.
VELLIMG_EXPORT HCXIMAGE LoadCxImage(LPCWSTR path);
VELLIMG_EXPORT HCXIMAGE DecodeCxImage(const void* data, DWORD size, int type);
VELLIMG_EXPORT BOOL GetCxImageSize(HCXIMAGE image, int* width, int* height);
// Blends the picture over x, y, width, height of the DC, stretched when the
// size differs; flags is 0.
VELLIMG_EXPORT BOOL DrawCxImage(HCXIMAGE image, HDC dc, int x, int y, int width, int height, int flags);
// An independent copy, for drawing on another thread; null on failure.
VELLIMG_EXPORT HCXIMAGE CopyCxImage(HCXIMAGE image);
VELLIMG_EXPORT void FreeCxImage(HCXIMAGE image);
// Scales the picture to width x height in place; FALSE (picture unchanged)
// for a size out of the limits.
VELLIMG_EXPORT BOOL ResizeCxImage(HCXIMAGE image, int width, int height);

typedef BOOL (*PFN_LoadImg)(LPCWSTR, HDC, HBITMAP*, int*, int*);
typedef BOOL (*PFN_DecodeImg)(const void*, DWORD, int, HDC, HBITMAP*, int*, int*);
typedef BOOL (*PFN_LoadImgResize)(LPCWSTR, HDC, HBITMAP*, int, int);
typedef BOOL (*PFN_DecodeImgResize)(const void*, DWORD, int, HDC, HBITMAP*, int, int);
typedef HCXIMAGE (*PFN_LoadCxImage)(LPCWSTR);
typedef HCXIMAGE (*PFN_DecodeCxImage)(const void*, DWORD, int);
typedef BOOL (*PFN_GetCxImageSize)(HCXIMAGE, int*, int*);
typedef BOOL (*PFN_DrawCxImage)(HCXIMAGE, HDC, int, int, int, int, int);
typedef HCXIMAGE (*PFN_CopyCxImage)(HCXIMAGE);
typedef void (*PFN_FreeCxImage)(HCXIMAGE);
typedef BOOL (*PFN_ResizeCxImage)(HCXIMAGE, int, int);
