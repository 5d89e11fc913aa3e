// Wnd.cpp: CWnd: the handle maps, attaching to windows, message dispatch
// through the message maps, command routing and the modal loop.
#include "afx/Wnd.h"

#include <mutex>
#include <unordered_map>

#include "afx/CmdUI.h"
#include "afx/DataExchange.h"
#include "afx/Dc.h"
#include "afx/Menu.h"
#include "afx/WinApp.h"
#include "controls/WinDialog.h"

// Ties C++ window objects to window handles and carries messages from the window procedure to the
// objects' handlers. One locked map shared by all threads holds the attached objects, while
// per-thread variables hold the temporary wrappers, the object waiting for its window and the
// message being handled. CreateEx announces itself through HookWindowCreate, the creation hook
// attaches it while the window is being made, and from then on AfxWndProc looks the object up for
// each message until WM_NCDESTROY detaches it. RunModalLoop pumps messages inside a call until
// EndModalLoop clears a flag in the object.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

// Attached objects by handle. The pointers are not owned: an entry goes away through Detach or the
// object's destructor. The lock is needed because all threads share the one map.
struct PermanentMap {
    std::mutex lock;
    std::unordered_map<HWND, CWnd*> map;
};
PermanentMap& Permanent() {
    // Allocated once and not freed, so it still exists while static objects are destroyed at exit;
    // the destructors of wndBottom and its siblings look their handles up here.
    static PermanentMap* m = new PermanentMap;
    return *m;
}

// Temporary wrappers, owned by this map. It is per thread and therefore needs no lock; FromHandle
// creates it on first use.
thread_local std::unordered_map<HWND, std::unique_ptr<CWnd>>* t_temp = nullptr;
// Set by HookWindowCreate and taken by CreateHook; null while no object is waiting for a window.
thread_local CWnd* t_pWndInit = nullptr;
thread_local bool t_hookInstalled = false;
// What Default() replays. AfxWndProc saves and restores it around each message, because handlers
// can cause nested ones.
thread_local MSG t_currentMsg{};

void AddPermanent(HWND h, CWnd* p) {
    PermanentMap& m = Permanent();
    std::lock_guard<std::mutex> g(m.lock);
    m.map[h] = p;
}

void RemovePermanent(HWND h) {
    PermanentMap& m = Permanent();
    std::lock_guard<std::mutex> g(m.lock);
    m.map.erase(h);
}

void CreateHook(HWND hWnd, const CREATESTRUCTW*, void*) {
    // The hook also sees windows made without a waiting object, such as ones created by direct
    // system calls; those stay unattached.
    CWnd* p = t_pWndInit;
    if (!p) return;
    t_pWndInit = nullptr;  // only the first window made after HookWindowCreate
    CWnd::AttachCreatedWindow(hWnd, p);
}

void EnsureHook() {
    if (t_hookInstalled) return;
    vell::SetWindowCreateHook(&CreateHook, nullptr);
    t_hookInstalled = true;
}

}  // namespace

CWnd::CWnd() = default;
// The handle is not entered in the map, so the destructor's lookup does not yield this object and
// the window outlives the wrapper.
CWnd::CWnd(HWND hWnd) { m_hWnd = hWnd; }

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::~CWnd() {
    // Only the object registered for the handle destroys the window. Wrappers, temporaries and the
    // wndTop constants fail this test and leave it alone.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        HWND h = m_hWnd;
        // The object goes first: the window must not call back into it.
        RemovePermanent(h);
        // The old procedure is put back only while ours is still the current one. If another
        // procedure was installed on top, it stays, and AfxWndProc later finds no object and uses
        // the system default.
        if (reinterpret_cast<WNDPROC>(GetWindowLongPtr(h, GWL_WNDPROC)) == &AfxWndProc && m_pfnSuper)
            SetWindowLongPtr(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        // With the map entry gone, the WM_NCDESTROY that follows does not reach this object, so
        // PostNcDestroy is not run from here.
        m_hWnd = nullptr;
        ::DestroyWindow(h);
    }
}

// ---- handle maps ----------------------------------------------------------------------
CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    if (!hWnd) return nullptr;
    PermanentMap& m = Permanent();
    std::lock_guard<std::mutex> g(m.lock);
    auto it = m.map.find(hWnd);
    return it == m.map.end() ? nullptr : it->second;
}

