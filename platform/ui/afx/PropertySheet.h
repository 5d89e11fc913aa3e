// PropertySheet.h: CPropertySheet, pages with a row of tabs, run like a
// dialog (DoModal) over the work area.
//
// The tabs run along the bottom of the sheet, above the menu bar; tapping a
// tab (or SetActivePage) switches pages: the old page's OnKillActive may
// refuse, the new page is made on first use and gets OnSetActive. OK (IDOK,
// PressButton(PSBTN_OK)) asks the active page's OnKillActive, then every page
// that was made gets OnApply, and the sheet ends with IDOK. Cancel asks the
// active page's OnQueryCancel, then every made page gets OnReset, and the
// sheet ends with IDCANCEL.
#pragma once

#include <vector>

#include "afx/Dialog.h"
#include "afx/PropertyPage.h"

#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6

class VELL_API CPropertySheet : public CDialog {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return (int)m_pages.size(); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
    int GetActiveIndex() const { return m_nActive; }
    // Before the sheet runs it only chooses the start page.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    // The text of a page's tab (the sheet's tabs are its own, not a tab control).
    void SetPageTitle(int nPage, LPCTSTR lpszText);
    CString GetPageTitle(int nPage) const;
    void PressButton(int nButton);
    // The area the pages fill, in the sheet's client coordinates.
    CRect GetPageRect() const;
    // The tab of a page, in the sheet's client coordinates (empty when out of range).
    CRect GetTabRect(int nPage) const;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    UINT m_nStartPage = 0;
    CString m_strCaption;

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnLButtonDown(UINT nFlags, CPoint point);
    BOOL CreatePage(CPropertyPage* pPage);
    int TabHeight() const;

    std::vector<CPropertyPage*> m_pages;
    int m_nActive = -1;
    vell::DialogTemplate m_template{};

    DECLARE_MESSAGE_MAP()
};
