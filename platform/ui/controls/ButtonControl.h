// ButtonControl.h: the button control ("BUTTON"): push and default push
// buttons, check boxes (two- and three-state, automatic or not), radio
// buttons (automatic or not) and group boxes.
//
// What the system relies on:
// - A tap (pen down and up inside) or Space clicks: an automatic check box
//   toggles, an automatic radio button checks itself and unchecks the other
//   radio buttons of its group (the siblings between WS_GROUP marks), then
//   the parent gets WM_COMMAND BN_CLICKED. Pen down shows the pressed state;
//   leaving the button with the pen held releases it without a click.
// - BM_SETCHECK / BM_GETCHECK keep the check state of check boxes and radio
//   buttons (BST_UNCHECKED / BST_CHECKED / BST_INDETERMINATE) without
//   notifying; BM_CLICK clicks as the pen does; BM_SETSTYLE switches between
//   push and default push (the dialog manager does it as the focus moves).
// - BS_ICON / BS_BITMAP show the image of BM_SETIMAGE (or STM_SETIMAGE, as
//   the system's dialog helpers send) instead of the text; the caller owns it.
// - Colours come from WM_CTLCOLORBTN (push buttons) or WM_CTLCOLORSTATIC
//   (check boxes, radio buttons, group boxes), as on the platform.
#pragma once

#include "user/WinUser.h"

#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_USERBUTTON 0x00000008L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_OWNERDRAW 0x0000000BL
#define BS_TYPEMASK 0x0000000FL
#define BS_LEFTTEXT 0x00000020L
#define BS_RIGHTBUTTON BS_LEFTTEXT
#define BS_TEXT 0x00000000L
#define BS_ICON 0x00000040L
#define BS_BITMAP 0x00000080L
#define BS_LEFT 0x00000100L
#define BS_RIGHT 0x00000200L
#define BS_CENTER 0x00000300L
#define BS_TOP 0x00000400L
#define BS_BOTTOM 0x00000800L
#define BS_VCENTER 0x00000C00L
#define BS_PUSHLIKE 0x00001000L
#define BS_MULTILINE 0x00002000L
#define BS_NOTIFY 0x00004000L
#define BS_FLAT 0x00008000L

#ifndef BM_GETCHECK
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#endif
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7

#ifndef BST_UNCHECKED
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#endif
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5
#define BN_DBLCLK BN_DOUBLECLICKED
#define BN_PUSHED BN_HILITE
#define BN_UNPUSHED BN_UNHILITE
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

namespace vell {
VELL_API LPCWSTR ButtonClassName();  // "BUTTON"
}  // namespace vell
