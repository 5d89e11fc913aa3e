// SkinBitmap.h: one decoded skin picture (button faces, backgrounds, slider
// parts, scroll arrows, covers) and how it is drawn: opaque, with a key
// colour whose pixels let the background show through, or blended by its own
// alpha channel (an alpha picture stays with the image library, vellimg).
//
// Pictures live in the application's image cache and are shared by every
// control and screen that names them, so drawing never changes a picture.
#pragma once

#include "gdi/Gdi.h"

// Transparent colours of a picture: none (drawn opaque), or the picture's own
// alpha channel; any other value is the colour keyed out.
#define SKIN_COLOR_NONE ((COLORREF)0xFFFFFFFF)
#define SKIN_COLOR_ALPHA ((COLORREF)0xFF000000)

class CSkinBitmap {
public:
    CSkinBitmap() { Init(); }
    ~CSkinBitmap() = default;
    CSkinBitmap(const CSkinBitmap&) = delete;
    CSkinBitmap& operator=(const CSkinBitmap&) = delete;

    // Every handle and size 0, the colour none, not valid. Does not free.
    void Init();
    // Frees the picture's bitmap (and an alpha picture); the record is
    // Init'ed again. Callers delete the record afterwards.
    void Destroy();
    // Draws the picture into (x, y, width, height) of dc, stretched when the
    // size differs from the picture's. Keyed pictures leave the target as it
    // was where the picture has the key colour. An invalid picture draws nothing.
    void Draw(HDC dc, int x, int y, int width, int height);
    // A new record holding a copy of the picture for another device context
    // (the wait window draws on its own thread): a bitmap compatible with the
    // window's DC, or an independent copy of an alpha picture. The copy of an
    // invalid picture, or of an alpha picture the library cannot copy, is
    // invalid. The caller destroys and deletes it.
    CSkinBitmap* CopyForDC(HWND window) const;

    HBITMAP m_hBitmap;      // the picture (none for an alpha picture)
    HANDLE m_hAlphaImage;   // an alpha picture held by the image library; null for a plain bitmap
    LONG m_width;
    LONG m_height;
    COLORREF m_transparentColor;  // SKIN_COLOR_NONE, SKIN_COLOR_ALPHA or the key colour
    BOOL m_valid;
};