// An attached object wins over a temporary one. Without one, repeated calls on a thread return the
// same temporary until DeleteTempMap runs.
CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd) return nullptr;
    if (CWnd* p = FromHandlePermanent(hWnd)) return p;
    if (!t_temp) t_temp = new std::unordered_map<HWND, std::unique_ptr<CWnd>>;
    auto& slot = (*t_temp)[hWnd];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        // Set directly rather than through Attach, so the wrapper stays out of the permanent map
        // and receives no messages.
        slot->m_hWnd = hWnd;
    }
    return slot.get();
}

void CWnd::DeleteTempMap() {
    if (!t_temp) return;
    for (auto& [h, p] : *t_temp) p->m_hWnd = nullptr;  // temporaries never destroy their window
    t_temp->clear();
}

BOOL CWnd::Attach(HWND hWndNew) {
    // Refuses a null handle, an object that already has a window, and a window that already has an
    // object, which keeps the pairing one to one.
    if (!hWndNew || m_hWnd || FromHandlePermanent(hWndNew)) return FALSE;
    m_hWnd = hWndNew;
    // The window procedure is left as it is: messages reach the object only once AfxWndProc is
    // installed, which SubclassWindow does.
    AddPermanent(hWndNew, this);
    return TRUE;
}

// Leaves the window alive and its procedure unchanged. If that is still AfxWndProc, messages now
// go to the system default; UnsubclassWindow restores the earlier procedure first.
HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h) RemovePermanent(h);
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    // Attached before the procedure is swapped, so that the first message through AfxWndProc
    // already finds the object. On failure the window is untouched.
    if (!Attach(hWnd)) return FALSE;
    WNDPROC old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // A window detached earlier may still have AfxWndProc. Storing that as the previous procedure
    // would make DefWindowProc call back into itself without end.
    if (old != &AfxWndProc) m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    HWND h = ::GetDlgItem(SafeHwnd(pParent), (int)nID);
    return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    // Must come before Detach, which clears m_hWnd.
    if (m_pfnSuper) SetWindowLongPtr(m_hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

// ---- creation -------------------------------------------------------------------------------
void CWnd::AttachCreatedWindow(HWND hWnd, CWnd* p) {
    p->m_hWnd = hWnd;
    AddPermanent(hWnd, p);
    WNDPROC old = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hWnd, GWL_WNDPROC));
    if (old != &CWnd::AfxWndProc) {
        SetWindowLongPtr(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc));
        // A previous procedure already stored in the object is kept, which is why AfxWndProc
        // clears the member when a window ends.
        if (!p->m_pfnSuper) p->m_pfnSuper = old;
    }
}

void CWnd::HookWindowCreate(CWnd* pWnd) {
    EnsureHook();
    t_pWndInit = pWnd;
}

BOOL CWnd::UnhookWindowCreate() {
    // Still pending means the hook never ran, so no window was attached: FALSE in that case, TRUE
    // when the object was taken. Clearing it keeps a later, unrelated window from picking up this
    // object.
    bool pending = t_pWndInit != nullptr;
    t_pWndInit = nullptr;
    return pending ? FALSE : TRUE;
}

LPCTSTR CWnd::AfxWndClass() {
    static std::once_flag once;
    static const WCHAR name[] = u"AfxWnd";
    std::call_once(once, [] {
        WNDCLASS wc{};
        // Without CS_DBLCLKS, windows of this class would get no double-click messages.
        wc.style = CS_DBLCLKS;
        // The class starts with the system's procedure; attaching replaces it per window and keeps
        // it in m_pfnSuper.
        wc.lpfnWndProc = ::DefWindowProc;
        // A class background may be a system colour index plus one; the added one keeps index 0
        // distinct from a null brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>((intptr_t)(COLOR_WINDOW + 1));
        wc.lpszClassName = name;
        RegisterClass(&wc);
    });
    return name;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) cs.lpszClass = AfxWndClass();
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    // This refusal does not run PostNcDestroy, since the object still belongs to a living window.
    if (m_hWnd) return FALSE;
    CREATESTRUCT cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = (LONG)dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = vell::CurrentResourceModule();
    cs.lpCreateParams = lpParam;
    // An override may change any field of cs, and the changed values are the ones used below.
    // After a refusal the object may already be gone, if its PostNcDestroy deletes it.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // Set immediately before the call, so that the next window made on this thread is this one.
    // Messages sent during creation then already find the object.
    HookWindowCreate(this);
    HWND h = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, (DWORD)cs.style, cs.x, cs.y, cs.cx, cs.cy,
                              cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // A window that was never made (no window slot, say) is never destroyed
    // either: its object is cleaned up here, as when PreCreateWindow refuses.
    if (!UnhookWindowCreate() && !h) PostNcDestroy();
    // Reads only the local handle, because PostNcDestroy may have deleted the object. If creation
    // fails after the attachment, WM_NCDESTROY has already done the cleanup and it is not repeated
    // above.
    return h != nullptr;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    // The rectangle becomes a position and a size: {10, 20, 110, 70} gives x 10, y 20, width 100,
    // height 50. For a child window the menu argument carries the control id.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, SafeHwnd(pParentWnd), reinterpret_cast<HMENU>((UINT_PTR)nID), lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void*) {
    // WS_CHILD is forced, so nID is taken as a child id and not as a menu handle. The context
    // argument is not used here.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, nullptr);
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    // WM_NCDESTROY is handled inside this call, so an object that deletes itself in PostNcDestroy
    // no longer exists on return.
    return ::DestroyWindow(m_hWnd);
}

