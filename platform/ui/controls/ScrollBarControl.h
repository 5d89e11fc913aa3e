// ScrollBarControl.h: the scroll-bar control ("SCROLLBAR") and the scroll
// calls for both kinds of bars: the control (SB_CTL) and the strips of a
// window with WS_VSCROLL / WS_HSCROLL (SB_VERT / SB_HORZ).
//
// What the system relies on:
// - A bar keeps min, max, page and position; the position stays within
//   min .. max - page + 1 (min .. max without a page).
// - The control sends WM_VSCROLL / WM_HSCROLL to its parent with the code in
//   the low word of wParam (SB_LINEUP ... SB_ENDSCROLL), the thumb position
//   in the high word for SB_THUMBTRACK / SB_THUMBPOSITION, and itself as
//   lParam. It does not move on its own: the parent sets the new position.
//   A window's strips send the same messages to the window itself (lParam 0).
// - Pen: the arrow boxes and the track repeat while held (first after
//   350 ms, then every 80 ms); the thumb drags with SB_THUMBTRACK and ends
//   with SB_THUMBPOSITION; every press ends with SB_ENDSCROLL. Keys: arrows
//   are lines, Prior/Next pages, Home/End top/bottom.
// - The bars are drawn flat and at least 13 x dpi / 96 pixels thick, so a
//   pen hits them at 192 dpi.
#pragma once

#include "user/WinUser.h"

// Scroll codes (low word of wParam of WM_VSCROLL / WM_HSCROLL).
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

// Which bar.
#ifndef SB_HORZ
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#endif

// Styles of the control.
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
#define SBS_TOPALIGN 0x0002L
#define SBS_LEFTALIGN 0x0002L
#define SBS_BOTTOMALIGN 0x0004L
#define SBS_RIGHTALIGN 0x0004L

// Messages of the control.
#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_SETRANGEREDRAW 0x00E6
#define SBM_GETRANGE 0x00E3
#define SBM_ENABLE_ARROWS 0x00E4
#define SBM_SETSCROLLINFO 0x00E9
#define SBM_GETSCROLLINFO 0x00EA

#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_BOTH 0x0003
#define ESB_DISABLE_LTUP 0x0001
#define ESB_DISABLE_RTDN 0x0002

typedef struct tagSCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
} SCROLLINFO, *LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;

// Return the (new) position; the old one for SetScrollPos. A new scroll-bar
// control's range is 0..0, a window bar's 0..100. GetScrollInfo of SB_VERT or
// SB_HORZ fails when the window lacks WS_VSCROLL / WS_HSCROLL (GetScrollRange
// gives 0..0, GetScrollPos 0).
VELL_API int SetScrollInfo(HWND hWnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw);
VELL_API BOOL GetScrollInfo(HWND hWnd, int nBar, LPSCROLLINFO lpsi);
VELL_API int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL redraw);
VELL_API int GetScrollPos(HWND hWnd, int nBar);
VELL_API BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL redraw);
VELL_API BOOL GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos);
// A window strip stays in the frame; hidden, it is not drawn and takes no pen.
VELL_API BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL show);
// SB_CTL with ESB_DISABLE_BOTH disables the control window itself (ESB_ENABLE_BOTH enables it).
VELL_API BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows);

namespace vell {
// The class name "SCROLLBAR" (registered when the library loads).
VELL_API LPCWSTR ScrollBarClassName();
}  // namespace vell
