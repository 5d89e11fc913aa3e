// PageEffects.h: the sheet's effects page: reverb, echo, surround, 3D chorus
// and bass boost, each a switch and a skin slider. Moving a slider switches
// its effect on; every change goes to the live record at once.
#pragma once

#include "VellAfx.h"
#include "afx/PropertyPage.h"
#include "skincontrols/ColorSlider.h"
#include "playback/EffectPreset.h"
#include "playback/IEffectHost.h"

class CPageEffects : public CPropertyPage {
    DECLARE_DYNAMIC(CPageEffects)
public:
    // The page edits the live record of host (nothing without one).
    explicit CPageEffects(IEffectHost* host);

    BOOL OnSetActive() override;

    CColorSlider m_chorus;
    CColorSlider m_bass;
    CColorSlider m_echo;
    CColorSlider m_reverb;
    CColorSlider m_surround;
    int m_chorusOn = 0;
    int m_bassOn = 0;
    int m_echoOn = 0;
    int m_reverbOn = 0;
    int m_surroundOn = 0;
    IEffectHost* m_host;
    EffectPreset* m_live = nullptr;  // the host's live record while the page shows

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // A slider's change command: its effect is switched on.
    void OnSliderMoved(UINT id);
    // The switches and the sliders into the live record, then to the engine while playing.
    void Apply();
    void OnSize(UINT nType, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};