// Does nothing, so that objects on the stack or inside others are not deleted. An override may
// delete the object, since AfxWndProc does not touch it afterwards.
void CWnd::PostNcDestroy() {}

// ---- the window procedure ---------------------------------------------------------------------
LRESULT CALLBACK CWnd::AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* p = FromHandlePermanent(hWnd);
    if (!p) return ::DefWindowProc(hWnd, message, wParam, lParam);
    // Messages nest: if a WM_CREATE handler resizes its window, WM_SIZE passes through here before
    // WM_CREATE is done. Restoring the copy lets a later Default() in the outer handler replay
    // WM_CREATE and not WM_SIZE.
    MSG saved = t_currentMsg;
    t_currentMsg = MSG{hWnd, message, wParam, lParam, 0, {}};
    LRESULT r = p->WindowProc(message, wParam, lParam);
    t_currentMsg = saved;
    // Looked up again because the handler may have detached or deleted the object; the comparison
    // does not dereference p.
    if (message == WM_NCDESTROY && FromHandlePermanent(hWnd) == p) {
        // Detached before PostNcDestroy, so that a delete there meets a null handle and the
        // destructor does not destroy the window again.
        p->Detach();
        // Lets the object be used for another window: AttachCreatedWindow would otherwise keep
        // this window's old procedure.
        p->m_pfnSuper = nullptr;
        // The end of the main window ends the thread's loop.
        CWinThread* thread = AfxGetThread();
        // Done before PostNcDestroy, after which p may be invalid and must not stay as the
        // thread's main window.
        if (thread && thread->m_pMainWnd == p) {
            thread->m_pMainWnd = nullptr;
            ::PostQuitMessage(0);
        }
        p->PostNcDestroy();
    }
    return r;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    // Replays the message with its original parameters, so values a handler changed before calling
    // the base class have no effect. Use it only while a message is being handled.
    const MSG& m = t_currentMsg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

// The storage is reused by the next message on the thread. Its time and point are zero, as
// AfxWndProc fills in only the window, the message and its two parameters.
const MSG* CWnd::GetCurrentMessage() { return &t_currentMsg; }

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        // Unhandled commands return FALSE, and WindowProc then passes them to the previous
        // procedure.
        if (OnCommand(wParam, lParam)) {
            if (pResult) *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        NMHDR* nm = reinterpret_cast<NMHDR*>(lParam);
        if (nm && OnNotify(wParam, lParam, &result)) {
            if (pResult) *pResult = result;
            return TRUE;
        }
        return FALSE;
    }
    // WM_CTLCOLOR* sent by a control may be answered by the control itself.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message, 0, 0);
    if (!e) return FALSE;
    AFX_MSGCALL call{message, wParam, lParam, 0, nullptr, 0};
    // Finding an entry already counts as handled: the function's return value is ignored here,
    // unlike in OnChildNotify. A handler that wants the default result has to call Default().
    e->pfn(this, call);
    if (pResult) *pResult = call.result;
    return TRUE;
}

