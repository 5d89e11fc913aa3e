// DlgSelectPreset.h: the preset chooser: manage the presets, no effects,
// the user's own effects, or a preset. After IDOK m_selectedData holds the
// chosen index (a preset, -1 no effects, -2 user effects) and m_pPreset the
// chosen record.
#pragma once

#include "skindialogs/DlgSelectList.h"
#include "playback/EffectPreset.h"

class CDlgSelectPreset : public CDlgSelectList {
    DECLARE_DYNAMIC(CDlgSelectPreset)
public:
    explicit CDlgSelectPreset(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    EffectPreset* m_pPreset = nullptr;
    EffectPreset m_ownPreset;  // the record of the choices No effects and User effects

protected:
    // The rows' data: the three fixed rows, then the preset indexes.
    enum { RowManage = -1, RowNoEffects = -2, RowUserEffects = -3 };
    void FillRows();
};
