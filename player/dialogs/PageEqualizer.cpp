// PageEqualizer.cpp: the equalizer page's bars, switch and layout.
#include "dialogs/PageEqualizer.h"

#include <algorithm>

#include "skindialogs/DialogHelpers.h"
#include "resources/ManagerTemplates.h"
#include "resources/TextIds.h"
#include "text/Translate.h"

// Edits an equalizer's preamp and ten bands through scroll bars whose positions run opposite to
// the values. OnSetActive turns the host's record into positions; a scroll message moves its bar
// in OnVScroll, ticks the switch and ends in Apply, which turns the positions back into values and
// notifies the host. Horizontal scroll messages take the same path. OnFlat and a click on the
// switch lead to Apply too, and without a host's record nothing is stored.
IMPLEMENT_DYNAMIC(CPageEqualizer, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageEqualizer, CPropertyPage)
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_EQ_FLAT, OnFlat)
    ON_BN_CLICKED(IDC_EQ_ON, Apply)
END_MESSAGE_MAP()

namespace {

const int kTop = 63;
// Paging a bar moves it by this many values.
const int kPage = 8;

}  // namespace

CPageEqualizer::CPageEqualizer(IEffectHost* host) : CPropertyPage(IDD_PAGE_EQUALIZER), m_host(host) {}

void CPageEqualizer::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EQ_PREAMP, m_preampBar);
    // The band controls need ten consecutive ids from IDC_EQ_BAND1 on, left to right.
    for (int k = 0; k < 10; ++k) DDX_Control(pDX, IDC_EQ_BAND1 + k, m_bands[k]);
    DDX_Check(pDX, IDC_EQ_ON, m_eqOn);
}

BOOL CPageEqualizer::OnSetActive() {
    m_live = m_host ? &m_host->LiveEffect() : nullptr;
    if (m_live) {
        m_eqOn = m_live->equalizerOn ? 1 : 0;
        for (int k = 0; k < 10; ++k) {
            // A band value of 40 puts the bar at 23. The page of 1 lets the bar reach the full 63,
            // as a scroll bar stops at maximum - page + 1.
            SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, kTop, 1, kTop - m_live->bands[k], 0};
            m_bands[k].SetScrollInfo(&info);
        }
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, kTop, 1, kTop - m_live->preamp, 0};
        m_preampBar.SetScrollInfo(&info);
        UpdateData(FALSE);
    }
    return CPropertyPage::OnSetActive();
}

void CPageEqualizer::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (!pScrollBar || !m_live) return;
    // The end of a scroll leaves the position alone, but still switches the equalizer on and
    // applies it.
    if (nSBCode != SB_ENDSCROLL) {
        int pos = pScrollBar->GetScrollPos();
        switch (nSBCode) {
        case SB_LINEUP: pos -= 1; break;
        case SB_LINEDOWN: pos += 1; break;
        case SB_PAGEUP: pos -= kPage; break;
        case SB_PAGEDOWN: pos += kPage; break;
        case SB_TOP: pos = 0; break;
        case SB_BOTTOM: pos = kTop; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: pos = (int)nPos; break;
        default: break;
        }
        // A step may leave the range: a page up from 5 gives -3, which becomes 0.
        pScrollBar->SetScrollPos(std::clamp(pos, 0, kTop));
    }
    // The check must be ticked before Apply, whose UpdateData(TRUE) would otherwise read the old
    // state back into m_eqOn.
    m_eqOn = 1;
    UpdateData(FALSE);
    Apply();
}

void CPageEqualizer::Apply() {
    if (!m_live) return;
    UpdateData(TRUE);
    m_live->equalizerOn = m_eqOn;
    for (int k = 0; k < 10; ++k) m_live->bands[k] = kTop - m_bands[k].GetScrollPos();
    m_live->preamp = kTop - m_preampBar.GetScrollPos();
    m_host->ApplyEffectWhilePlaying();
}

void CPageEqualizer::OnFlat() {
    // Position 31 is stored as the value 32; the switch is left as it stands.
    for (CScrollBar& band : m_bands) band.SetScrollPos(31);
    m_preampBar.SetScrollPos(31);
    Apply();
}

void CPageEqualizer::OnSize(UINT nType, int cx, int cy) {
    CPropertyPage::OnSize(nType, cx, cy);
    if (!m_preampBar.m_hWnd) return;
    const BOOL square = GetSystemMetrics(SM_CXSCREEN) == GetSystemMetrics(SM_CYSCREEN);
    RelayoutDialog(nullptr, m_hWnd, IsLandscape() ? IDD_PAGE_EQUALIZER_WIDE : IDD_PAGE_EQUALIZER);
    if (square) {
        // The labels go to the bottom row; the bars reach down to them.
        CWnd* preampLabel = GetDlgItem(IDC_EQ_PREAMP_LABEL);
        CRect r;
        preampLabel->GetWindowRect(&r);
        const int h = r.Height();
        for (int id : {IDC_EQ_PREAMP_LABEL, IDC_EQ_LOW, IDC_EQ_HIGH}) {
            CWnd* label = GetDlgItem(id);
            label->GetWindowRect(&r);
            ScreenToClient(&r);
            label->MoveWindow(r.left, cy - h - 1, r.Width(), h - 2);
        }
        for (int i = -1; i < 10; ++i) {
            CScrollBar& bar = i < 0 ? m_preampBar : m_bands[i];
            bar.GetWindowRect(&r);
            ScreenToClient(&r);
            // With cy 240 and h 16 the labels start at 223 and the bars end at 219, four pixels
            // above them.
            bar.MoveWindow(r.left, r.top, r.Width(), std::max(0, cy - h - 5 - (int)r.top));
        }
    }
    SetDlgItemText(IDC_EQ_LOW, Translate(IDS_EQ_LOW));
    SetDlgItemText(IDC_EQ_HIGH, Translate(IDS_EQ_HIGH));
    SetDlgItemText(IDC_EQ_FLAT, Translate(IDS_EQ_FLAT));
    SetDlgItemText(IDC_EQ_ON, Translate(IDS_USE_EQUALIZER));
    SetDlgItemText(
        IDC_EQ_PREAMP_LABEL,
        Translate(GetSystemMetrics(SM_CXSCREEN) > GetSystemMetrics(SM_CYSCREEN) ? IDS_EQ_PREAMP : IDS_EQ_PREAMP_SHORT));
}
