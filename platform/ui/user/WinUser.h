// WinUser.h: windows, window classes, messages, message queues and timers.
//
// What the system relies on, and so what these calls keep:
// - Every thread that creates a window or calls a message function has its
//   own queue. GetMessage/PeekMessage return, in this order: messages sent
//   from other threads (they are handled inside the call, never returned),
//   posted messages in FIFO order, pen and key input, WM_QUIT, WM_PAINT for a
//   window with a non-empty update area, WM_TIMER for a due timer. So
//   WM_PAINT and WM_TIMER come only when nothing was posted, and there is at
//   most one of each per window (and timer) however often it was invalidated
//   or however long the timer was overdue.
// - SendMessage to a window of the calling thread calls its procedure
//   directly. To a window of another thread it waits for the result and,
//   while it waits, handles messages sent to the waiting thread, so two
//   threads that send to each other do not deadlock. A top-level window of
//   another process (same user) gets WM_COPYDATA (data copied, at most 64 KB)
//   and messages whose parameters are plain numbers (WM_USER and above,
//   WM_CLOSE, WM_ACTIVATE, WM_COMMAND, keys, pen down and up ...); pointer
//   messages fail there, and child windows of other processes cannot be
//   reached at all.
// - PostMessage, PostThreadMessage, InvalidateRect and SetTimer may be called
//   from any thread. Window procedures run on the thread that created the window.
// - Timers are per (window, id): SetTimer with an id that runs already
//   replaces it; they are periodic until KillTimer and die with their window.
//   The first WM_TIMER comes one period after SetTimer; the next period
//   counts from each delivery. Tests may replace the clock (TestDisplay.h).
// - DestroyWindow sends WM_DESTROY to the window, then destroys its children
//   (each WM_DESTROY ... WM_NCDESTROY), then sends WM_NCDESTROY to the window.
//   Windows it owns are destroyed before it. Timers, queued messages, focus,
//   capture and activation of a destroyed window go with it. Called from
//   another thread it does its work on the window's own thread and waits for
//   it, as SendMessage would, rather than tearing the window down from the
//   calling thread: a window's procedure never runs on a thread that did not
//   create it, which the class library's per-thread state relies on.
// - Window positions: a top-level window's rectangle is in screen pixels of
//   the simulated device screen; a child's is relative to its parent's client
//   area. WS_BORDER adds 1 pixel, WS_EX_CLIENTEDGE 2, WS_CAPTION a caption of
//   SM_CYCAPTION, WS_VSCROLL/WS_HSCROLL a scroll-bar strip (right/bottom) to
//   the non-client area.
// - Size and position changes go through WM_WINDOWPOSCHANGING/CHANGED;
//   DefWindowProc turns WM_WINDOWPOSCHANGED into WM_SIZE and WM_MOVE.
// - Each top-level window keeps its own pixels; the screen is composed from
//   them in z-order, so moving, covering or uncovering a top-level window
//   needs no repaint. Child windows draw into their top-level window's pixels;
//   a window's DC leaves out its visible children only with WS_CLIPCHILDREN,
//   and the siblings in front of it only with WS_CLIPSIBLINGS.
// - Message parameters are pointer-sized; private message numbers pass untouched.
#pragma once

#include <string>

#include "kernel/WinTypes.h"
#include "kernel/Sync.h"

#include "kernel/MessageHook.h"  // PostMessage, SendMessage, IsWindow, WM_USER, WM_APP, WM_COPYDATA, COPYDATASTRUCT

// ---- messages ------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
#define WM_SETTINGCHANGE 0x001A
#define WM_WININICHANGE WM_SETTINGCHANGE
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_VKEYTOITEM 0x002E
#define WM_CHARTOITEM 0x002F
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_COMPAREITEM 0x0039
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_NOTIFYFORMAT 0x0055
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGING 0x007C
#define WM_STYLECHANGED 0x007D
#define WM_DISPLAYCHANGE 0x007E
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_GETDLGCODE 0x0087
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSELAST 0x020A
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_CAPTURECHANGED 0x0215
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_HOTKEY 0x0312
#define WM_PRINT 0x0317
#define WM_PRINTCLIENT 0x0318

