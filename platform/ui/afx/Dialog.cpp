// Dialog.cpp: dialogs from templates, modal and modeless.
#include "afx/Dialog.h"

#include <memory>
#include <mutex>

#include "afx/DataExchange.h"
#include "afx/DialogHook.h"
#include "afx/ModuleState.h"
#include "afx/WinApp.h"
#include "user/WinShell.h"

// Runs dialogs from creation to result. Create and CreateIndirect note the template, module and
// parent and pass them to CreateDlgWindow; DoModal first offers the dialog to the test hook, then
// goes the same way with the owner disabled and runs a modal loop. EndDialog stores the result
// that DoModal returns, so the modal flags must be set before the window exists. The resource
// module is noted when the dialog is started, and GetTemplate looks the template up there.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

// Guards only the pointer g_dialogHook, not the running of the hook.
std::mutex g_dialogHookLock;
std::shared_ptr<const vell::test::DialogHook> g_dialogHook;

// The hook's answer for this dialog, or nothing when no hook answers it.
std::optional<INT_PTR> AskDialogHook(CDialog& dialog) {
    std::shared_ptr<const vell::test::DialogHook> hook;
    {
        // Only the pointer is copied under the lock. The hook runs after it is released, so it may
        // open another dialog or call SetDialogHook without deadlock, and the copy keeps it alive
        // if it is replaced meanwhile.
        std::lock_guard<std::mutex> g(g_dialogHookLock);
        hook = g_dialogHook;
    }
    if (!hook) return std::nullopt;
    // A template in memory takes precedence, as in GetTemplate, and is reported as id 0; so is a
    // template named by a string.
    LPCTSTR name = dialog.m_lpDialogTemplate ? nullptr : dialog.m_lpszTemplateName;
    const UINT id = name && IS_INTRESOURCE(name) ? (UINT)(ULONG_PTR)name : 0;
    return (*hook)(dialog, id);
}

}  // namespace

void vell::test::SetDialogHook(DialogHook hook) {
    std::lock_guard<std::mutex> g(g_dialogHookLock);
    // An empty function is stored as a null pointer, so AskDialogHook has a single case to test.
    g_dialogHook = hook ? std::make_shared<const DialogHook>(std::move(hook)) : nullptr;
}

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {
    if (IS_INTRESOURCE(lpszTemplateName)) m_nIDHelp = (UINT)(ULONG_PTR)lpszTemplateName;
}

CDialog::~CDialog() {
    if (m_hWnd) DestroyWindow();
}

const vell::DialogTemplate* CDialog::GetTemplate() const {
    if (m_lpDialogTemplate) return m_lpDialogTemplate;
    // Templates are found by number only: a name that is a real string yields null, and creation
    // then fails.
    if (!m_lpszTemplateName || !IS_INTRESOURCE(m_lpszTemplateName)) return nullptr;
    HINSTANCE module = m_hResource ? m_hResource : AfxGetResourceHandle();
    return vell::FindDialogTemplate(module, (UINT)(ULONG_PTR)m_lpszTemplateName);
}

