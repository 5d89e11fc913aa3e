// PropertyPage.cpp: a page of a property sheet.
#include "afx/PropertyPage.h"

#include "afx/PropertySheet.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate), m_nIDCaption(nIDCaption) {
    m_bFullScreen = FALSE;
}

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption)
    : CDialog(lpszTemplateName), m_nIDCaption(nIDCaption) {
    m_bFullScreen = FALSE;
}

CPropertyPage::~CPropertyPage() {
    if (m_pSheet) m_pSheet->RemovePage(this);
}

BOOL CPropertyPage::OnInitDialog() { return CDialog::OnInitDialog(); }

BOOL CPropertyPage::OnSetActive() {
    if (m_bFirstSetActive) m_bFirstSetActive = FALSE;
    else UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
    OnOK();
    m_bChanged = FALSE;
    return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }

// A page does not end anything itself: the sheet decides.
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

// Keys go to the sheet, which owns OK, Cancel and the tabs.
BOOL CPropertyPage::PreTranslateMessage(MSG*) { return FALSE; }

void CPropertyPage::SetModified(BOOL bChanged) { m_bChanged = bChanged; }

CString CPropertyPage::GetTitle() const {
    if (!m_strCaption.IsEmpty()) return m_strCaption;
    CString s;
    if (m_nIDCaption && s.LoadString(m_nIDCaption)) return s;
    if (const vell::DialogTemplate* t = GetTemplate())
        if (t->caption) return CString(t->caption);
    return s;
}
