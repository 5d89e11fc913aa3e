// RangeEntryDlg.cpp: the range editor.
#include "RangeEntryDlg.h"

#include <algorithm>

#include "SetupEntryList.h"
#include "SetupLanguage.h"
#include "SetupResources.h"
#include "ValueStore.h"

IMPLEMENT_DYNAMIC(CRangeEntryDlg, CEntryDlg)

BEGIN_MESSAGE_MAP(CRangeEntryDlg, CEntryDlg)
    ON_BN_CLICKED(IDC_ENTRY_MINUS, OnMinus)
    ON_BN_CLICKED(IDC_ENTRY_PLUS, OnPlus)
    ON_EN_CHANGE(IDC_ENTRY_NUMBER, OnNumberChange)
END_MESSAGE_MAP()

CRangeEntryDlg::CRangeEntryDlg() : CEntryDlg(IDD_RANGE_ENTRY) {}

void CRangeEntryDlg::InitControls() {
    // The template's Off choice has no label from the description: both radio buttons stay hidden.
    GetDlgItem(IDC_ENTRY_OWN)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_ENTRY_DEFAULT)->ShowWindow(SW_HIDE);
    m_filling = TRUE;
    SetDlgItemText(IDC_ENTRY_NUMBER, Text((int)m_value));
    m_filling = FALSE;
}

CString CRangeEntryDlg::Text(int n) const {
    if (m_time) return CSetupEntryList::TimeText(n);
    CString text;
    text.Format(u"%d", n);
    return text;
}

int CRangeEntryDlg::Number() const {
    CString text;
    GetDlgItemText(IDC_ENTRY_NUMBER, text);
    if (!m_time) return (int)_wtol(text);
    // What is no time keeps the value the dialog began with.
    const int minutes = CSetupEntryList::ParseTime(text);
    return minutes < 0 ? (int)m_value : minutes;
}

int CRangeEntryDlg::Clamp(int n) const { return std::max(m_min, std::min(n, m_max)); }

void CRangeEntryDlg::SetNumber(int n) { SetDlgItemText(IDC_ENTRY_NUMBER, Text(Clamp(n))); }

void CRangeEntryDlg::OnNumberChange() {
    if (m_filling || m_time) return;
    CString text, corrected;
    GetDlgItemText(IDC_ENTRY_NUMBER, text);
    // While a number is typed it may lie below the minimum (more digits
    // come), and OK and the buttons take it into the range; only a number
    // past the maximum, which no further digit brings back, and what is no
    // number are corrected at once.
    if (text.IsEmpty()) return;
    corrected.Format(u"%d", std::min((int)_wtol(text), m_max));
    if (corrected == text) return;
    m_filling = TRUE;
    SetDlgItemText(IDC_ENTRY_NUMBER, corrected);
    m_filling = FALSE;
    // Typing goes on after the corrected number, not before it.
    SendDlgItemMessage(IDC_ENTRY_NUMBER, EM_SETSEL, (WPARAM)corrected.GetLength(), (LPARAM)corrected.GetLength());
}

void CRangeEntryDlg::LayoutControls(int cx, int) {
    // The number keeps its width in the middle, "-" just left of it and "+" just right.
    const RECT edit = PlaceOf(IDC_ENTRY_NUMBER), minus = PlaceOf(IDC_ENTRY_MINUS), plus = PlaceOf(IDC_ENTRY_PLUS);
    const int width = edit.right - edit.left, left = (cx - width) / 2;
    Place(IDC_ENTRY_NUMBER, left, edit.top, left + width, edit.bottom);
    Place(IDC_ENTRY_MINUS, left - (minus.right - minus.left), minus.top, left, minus.bottom);
    Place(IDC_ENTRY_PLUS, left + width, plus.top, left + width + (plus.right - plus.left), plus.bottom);
}

void CRangeEntryDlg::OnOK() {
    if (m_time) {
        // A typed time that is none ("25:99") is refused, as the player's alarm dialog refuses it.
        CString text;
        GetDlgItemText(IDC_ENTRY_NUMBER, text);
        if (CSetupEntryList::ParseTime(text) < 0) {
            Complain(vsetup::Texts().invalidTime);
            return;
        }
    }
    Store().SetDWordValue(m_location, (DWORD)Clamp(Number()));
    EndDialog(IDOK);
}
