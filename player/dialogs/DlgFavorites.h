// DlgFavorites.h: the favorites manager. DoModal returns IDOK after the
// application's favorites sources were replaced, IDCANCEL otherwise.
#pragma once

#include "dialogs/StandInDialogs.h"

class CWnd;

class CDlgFavorites {
public:
    explicit CDlgFavorites(CWnd* parent) : m_parent(parent) {}
    int DoModal() { return CStandInDialogs::Run(*this); }
    CWnd* m_parent;
};
