// SkinBitmap.cpp: drawing a skin picture opaque or keyed.
//
// A keyed picture is blitted with its key colour left out. The picture itself
// is never changed for that: it is shared through the image cache, and a
// picture blackened at its keyed pixels would show black to every other user
// and to every copy made of it.
#include "skin/SkinBitmap.h"

void CSkinBitmap::Init() {
    m_hBitmap = nullptr;
    m_hAlphaImage = nullptr;
    m_width = 0;
    m_height = 0;
    m_transparentColor = SKIN_COLOR_NONE;
    m_valid = FALSE;
}

void CSkinBitmap::Destroy() {
    if (m_hBitmap) DeleteObject(m_hBitmap);
    Init();
}

void CSkinBitmap::Draw(HDC dc, int x, int y, int width, int height) {
    if (!m_valid || !m_hBitmap || !dc) return;
    if (m_transparentColor != SKIN_COLOR_NONE) {
        TransparentImage(dc, x, y, width, height, m_hBitmap, 0, 0, m_width, m_height, m_transparentColor);
        return;
    }
    HDC src = CreateCompatibleDC(dc);
    if (!src) return;
    HGDIOBJ old = SelectObject(src, m_hBitmap);
    if (width == m_width && height == m_height)
        BitBlt(dc, x, y, width, height, src, 0, 0, SRCCOPY);
    else
        StretchBlt(dc, x, y, width, height, src, 0, 0, m_width, m_height, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
}
