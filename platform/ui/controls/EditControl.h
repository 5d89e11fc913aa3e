// EditControl.h: the edit control ("EDIT"): single-line and multi-line
// text entry with caret, selection, scrolling, undo and the clipboard.
//
// What the system relies on:
// - The text is the window text (WM_SETTEXT / WM_GETTEXT); a multi-line
//   edit keeps line breaks as "\r\n" and wraps long lines at the right edge
//   unless it has ES_AUTOHSCROLL.
// - Positions count UTF-16 characters from 0. EM_SETSEL (start, end) selects
//   from start to end (end -1: to the end of the text; start -1: remove the
//   selection); the caret sits at end. EM_GETSEL returns the lower and
//   upper bound (LOWORD / HIWORD, and through the two DWORD pointers when
//   given). EM_REPLACESEL replaces the selection and leaves the caret after
//   the new text. EM_SCROLLCARET brings the caret into view.
// - Every change of the text, by typing, by the clipboard commands or by
//   WM_SETTEXT / EM_REPLACESEL, sends EN_UPDATE then EN_CHANGE to the
//   parent (WM_COMMAND); focus changes send EN_SETFOCUS / EN_KILLFOCUS.
// - WM_COPY, WM_CUT, WM_PASTE, WM_CLEAR and WM_UNDO work on the selection
//   with the process's clipboard (text only); Ctrl+C, X, V, A and Z type them.
// - ES_NUMBER refuses characters other than digits; ES_READONLY refuses any
//   change by the user (the program may still set the text); the text limit
//   (EM_LIMITTEXT, default 30000) cuts typed and pasted text and sends EN_MAXTEXT.
// - Colours come from WM_CTLCOLOREDIT, or WM_CTLCOLORSTATIC for a read-only
//   or disabled edit, as on the platform.
#pragma once

#include <string>

#include "user/WinUser.h"

#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_COMBOBOX 0x0200L
#define ES_OEMCONVERT 0x0400L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L

#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_GETRECT 0x00B2
#define EM_SETRECT 0x00B3
#define EM_SETRECTNP 0x00B4
#define EM_SCROLL 0x00B5
#define EM_LINESCROLL 0x00B6
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_LINEINDEX 0x00BB
#define EM_LINELENGTH 0x00C1
#define EM_REPLACESEL 0x00C2
#define EM_GETLINE 0x00C4
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_CANUNDO 0x00C6
#define EM_UNDO 0x00C7
#define EM_FMTLINES 0x00C8
#define EM_LINEFROMCHAR 0x00C9
#define EM_SETTABSTOPS 0x00CB
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_EMPTYUNDOBUFFER 0x00CD
#define EM_GETFIRSTVISIBLELINE 0x00CE
#define EM_SETREADONLY 0x00CF
#define EM_GETPASSWORDCHAR 0x00D2
#define EM_SETMARGINS 0x00D3
#define EM_GETMARGINS 0x00D4
#define EM_GETLIMITTEXT 0x00D5
#define EM_POSFROMCHAR 0x00D6
#define EM_CHARFROMPOS 0x00D7

#define EC_LEFTMARGIN 0x0001
#define EC_RIGHTMARGIN 0x0002
#define EC_USEFONTINFO 0xffff

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

namespace vell {
VELL_API LPCWSTR EditClassName();  // "EDIT"
// The process's clipboard text, shared by every edit (and combo box) of the process.
VELL_API void SetClipboardText(const std::u16string& text);
VELL_API std::u16string GetClipboardText();
VELL_API bool HasClipboardText();
}  // namespace vell
