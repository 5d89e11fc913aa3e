// SliderEntryDlg.h: CSliderEntryDlg, the editor of a Slider entry: a skin
// slider across the dialog showing a percentage (label mode 1) or
// "position/maximum" (2). OK writes the position.
#pragma once

#include "EntryDlg.h"
#include "skincontrols/ColorSlider.h"

class CSliderEntryDlg : public CEntryDlg {
    DECLARE_DYNAMIC(CSliderEntryDlg)
public:
    CSliderEntryDlg();
    void OnOK() override;

    DWORD m_value = 0;
    int m_min = 0, m_max = 100;
    int m_labelMode = 1;
    CColorSlider m_slider;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void InitControls() override;
};