// WM_ACTIVATE wParam (low word).
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
// WM_SIZE wParam.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
// WM_SETTINGCHANGE wParam sent after a display rotation.
#define SETTINGCHANGE_RESET 0x3002
// WM_NCHITTEST results.
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTVSCROLL 7
#define HTHSCROLL 6
#define HTBORDER 18
// WM_MOUSEACTIVATE results.
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4
// Key state flags in the wParam of pen messages.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
// WM_SYSCOMMAND.
#define SC_CLOSE 0xF060
#define SC_MINIMIZE 0xF020
#define SC_RESTORE 0xF120
// WM_PRINT flags.
#define PRF_CHECKVISIBLE 0x00000001L
#define PRF_NONCLIENT 0x00000002L
#define PRF_CLIENT 0x00000004L
#define PRF_ERASEBKGND 0x00000008L
#define PRF_CHILDREN 0x00000010L

// ---- window styles ---------------------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_CHILDWINDOW WS_CHILD
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_RIGHT 0x00001000L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)
#define WS_EX_NOANIMATION 0x04000000L
#define WS_EX_NOACTIVATE 0x08000000L
#define WS_EX_INK 0x10000000L
#define WS_EX_ABOVESTARTUP 0x20000000L
#define WS_EX_NODRAG 0x40000000L
#define WS_EX_CAPTIONOKBTN 0x80000000L

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

// Get/SetWindowLong(Ptr) indexes; 0 and up address the class's cbWndExtra bytes.
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define GWLP_WNDPROC GWL_WNDPROC
#define GWLP_HINSTANCE GWL_HINSTANCE
#define GWLP_HWNDPARENT GWL_HWNDPARENT
#define GWLP_ID GWL_ID
#define GWLP_USERDATA GWL_USERDATA

// ShowWindow.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
// WM_SHOWWINDOW's lParam for a popup hidden with its minimised owner, and shown again with it.
#define SW_PARENTCLOSING 1
#define SW_PARENTOPENING 3

// SetWindowPos.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
#define SWP_NOSENDCHANGING 0x0400
#define SWP_DEFERERASE 0x2000
#define SWP_ASYNCWINDOWPOS 0x4000
#define HWND_TOP ((HWND)(intptr_t)0)
#define HWND_BOTTOM ((HWND)(intptr_t)1)
#define HWND_TOPMOST ((HWND)(intptr_t)-1)
#define HWND_NOTOPMOST ((HWND)(intptr_t)-2)
#define HWND_MESSAGE ((HWND)(intptr_t)-3)
#define HWND_BROADCAST ((HWND)(intptr_t)0xffff)
#define HWND_DESKTOP ((HWND)(intptr_t)0)

// GetWindow.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
// GetAncestor.
#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3

// CreateWindow default position.
#define CW_USEDEFAULT ((int)0x80000000)

// PeekMessage.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002
// Queue status (MsgWaitForMultipleObjects, GetQueueStatus).
#define QS_KEY 0x0001
#define QS_MOUSEMOVE 0x0002
#define QS_MOUSEBUTTON 0x0004
#define QS_POSTMESSAGE 0x0008
#define QS_TIMER 0x0010
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_HOTKEY 0x0080
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_INPUT (QS_MOUSE | QS_KEY)
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY)
#define QS_ALLINPUT (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY | QS_SENDMESSAGE)
#define MWMO_WAITALL 0x0001
#define MWMO_ALERTABLE 0x0002
#define MWMO_INPUTAVAILABLE 0x0004
// SendMessageTimeout.
#define SMTO_NORMAL 0x0000
#define SMTO_BLOCK 0x0001
#define SMTO_ABORTIFHUNG 0x0002
#define SMTO_NOTIMEOUTIFNOTHUNG 0x0008

// RedrawWindow.
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// ---- records ------------------------------------------------------------------------
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);
typedef WORD ATOM;
typedef void* HDWP;
typedef DWORD_PTR* PDWORD_PTR;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *PMSG, *LPMSG;

typedef struct tagWNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;  // a brush, or (HBRUSH)(COLOR_x + 1); WM_ERASEBKGND fills with it
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
} WNDCLASSW, WNDCLASS, *PWNDCLASSW, *PWNDCLASS, *LPWNDCLASSW, *LPWNDCLASS;

typedef struct tagCREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTW, CREATESTRUCT, *LPCREATESTRUCTW, *LPCREATESTRUCT;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;

typedef struct tagWINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
} WINDOWPOS, *LPWINDOWPOS, *PWINDOWPOS;

