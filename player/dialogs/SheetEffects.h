// SheetEffects.h: the equalizer and effects sheet over a record the caller
// owns; startPage 0 opens the equalizer page, 1 the effects page. While it
// runs the host's live record holds the values being edited, so the user
// hears each change; on IDOK the record holds the edited values, otherwise
// the live record gets back what it held before. Without a host it does not
// show (IDCANCEL).
#pragma once

#include "VellAfx.h"
#include "afx/CeCommandBar.h"
#include "afx/PropertySheet.h"
#include "playback/EffectPreset.h"
#include "playback/IEffectHost.h"

class CPageEffects;
class CPageEqualizer;

class CSheetEffects : public CPropertySheet {
    DECLARE_DYNAMIC(CSheetEffects)
public:
    CSheetEffects(EffectPreset* preset, IEffectHost* host, CWnd* parent, UINT startPage);
    ~CSheetEffects() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    CCeCommandBar m_commandBar;
    CPageEffects* m_pageEffects;
    CPageEqualizer* m_pageEqualizer;
    EffectPreset* m_preset;  // the caller's
    IEffectHost* m_host;
    EffectPreset m_backup;   // the live record before the sheet
    UINT m_startPage;
};
