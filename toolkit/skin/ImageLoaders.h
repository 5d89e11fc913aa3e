// ImageLoaders.h: decoding skin pictures and covers into CSkinBitmap records
// through the image library: from a file, from an entry of a skin package,
// and from memory (cover pictures of tags).
//
// window: the window whose device context serves the decoding (null: the
// screen's). transparentColor: SKIN_COLOR_NONE (opaque), SKIN_COLOR_ALPHA (the
// picture's own alpha channel; the size asked for is not applied) or the key
// colour. width and height -1: the picture's own size. Each returns a new
// record (the caller destroys and deletes it), or null when nothing decoded.
#pragma once

#include <cstddef>

#include "kernel/WinTypes.h"
#include "vellimg/PictureHeader.h"

class CSkinBitmap;

// Pixels a cover picture may declare (16 M, 4096 x 4096): a cover is shown
// at most as large as the screen, and shops sell covers of at most about
// 4000 pixels a side; a picture that declares more (a GIF of 35 bytes that
// declares 8192 x 8192 costs a quarter of a gigabyte decoded) is not used.
#define COVER_PICTURE_BUDGET_PIXELS (16u * 1024u * 1024u)

// The picture type of a name by its last three characters: "png" 1, "jpg" 2,
// "bmp" 3, "gif" 4 (any case); 0 for any other ending.
int PictureTypeOf(LPCTSTR name);

// Null for an empty path or one ending in a separator.
CSkinBitmap* LoadImageFile(LPCTSTR path, HWND window, COLORREF transparentColor, int width, int height);
// The entry ("\" or "/" separators) of the package; null when its picture
// type is 0, the package is missing, or the entry cannot be read.
CSkinBitmap* LoadImageFromZip(LPCTSTR package, LPCTSTR entry, HWND window, COLORREF transparentColor, int width,
                              int height);
// The bytes of a package's picture entry as UnzipToMemory gives them (freed
// with free); null as for LoadImageFromZip. On entry size is the most the
// caller takes (0: as much as the library hands out), and unpacking stops
// there; on return it is the entry's size, or with null more than the most
// when that is why. The process-wide binding is used, bound for the call
// when it is not.
void* UnzipPicture(LPCTSTR package, LPCTSTR entry, DWORD& size);
// Null at once for no data or a size of 0.
CSkinBitmap* LoadImageFromMemory(const void* data, size_t size, int pictureType, HWND window,
                                 COLORREF transparentColor, int width, int height);

// The kind and size of the picture in a file or in memory, from its header
// (kind Unknown when it is none of the four kinds or cannot be read).
vellimg::PictureHeader PictureHeaderOfFile(LPCTSTR path);
vellimg::PictureHeader PictureHeaderOfMemory(const void* data, size_t size);

// A cover picture, opaque and scaled to width x height, from a file or from
// a tag's bytes: decoded only when its header shows a picture of the four
// kinds of at most COVER_PICTURE_BUDGET_PIXELS; null otherwise, or when it
// does not decode.
CSkinBitmap* LoadCoverFile(LPCTSTR path, HWND window, int width, int height);
CSkinBitmap* LoadCoverFromMemory(const void* data, size_t size, int pictureType, HWND window, int width, int height);
