// SetupDesign.cpp: the [Design] colours, brushes, fonts and the colour rule.
#include "SetupDesign.h"

#include "controls/Controls.h"

namespace {

// A description's RRGGBB as a COLORREF.
constexpr COLORREF Hex(DWORD rrggbb) { return RGB((rrggbb >> 16) & 0xFF, (rrggbb >> 8) & 0xFF, rrggbb & 0xFF); }

// The zeroed buffer makes a failed GetClassName compare as an empty name, which matches none of
// the classes CtlColor asks for.
bool IsClass(CWnd* control, LPCTSTR name) {
    WCHAR cls[64] = {};
    ::GetClassName(control->m_hWnd, cls, 64);
    return CString(cls).CompareNoCase(name) == 0;
}

}  // namespace

// The defaults until a description is loaded.
CSetupDesign::CSetupDesign() { Load(CIniFile(), nullptr); }

CSetupDesign::~CSetupDesign() {
    delete m_listFont1;
    delete m_listFont2;
}

// May be called again: old fonts and brushes are deleted first, so a font pointer or brush handle
// kept from before is no longer valid. With a null dc the colours and brushes are renewed and the
// fonts stay as they are, null after the constructor.
void CSetupDesign::Load(const CIniFile& d, HDC dc) {
    // Defaults are written as RRGGBB and Hex reorders them for GDI: 0x000055 becomes the COLORREF
    // 0x00550000, a dark blue.
    auto colour = [&](LPCTSTR key, DWORD rrggbb) { return d.GetColor(u"Design", key, Hex(rrggbb)); };
    m_backColor = colour(u"BackColor", 0xEEEEEE);
    m_textColor = colour(u"TextColor", 0x000055);
    m_helpTextColor = colour(u"HelpTextColor", 0xAA0000);
    m_editTextColor = colour(u"EditTextColor", 0x000022);
    m_editBackColor = colour(u"EditBackColor", 0xF0F0FF);
    m_buttonTextColor = colour(u"ButtonTextColor", 0x000044);
    m_buttonBackColor = colour(u"ButtonBackColor", 0xD0D0DD);
    m_sliderBack = colour(u"SliderBack", 0xDDDDDD);
    m_sliderProg = colour(u"SliderProg", 0x8888FF);
    // The number on the slider has no key of its own: SliderProg read again, with its own default.
    m_sliderText = colour(u"SliderProg", 0x000022);
    m_listBorderColor = colour(u"ListBorderColor", 0x000000);
    m_listBackColor = colour(u"ListBackColor", 0xDDDDDD);
    m_listEntry1BackColor = colour(u"ListEntry1BackColor", 0xD0D0FF);
    m_listEntry2BackColor = colour(u"ListEntry2BackColor", 0xEEEEFF);
    m_listBackBackColor = colour(u"ListBackBackColor", 0xDDCCCC);
    m_listSelBack = colour(u"ListSelBack", 0x0000AA);
    m_listSetText = colour(u"ListSetText", 0xFFFFFF);
    if (dc) {
        delete m_listFont1;
        delete m_listFont2;
        m_listFont1 = d.GetFont(u"Design", u"ListFont1", dc, u"Tahoma", TRUE, FALSE, 10, 72);
        m_listFont2 = d.GetFont(u"Design", u"ListFont2", dc, u"Tahoma", FALSE, FALSE, 9, 72);
    }
    m_scrollBackColor = colour(u"ScrollBackColor", 0xEEEEEE);
    m_scrollBoxDragColor = colour(u"ScrollBoxDragColor", 0x555555);
    m_scrollBoxColor = colour(u"ScrollBoxColor", 0xCCCCCC);
    m_scrollArrowColor = colour(u"ScrollArrowColor", 0x000000);
    m_scrollArrowPressedColor = colour(u"ScrollArrowPressedColor", 0x333333);
    m_scrollArrowBoxColor = colour(u"ScrollArrowBoxColor", 0xCCCCCC);
    // A CBrush must hold no handle when CreateSolidBrush attaches a new one, so this has to come
    // before the three calls below.
    DeleteBrushes();
    m_backBrush.CreateSolidBrush(m_backColor);
    m_editBackBrush.CreateSolidBrush(m_editBackColor);
    m_buttonBackBrush.CreateSolidBrush(m_buttonBackColor);
}

// Afterwards CtlColor returns a null brush until Load has run again.
void CSetupDesign::DeleteBrushes() {
    m_backBrush.DeleteObject();
    m_editBackBrush.DeleteObject();
    m_buttonBackBrush.DeleteObject();
}

HBRUSH CSetupDesign::CtlColor(CDC* dc, CWnd* control, UINT, int helpId) const {
    COLORREF text = m_textColor;
    const CBrush* brush = &m_backBrush;
    if (control && control->m_hWnd) {
        const DWORD style = (DWORD)::GetWindowLong(control->m_hWnd, GWL_STYLE);
        // The low four bits of a button's style are its type; check boxes, radio buttons and group
        // boxes share the BUTTON class and must keep the plain text colour and back brush.
        const DWORD buttonType = style & 0x0F;
        // Tested before the window class, so a help text shown in an edit control still gets the
        // help colour.
        if (helpId && control->GetDlgCtrlID() == helpId) {
            text = m_helpTextColor;
        } else if (IsClass(control, u"EDIT") || IsClass(control, u"COMBOBOX") || IsClass(control, u"LISTBOX") ||
                   IsClass(control, WC_TREEVIEW)) {
            text = m_editTextColor;
            brush = &m_editBackBrush;
        } else if (IsClass(control, u"BUTTON") && (buttonType == BS_PUSHBUTTON || buttonType == BS_DEFPUSHBUTTON)) {
            text = m_buttonTextColor;
            brush = &m_buttonBackBrush;
        }
    }
    dc->SetTextColor(text);
    dc->SetBkMode(TRANSPARENT);
    // The brush still belongs to this object; the dialog must not delete it.
    return (HBRUSH)brush->m_hObject;
}
