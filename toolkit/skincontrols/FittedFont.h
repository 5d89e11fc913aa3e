// FittedFont.h: CFittedFont, a smaller size of a device context's current
// font for a text whose line is taller than the room it has (a skin's font
// chosen for a taller variant of a screen), so that the text shows whole
// rather than cut at top and bottom. Selected while the object lives.
#pragma once

#include "VellAfx.h"

class CFittedFont {
public:
    // Selects, when a line of text is taller than height, the largest size
    // of the current font whose line fits; otherwise nothing changes. A
    // line's height is the font's whatever its text, so text is not read.
    CFittedFont(CDC* dc, LPCTSTR text, int height);
    ~CFittedFont();
    CFittedFont(const CFittedFont&) = delete;
    CFittedFont& operator=(const CFittedFont&) = delete;

private:
    CDC* m_dc;
    HFONT m_fitted = nullptr;
    HGDIOBJ m_unfitted = nullptr;
};
