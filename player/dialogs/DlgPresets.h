// DlgPresets.h: the effect presets manager.
#pragma once

#include "dialogs/StandInDialogs.h"

class CWnd;

class CDlgPresets {
public:
    explicit CDlgPresets(CWnd* parent) : m_parent(parent) {}
    int DoModal() { return CStandInDialogs::Run(*this); }
    CWnd* m_parent;
};
