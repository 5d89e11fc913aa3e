// PageEffects.cpp: the effects page's switches, sliders and layout.
#include "dialogs/PageEffects.h"

#include <algorithm>
#include <iterator>

#include "skindialogs/DialogHelpers.h"
#include "resources/ManagerTemplates.h"
#include "resources/TextIds.h"
#include "text/Translate.h"

// Binds five checks and five sliders to the effect record that the host lends. OnSetActive loads
// the record into the controls; a click on a check runs Apply directly, while a moved slider first
// goes through OnSliderMoved, which ticks the effect's check. Apply copies the switches and
// positions back as a whole and asks the host to use them. Without a host m_live is null and Apply
// does nothing.
IMPLEMENT_DYNAMIC(CPageEffects, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageEffects, CPropertyPage)
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_FX_CHORUS_ON, Apply)
    ON_BN_CLICKED(IDC_FX_BASS_ON, Apply)
    ON_BN_CLICKED(IDC_FX_ECHO_ON, Apply)
    ON_BN_CLICKED(IDC_FX_REVERB_ON, Apply)
    ON_BN_CLICKED(IDC_FX_SURROUND_ON, Apply)
    ON_COMMAND_RANGE(IDC_FX_CHORUS, IDC_FX_SURROUND, OnSliderMoved)
END_MESSAGE_MAP()

CPageEffects::CPageEffects(IEffectHost* host) : CPropertyPage(IDD_PAGE_EFFECTS), m_host(host) {}

void CPageEffects::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FX_CHORUS, m_chorus);
    DDX_Control(pDX, IDC_FX_BASS, m_bass);
    DDX_Control(pDX, IDC_FX_ECHO, m_echo);
    DDX_Control(pDX, IDC_FX_REVERB, m_reverb);
    DDX_Control(pDX, IDC_FX_SURROUND, m_surround);
    DDX_Check(pDX, IDC_FX_CHORUS_ON, m_chorusOn);
    DDX_Check(pDX, IDC_FX_BASS_ON, m_bassOn);
    DDX_Check(pDX, IDC_FX_ECHO_ON, m_echoOn);
    DDX_Check(pDX, IDC_FX_REVERB_ON, m_reverbOn);
    DDX_Check(pDX, IDC_FX_SURROUND_ON, m_surroundOn);
}

BOOL CPageEffects::OnSetActive() {
    m_live = m_host ? &m_host->LiveEffect() : nullptr;
    if (m_live) {
        // The members are filled first; UpdateData(FALSE) below carries them into the checks.
        m_chorusOn = m_live->chorusOn ? 1 : 0;
        m_bassOn = m_live->bassBoostOn ? 1 : 0;
        m_echoOn = m_live->echoOn ? 1 : 0;
        m_reverbOn = m_live->reverbOn ? 1 : 0;
        m_surroundOn = m_live->surroundOn ? 1 : 0;
        // Each slider has its own upper limit, and its id serves as its command, which the range
        // in the message map hands to OnSliderMoved.
        const struct {
            CColorSlider& slider;
            int maximum, value, id;
        } sliders[] = {{m_chorus, 5, m_live->chorusValue, IDC_FX_CHORUS},
                       {m_bass, 20, m_live->bassBoostLevel, IDC_FX_BASS},
                       {m_echo, 6, m_live->echoLevel, IDC_FX_ECHO},
                       {m_reverb, 6, m_live->reverbLevel, IDC_FX_REVERB},
                       {m_surround, 100, m_live->surroundValue, IDC_FX_SURROUND}};
        for (const auto& s : sliders) {
            s.slider.SetRange(0, s.maximum, FALSE);
            s.slider.SetPos(s.value);
            s.slider.SetCommand(s.id);
        }
        UpdateData(FALSE);
    }
    return CPropertyPage::OnSetActive();
}

void CPageEffects::OnSliderMoved(UINT id) {
    static const UINT kSliders[] = {IDC_FX_CHORUS, IDC_FX_BASS, IDC_FX_ECHO, IDC_FX_REVERB, IDC_FX_SURROUND};
    // The range in the message map also covers ids between the sliders, such as a check's; without
    // this test such an id would tick the control after it.
    if (std::find(std::begin(kSliders), std::end(kSliders), id) == std::end(kSliders)) return;
    // Each effect's check has the id after its slider's.
    CheckDlgButton(id + 1, BST_CHECKED);
    // The check has to be ticked before this call, because Apply reads the checks back with
    // UpdateData(TRUE).
    Apply();
}

void CPageEffects::Apply() {
    if (!m_live) return;
    UpdateData(TRUE);
    m_live->chorusOn = m_chorusOn;
    m_live->bassBoostOn = m_bassOn;
    m_live->echoOn = m_echoOn;
    m_live->reverbOn = m_reverbOn;
    m_live->surroundOn = m_surroundOn;
    // The data exchange carries only the checks' values, so the positions are read from the
    // sliders themselves.
    m_live->chorusValue = m_chorus.GetPos();
    m_live->bassBoostLevel = m_bass.GetPos();
    m_live->echoLevel = m_echo.GetPos();
    m_live->reverbLevel = m_reverb.GetPos();
    m_live->surroundValue = m_surround.GetPos();
    m_host->ApplyEffectWhilePlaying();
}

void CPageEffects::OnSize(UINT nType, int cx, int cy) {
    CPropertyPage::OnSize(nType, cx, cy);
    // Sizing may start before DoDataExchange has attached the sliders.
    if (!m_chorus.m_hWnd) return;
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    // A square screen takes the wide template, since equal sides pass the test.
    RelayoutDialog(nullptr, m_hWnd, width >= height ? IDD_PAGE_EFFECTS_WIDE : IDD_PAGE_EFFECTS);
    CColorSlider* sliders[] = {&m_chorus, &m_bass, &m_echo, &m_reverb, &m_surround};
    for (CColorSlider* slider : sliders) {
        // On a square screen the sliders are stretched to 3 pixels from the right edge: with cx
        // 240 and left 100 the width is 137.
        if (width == height) {
            CRect r;
            slider->GetWindowRect(&r);
            ScreenToClient(&r);
            slider->MoveWindow(r.left, r.top, std::max(0, cx - 3 - (int)r.left), r.Height());
        }
        slider->Setup(0xFFFFFF, (COLORREF)-1, 0x555555, 0, 0, nullptr, 1, nullptr, nullptr, TRUE);
    }
    SetDlgItemText(IDC_FX_REVERB_ON, Translate(IDS_FX_REVERB));
    SetDlgItemText(IDC_FX_ECHO_ON, Translate(IDS_FX_ECHO));
    SetDlgItemText(IDC_FX_SURROUND_ON, Translate(IDS_FX_SURROUND));
    SetDlgItemText(IDC_FX_CHORUS_ON, Translate(IDS_FX_3D_CHORUS));
    SetDlgItemText(IDC_FX_BASS_ON, Translate(IDS_FX_BASS_BOOST));
}
