// CeCommandBar.h: CCeCommandBar, the class library's wrapper of the device's command bar: a thin CWnd whose
// members send the control's messages.
#pragma once

#include "afx/ToolBarCtrl.h"

#ifndef CBRS_TOP
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#endif

// The object is a toolbar control over the bar that CommandBar_Create makes
// in the menu bar strip; the style is accepted as the class library's
// command bars take it (WS_VISIBLE shows the bar).
class VELL_API CCeCommandBar : public CToolBarCtrl {
    DECLARE_DYNAMIC(CCeCommandBar)
public:
    CCeCommandBar() = default;
    ~CCeCommandBar() override;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    CToolBarCtrl& GetToolBarCtrl() { return *this; }
    BOOL InsertMenuBar(UINT nMenuID, int nButton = 0);
    HMENU GetMenu(int nButton = 0) const { return CommandBar_GetMenu(m_hWnd, (WORD)nButton); }
    BOOL AddAdornments(DWORD dwFlags = 0) { return CommandBar_AddAdornments(m_hWnd, dwFlags, 0); }
    BOOL Show(BOOL bShow = TRUE) { return CommandBar_Show(m_hWnd, bShow); }
    BOOL IsVisible() const { return CommandBar_IsVisible(m_hWnd); }
    int Height() const { return CommandBar_Height(m_hWnd); }
    // The popup menu a drop-down button opens (not owned).
    BOOL SetButtonMenu(int nID, HMENU hMenu) { return vell::SetToolBarButtonMenu(m_hWnd, nID, hMenu); }
};
