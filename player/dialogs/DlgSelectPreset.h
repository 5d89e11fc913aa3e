// DlgSelectPreset.h: the preset chooser. After IDOK m_selectedData holds the
// chosen index (a preset, -1 no effects, -2 user effects) and m_pPreset the
// chosen record.
#pragma once

#include "dialogs/StandInDialogs.h"
#include "playback/EffectPreset.h"

class CWnd;

class CDlgSelectPreset {
public:
    explicit CDlgSelectPreset(CWnd* parent) : m_parent(parent) {}
    int DoModal() { return CStandInDialogs::Run(*this); }
    CWnd* m_parent;
    int m_selectedData = -1;
    EffectPreset* m_pPreset = nullptr;
    EffectPreset m_ownPreset;  // the record of the choices No effects and User effects
};
