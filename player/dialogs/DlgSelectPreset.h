// DlgSelectPreset.h: the preset chooser: manage the presets, no effects,
// the user's own effects, or a preset. After IDOK m_selectedData holds the
// chosen index (a preset, -1 no effects, -2 user effects) and m_pPreset the
// chosen record.
#pragma once

#include "skindialogs/DlgSelectList.h"
#include "playback/EffectPreset.h"
#include "playback/IEffectHost.h"

class CDlgSelectPreset : public CDlgSelectList {
    DECLARE_DYNAMIC(CDlgSelectPreset)
public:
    // host: the preset the live sound came from is the row chosen at first.
    CDlgSelectPreset(IEffectHost* host, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    EffectPreset* m_pPreset = nullptr;
    EffectPreset m_ownPreset;  // the record of the choices No effects and User effects

protected:
    // The rows' data: the three fixed rows, then the preset indexes.
    IEffectHost* m_host;
    enum { RowManage = -1, RowNoEffects = -2, RowUserEffects = -3 };
    void FillRows();
};