typedef struct tagNMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
} NMHDR, *LPNMHDR;

typedef struct tagSTYLESTRUCT {
    DWORD styleOld;
    DWORD styleNew;
} STYLESTRUCT, *LPSTYLESTRUCT;


// ---- window classes --------------------------------------------------------------
// Class names compare case-insensitively. Registering a name twice fails with
// ERROR_CLASS_ALREADY_EXISTS; the predefined classes of the controls register
// themselves through the same call.
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
VELL_API ATOM RegisterClass(const WNDCLASSW* wc);
inline ATOM RegisterClassW(const WNDCLASSW* wc) { return RegisterClass(wc); }
VELL_API BOOL UnregisterClass(LPCWSTR className, HINSTANCE hInstance);
inline BOOL UnregisterClassW(LPCWSTR className, HINSTANCE hInstance) { return UnregisterClass(className, hInstance); }
VELL_API BOOL GetClassInfo(HINSTANCE hInstance, LPCWSTR className, LPWNDCLASSW wc);
inline BOOL GetClassInfoW(HINSTANCE hInstance, LPCWSTR className, LPWNDCLASSW wc) {
    return GetClassInfo(hInstance, className, wc);
}
VELL_API int GetClassName(HWND hWnd, LPWSTR className, int maxCount);
inline int GetClassNameW(HWND hWnd, LPWSTR className, int maxCount) { return GetClassName(hWnd, className, maxCount); }

// ---- creating and destroying ----------------------------------------------------
// x/y/w/h CW_USEDEFAULT: a top-level window gets the work area (between task
// bar and menu bar). WM_NCCREATE returning FALSE or WM_CREATE returning -1
// destroys the window again and returns null. A top-level window is refused
// (null) when the other processes of the user could not reach it: the
// per-user run folder is refused (ERROR_ACCESS_DENIED) or the path of its
// socket is longer than the system allows (ERROR_FILENAME_EXCED_RANGE).
VELL_API HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                             int width, int height, HWND parent, HMENU menuOrId, HINSTANCE hInstance,
                             LPVOID param);
inline HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menuOrId, HINSTANCE hInstance,
                            LPVOID param) {
    return CreateWindowEx(exStyle, className, windowName, style, x, y, width, height, parent, menuOrId, hInstance,
                          param);
}
inline HWND CreateWindow(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width, int height,
                         HWND parent, HMENU menuOrId, HINSTANCE hInstance, LPVOID param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menuOrId, hInstance, param);
}
// A window of another thread is destroyed on its own thread (the call waits).
VELL_API BOOL DestroyWindow(HWND hWnd);