BOOL CWnd::ReflectChildNotify(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Only an attached object can answer; no temporary is made, as it would have no handlers of
    // its own.
    CWnd* child = FromHandlePermanent(hWndChild);
    if (!child) return FALSE;
    return child->OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        // Reflected entries are stored under a shifted message number, which keeps them apart from
        // commands that the control receives from its own children.
        const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_COMMAND + WM_REFLECT_BASE, HIWORD(wParam), 0);
        if (!e) return FALSE;
        AFX_MSGCALL call{message, wParam, lParam, 0, nullptr, LOWORD(wParam)};
        // A handler that returns FALSE lets the parent process the notification as well.
        BOOL handled = e->pfn(this, call);
        if (handled && pResult) *pResult = 1;
        return handled;
    }
    if (message == WM_NOTIFY) {
        NMHDR* nm = reinterpret_cast<NMHDR*>(lParam);
        // Codes are often negative, so both sides compare the low 16 bits: NM_CLICK, which is -2,
        // is looked up as 0xFFFE.
        const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_NOTIFY + WM_REFLECT_BASE, (WORD)nm->code, 0);
        if (!e) return FALSE;
        LRESULT r = 0;
        AFX_NOTIFY notify{&r, nm};
        AFX_MSGCALL call{message, wParam, lParam, 0, &notify, (UINT)nm->idFrom};
        BOOL handled = e->pfn(this, call);
        if (handled && pResult) *pResult = r;
        return handled;
    }
    return FALSE;
}

