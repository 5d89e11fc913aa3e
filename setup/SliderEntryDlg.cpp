// SliderEntryDlg.cpp: the slider editor.
#include "SliderEntryDlg.h"

#include "SetupApp.h"
#include "SetupResources.h"

IMPLEMENT_DYNAMIC(CSliderEntryDlg, CEntryDlg)

CSliderEntryDlg::CSliderEntryDlg() : CEntryDlg(IDD_SLIDER_ENTRY) { m_spans = {IDC_ENTRY_SLIDER}; }

void CSliderEntryDlg::DoDataExchange(CDataExchange* pDX) {
    CEntryDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ENTRY_SLIDER, m_slider);
}

void CSliderEntryDlg::InitControls() {
    const CSetupDesign& d = CSetupApp::Get()->m_design;
    m_slider.Setup(d.m_sliderBack, SKIN_NO_COLOR, d.m_sliderText, d.m_sliderProg, d.m_textColor, GetFont(),
                   m_labelMode, nullptr, nullptr, FALSE);
    // Setup keeps the number format: the value shows as a percentage (label
    // mode 1) or "position/maximum" (2), the slider's formats of those numbers.
    m_slider.SetNumberFormat((BYTE)m_labelMode);
    m_slider.SetRange(m_min, m_max, FALSE);
    m_slider.SetPos((int)m_value);
}

void CSliderEntryDlg::OnOK() {
    Store().SetDWordValue(m_location, (DWORD)m_slider.GetPos());
    EndDialog(IDOK);
}
