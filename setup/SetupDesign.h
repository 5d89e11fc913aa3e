// SetupDesign.h: CSetupDesign, the editor's look from the description's
// [Design] section: its colours, the three brushes made from them, the two
// list fonts, and the colour rule of its dialogs.
#pragma once

#include "IniFile.h"

class CSetupDesign {
public:
    CSetupDesign();
    ~CSetupDesign();

    // Reads the colours and makes the fonts (points over the DC's dots per inch) and the brushes.
    void Load(const CIniFile& description, HDC dc);
    void DeleteBrushes();

    // WM_CTLCOLOR of the editor's dialogs: the help text (id helpId) in
    // HelpTextColor, edits, lists, trees and drop-down lists in
    // EditTextColor on the EditBackColor brush, push buttons in
    // ButtonTextColor on the ButtonBackColor brush, everything else in
    // TextColor on the BackColor brush; text without a background.
    HBRUSH CtlColor(CDC* dc, CWnd* control, UINT kind, int helpId) const;

    COLORREF m_backColor, m_textColor, m_helpTextColor, m_editTextColor, m_editBackColor, m_buttonTextColor,
        m_buttonBackColor, m_sliderBack, m_sliderProg, m_sliderText, m_listBorderColor, m_listBackColor,
        m_listEntry1BackColor, m_listEntry2BackColor, m_listBackBackColor, m_listSelBack, m_listSetText,
        m_scrollBackColor, m_scrollBoxDragColor, m_scrollBoxColor, m_scrollArrowColor, m_scrollArrowPressedColor,
        m_scrollArrowBoxColor;
    CBrush m_backBrush, m_editBackBrush, m_buttonBackBrush;
    CFont* m_listFont1 = nullptr;  // the label line and the instruction button
    CFont* m_listFont2 = nullptr;  // the value line
};
