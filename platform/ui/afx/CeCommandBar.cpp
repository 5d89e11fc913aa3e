// CeCommandBar.cpp: CCeCommandBar (CeCommandBar.h).
#include "afx/CeCommandBar.h"

#include "afx/Resources.h"

IMPLEMENT_DYNAMIC(CCeCommandBar, CToolBarCtrl)

CCeCommandBar::~CCeCommandBar() {
    // The bar belongs to its owner window and goes with it; the object only lets go.
    if (m_hWnd) Detach();
}

BOOL CCeCommandBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    HWND parent = SafeHwnd(pParentWnd);
    if (!parent || m_hWnd) return FALSE;
    HWND bar = CommandBar_Create(vell::CurrentResourceModule(), parent, (int)nID);
    if (!bar) return FALSE;
    if (!Attach(bar)) {
        DestroyWindow();
        return FALSE;
    }
    if (!(dwStyle & WS_VISIBLE)) CommandBar_Show(bar, FALSE);
    return TRUE;
}

BOOL CCeCommandBar::InsertMenuBar(UINT nMenuID, int nButton) {
    return CommandBar_InsertMenubar(m_hWnd, vell::CurrentResourceModule(), (WORD)nMenuID, (WORD)nButton);
}