// ---- procedures ----------------------------------------------------------------------
VELL_API LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
inline LRESULT DefWindowProcW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hWnd, msg, wParam, lParam);
}
VELL_API LRESULT CallWindowProc(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
inline LRESULT CallWindowProcW(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CallWindowProc(proc, hWnd, msg, wParam, lParam);
}
// GWL_STYLE/GWL_EXSTYLE/GWL_ID and 32-bit extra bytes. Use the Ptr forms for
// GWL_WNDPROC, GWL_USERDATA and pointer-sized extra bytes.
VELL_API LONG GetWindowLong(HWND hWnd, int index);
VELL_API LONG SetWindowLong(HWND hWnd, int index, LONG value);
VELL_API LONG_PTR GetWindowLongPtr(HWND hWnd, int index);
VELL_API LONG_PTR SetWindowLongPtr(HWND hWnd, int index, LONG_PTR value);
inline LONG GetWindowLongW(HWND h, int i) { return GetWindowLong(h, i); }
inline LONG SetWindowLongW(HWND h, int i, LONG v) { return SetWindowLong(h, i, v); }
inline LONG_PTR GetWindowLongPtrW(HWND h, int i) { return GetWindowLongPtr(h, i); }
inline LONG_PTR SetWindowLongPtrW(HWND h, int i, LONG_PTR v) { return SetWindowLongPtr(h, i, v); }

// ---- text ---------------------------------------------------------------------------------
// Both go through WM_SETTEXT/WM_GETTEXT (DefWindowProc keeps the text).
// For a window of another process the published title is returned.
VELL_API BOOL SetWindowText(HWND hWnd, LPCWSTR text);
VELL_API int GetWindowText(HWND hWnd, LPWSTR text, int maxCount);
VELL_API int GetWindowTextLength(HWND hWnd);
inline BOOL SetWindowTextW(HWND h, LPCWSTR t) { return SetWindowText(h, t); }
inline int GetWindowTextW(HWND h, LPWSTR t, int n) { return GetWindowText(h, t, n); }
inline int GetWindowTextLengthW(HWND h) { return GetWindowTextLength(h); }

// ---- state, tree and z-order -----------------------------------------------------
VELL_API BOOL IsWindowVisible(HWND hWnd);  // the window and all its ancestors have WS_VISIBLE
VELL_API BOOL IsWindowEnabled(HWND hWnd);
VELL_API BOOL EnableWindow(HWND hWnd, BOOL enable);  // returns TRUE when it was disabled before
VELL_API BOOL IsIconic(HWND hWnd);
VELL_API BOOL IsChild(HWND parent, HWND hWnd);
VELL_API HWND GetParent(HWND hWnd);  // a child's parent, else a popup's owner
VELL_API HWND SetParent(HWND hWnd, HWND newParent);
VELL_API HWND GetWindow(HWND hWnd, UINT cmd);
VELL_API HWND GetAncestor(HWND hWnd, UINT flags);  // GA_PARENT of a top-level window: the desktop window
// The desktop window: the whole screen (GetWindowRect, GetClientRect, client
// coordinates = screen coordinates); GW_CHILD gives the topmost top-level
// window; as a parent in CreateWindowEx or SetParent it means none. It is
// never destroyed, moved, hidden or renamed, and takes no messages.
VELL_API HWND GetDesktopWindow();
VELL_API HWND GetTopWindow(HWND parent);  // null: the topmost top-level window
VELL_API HWND GetDlgItem(HWND parent, int id);
VELL_API int GetDlgCtrlID(HWND hWnd);

VELL_API BOOL ShowWindow(HWND hWnd, int cmd);  // returns whether it was visible before
VELL_API BOOL SetWindowPos(HWND hWnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
VELL_API BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint);
VELL_API BOOL BringWindowToTop(HWND hWnd);
VELL_API HDWP BeginDeferWindowPos(int numWindows);
VELL_API HDWP DeferWindowPos(HDWP info, HWND hWnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
VELL_API BOOL EndDeferWindowPos(HDWP info);

// ---- geometry ---------------------------------------------------------------------------
VELL_API BOOL GetClientRect(HWND hWnd, LPRECT rect);  // always at (0, 0)
VELL_API BOOL GetWindowRect(HWND hWnd, LPRECT rect);  // screen coordinates
VELL_API BOOL ClientToScreen(HWND hWnd, LPPOINT pt);
VELL_API BOOL ScreenToClient(HWND hWnd, LPPOINT pt);
// Converts points from one window's client coordinates to another's (null = screen).
VELL_API int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count);
// The deepest visible, enabled window under a screen point (shell strip excluded).
VELL_API HWND WindowFromPoint(POINT pt);
VELL_API HWND ChildWindowFromPoint(HWND parent, POINT clientPt);
VELL_API BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);

// ---- activation, focus, capture ----------------------------------------------------------
// The foreground window is the active top-level window of the device; it gets
// WM_ACTIVATE(WA_ACTIVE) and keys, the one it replaced WM_ACTIVATE(WA_INACTIVE).
// DefWindowProc gives the focus to a window that becomes active.
// For a window of another process the request is carried over to it.
VELL_API BOOL SetForegroundWindow(HWND hWnd);
VELL_API HWND GetForegroundWindow();
VELL_API HWND SetActiveWindow(HWND hWnd);
VELL_API HWND GetActiveWindow();
// WM_KILLFOCUS to the old focus, WM_SETFOCUS to the new one; activates the
// new one's top-level window. Returns the previous focus of the thread.
VELL_API HWND SetFocus(HWND hWnd);
VELL_API HWND GetFocus();
// Pen messages go to the capturing window wherever the pen is.
VELL_API HWND SetCapture(HWND hWnd);
VELL_API BOOL ReleaseCapture();
VELL_API HWND GetCapture();

