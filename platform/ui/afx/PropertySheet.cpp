// PropertySheet.cpp: pages, tabs, switching, OK and Cancel.
#include "afx/PropertySheet.h"

#include <algorithm>

#include "afx/Dc.h"
#include "afx/ModuleState.h"

// Runs a modal dialog whose content is a stack of child dialogs with a hand-drawn tab strip along
// the bottom. The sheet holds unowned page pointers and each page points back through m_pSheet;
// the link is cleared when either side is destroyed. A page's window is made when it is first
// activated, so the loops that apply, reset or resize skip pages without one. Changes of page go
// through SetActivePage, where the page left and the page entered can each refuse. m_nActive is -1
// when no page is shown.
IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

namespace {
// The screen's resolution picks a whole factor: 96 and 120 dpi give 1, 144 and above give 2.
int Scale() {
    int dpi = 96;
    vell::GetGdiScreenInfo(nullptr, nullptr, &dpi);
    return dpi >= 144 ? 2 : 1;
}
}  // namespace

CPropertySheet::CPropertySheet() {
    // An empty dialog: the pages and the tabs are the sheet's content.
    m_template = vell::DialogTemplate{0, u"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 160, 200, 8, u"Tahoma", nullptr, 0};
    m_lpDialogTemplate = &m_template;
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) : CPropertySheet() {
    m_strCaption.LoadString(nIDCaption);
    m_pParentWnd = pParentWnd;
    m_nStartPage = iSelectPage;
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) : CPropertySheet() {
    m_strCaption = pszCaption;
    m_pParentWnd = pParentWnd;
    m_nStartPage = iSelectPage;
}

CPropertySheet::~CPropertySheet() {
    // The pages may outlive the sheet, and their destructors call RemovePage through this pointer.
    for (CPropertyPage* p : m_pages) p->m_pSheet = nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
    if (!pPage || GetPageIndex(pPage) >= 0) return;
    pPage->m_pSheet = this;
    m_pages.push_back(pPage);
    if (m_hWnd) InvalidateRect(GetTabRect((int)m_pages.size() - 1), FALSE);
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

void CPropertySheet::RemovePage(int nPage) {
    if (nPage < 0 || nPage >= (int)m_pages.size()) return;
    CPropertyPage* p = m_pages[nPage];
    if (nPage == m_nActive) {
        // Clearing it first makes SetActivePage see no old page, so the page being removed is not
        // asked by OnKillActive and cannot refuse.
        m_nActive = -1;
        if (m_pages.size() > 1) SetActivePage(nPage == 0 ? 1 : nPage - 1);
    }
    if (p->m_hWnd) p->DestroyWindow();
    p->m_pSheet = nullptr;
    m_pages.erase(m_pages.begin() + nPage);
    // Later indexes have moved down by one: removing active page 0 activates 1 above, which
    // becomes 0 here; removing active page 2 activates 1, which stays.
    if (m_nActive > nPage) --m_nActive;
    if (m_hWnd) Invalidate(FALSE);
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
    return nPage >= 0 && nPage < (int)m_pages.size() ? m_pages[nPage] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
    auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : (int)(it - m_pages.begin());
}

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT) {
    m_strCaption = lpszText;
    if (m_hWnd) SetWindowText(lpszText);
}

void CPropertySheet::SetPageTitle(int nPage, LPCTSTR lpszText) {
    if (CPropertyPage* p = GetPage(nPage)) {
        p->m_strCaption = lpszText;
        if (m_hWnd) InvalidateRect(GetTabRect(nPage), FALSE);
    }
}

CString CPropertySheet::GetPageTitle(int nPage) const {
    CPropertyPage* p = GetPage(nPage);
    return p ? p->GetTitle() : CString();
}

int CPropertySheet::TabHeight() const {
    TEXTMETRIC tm{};
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, vell::DialogFont(m_hWnd) ? (HGDIOBJ)vell::DialogFont(m_hWnd) : ::GetStockObject(DEFAULT_GUI_FONT));
    ::GetTextMetrics(dc, &tm);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // At 96 dpi a font 13 high gives a strip of 21; at 144 dpi one 20 high gives 36.
    return tm.tmHeight + 8 * Scale();
}

