// SkinBitmap.cpp: drawing a skin picture opaque, keyed or blended by its
// alpha channel, and copying it for another device context.
//
// A keyed picture is blitted with its key colour left out. The picture itself
// is never changed for that: it is shared through the image cache, and a
// picture blackened at its keyed pixels would show black to every other user
// and to every copy made of it.
#include "skin/SkinBitmap.h"

#include "skin/ImageBinding.h"
#include "user/WinUser.h"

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
    if (m_hAlphaImage) {
        CImageLibraryUse use;
        if (PFN_FreeCxImage freeImage = use.Exports().FreeCxImage) freeImage(static_cast<HCXIMAGE>(m_hAlphaImage));
    }
    Init();
}

void CSkinBitmap::Draw(HDC dc, int x, int y, int width, int height) {
    if (!m_valid || !dc) return;
    if (m_hAlphaImage) {
        CImageLibraryUse use;
        if (PFN_DrawCxImage draw = use.Exports().DrawCxImage)
            draw(static_cast<HCXIMAGE>(m_hAlphaImage), dc, x, y, width, height, 0);
        return;
    }
    if (!m_hBitmap) return;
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

CSkinBitmap* CSkinBitmap::CopyForDC(HWND window) const {
    auto* copy = new CSkinBitmap;
    copy->m_width = m_width;
    copy->m_height = m_height;
    copy->m_transparentColor = m_transparentColor;
    if (!m_valid) return copy;
    if (m_hAlphaImage) {
        CImageLibraryUse use;
        if (PFN_CopyCxImage copyImage = use.Exports().CopyCxImage) {
            copy->m_hAlphaImage = copyImage(static_cast<HCXIMAGE>(m_hAlphaImage));
            copy->m_valid = copy->m_hAlphaImage != nullptr;
        }
        return copy;
    }
    HDC target = GetDC(window);
    HDC from = CreateCompatibleDC(target);
    HDC to = CreateCompatibleDC(target);
    copy->m_hBitmap = CreateCompatibleBitmap(target, m_width, m_height);
    if (from && to && copy->m_hBitmap) {
        HGDIOBJ oldFrom = SelectObject(from, m_hBitmap);
        HGDIOBJ oldTo = SelectObject(to, copy->m_hBitmap);
        copy->m_valid = BitBlt(to, 0, 0, m_width, m_height, from, 0, 0, SRCCOPY);
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
    }
    if (from) DeleteDC(from);
    if (to) DeleteDC(to);
    ReleaseDC(window, target);
    return copy;
}
