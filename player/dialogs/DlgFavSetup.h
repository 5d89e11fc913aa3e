// DlgFavSetup.h: the favorites quick setup: one music and one audiobook
// path, written as the current favorites. DoModal returns IDOK, IDCANCEL,
// or IDC_FAV_ADVANCED when the user asks for the favorites manager.
#pragma once

#include "dialogs/StandInDialogs.h"
#include "kernel/CString.h"

class CWnd;

// The quick setup's "Advanced configuration" button, also its result.
#define IDC_FAV_ADVANCED 13803

class CDlgFavSetup {
public:
    explicit CDlgFavSetup(CWnd* parent) : m_parent(parent) {}
    int DoModal() { return CStandInDialogs::Run(*this); }
    CString m_audiobookPath;
    CString m_musicPath;
    BOOL m_showOnlySubfolders = FALSE;
    CWnd* m_parent;
};
