// DlgSelectSkin.h: the skin chooser (command 16063). It shows nothing yet:
// DoModal returns the outcome a test queued (which fills m_skinName), else
// IDCANCEL.
#pragma once

#include "dialogs/StandInDialogs.h"
#include "kernel/CString.h"

class CWnd;

class CDlgSelectSkin {
public:
    explicit CDlgSelectSkin(CWnd* parent) : m_parent(parent) {}
    int DoModal() { return CStandInDialogs::Run(*this); }
    CWnd* m_parent;
    // After IDOK: the chosen skin's name ("-" for the built-in skin).
    CString m_skinName;
};
