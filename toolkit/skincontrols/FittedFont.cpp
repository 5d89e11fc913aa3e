// FittedFont.cpp: a font size that fits (FittedFont.h).
#include "skincontrols/FittedFont.h"

CFittedFont::CFittedFont(CDC* dc, LPCTSTR text, int height) : m_dc(dc) {
    const int tall = dc->GetTextExtent(text && *text ? text : u" ").cy;
    LOGFONT lf{};
    // Below a few pixels no size is readable: the text stays as it is.
    if (tall <= height || height < 6 || !::GetObject(::GetCurrentObject(dc->m_hDC, OBJ_FONT), sizeof lf, &lf)) return;
    const LONG cell = lf.lfHeight;
    for (int shrink = 0; shrink < 8; ++shrink) {
        lf.lfHeight = LONG(cell * (height - shrink) / tall);
        if (lf.lfHeight == 0) return;
        HFONT next = ::CreateFontIndirect(&lf);
        if (!next) return;
        HGDIOBJ previous = ::SelectObject(dc->m_hDC, next);
        if (!m_unfitted) m_unfitted = previous;
        if (m_fitted) ::DeleteObject(m_fitted);
        m_fitted = next;
        if (dc->GetTextExtent(text && *text ? text : u" ").cy <= height) return;
    }
}

CFittedFont::~CFittedFont() {
    if (!m_fitted) return;
    ::SelectObject(m_dc->m_hDC, m_unfitted);
    ::DeleteObject(m_fitted);
}
