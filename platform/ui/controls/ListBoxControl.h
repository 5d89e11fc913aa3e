// ListBoxControl.h: the list box control ("LISTBOX"): rows of text with a
// data word each, single or multiple selection, sorting, tab stops,
// vertical and horizontal scrolling.
//
// What the system relies on:
// - Indexes run from 0; LB_ERR (-1) answers a bad index. LB_ADDSTRING
//   appends (or inserts in order with LBS_SORT, comparing without regard to
//   case) and returns the index; LB_INSERTSTRING at -1 appends.
// - Single selection: LB_SETCURSEL selects one row (-1 none) and scrolls it
//   into view; LB_GETCURSEL returns it. Multiple selection (LBS_MULTIPLESEL
//   or LBS_EXTENDEDSEL): LB_SETSEL, LB_GETSEL, LB_GETSELCOUNT, LB_GETSELITEMS,
//   LB_SELITEMRANGE; LB_GETCURSEL returns the caret row there.
// - LB_FINDSTRING finds the first row after start (wrapping, -1 = from the
//   top) that begins with the text, LB_FINDSTRINGEXACT the first equal one,
//   both without regard to case; LB_SELECTSTRING selects what FINDSTRING finds.
// - Programs' changes never notify. With LBS_NOTIFY, the user's changes send
//   LBN_SELCHANGE, a double tap LBN_DBLCLK, focus LBN_SETFOCUS / KILLFOCUS
//   (WM_COMMAND to the parent). A tap in a multiple-selection list toggles
//   the row. Keys move the selection (arrows, Prior/Next, Home/End; Space
//   toggles in a multiple-selection list).
// - LBS_USETABSTOPS expands tabs at the stops of LB_SETTABSTOPS (dialog
//   units of the list's font; none given: every 32 units).
// - LB_SETHORIZONTALEXTENT sets how wide the rows may be scrolled with a
//   WS_HSCROLL strip. Colours come from WM_CTLCOLORLISTBOX.
#pragma once

#include "user/WinUser.h"

#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_OWNERDRAWVARIABLE 0x0020L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_MULTICOLUMN 0x0200L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_DISABLENOSCROLL 0x1000L
#define LBS_NODATA 0x2000L
#define LBS_NOSEL 0x4000L
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_SELITEMRANGEEX 0x0183
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_DIR 0x018D
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_GETSELCOUNT 0x0190
#define LB_GETSELITEMS 0x0191
#define LB_SETTABSTOPS 0x0192
#define LB_GETHORIZONTALEXTENT 0x0193
#define LB_SETHORIZONTALEXTENT 0x0194
#define LB_SETCOLUMNWIDTH 0x0195
#define LB_ADDFILE 0x0196
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SELITEMRANGE 0x019B
#define LB_SETANCHORINDEX 0x019C
#define LB_GETANCHORINDEX 0x019D
#define LB_SETCARETINDEX 0x019E
#define LB_GETCARETINDEX 0x019F
#define LB_SETITEMHEIGHT 0x01A0
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
#define LB_SETLOCALE 0x01A5
#define LB_GETLOCALE 0x01A6
#define LB_SETCOUNT 0x01A7
#define LB_INITSTORAGE 0x01A8
#define LB_ITEMFROMPOINT 0x01A9

#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

namespace vell {
VELL_API LPCWSTR ListBoxClassName();  // "LISTBOX"
}  // namespace vell
