// PageEqualizer.h: the sheet's equalizer page: the switch, "Flat", the
// preamp bar and the ten band bars. Bars count down (the top of a bar is
// the highest value: position = 63 - value); every move of a bar switches
// the equalizer on and goes to the live record at once.
#pragma once

#include "VellAfx.h"
#include "afx/PropertyPage.h"
#include "afx/ScrollBar.h"
#include "playback/EffectPreset.h"
#include "playback/IEffectHost.h"

class CPageEqualizer : public CPropertyPage {
    DECLARE_DYNAMIC(CPageEqualizer)
public:
    // The page edits the live record of host (nothing without one).
    explicit CPageEqualizer(IEffectHost* host);

    BOOL OnSetActive() override;

    CScrollBar m_preampBar;
    CScrollBar m_bands[10];  // band 1 (left) to band 10
    int m_eqOn = 0;
    IEffectHost* m_host;
    EffectPreset* m_live = nullptr;  // the host's live record while the page shows

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) { OnVScroll(nSBCode, nPos, pScrollBar); }
    void OnFlat();
    // The switch and the bars into the live record, then to the engine while playing.
    void Apply();
    void OnSize(UINT nType, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};