BOOL CDialog::CreateDlgWindow(const vell::DialogTemplate* t, HWND hWndParent) {
    if (!t || m_hWnd) return FALSE;
    HINSTANCE module = m_hResource ? m_hResource : AfxGetResourceHandle();
    // The hook ties the new window to this object while it is being created, so that WM_INITDIALOG
    // already reaches this object's handlers. It must be removed straight after the call, or it
    // would remain in place for a later window.
    HookWindowCreate(this);
    HWND h = CreateDialogIndirectParam(module, t, hWndParent, nullptr, 0);
    UnhookWindowCreate();
    if (!h) {
        // Creation can fail after the handle was attached; dropping it lets this object be created
        // again.
        if (m_hWnd) Detach();
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
    m_nIDHelp = nIDTemplate;
    return Create(m_lpszTemplateName, pParentWnd);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    m_lpszTemplateName = lpszTemplateName;
    // A null parent keeps the one given to the constructor.
    if (pParentWnd) m_pParentWnd = pParentWnd;
    m_hResource = AfxGetResourceHandle();
    HWND parent = SafeHwnd(m_pParentWnd);
    if (!parent) parent = SafeHwnd(AfxGetMainWnd());
    return CreateDlgWindow(GetTemplate(), parent);
}

BOOL CDialog::CreateIndirect(const vell::DialogTemplate* lpDialogTemplate, CWnd* pParentWnd) {
    m_lpDialogTemplate = lpDialogTemplate;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    m_hResource = AfxGetResourceHandle();
    HWND parent = SafeHwnd(m_pParentWnd);
    if (!parent) parent = SafeHwnd(AfxGetMainWnd());
    return CreateDlgWindow(lpDialogTemplate, parent);
}

BOOL CDialog::InitModalIndirect(const vell::DialogTemplate* lpDialogTemplate, CWnd* pParentWnd) {
    m_lpDialogTemplate = lpDialogTemplate;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    return TRUE;
}

HWND CDialog::PreModal() {
    HWND parent = SafeHwnd(m_pParentWnd);
    if (parent && !::IsWindow(parent)) parent = nullptr;  // a parent that is gone: no owner
    if (!parent) parent = SafeHwnd(AfxGetMainWnd());
    if (parent && !::IsWindow(parent)) parent = nullptr;
    return parent ? ::GetAncestor(parent, GA_ROOT) : nullptr;
}

INT_PTR CDialog::DoModal() {
    m_hResource = AfxGetResourceHandle();
    // Asked before the template is looked up, so a hook can answer even for a dialog whose
    // template cannot be found.
    if (std::optional<INT_PTR> answer = AskDialogHook(*this)) return *answer;
    const vell::DialogTemplate* t = GetTemplate();
    if (!t) return -1;
    HWND owner = PreModal();
    bool enableOwner = false;
    // An owner that is already disabled, for instance by an outer modal dialog, is left alone and
    // is not enabled at the end.
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        enableOwner = true;
    }
    // The result when CreateDlgWindow fails.
    m_nModalResult = -1;
    // Set before the window is made, so that EndDialog called from OnInitDialog goes through
    // EndModalLoop. The loop below is entered only if the flag is still set after creation.
    m_nFlags |= WF_CONTINUEMODAL;
    if (CreateDlgWindow(t, owner)) {
        if (m_nFlags & WF_CONTINUEMODAL) {
            ShowWindow(SW_SHOW);
            ::SetForegroundWindow(m_hWnd);
            RunModalLoop(0);
        }
        // Hides the dialog at once but keeps the window until the owner can take the activation.
        if (m_hWnd) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
    // The owner is enabled before the dialog is destroyed; otherwise the system would find it
    // disabled and activate some other window. It may also have been destroyed while the loop ran.
    if (enableOwner && ::IsWindow(owner)) {
        ::EnableWindow(owner, TRUE);
        ::SetForegroundWindow(owner);
    }
    if (m_hWnd) DestroyWindow();
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
    // Without a modal loop to end, the result is only stored.
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(nResult);
    else m_nModalResult = nResult;
    if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    // WM_INITDIALOG's answer: TRUE lets the dialog manager focus the first control.
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
    if (!UpdateData(FALSE)) {
        // A failing exchange into the controls still leaves the dialog usable.
    }
    if (m_bFullScreen && !(GetStyle() & WS_CHILD)) {
        // As on the device, a full-screen dialog's title shows in the task bar
        // and the dialog has no caption bar or frame of its own: its client is
        // the whole work area.
        ModifyStyle(WS_CAPTION, 0);
        RECT work{};
        // Taken in screen coordinates, which suit SetWindowPos because child dialogs were excluded
        // above.
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        ::SetWindowPos(m_hWnd, nullptr, work.left, work.top, work.right - work.left, work.bottom - work.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    // Only keyboard messages go to IsDialogMessage, which handles Tab, Return, Escape and the
    // arrow keys; other messages return FALSE and are dispatched normally.
    if (!m_hWnd || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
    return ::IsDialogMessage(m_hWnd, pMsg);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // Only commands and their update requests with ids 0x8000 to 0xEFFF travel on. IDOK (1) stops
    // here, so an unhandled one cannot close an outer dialog; 0x8001 goes on to the owner and then
    // the thread.
    if ((nCode != CN_COMMAND && (UINT)nCode != CN_UPDATE_COMMAND_UI) || nID < 0x8000 || nID >= 0xF000) return FALSE;
    if (CWnd* owner = GetParent())
        if (owner != this && owner->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWinThread* thread = AfxGetThread())
        if (thread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return FALSE;
}

void CDialog::NextDlgCtrl() const {
    // Searches from the control that has the focus, so the focus must already be inside this
    // dialog.
    if (HWND n = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), FALSE)) ::SetFocus(n);
}
void CDialog::PrevDlgCtrl() const {
    if (HWND n = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), TRUE)) ::SetFocus(n);
}
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl && pWndCtrl->m_hWnd) ::SetFocus(pWndCtrl->m_hWnd);
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()
