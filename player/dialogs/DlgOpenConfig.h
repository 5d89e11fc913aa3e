// DlgOpenConfig.h: the Open dialog's configuration (which sources it shows,
// how and in which order); on IDOK srcsel.data holds the new selection.
#pragma once

#include "dialogs/StandInDialogs.h"

class CWnd;

class CDlgOpenConfig {
public:
    explicit CDlgOpenConfig(CWnd* parent) : m_parent(parent) {}
    int DoModal() { return CStandInDialogs::Run(*this); }
    CWnd* m_parent;
};