// ---- finding windows, also of other processes --------------------------------
// Top-level windows of this process first (front to back), then those that
// other programs of the same user publish. Null class or title matches any.
// The other programs are asked all at once and waited for at most one second
// in all; one that has not answered by then (stopped, say) counts as having
// no windows. A program hung in a window procedure still answers.
VELL_API HWND FindWindow(LPCWSTR className, LPCWSTR windowName);
inline HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) { return FindWindow(className, windowName); }
VELL_API BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
VELL_API BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
VELL_API DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD processId);

// ---- painting -----------------------------------------------------------------------------
// The update area is kept as the bounding rectangle of everything invalidated
// since the last validation. Invalidating a window invalidates the visible
// children under the area too (they are painted after it).
VELL_API BOOL InvalidateRect(HWND hWnd, const RECT* rect, BOOL erase);  // null rect: whole client area
VELL_API BOOL ValidateRect(HWND hWnd, const RECT* rect);
VELL_API BOOL GetUpdateRect(HWND hWnd, LPRECT rect, BOOL erase);
VELL_API BOOL UpdateWindow(HWND hWnd);  // sends WM_PAINT at once when the update area is not empty
VELL_API BOOL RedrawWindow(HWND hWnd, const RECT* rect, HRGN region, UINT flags);
// BeginPaint validates the update area, sends WM_ERASEBKGND when it was
// invalidated with erasing, and returns a DC clipped to the update area.
VELL_API HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT ps);
VELL_API BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* ps);
// A DC onto the window's client area on the screen (null: the whole screen).
VELL_API HDC GetDC(HWND hWnd);
VELL_API HDC GetWindowDC(HWND hWnd);  // includes the non-client area
VELL_API int ReleaseDC(HWND hWnd, HDC hdc);

// ---- message queue -------------------------------------------------------------------
// GetMessage: 0 for WM_QUIT, -1 for an invalid window filter, else non-zero.
// A non-null hWnd filter matches the window and its descendants; (HWND)-1
// matches only thread messages (posted with a null window).
VELL_API BOOL GetMessage(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax);
VELL_API BOOL PeekMessage(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeMsg);
inline BOOL GetMessageW(LPMSG m, HWND h, UINT a, UINT b) { return GetMessage(m, h, a, b); }
inline BOOL PeekMessageW(LPMSG m, HWND h, UINT a, UINT b, UINT r) { return PeekMessage(m, h, a, b, r); }
// Posts WM_CHAR for a WM_KEYDOWN of a key that makes a character. Keys of
// the desktop window's keyboard make only control characters here (Return,
// Back, Tab, Escape): their printable characters come as WM_CHAR from the
// window system's text input, in the keyboard's layout.
VELL_API BOOL TranslateMessage(const MSG* msg);
// Calls the window procedure (or the TIMERPROC of a WM_TIMER); a message of a
// destroyed window is dropped.
VELL_API LRESULT DispatchMessage(const MSG* msg);
inline LRESULT DispatchMessageW(const MSG* m) { return DispatchMessage(m); }
VELL_API BOOL WaitMessage();
VELL_API DWORD GetQueueStatus(UINT flags);  // high word: kinds present, low word: same (no "new" tracking)
VELL_API DWORD GetMessagePos();   // screen point of the last message retrieved (x low, y high word)
VELL_API LONG GetMessageTime();   // its time on the message clock
VELL_API BOOL InSendMessage();

// PostMessage, SendMessage and IsWindow are declared in MessageHook.h (the
// core forwards them here). PostMessage(HWND_BROADCAST) posts to every
// top-level window, those of other processes included; a message that cannot
// cross processes (one carrying a pointer) is refused with
// ERROR_INVALID_PARAMETER and goes to no window.
VELL_API BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
inline BOOL PostThreadMessageW(DWORD t, UINT m, WPARAM w, LPARAM l) { return PostThreadMessage(t, m, w, l); }
VELL_API void PostQuitMessage(int exitCode);
// Waits at most timeoutMs for the result (0 and ERROR_TIMEOUT when it passed).
// A message the receiver has not started on by then is withdrawn and never
// handled; one it is handling runs to its end, its result dropped. A
// WM_COPYDATA's data is copied for the receiver, so it stays valid after the
// sender gave up; any other pointer a message carries must stay valid until
// the handler returns. SMTO_BLOCK: no sent messages are handled while waiting.
VELL_API LRESULT SendMessageTimeout(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                                    PDWORD_PTR result);
// Like SendMessage within the thread; to another thread it queues the message
// as sent and returns at once.
VELL_API BOOL SendNotifyMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Waits for objects (core handles) or for input in the calling thread's
// queue. Returns WAIT_OBJECT_0 + n when the queue has a message of the kinds
// in wakeMask (posted, sent, input, a due timer or a window to paint).
VELL_API DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs,
                                         DWORD wakeMask);
