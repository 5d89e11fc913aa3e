// ComboBoxControl.h: the combo box control ("COMBOBOX"): a selection field
// (a drop-down list, or an edit with CBS_DROPDOWN) with a list that drops
// below it.
//
// What the system relies on:
// - Rows, data words, sorting (CBS_SORT, without regard to case) and the
//   find calls behave as the list box's: CB_FINDSTRING finds the first row
//   after start (wrapping, -1 = from the top) that begins with the text,
//   CB_FINDSTRINGEXACT an equal one; CB_SELECTSTRING selects what
//   CB_FINDSTRING finds and returns its index (CB_ERR when none, the
//   selection unchanged).
// - CB_SETCURSEL changes the selection without notifying (-1: none); the
//   field (and a CBS_DROPDOWN edit) shows the selected row's text.
// - The user's choice (tapping a row of the dropped list, or Up/Down on the
//   closed box) sends CBN_SELCHANGE; dropping sends CBN_DROPDOWN and closing
//   CBN_CLOSEUP (with CBN_SELENDOK or CBN_SELENDCANCEL); typing in the edit
//   sends CBN_EDITUPDATE and CBN_EDITCHANGE.
// - The height a template gives includes the dropped list: the box keeps
//   the field's height and drops a list as tall as the rest.
// - CB_SHOWDROPDOWN drops and closes the list; CB_GETDROPPEDSTATE tells.
#pragma once

#include "user/WinUser.h"

#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_OWNERDRAWVARIABLE 0x0020L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_OEMCONVERT 0x0080L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L
#define CBS_NOINTEGRALHEIGHT 0x0400L
#define CBS_DISABLENOSCROLL 0x0800L
#define CBS_UPPERCASE 0x2000L
#define CBS_LOWERCASE 0x4000L

#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)

#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_DIR 0x0145
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDCONTROLRECT 0x0152
#define CB_SETITEMHEIGHT 0x0153
#define CB_GETITEMHEIGHT 0x0154
#define CB_SETEXTENDEDUI 0x0155
#define CB_GETEXTENDEDUI 0x0156
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158
#define CB_SETLOCALE 0x0159
#define CB_GETLOCALE 0x015A
#define CB_GETTOPINDEX 0x015B
#define CB_SETTOPINDEX 0x015C
#define CB_GETHORIZONTALEXTENT 0x015D
#define CB_SETHORIZONTALEXTENT 0x015E
#define CB_GETDROPPEDWIDTH 0x015F
#define CB_SETDROPPEDWIDTH 0x0160
#define CB_INITSTORAGE 0x0161

#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

namespace vell {
VELL_API LPCWSTR ComboBoxClassName();  // "COMBOBOX"
}  // namespace vell
