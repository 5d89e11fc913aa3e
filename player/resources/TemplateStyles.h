// TemplateStyles.h: the window styles the player's dialog templates share.
//
// Templates are in dialog units: portrait 140 x 160, margins of 4, edits and
// combo boxes 12 high (a closed combo box shows 18: the next control lies 20
// below its top), push buttons 14, check boxes and radio buttons 10, a
// line of text 8. A control that no WM_SIZE rule moves toward the bottom
// ends above 106, so that the shortest client (188 pixels, or 320 pixels at
// 192 dpi) still shows it; lists take the height that is left.
#pragma once

#include "afx/Resources.h"
#include "controls/Controls.h"

namespace templates {

constexpr DWORD kDialog = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
constexpr DWORD kText = SS_LEFT | WS_VISIBLE;
constexpr DWORD kEdit = ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kNumber = kEdit | ES_NUMBER;
constexpr DWORD kDescription = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_VISIBLE;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | BS_MULTILINE | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kGroup = BS_GROUPBOX | WS_VISIBLE;
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kList = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;
// A skin control (button, list, label) the dialog subclasses.
constexpr DWORD kSkin = SS_LEFT | WS_VISIBLE;
// A spin steps the edit just before it in the template (its buddy), which
// shows the number: without the buddy its arrows would change nothing in view.
constexpr DWORD kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS | WS_VISIBLE;

template <size_t N>
constexpr int Count(const vell::DialogItemTemplate (&)[N]) {
    return (int)N;
}

}  // namespace templates
