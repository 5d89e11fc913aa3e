// CmdUI.h: CCmdUI, what an ON_UPDATE_COMMAND_UI handler gets: the user
// interface item of one command (a menu item, a dialog control, a command-bar
// button) to enable, check or name. Kinds of items that need other actions
// (command-bar buttons) derive from it and override the four operations.
#pragma once

#include "afx/CmdTarget.h"

class CMenu;

class VELL_API CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;        // menu item index
    CMenu* m_pMenu = nullptr;  // the menu holding the item, or null
    CMenu* m_pSubMenu = nullptr;
    CWnd* m_pOther = nullptr;  // the control or bar, or null
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    // Menu items change by position in m_pMenu; a control is enabled or
    // disabled, checked with BM_SETCHECK and named with SetWindowText.
    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);  // 0 unchecked, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);
    // Lets the command route on to the next target after this handler.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget's route for an update handler. Without one, and with
    // bDisableIfNoHndler, the item is disabled unless a command handler exists.
    // TRUE when an update handler ran.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};