VELL_API DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD timeoutMs, DWORD wakeMask,
                                           DWORD flags);

// ---- timers ------------------------------------------------------------------------------
// With a window: the timer is (window, id) and SetTimer returns id (non-zero).
// Without a window: a thread timer with a new id, returned. A TIMERPROC is
// called by DispatchMessage instead of the window procedure.
VELL_API UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
VELL_API BOOL KillTimer(HWND hWnd, UINT_PTR id);

// ---- class data ------------------------------------------------------------------------
#define GCL_MENUNAME (-8)
#define GCL_HBRBACKGROUND (-10)
#define GCL_HCURSOR (-12)
#define GCL_HICON (-14)
#define GCL_CBWNDEXTRA (-18)
#define GCL_WNDPROC (-24)
#define GCL_STYLE (-26)
#define GCLP_HBRBACKGROUND GCL_HBRBACKGROUND
#define GCLP_HCURSOR GCL_HCURSOR
#define GCLP_HICON GCL_HICON
#define GCLP_WNDPROC GCL_WNDPROC
// The class of a window; a change applies to every window of the class.
VELL_API DWORD GetClassLong(HWND hWnd, int index);
VELL_API DWORD SetClassLong(HWND hWnd, int index, LONG value);
VELL_API ULONG_PTR GetClassLongPtr(HWND hWnd, int index);
VELL_API ULONG_PTR SetClassLongPtr(HWND hWnd, int index, LONG_PTR value);

// Registered messages get numbers from 0xC000 up that depend only on the
// name (case-insensitive), so that every process of the system agrees on them.
VELL_API UINT RegisterWindowMessage(LPCWSTR name);
inline UINT RegisterWindowMessageW(LPCWSTR name) { return RegisterWindowMessage(name); }

// ---- more painting -----------------------------------------------------------------------
#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATE 0x0002
#define SW_ERASE 0x0004
// Moves the pixels of the client area (or of scroll, clipped to clip) by
// dx, dy and invalidates what was uncovered (with SW_INVALIDATE); child
// windows move along with SW_SCROLLCHILDREN. Returns SIMPLEREGION (2).
VELL_API int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion,
                            LPRECT update, UINT flags);
VELL_API BOOL ScrollWindow(HWND hWnd, int dx, int dy, const RECT* scroll, const RECT* clip);
// Regions count with their bounding box here.
VELL_API BOOL InvalidateRgn(HWND hWnd, HRGN region, BOOL erase);
VELL_API BOOL ValidateRgn(HWND hWnd, HRGN region);
VELL_API BOOL IsZoomed(HWND hWnd);

// ---- cursor and beeps ------------------------------------------------------------------
// The device has no cursor: SetCursor keeps the handle (a wait cursor shows
// nothing) and returns the previous one; ShowCursor counts.
VELL_API HCURSOR SetCursor(HCURSOR cursor);
VELL_API HCURSOR GetCursor();
VELL_API int ShowCursor(BOOL show);
// The last pen position on the screen.
VELL_API BOOL GetCursorPos(LPPOINT pt);
// Silent (the MB_ICON* kinds are in MessageBox.h).
VELL_API BOOL MessageBeep(UINT type);

// ---- the layer's own calls ---------------------------------------------------------------
namespace vell {

// Called on the creating thread for every new window, after it exists and
// before WM_NCCREATE, so that a class library can attach its object to the
// handle and see WM_CREATE. One hook per thread; null removes it.
typedef void (*WindowCreateHook)(HWND hWnd, const CREATESTRUCTW* cs, void* context);
VELL_API void SetWindowCreateHook(WindowCreateHook hook, void* context);

// The thread id the message functions use (the platform's GetCurrentThreadId).
VELL_API DWORD UiThreadId();

// The full path of the executable of a process of the same user (the pid
// that GetWindowThreadProcessId gave), so that a program can tell whose
// window it found; empty when the process is gone or not readable.
VELL_API std::u16string ProcessImagePath(DWORD processId);

}  // namespace vell