namespace {
// Answers whether an update handler disabled the command (a stand-in item).
class CTestCmdUI : public CCmdUI {
public:
    // Starts as TRUE, so a command without an update handler counts as enabled.
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn) override {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
};
}  // namespace

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT nID = LOWORD(wParam);
    HWND hCtl = reinterpret_cast<HWND>(lParam);
    // The low word is the id and the high word the notification code: wParam 0x00030064 means id
    // 100, code 3.
    int nCode = HIWORD(wParam);
    if (hCtl) {
        LRESULT r = 0;
        if (ReflectChildNotify(hCtl, WM_COMMAND, wParam, lParam, &r)) return TRUE;
    } else {
        // Accelerators arrive with 1 in the high word and menus with 0; both must match the same
        // command entries.
        nCode = CN_COMMAND;  // menus and accelerators
    }
    if (nCode == CN_COMMAND) {
        // A command whose update handler disables it is not run.
        CTestCmdUI state;
        state.m_nID = nID;
        // The return value is not needed: only a handler that calls Enable(FALSE) changes the
        // state. This also runs for a control whose notification code equals CN_COMMAND.
        OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, nullptr);
        // TRUE marks the disabled command as handled, so it is not passed on to the default
        // procedure either.
        if (!state.m_bEnabled) return TRUE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    NMHDR* nm = reinterpret_cast<NMHDR*>(lParam);
    if (nm->hwndFrom && ReflectChildNotify(nm->hwndFrom, WM_NOTIFY, nm->idFrom, lParam, pResult)) return TRUE;
    AFX_NOTIFY notify{pResult, nm};
    // The message number in the high word tells notifications from plain command codes: NM_CLICK
    // becomes 0x004EFFFE. The handler writes its result through notify into pResult.
    return OnCmdMsg((UINT)nm->idFrom, (int)MAKELONG((WORD)nm->code, WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    // GetParent yields the owner for a popup window, so the walk crosses from a dialog to its
    // owner. A thread message has no window and ends at once with FALSE.
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        if (CWnd* p = FromHandlePermanent(h))
            if (p->PreTranslateMessage(pMsg)) return TRUE;
        // Tested after the offer, so hWndStop gets its turn. With a null stop the walk goes on to
        // the topmost window.
        if (h == hWndStop) break;
    }
    return FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        ::SendMessage(c, message, wParam, lParam);
        // The child may have been destroyed by the message it just got, so it is checked before
        // its own children are visited.
        if (bDeep && ::IsWindow(c)) CWnd::FromHandle(c)->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

// ---- modal loop --------------------------------------------------------------------------------
int CWnd::RunModalLoop(DWORD dwFlags) {
    // An EndModalLoop call before this point does not stop the loop, because the flag is set
    // afresh here.
    m_nFlags |= WF_CONTINUEMODAL | WF_MODALLOOP;
    // Kept locally because m_hWnd becomes null if the window is destroyed while the loop runs.
    HWND self = m_hWnd;
    HWND parent = ::GetParent(self);
    bool idle = true;
    LONG idleCount = 0;
    MSG msg;
    for (;;) {
        // Idle phase, run while the queue is empty. The peek leaves the message in place for
        // AfxPumpMessage to remove.
        while (idle && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!(dwFlags & MLF_NOIDLEMSG) && parent) ::SendMessage(parent, 0x0121 /*WM_ENTERIDLE*/, MSGF_DIALOGBOX, (LPARAM)self);
            // Shows the window only after its first messages have been worked off; once it is
            // visible the style test stops further calls.
            if ((dwFlags & MLF_SHOWONIDLE) && ::IsWindow(self) && !(GetStyle() & WS_VISIBLE)) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
            }
            // The calls above can end the loop, and then no message should be waited for.
            if (!ContinueModal()) goto done;
            // The window gets 0, 1, 2 and so on for as long as it answers nonzero. A zero answer,
            // or MLF_NOKICKIDLE, ends the idle phase and the loop turns to waiting.
            if ((dwFlags & MLF_NOKICKIDLE) || !::SendMessage(self, WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++))
                idle = false;
        }
        do {
            if (!AfxPumpMessage()) {
                // WM_QUIT: the outer loop must see it too. The window was not
                // answered: it ends as cancelled, never with another answer.
                ::PostQuitMessage(0);
                m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
                m_nModalResult = IDCANCEL;
                return IDCANCEL;
            }
            if (!ContinueModal() || !::IsWindow(self)) goto done;
            // The message just handled is in the thread state; msg here is only filled by the
            // peeks.
            const MSG* cur = &AfxGetThreadState()->m_msgCur;
            if (AfxIsIdleMessage(const_cast<MSG*>(cur))) {
                // Restarts idle work from count 0. Messages such as WM_PAINT do not get here, so
                // repainting alone does not bring on another round.
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
done:
    // The window may be gone by now, but the C++ object must still exist, as its members are used
    // here.
    m_nFlags &= ~WF_MODALLOOP;
    return m_nModalResult;
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

void CWnd::EndModalLoop(int nResult) {
    // Stored even when no loop is running, and a second call replaces the result. The window is
    // not destroyed here.
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        ::PostMessage(m_hWnd, WM_NULL, 0, 0);  // wakes the loop waiting for a message
    }
}

// ---- data exchange -------------------------------------------------------------------------------
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    // DoDataExchange returns nothing, so a failed validation is reported through the exchange
    // object.
    return !dx.m_bFailed;
}

void CWnd::DoDataExchange(CDataExchange*) {}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    CCmdUI state;
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        // Reduced to 16 bits so that an id of -1, usual for static texts, becomes the 0xFFFF
        // tested below.
        state.m_nID = (UINT)(WORD)::GetDlgCtrlID(c);
        state.m_pOther = FromHandle(c);
        state.m_pMenu = nullptr;
        // Only commands: static texts and items without an id have nothing to update.
        if (state.m_nID == 0 || state.m_nID == 0xFFFF) continue;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// ---- members ------------------------------------------------------------------------------------------
void CWnd::GetWindowText(CString& rString) const {
    // The length excludes the terminator, hence the len + 1 passed when the text is read.
    int len = ::GetWindowTextLength(m_hWnd);
    LPTSTR buf = rString.GetBufferSetLength(len);
    ::GetWindowText(m_hWnd, buf, len + 1);
    rString.ReleaseBuffer();
}

int CWnd::SetDlgCtrlID(int nID) { return (int)::SetWindowLong(m_hWnd, GWL_ID, nID); }
void CWnd::SetDlgItemText(int nID, LPCTSTR s) { ::SetDlgItemText(m_hWnd, nID, s); }
int CWnd::GetDlgItemText(int nID, LPTSTR s, int n) const { return (int)::GetDlgItemText(m_hWnd, nID, s, n); }
int CWnd::GetDlgItemText(int nID, CString& rString) const {
    HWND c = ::GetDlgItem(m_hWnd, nID);
    if (!c) {
        // Emptied so that the caller does not keep earlier text when the item does not exist.
        rString.Empty();
        return 0;
    }
    FromHandle(c)->GetWindowText(rString);
    return rString.GetLength();
}
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const { return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned); }
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
void CWnd::CheckRadioButton(int a, int b, int c) { ::CheckRadioButton(m_hWnd, a, b, c); }
int CWnd::GetCheckedRadioButton(int a, int b) {
    // Both ends are included and the first checked button wins; 0 means none is checked.
    for (int id = a; id <= b; ++id)
        if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) return id;
    return 0;
}
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam);
}

// A null pWndInsertAfter gives a null handle, which equals HWND_TOP, so pass SWP_NOZORDER to keep
// the current order.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    // wndTop, wndTopMost ... carry the special positions as their handles.
    return ::SetWindowPos(m_hWnd, SafeHwnd(pWndInsertAfter), x, y, cx, cy, nFlags);
}

