// WinThread.h: CWinThread, a thread with a message loop run by the class
// library: Run pumps messages, offers each to PreTranslateMessage (the
// target window's object, then its parents' and owners' up to the main
// window) before dispatching it, and calls OnIdle whenever the queue runs
// empty. The application object (CWinApp) is the main thread's CWinThread.
#pragma once

#include "afx/Wnd.h"

class VELL_API CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    ~CWinThread() override;

    CWnd* m_pMainWnd = nullptr;    // the window whose end ends the loop
    CWnd* m_pActiveWnd = nullptr;
    BOOL m_bAutoDelete = FALSE;
    DWORD m_nThreadID = 0;

    virtual CWnd* GetMainWnd() { return m_pMainWnd; }
    virtual BOOL InitInstance();
    // The exit code of the loop: WM_QUIT's wParam.
    virtual int ExitInstance();
    virtual int Run();
    // The application's own processing first; then this walk. TRUE: the
    // message was handled and is not dispatched.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // One message: FALSE at WM_QUIT.
    virtual BOOL PumpMessage();
    // lCount 0: command-user-interface updates of the main window and its
    // children (WM_IDLEUPDATECMDUI); 1: temporary objects are deleted.
    // Returns TRUE while it wants more idle calls.
    virtual BOOL OnIdle(LONG lCount);
    // Does this message end an idle period? Not for WM_PAINT and repeated pen moves.
    virtual BOOL IsIdleMessage(MSG* pMsg);
    // A message for the thread itself (null window): ON_THREAD_MESSAGE entries.
    BOOL DispatchThreadMessageEx(MSG* pMsg);
};

// The per-thread state of the class library.
struct VELL_API AFX_THREAD_STATE {
    MSG m_msgCur{};          // the message being handled by the loop
    CWinThread* m_pThread = nullptr;
    POINT m_ptCursorLast{-1, -1};
    UINT m_nMsgLast = 0;
};
VELL_API AFX_THREAD_STATE* AfxGetThreadState();
VELL_API CWinThread* AfxGetThread();
// One message through the thread's loop steps (PreTranslateMessage, dispatch); FALSE at WM_QUIT.
VELL_API BOOL AfxPumpMessage();
VELL_API BOOL AfxIsIdleMessage(MSG* pMsg);
VELL_API BOOL AfxPreTranslateMessage(MSG* pMsg);
// Deletes the calling thread's temporary window, DC, drawing-object and menu wrappers.
VELL_API void AfxDeleteTempMaps();
