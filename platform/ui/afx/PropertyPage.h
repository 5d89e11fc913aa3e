// PropertyPage.h: CPropertyPage, one page of a property sheet: a child
// dialog made from its template when the sheet first shows it.
//
// The sheet calls OnSetActive when the page comes to the front (the first
// time after OnInitDialog, whose data exchange already filled the controls;
// later times exchange data into the controls again), OnKillActive before it
// leaves (data taken from the controls; FALSE keeps the page), OnApply (OnOK)
// for OK, and OnQueryCancel / OnReset (OnCancel) for Cancel.
#pragma once

#include "afx/Dialog.h"

class CPropertySheet;

class VELL_API CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);
    ~CPropertyPage() override;

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Marks the page changed (the sheet's apply state).
    void SetModified(BOOL bChanged = TRUE);
    BOOL IsModified() const { return m_bChanged; }
    void CancelToClose() {}
    // The tab text: the caption string, else the template's caption.
    CString GetTitle() const;
    CPropertySheet* GetParentSheet() const { return m_pSheet; }

    UINT m_nIDCaption;
    CString m_strCaption;  // set by the sheet's SetPageTitle

protected:
    BOOL OnInitDialog() override;
    BOOL m_bFirstSetActive = TRUE;
    BOOL m_bChanged = FALSE;
    CPropertySheet* m_pSheet = nullptr;
    friend class CPropertySheet;
};
