// FrameWnd.h: CFrameWnd, the program's main window. A frame routes the
// commands it gets to itself and then to the application; it updates menu
// items through ON_UPDATE_COMMAND_UI when a popup opens (items without any
// handler are disabled while m_bAutoMenuEnable); it deletes itself after
// its window is gone; and when it is the main window, closing it closes the
// documents and ends the program's loop.
#pragma once

#include "afx/Wnd.h"

class CDocument;
class CDocTemplate;

// Passed through Create/LoadFrame to the frame being made by a document template.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CWnd* m_pLastView = nullptr;
    CWnd* m_pCurrentFrame = nullptr;
};

// Frame styles: the document's title in the window text.
#define FWS_ADDTOTITLE 0x00008000L
#define FWS_PREFIXTITLE 0x00004000L

class VELL_API CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;  // CW_USEDEFAULT: the work area
    BOOL m_bAutoMenuEnable = TRUE;

    // A top-level frame (the work area by default) with the class library's window class.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_CLIPCHILDREN | WS_BORDER,
                        const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                        DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // The title comes from string nIDResource of the current resource module
    // (its text up to the first line feed).
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CLIPCHILDREN | WS_BORDER | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    // Shows the frame after its document is ready (SW_SHOW unless nCmdShow says otherwise).
    virtual void ActivateFrame(int nCmdShow = -1);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    CDocument* GetActiveDocument() { return m_pDocument; }
    void SetActiveDocument(CDocument* pDoc) { m_pDocument = pDoc; }
    UINT GetResourceId() const { return m_nIDHelp; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnClose();
    void OnDestroy();
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    void OnSize(UINT nType, int cx, int cy);

    CDocument* m_pDocument = nullptr;
    UINT m_nIDHelp = 0;

    DECLARE_MESSAGE_MAP()
};
