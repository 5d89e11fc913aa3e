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

class CSkinBitmap;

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
// with free), size set; null as for LoadImageFromZip. The process-wide
// binding is used, bound for the call when it is not.
void* UnzipPicture(LPCTSTR package, LPCTSTR entry, DWORD& size);
// Null at once for no data or a size of 0.
CSkinBitmap* LoadImageFromMemory(const void* data, size_t size, int pictureType, HWND window,
                                 COLORREF transparentColor, int width, int height);
