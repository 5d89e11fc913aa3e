// SkinSelScreen.h: CSkinSelScreen, one display variant of the look of the
// full-screen list dialogs (a [selscreen...] section).
#pragma once

#include "kernel/CString.h"
#include "kernel/WinTypes.h"
#include "skin/SkinRecords.h"

// The four buttons, in this order.
enum SkinSelButton { SkinSelSelect, SkinSelCancel, SkinSelUp, SkinSelDown, SkinSelButtonCount };

class CSkinSelScreen {
public:
    WORD m_width = 0, m_height = 0;
    BYTE m_orientation = 0;
    BYTE m_flags = 0;  // SKIN_HIDE_MENU, SKIN_HIDE_TITLE
    COLORREF m_back = 0;
    CString m_backImage;

    RECT m_titleRect{};
    COLORREF m_titleText = 0, m_titleBack = 0;
    WORD m_titleFont = 0;
    CString m_titleImage;
    BYTE m_titleAlign = 0;

    SkinButtonInfo m_buttons[SkinSelButtonCount];
    SkinListInfo m_list;
};
