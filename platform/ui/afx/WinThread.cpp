// WinThread.cpp: the class library's message loop.
#include "afx/WinThread.h"

#include "afx/Dc.h"
#include "afx/Menu.h"

// Runs a thread's message loop: fetch a message, offer it to the windows for pre-translation,
// dispatch it, and do idle work when the queue is empty. The per-thread state holds the current
// thread object, the last message fetched and the last mouse position, which the loop, the idle
// test and the exit code share. The Afx functions at the end go to the thread object, or do a
// simpler version of the work when there is none.
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {
thread_local AFX_THREAD_STATE t_state;
}

AFX_THREAD_STATE* AfxGetThreadState() { return &t_state; }
CWinThread* AfxGetThread() { return t_state.m_pThread; }

CWinThread::CWinThread() {
    // The first object built on a thread becomes its current one; later ones leave it alone.
    if (!t_state.m_pThread) t_state.m_pThread = this;
    m_nThreadID = vell::UiThreadId();
}

CWinThread::~CWinThread() {
    if (t_state.m_pThread == this) t_state.m_pThread = nullptr;
}

BOOL CWinThread::InitInstance() { return FALSE; }

// When the loop ends, the last message is WM_QUIT, whose wParam is the code given to
// PostQuitMessage.
int CWinThread::ExitInstance() { return (int)t_state.m_msgCur.wParam; }

BOOL CWinThread::OnIdle(LONG lCount) {
    // Idle work takes two steps: count 0 updates the command UI of a visible main window and
    // returns TRUE to be called again; count 1 deletes temporary wrappers and returns FALSE.
    if (lCount <= 0) {
        CWnd* main = GetMainWnd();
        if (main && main->m_hWnd && ::IsWindowVisible(main->m_hWnd)) {
            main->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
        }
    } else if (lCount >= 1) {
        AfxDeleteTempMaps();
    }
    return lCount < 1;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
    if (pMsg->message == WM_MOUSEMOVE) {
        // Windows can repeat WM_MOUSEMOVE without any movement; a repeat at the same point must
        // not restart idle work.
        if (t_state.m_nMsgLast == pMsg->message && t_state.m_ptCursorLast.x == pMsg->pt.x &&
            t_state.m_ptCursorLast.y == pMsg->pt.y)
            return FALSE;
        t_state.m_ptCursorLast = pMsg->pt;
        t_state.m_nMsgLast = pMsg->message;
        return TRUE;
    }
    // Recorded for other messages too, so a move that follows one counts as new even at the same
    // point.
    t_state.m_nMsgLast = pMsg->message;
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118 /*WM_SYSTIMER*/ && pMsg->message != WM_KICKIDLE;
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* pMsg) {
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(pMsg->message, 0, 0);
    if (!e) return FALSE;
    AFX_MSGCALL call{pMsg->message, pMsg->wParam, pMsg->lParam, 0, nullptr, 0};
    e->pfn(this, call);
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    // Messages without a window were posted to the thread itself, so its own message map gets them
    // first.
    if (!pMsg->hwnd && DispatchThreadMessageEx(pMsg)) return TRUE;
    CWnd* main = GetMainWnd();
    HWND hMain = CWnd::SafeHwnd(main);
    if (CWnd::WalkPreTranslateTree(hMain, pMsg)) return TRUE;
    // A modeless window outside the main window's tree: the main window still gets a look.
    if (main && hMain && pMsg->hwnd) {
        // GA_ROOT stops at the top-level window, so the loop then follows owners to see whether
        // the window belongs to the main window.
        HWND top = ::GetAncestor(pMsg->hwnd, GA_ROOT);
        bool underMain = false;
        for (HWND h = top; h; h = ::GetWindow(h, GW_OWNER))
            if (h == hMain) underMain = true;
        if (!underMain) return main->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinThread::PumpMessage() {
    // Fetched straight into the shared state, because Run and ExitInstance read it after this
    // returns. A nested loop run during dispatch overwrites it.
    MSG& m = t_state.m_msgCur;
    // GetMessage returns 0 for WM_QUIT, and that FALSE ends the loop.
    if (!::GetMessage(&m, nullptr, 0, 0)) return FALSE;
    // WM_KICKIDLE only wakes the loop, so it is neither translated nor dispatched.
    if (m.message != WM_KICKIDLE && !PreTranslateMessage(&m)) {
        ::TranslateMessage(&m);
        ::DispatchMessage(&m);
    }
    return TRUE;
}

int CWinThread::Run() {
    BOOL idle = TRUE;
    LONG idleCount = 0;
    MSG peek;
    for (;;) {
        // Peeks without removing, so idle work stops as soon as a message waits. With the base
        // OnIdle, counts 0 and 1 run, then PumpMessage blocks until something arrives.
        while (idle && !::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE))
            if (!OnIdle(idleCount++)) idle = FALSE;
        do {
            if (!PumpMessage()) return ExitInstance();
            // Only a message that may have changed something starts the idle count again from 0.
            if (IsIdleMessage(&t_state.m_msgCur)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL AfxPreTranslateMessage(MSG* pMsg) {
    if (CWinThread* t = AfxGetThread()) return t->PreTranslateMessage(pMsg);
    // With no thread object there is no main window to stop at, so the walk gets a null root.
    return CWnd::WalkPreTranslateTree(nullptr, pMsg);
}

BOOL AfxPumpMessage() {
    if (CWinThread* t = AfxGetThread()) return t->PumpMessage();
    MSG& m = t_state.m_msgCur;
    if (!::GetMessage(&m, nullptr, 0, 0)) return FALSE;
    if (m.message != WM_KICKIDLE && !AfxPreTranslateMessage(&m)) {
        ::TranslateMessage(&m);
        ::DispatchMessage(&m);
    }
    return TRUE;
}

BOOL AfxIsIdleMessage(MSG* pMsg) {
    if (CWinThread* t = AfxGetThread()) return t->IsIdleMessage(pMsg);
    // Without a thread object, repeated mouse moves are not filtered and count as idle messages.
    return pMsg->message != WM_PAINT && pMsg->message != WM_KICKIDLE;
}

// Pointers obtained from FromHandle may die here, so keep the handle, not the wrapper, across idle
// time.
void AfxDeleteTempMaps() {
    CWnd::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    CMenu::DeleteTempMap();
}
