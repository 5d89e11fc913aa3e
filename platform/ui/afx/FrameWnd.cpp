// FrameWnd.cpp: the main window: creation, command routing to the
// application, menu updates, closing.
#include "afx/FrameWnd.h"

#include "afx/CmdUI.h"
#include "afx/Document.h"
#include "afx/Menu.h"
#include "afx/ModuleState.h"
#include "afx/WinApp.h"

// Carries a frame window from creation to its own deletion. LoadFrame takes the title from a
// string resource and calls Create, which turns the rectangle into position and size;
// InitialUpdateFrame then binds the document and can show the window. Commands go to the frame's
// own handlers first and then to the application, and a close request closes documents before the
// window is destroyed. m_pDocument links the steps: LoadFrame or InitialUpdateFrame sets it and
// OnClose uses it.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) cs.lpszClass = AfxWndClass();
    cs.style &= ~(LONG)FWS_ADDTOTITLE;  // not a window style
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR, DWORD dwExStyle, CCreateContext* pContext) {
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, w = CW_USEDEFAULT, h = CW_USEDEFAULT;
    // Only left is tested: CW_USEDEFAULT there leaves all four values to the system, whatever the
    // rest holds. Otherwise edges become a size, so {10, 20, 210, 120} gives 200 by 100 at (10,
    // 20).
    if (rect.left != CW_USEDEFAULT) {
        x = rect.left;
        y = rect.top;
        w = rect.right - rect.left;
        h = rect.bottom - rect.top;
    }
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, w, h, SafeHwnd(pParentWnd), nullptr,
                    pContext);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    CString title;
    if (title.LoadString(nIDResource)) {
        int lf = title.Find(u'\n');
        if (lf >= 0) title = title.Left(lf);
    }
    // Set before Create so that handlers running during creation already find the document.
    if (pContext && pContext->m_pCurrentDoc) m_pDocument = pContext->m_pCurrentDoc;
    return Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, nullptr, 0, pContext);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CWnd::OnCreate(lpCreateStruct); }

void CFrameWnd::ActivateFrame(int nCmdShow) {
    if (nCmdShow == -1) nCmdShow = IsWindowVisible() ? SW_SHOWNA : SW_SHOW;
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_HIDE && nCmdShow != SW_MINIMIZE) BringWindowToTop();
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    if (pDoc) m_pDocument = pDoc;
    if (bMakeVisible) {
        CWinApp* app = AfxGetApp();
        // The start-up show command applies only to the application's main window, so m_pMainWnd
        // must be set before this call; other frames pass -1 and ActivateFrame decides.
        int show = (app && app->m_pMainWnd == this) ? app->m_nCmdShow : -1;
        ActivateFrame(show);
    }
}

void CFrameWnd::RecalcLayout(BOOL) {}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The frame itself, then the application.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
    if (bSysMenu || !pPopupMenu) return;
    UpdateMenuPopup(pPopupMenu, m_bAutoMenuEnable);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) { return 0; }

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        app->CloseAllDocuments(FALSE);
        if (!m_hWnd) return;  // closing the documents closed the frame
    } else if (m_pDocument) {
        CDocument* doc = m_pDocument;
        // Cleared first because OnCloseDocument deletes the document and the frame must not keep a
        // pointer to it.
        m_pDocument = nullptr;
        doc->OnCloseDocument();
        if (!m_hWnd) return;
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy() { CWnd::OnDestroy(); }

// The frame must come from new, and no owner may delete it as well.
void CFrameWnd::PostNcDestroy() { delete this; }  // frames live on the heap

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_INITMENUPOPUP()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()
