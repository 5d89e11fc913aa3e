// SheetEffects.h: the equalizer and effects sheet over a record the caller
// owns; startPage 0 opens the equalizer page, 1 the effects page. On IDOK
// the record holds the edited values.
#pragma once

#include "dialogs/StandInDialogs.h"
#include "playback/EffectPreset.h"

class CWnd;

class CSheetEffects {
public:
    CSheetEffects(EffectPreset* preset, CWnd* parent, UINT startPage)
        : m_preset(preset), m_parent(parent), m_startPage(startPage) {}
    int DoModal() { return CStandInDialogs::Run(*this); }
    EffectPreset* m_preset;
    CWnd* m_parent;
    UINT m_startPage;
};
