// UpDownControl.h: the up-down control (UPDOWN_CLASS "msctls_updown32"):
// two arrow buttons that step a position within a range, optionally shown
// in a buddy window (an edit beside it).
//
// What the system relies on:
// - UDM_SETRANGE takes MAKELONG(upper, lower) (the default range is 100 ..
//   0: the up arrow moves towards the upper value, whichever is greater);
//   UDM_SETRANGE32 / UDM_GETRANGE32 the same as two ints. UDM_SETPOS keeps
//   the position within the range; UDM_GETPOS reads it (from the buddy's
//   text with UDS_SETBUDDYINT; the high word is non-zero when that text is
//   not a number).
// - A press (pen on an arrow, or the arrow keys with UDS_ARROWKEYS when the
//   control has the focus) steps at once, then repeats after 400 ms every
//   100 ms while held. Each step asks the parent with WM_NOTIFY UDN_DELTAPOS
//   (NMUPDOWN: current position and delta; a non-zero answer refuses the
//   step), then moves, writes the buddy (UDS_SETBUDDYINT) and sends
//   WM_VSCROLL (WM_HSCROLL with UDS_HORZ) SB_THUMBPOSITION with the new
//   position and the control as lParam; the release sends SB_ENDSCROLL.
// - Acceleration (UDM_SETACCEL, UDACCEL entries in rising nSec order): the
//   first entry's increment applies from the first step; each later entry
//   takes over once the press has lasted its nSec seconds. Default: 0 s
//   step 1, 2 s step 5, 5 s step 20.
// - UDS_WRAP wraps around the range ends; without it a step stops at the end.
// - UDS_AUTOBUDDY takes the previous sibling as buddy; UDS_ALIGNRIGHT /
//   UDS_ALIGNLEFT place the control at that side of the buddy, which gives
//   up the room.
#pragma once

#include "user/WinUser.h"

#define UPDOWN_CLASSW u"msctls_updown32"
#define UPDOWN_CLASS UPDOWN_CLASSW

#define UDS_WRAP 0x0001
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT 0x0004
#define UDS_ALIGNLEFT 0x0008
#define UDS_AUTOBUDDY 0x0010
#define UDS_ARROWKEYS 0x0020
#define UDS_HORZ 0x0040
#define UDS_NOTHOUSANDS 0x0080

#define UD_MAXVAL 0x7fff
#define UD_MINVAL (-UD_MAXVAL)

#define UDM_SETRANGE (WM_USER + 101)
#define UDM_GETRANGE (WM_USER + 102)
#define UDM_SETPOS (WM_USER + 103)
#define UDM_GETPOS (WM_USER + 104)
#define UDM_SETBUDDY (WM_USER + 105)
#define UDM_GETBUDDY (WM_USER + 106)
#define UDM_SETACCEL (WM_USER + 107)
#define UDM_GETACCEL (WM_USER + 108)
#define UDM_SETBASE (WM_USER + 109)
#define UDM_GETBASE (WM_USER + 110)
#define UDM_SETRANGE32 (WM_USER + 111)
#define UDM_GETRANGE32 (WM_USER + 112)
#define UDM_SETPOS32 (WM_USER + 113)
#define UDM_GETPOS32 (WM_USER + 114)

typedef struct _UDACCEL {
    UINT nSec;
    UINT nInc;
} UDACCEL, *LPUDACCEL;

#define UDN_FIRST (0U - 721U)
#define UDN_DELTAPOS (UDN_FIRST - 1)

typedef struct _NM_UPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
} NMUPDOWN, *LPNMUPDOWN;

VELL_API HWND CreateUpDownControl(DWORD dwStyle, int x, int y, int cx, int cy, HWND hParent, int nID, HINSTANCE hInst,
                                  HWND hBuddy, int nUpper, int nLower, int nPos);
