// MessageBox.h: the platform's message box and the class library's AfxMessageBox.
//
// A message box is a modal window of the class "MsgBox" centred in the work
// area: a title line, an icon by kind, the text (word-wrapped, in a static
// child of id 0xFFFF), and a row of buttons. Tapping a button, Return (the
// default button), Escape (Cancel, or OK when that is the only button) or
// WM_COMMAND with a button's id ends it
// with that id. The owner (the top-level window of hWnd) is disabled while
// it runs; an owner that has been destroyed is ignored. Its nested loop
// keeps delivering the thread's posted messages, timers and paints. A box
// that ends without an answer (a quit, WM_QUIT, which is posted again for
// the loops outside; the box destroyed from outside) returns IDCANCEL,
// whatever its buttons: an interrupted question is never an answer.
#pragma once

#include "controls/WinDialog.h"

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0L
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFMASK 0x00000F00L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

// The button chosen (IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY, IDIGNORE); 0 on failure.
VELL_API int MessageBox(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);
inline int MessageBoxW(HWND h, LPCWSTR t, LPCWSTR c, UINT u) { return MessageBox(h, t, c, u); }

// Through the application's DoMessageBox (caption: the application's name);
// the owner is the application's main window.
VELL_API int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The prompt is string nIDPrompt of the current resource module.
VELL_API int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

namespace vell {
// The window class of message boxes (tests find running boxes with FindWindow).
VELL_API LPCWSTR MessageBoxClassName();
}  // namespace vell