CRect CPropertySheet::GetPageRect() const {
    CRect r;
    GetClientRect(&r);
    r.bottom -= TabHeight();
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

CRect CPropertySheet::GetTabRect(int nPage) const {
    int n = (int)m_pages.size();
    if (nPage < 0 || nPage >= n) return CRect();
    CRect client;
    GetClientRect(&client);
    int top = client.bottom - TabHeight();
    // Each tab as wide as its text plus padding; the row starts at the left.
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, vell::DialogFont(m_hWnd) ? (HGDIOBJ)vell::DialogFont(m_hWnd) : ::GetStockObject(DEFAULT_GUI_FONT));
    int x = 0;
    CRect result;
    for (int i = 0; i < n; ++i) {
        CString t = GetPageTitle(i);
        SIZE s{};
        ::GetTextExtentPoint32(dc, t, t.GetLength(), &s);
        // Tab positions add up from the left: at 96 dpi, texts 40 and 30 wide give tabs from 0 to
        // 56 and from 56 to 102.
        int w = s.cx + 16 * Scale();
        if (i == nPage) {
            result = CRect(x, top, x + w, client.bottom);
            break;
        }
        x += w;
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return result;
}

BOOL CPropertySheet::CreatePage(CPropertyPage* pPage) {
    if (pPage->m_hWnd) return TRUE;
    const vell::DialogTemplate* t = pPage->GetTemplate();
    if (!t) return FALSE;
    // Works on a copy, so the page's own template keeps its style. The page must become a
    // borderless child, and without WS_VISIBLE it stays hidden until SetActivePage shows it.
    vell::DialogTemplate child = *t;
    child.style = (child.style & ~(WS_POPUP | WS_CAPTION | WS_BORDER | WS_VISIBLE | WS_DLGFRAME)) | WS_CHILD | DS_CONTROL;
    pPage->m_pParentWnd = this;
    pPage->m_hResource = m_hResource ? m_hResource : AfxGetResourceHandle();
    // The hook ties the window being created to pPage, so it has to surround the creation closely
    // and come off even when that fails.
    HookWindowCreate(pPage);
    HWND h = CreateDialogIndirectParam(pPage->m_hResource, &child, m_hWnd, nullptr, 0);
    UnhookWindowCreate();
    if (!h) return FALSE;
    CRect r = GetPageRect();
    ::SetWindowPos(h, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(int nPage) {
    if (nPage < 0 || nPage >= (int)m_pages.size()) return FALSE;
    if (!m_hWnd) {
        m_nStartPage = (UINT)nPage;
        return TRUE;
    }
    if (nPage == m_nActive) return TRUE;
    CPropertyPage* old = GetPage(m_nActive);
    // The page being left is asked first, and a refusal changes nothing in the sheet: no window
    // has been made or hidden yet.
    if (old && old->m_hWnd && !old->OnKillActive()) return FALSE;
    CPropertyPage* page = m_pages[nPage];
    if (!CreatePage(page)) return FALSE;
    if (old && old->m_hWnd) old->ShowWindow(SW_HIDE);
    int previous = m_nActive;
    // Set before OnSetActive, so code in the page that asks for the active page gets the new one;
    // a refusal puts the previous index and window back.
    m_nActive = nPage;
    if (!page->OnSetActive()) {
        m_nActive = previous;
        page->ShowWindow(SW_HIDE);
        if (old && old->m_hWnd) old->ShowWindow(SW_SHOW);
        return FALSE;
    }
    page->ShowWindow(SW_SHOW);
    if (HWND first = ::GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE)) ::SetFocus(first);
    CRect client;
    GetClientRect(&client);
    CRect tabs(0, client.bottom - TabHeight(), client.right, client.bottom);
    InvalidateRect(tabs, FALSE);
    return TRUE;
}

INT_PTR CPropertySheet::DoModal() {
    m_template.caption = m_strCaption;
    // A leftover index from an earlier run would make SetActivePage take the start page for active
    // already and return without creating it.
    m_nActive = -1;
    INT_PTR r = CDialog::DoModal();
    m_nActive = -1;
    return r;
}

BOOL CPropertySheet::OnInitDialog() {
    BOOL r = CDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    // An out-of-range start falls back to the first page: 5 with three pages gives 0.
    int start = (int)m_nStartPage < (int)m_pages.size() ? (int)m_nStartPage : 0;
    if (!m_pages.empty()) SetActivePage(start);
    return r;
}

void CPropertySheet::OnOK() {
    CPropertyPage* active = GetActivePage();
    if (active && active->m_hWnd && !active->OnKillActive()) return;
    // Pages are applied in order and the first refusal keeps the sheet open; pages before it have
    // then already been applied.
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd && !p->OnApply()) return;
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
    CPropertyPage* active = GetActivePage();
    // Only the active page can veto the cancel; after that, each page with a window is reset.
    if (active && active->m_hWnd && !active->OnQueryCancel()) return;
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd) p->OnReset();
    EndDialog(IDCANCEL);
}

