// WinDialog.h: dialog windows made from templates (Resources.h), the
// dialog manager's keyboard handling, and the dialog-item calls.
//
// What the system relies on:
// - A dialog is a window of the class "Dialog" with the template's caption
//   and style. Its controls are made in template order with CreateWindowEx
//   by class name (the controls register their classes), at the template's
//   rectangles mapped from dialog units with the dialog font, and each gets
//   the dialog font by WM_SETFONT. A control class that does not exist makes
//   the whole dialog fail (null), as on the platform. A control's
//   CREATESTRUCT carries the dialog's module (hInstance) and its template
//   item (lpCreateParams, a const vell::DialogItemTemplate*); a title given
//   as an image id (MAKEINTRESOURCE) arrives as empty text, and the control
//   takes the id from the item.
// - Creation sends WM_INITDIALOG (wParam: the first control that takes the
//   focus, lParam: the caller's parameter); a non-zero answer gives that
//   control the focus.
// - The dialog procedure (DLGPROC) sees messages first; when it returns
//   FALSE the dialog's default processing runs (DefDlgProc): WM_CLOSE
//   becomes WM_COMMAND IDCANCEL, the background is the dialog colour, and
//   WM_GETFONT answers the dialog font.
// - IsDialogMessage: Return presses the default button (DM_GETDEFID, IDOK
//   when none), Escape sends IDCANCEL, Tab and arrows move the focus among
//   WS_TABSTOP / group controls. Controls that want these keys say so with
//   WM_GETDLGCODE.
// - A dialog whose owner has been destroyed runs without an owner.
#pragma once

#include "afx/Resources.h"
#include "user/WinUser.h"

// ---- styles and messages --------------------------------------------------------
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_NOFAILCREATE 0x0010L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

// Dialog results and standard control ids.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9

// WM_GETDLGCODE answers.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// Window extra bytes of dialogs (GetWindowLongPtr indexes).
#define DWL_MSGRESULT 0
#define DWL_DLGPROC 8
#define DWL_USER 16
#define DWLP_MSGRESULT DWL_MSGRESULT
#define DWLP_DLGPROC DWL_DLGPROC
#define DWLP_USER DWL_USER

// The button messages the dialog-item calls send (the button control answers them).
#ifndef BM_GETCHECK
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#endif
#ifndef BST_UNCHECKED
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#endif

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// ---- making dialogs -------------------------------------------------------------------
// Modeless: returns the dialog (shown when the template has WS_VISIBLE).
VELL_API HWND CreateDialogIndirectParam(HINSTANCE hInstance, const vell::DialogTemplate* lpTemplate,
                                        HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam);
VELL_API HWND CreateDialogParam(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                                LPARAM dwInitParam);
inline HWND CreateDialog(HINSTANCE h, LPCWSTR name, HWND parent, DLGPROC proc) {
    return CreateDialogParam(h, name, parent, proc, 0);
}
// Modal: disables the owner, runs a nested loop until EndDialog, enables the
// owner again, destroys the dialog and returns EndDialog's result (-1 when
// the dialog could not be made). A quit (WM_QUIT, posted again for the loops
// outside) or the dialog destroyed from outside ends it unanswered: IDCANCEL.
VELL_API INT_PTR DialogBoxIndirectParam(HINSTANCE hInstance, const vell::DialogTemplate* lpTemplate,
                                        HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam);
VELL_API INT_PTR DialogBoxParam(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                                LPARAM dwInitParam);
inline INT_PTR DialogBox(HINSTANCE h, LPCWSTR name, HWND parent, DLGPROC proc) {
    return DialogBoxParam(h, name, parent, proc, 0);
}
// Ends a modal dialog's loop with nResult (the dialog is hidden at once).
VELL_API BOOL EndDialog(HWND hDlg, INT_PTR nResult);
VELL_API LRESULT DefDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
inline LRESULT DefDlgProcW(HWND h, UINT m, WPARAM w, LPARAM l) { return DefDlgProc(h, m, w, l); }
VELL_API BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg);
inline BOOL IsDialogMessageW(HWND h, LPMSG m) { return IsDialogMessage(h, m); }

// ---- dialog units ------------------------------------------------------------------------
// Dialog units to pixels with the dialog's font (any window: the system's dialog font).
VELL_API BOOL MapDialogRect(HWND hDlg, LPRECT lpRect);
// The system dialog font's base units: average character width (low word) and height (high word).
VELL_API LONG GetDialogBaseUnits();

// ---- dialog items --------------------------------------------------------------------------
VELL_API BOOL SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCWSTR lpString);
VELL_API UINT GetDlgItemText(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax);
inline BOOL SetDlgItemTextW(HWND h, int id, LPCWSTR s) { return SetDlgItemText(h, id, s); }
inline UINT GetDlgItemTextW(HWND h, int id, LPWSTR s, int n) { return GetDlgItemText(h, id, s, n); }
// Decimal text; *lpTranslated FALSE when the text is not a number in range.
VELL_API UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned);
VELL_API BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned);
VELL_API LRESULT SendDlgItemMessage(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
inline LRESULT SendDlgItemMessageW(HWND h, int id, UINT m, WPARAM w, LPARAM l) { return SendDlgItemMessage(h, id, m, w, l); }
VELL_API BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
VELL_API UINT IsDlgButtonChecked(HWND hDlg, int nIDButton);
// Checks nIDCheckButton and unchecks the other buttons of the id range.
VELL_API BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
// The next (or previous) control with WS_TABSTOP, wrapping around.
VELL_API HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
VELL_API HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);

namespace vell {
// The window class of dialogs and its procedure (the class library subclasses it).
VELL_API LPCWSTR DialogClassName();
// The font of the dialog (WM_GETFONT), null before its creation finished.
VELL_API HFONT DialogFont(HWND hDlg);
// Base units (x: average character width, y: height) of a font at the screen's resolution.
VELL_API SIZE FontBaseUnits(HFONT font);
}  // namespace vell
