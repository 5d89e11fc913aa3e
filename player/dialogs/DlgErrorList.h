// DlgErrorList.h: the error list dialog over the application's error texts.
#pragma once

#include "dialogs/StandInDialogs.h"

class CWnd;

class CDlgErrorList {
public:
    explicit CDlgErrorList(CWnd* parent) : m_parent(parent) {}
    int DoModal() { return CStandInDialogs::Run(*this); }
    CWnd* m_parent;
};
