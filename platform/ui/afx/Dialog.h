// Dialog.h: CDialog, a dialog from a template of the current resource module
// (Resources.h) with its controls bound by data exchange.
//
// DoModal disables the owner (the parent's top-level window, else the main
// window; a destroyed one is ignored), makes the dialog, runs the class
// library's modal loop (posted messages, timers and paints of the thread keep
// being delivered, and PreTranslateMessage sees every message), and returns
// EndDialog's result, or -1 when the dialog could not be made. A quit
// (WM_QUIT) ends the loop before an answer: DoModal returns IDCANCEL, as if
// the user had cancelled, without running OnCancel (which may do more than
// end the dialog), and posts the quit again for the loops outside. Dialogs
// nest: a dialog may open another from any handler.
//
// OnInitDialog (base) exchanges data into the controls (UpdateData(FALSE))
// and then, for a top-level dialog with m_bFullScreen (the default on the
// device), drops its caption bar and frame (the task bar shows its title)
// and fills the work area; the dialog's WM_SIZE therefore comes after its
// controls are bound. IDOK runs OnOK (UpdateData(TRUE), then
// EndDialog(IDOK) when that succeeded), IDCANCEL OnCancel (EndDialog(IDCANCEL)).
// Return presses the default button and Escape cancels (IsDialogMessage).
// Commands with ids of 0x8000 and above that the dialog does not handle go
// on to its owner and then to the application.
#pragma once

#include "afx/Resources.h"
#include "controls/WinDialog.h"
#include "afx/Wnd.h"

class VELL_API CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    // Modeless; the dialog shows when its template has WS_VISIBLE.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(const vell::DialogTemplate* lpDialogTemplate, CWnd* pParentWnd = nullptr);
    // A modal dialog built from a template in memory (DoModal uses it).
    BOOL InitModalIndirect(const vell::DialogTemplate* lpDialogTemplate, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID) { ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0); }
    DWORD GetDefID() const { return (DWORD)::SendMessage(m_hWnd, DM_GETDEFID, 0, 0); }
    // The template in use: the module's resource, or the one given in memory.
    const vell::DialogTemplate* GetTemplate() const;

    UINT m_nIDHelp = 0;
    LPCTSTR m_lpszTemplateName = nullptr;   // MAKEINTRESOURCE(id)
    const vell::DialogTemplate* m_lpDialogTemplate = nullptr;
    CWnd* m_pParentWnd = nullptr;
    BOOL m_bFullScreen = TRUE;  // top-level dialogs fill the work area

protected:
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    // Makes the window from the template (modal or not) with this object attached.
    BOOL CreateDlgWindow(const vell::DialogTemplate* t, HWND hWndParent);
    // The owner for DoModal: the parent's top-level window, else the main window.
    HWND PreModal();
    HINSTANCE m_hResource = nullptr;  // the module whose template this is

    DECLARE_MESSAGE_MAP()
};