// The rectangle is converted as two points. With the client origin at screen (100, 200), {0, 0,
// 50, 30} becomes {100, 200, 150, 230}.
void CWnd::ClientToScreen(LPRECT r) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(r), 2); }
void CWnd::ScreenToClient(LPRECT r) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(r), 2); }

CWnd* CWnd::GetTopLevelParent() const {
    HWND h = m_hWnd;
    if (!h) return nullptr;
    // GA_ROOT follows parents but not owners, so an owned dialog yields itself and not its owner.
    return FromHandle(::GetAncestor(h, GA_ROOT));
}

namespace {
// Changes one style word (GWL_STYLE or GWL_EXSTYLE); nFlags go to SetWindowPos
// (SWP_FRAMECHANGED ...) when the word changed.
BOOL ModifyStyleWord(HWND h, int index, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD style = (DWORD)::GetWindowLong(h, index);
    // Removal comes first, so a bit named in both masks ends up set: 0x5 with 0x1 removed and 0x2
    // added gives 0x6.
    DWORD n = (style & ~dwRemove) | dwAdd;
    if (n == style) return FALSE;
    ::SetWindowLong(h, index, (LONG)n);
    // The zero position and size are ignored because of the fixed flags; only the caller's flags,
    // such as SWP_FRAMECHANGED, take effect.
    if (nFlags) ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyStyleWord(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyStyleWord(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
// Must be called on the same window as the GetDC it matches.
int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const {
    HGDIOBJ f = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT, 0, 0));
    return f ? static_cast<CFont*>(CGdiObject::FromHandle(f)) : nullptr;
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    RECT area{};
    HWND owner = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    // A child is positioned in its parent's client coordinates, so the parent's client area is
    // used and any owner is ignored. The other branches work in screen coordinates.
    if (GetStyle() & WS_CHILD) {
        ::GetClientRect(::GetParent(m_hWnd), &area);
    } else if (owner) {
        ::GetWindowRect(owner, &area);
    } else {
        SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    }
    RECT r;
    ::GetWindowRect(m_hWnd, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    // An area from 0 to 1000 and a width of 300 give x 350. A window wider than its area sticks
    // out evenly: width 1200 gives -100.
    int x = area.left + ((area.right - area.left) - w) / 2;
    int y = area.top + ((area.bottom - area.top) - h) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CWnd* CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop) {
    HWND h = SafeHwnd(pParent);
    if (h && !::IsWindow(h)) h = nullptr;  // a destroyed parent: use the main window
    if (!h) h = SafeHwnd(AfxGetMainWnd());
    if (h && !::IsWindow(h)) h = nullptr;
    // A child window cannot own a dialog, so its top-level window is used.
    if (h) h = ::GetAncestor(h, GA_ROOT);
    if (pWndTop) *pWndTop = h;
    // Null when neither the parent nor the main window exists; the dialog then has no owner.
    return FromHandle(h);
}

// ---- default handlers ----------------------------------------------------------------------------------
int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return (BOOL)Default(); }
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }
void CWnd::OnHotKey(UINT, UINT, UINT) { Default(); }
void CWnd::OnEnterMenuLoop(BOOL) { Default(); }
void CWnd::OnExitMenuLoop(BOOL) { Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }

void CWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
    if (bSysMenu || !pPopupMenu) return;
    // With FALSE, items that have no handler keep the state they had.
    UpdateMenuPopup(pPopupMenu, FALSE);
}

void CWnd::UpdateMenuPopup(CMenu* popup, BOOL disableIfNoHandler) {
    CCmdUI state;
    state.m_pMenu = popup;
    state.m_nIndexMax = popup->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = popup->GetMenuItemID((int)state.m_nIndex);
        if (state.m_nID == 0 || state.m_nID == (UINT)-1) continue;  // separators and submenus
        state.m_pSubMenu = nullptr;
        // Handlers are looked up starting from this window, the same route a chosen command takes
        // in OnCommand.
        state.DoUpdate(this, disableIfNoHandler);
        // An update handler may have removed items.
        state.m_nIndexMax = popup->GetMenuItemCount();
    }
}

// Adds no entries, so the On... members above run only when a derived class maps the message to
// them or calls them.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd* AfxGetMainWnd() {
    // A thread object's answer is final even when it is null; the application is asked only on a
    // thread without such an object.
    if (CWinThread* t = AfxGetThread()) return t->GetMainWnd();
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}
