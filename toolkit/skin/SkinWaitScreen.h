// SkinWaitScreen.h: CSkinWaitScreen, one display variant of the look of the
// wait and lock window (a [wait...] section).
#pragma once

#include "kernel/CString.h"
#include "kernel/WinTypes.h"

class CSkinWaitScreen {
public:
    WORD m_width = 0, m_height = 0;
    BYTE m_orientation = 0;
    COLORREF m_text = 0, m_back = 0, m_border = 0;
    CString m_backImage;
    RECT m_waitPos{}, m_labelRect{};
    WORD m_font = 0;
    BYTE m_align = 0;
    BYTE m_fullscreen = 0;
};
