// FittedFont.cpp: a font size that fits (FittedFont.h).
#include "skincontrols/FittedFont.h"

namespace {

// A line's height in the selected font: the font's, whatever the text (the
// text is not measured, which a caption drawn each second would pay for).
int LineHeight(CDC* dc) {
    TEXTMETRIC tm{};
    return ::GetTextMetrics(dc->m_hDC, &tm) ? int(tm.tmHeight) : dc->GetTextExtent(u" ").cy;
}

}  // namespace

CFittedFont::CFittedFont(CDC* dc, LPCTSTR, int height) : m_dc(dc) {
    const int tall = LineHeight(dc);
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
        if (LineHeight(dc) <= height) return;
    }
}

CFittedFont::~CFittedFont() {
    if (!m_fitted) return;
    ::SelectObject(m_dc->m_hDC, m_unfitted);
    ::DeleteObject(m_fitted);
}