void CPropertySheet::PressButton(int nButton) {
    switch (nButton) {
    case PSBTN_OK: OnOK(); break;
    case PSBTN_CANCEL: OnCancel(); break;
    case PSBTN_APPLYNOW: {
        CPropertyPage* active = GetActivePage();
        if (active && active->m_hWnd && !active->OnKillActive()) return;
        // Unlike in OnOK, the sheet stays open and the results of OnApply are not looked at.
        for (CPropertyPage* p : m_pages)
            if (p->m_hWnd) p->OnApply();
        break;
    }
    default: break;
    }
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
    // Return and Escape of any page's control are the sheet's OK and Cancel.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE) && m_hWnd &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        // A control that answers DLGC_WANTALLKEYS keeps the key for itself; the sheet's own window
        // is not asked.
        LRESULT code = pMsg->hwnd != m_hWnd ? ::SendMessage(pMsg->hwnd, WM_GETDLGCODE, pMsg->wParam, (LPARAM)pMsg) : 0;
        if (!(code & DLGC_WANTALLKEYS)) {
            ::SendMessage(m_hWnd, WM_COMMAND, pMsg->wParam == VK_RETURN ? IDOK : IDCANCEL, 0);
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CPropertySheet::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    CRect r = GetPageRect();
    // Hidden pages are resized too, since showing them later does not place them again.
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd) ::SetWindowPos(p->m_hWnd, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate(FALSE);
}

// Reports the background as done: OnPaint and the page cover the client area between them, so
// erasing first would only flicker.
BOOL CPropertySheet::OnEraseBkgnd(CDC*) { return TRUE; }

void CPropertySheet::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CRect strip(0, client.bottom - TabHeight(), client.right, client.bottom);
    dc.FillSolidRect(strip, ::GetSysColor(COLOR_BTNFACE));
    dc.FillSolidRect(strip.left, strip.top, strip.Width(), 1, ::GetSysColor(COLOR_WINDOWFRAME));
    HGDIOBJ font = vell::DialogFont(m_hWnd);
    HGDIOBJ old = font ? dc.SelectObject(font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < (int)m_pages.size(); ++i) {
        CRect t = GetTabRect(i);
        bool active = i == m_nActive;
        if (active) {
            // Covers the strip's top line across this tab, so the active tab looks joined to the
            // page above.
            dc.FillSolidRect(t, ::GetSysColor(COLOR_WINDOW));
            dc.FillSolidRect(t.left, t.top, 1, t.Height(), ::GetSysColor(COLOR_WINDOWFRAME));
            dc.FillSolidRect(t.right - 1, t.top, 1, t.Height(), ::GetSysColor(COLOR_WINDOWFRAME));
            dc.FillSolidRect(t.left, t.bottom - 1, t.Width(), 1, ::GetSysColor(COLOR_WINDOWFRAME));
        }
        dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
        CString title = GetPageTitle(i);
        dc.DrawText(title, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (old) dc.SelectObject(old);
    // The page area when no page covers it.
    if (m_nActive < 0) dc.FillSolidRect(GetPageRect(), ::GetSysColor(COLOR_WINDOW));
}

void CPropertySheet::OnLButtonDown(UINT nFlags, CPoint point) {
    for (int i = 0; i < (int)m_pages.size(); ++i)
        if (GetTabRect(i).PtInRect(point)) {
            SetActivePage(i);
            return;
        }
    CDialog::OnLButtonDown(nFlags, point);
}

BEGIN_MESSAGE_MAP(CPropertySheet, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()
