// TreeViewControl.h: the tree view control (WC_TREEVIEW "SysTreeView32"):
// items with text, images, a data word and children, expanded and
// collapsed, one selected.
//
// What the system relies on:
// - TVM_INSERTITEM puts an item under its parent (TVI_ROOT) at TVI_FIRST,
//   TVI_LAST, TVI_SORT or after a given sibling, and returns its handle;
//   handles stay valid until the item is deleted, and a deleted or unknown
//   handle fails (0 / FALSE) instead of crashing.
// - cChildren (TVIF_CHILDREN) 1 shows an expand button before any child
//   exists, so the owner can fill the children when TVN_ITEMEXPANDING
//   arrives (NMTREEVIEW: action TVE_EXPAND or TVE_COLLAPSE, itemNew the
//   item with its state, image and lParam). A non-zero answer stops it;
//   TVN_ITEMEXPANDED follows. The user's expansions always notify;
//   TVM_EXPAND notifies only the first expansion of an item (until then it
//   lacks TVIS_EXPANDEDONCE), as on the platform.
// - TVM_SELECTITEM (TVGN_CARET) selects (null: none), expanding the
//   parents so the item shows: TVN_SELCHANGING (a non-zero answer keeps the
//   old one) and TVN_SELCHANGED with itemOld / itemNew and action TVC_BYMOUSE,
//   TVC_BYKEYBOARD or TVC_UNKNOWN (the program). Collapsing a parent of the
//   selection selects the collapsed item.
// - TVM_SORTCHILDREN orders the children of an item by text without regard
//   to case (recursively when wParam is TRUE).
// - TVM_SETIMAGELIST (TVSIL_NORMAL) gives the pictures; iImage and
//   iSelectedImage index it. The control does not own the list.
// - Pen: a tap on the button toggles, on the item selects (NM_CLICK), a
//   double tap toggles; keys: Up/Down, Left (collapse, else the parent),
//   Right (expand, else the first child), Home/End, Return (NM_RETURN).
#pragma once

#include "gdi/ImageList.h"
#include "user/WinUser.h"

#define WC_TREEVIEWW u"SysTreeView32"
#define WC_TREEVIEW WC_TREEVIEWW

struct _TREEITEM;
typedef struct _TREEITEM* HTREEITEM;

#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_EDITLABELS 0x0008
#define TVS_DISABLEDRAGDROP 0x0010
#define TVS_SHOWSELALWAYS 0x0020
#define TVS_RTLREADING 0x0040
#define TVS_NOTOOLTIPS 0x0080
#define TVS_CHECKBOXES 0x0100
#define TVS_TRACKSELECT 0x0200
#define TVS_SINGLEEXPAND 0x0400
#define TVS_INFOTIP 0x0800
#define TVS_FULLROWSELECT 0x1000
#define TVS_NOSCROLL 0x2000
#define TVS_NONEVENHEIGHT 0x4000

#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
#define TVIF_CHILDREN 0x0040
#define TVIF_DI_SETITEM 0x1000

#define TVIS_SELECTED 0x0002
#define TVIS_CUT 0x0004
#define TVIS_DROPHILITED 0x0008
#define TVIS_BOLD 0x0010
#define TVIS_EXPANDED 0x0020
#define TVIS_EXPANDEDONCE 0x0040
#define TVIS_EXPANDPARTIAL 0x0080
#define TVIS_OVERLAYMASK 0x0F00
#define TVIS_STATEIMAGEMASK 0xF000
#define TVIS_USERMASK 0xF000

#define I_CHILDRENCALLBACK (-1)
#define LPSTR_TEXTCALLBACKW ((LPWSTR)(intptr_t)-1)
#define LPSTR_TEXTCALLBACK LPSTR_TEXTCALLBACKW
#define I_IMAGECALLBACK (-1)

#define TVI_ROOT ((HTREEITEM)(ULONG_PTR)-0x10000)
#define TVI_FIRST ((HTREEITEM)(ULONG_PTR)-0x0FFFF)
#define TVI_LAST ((HTREEITEM)(ULONG_PTR)-0x0FFFE)
#define TVI_SORT ((HTREEITEM)(ULONG_PTR)-0x0FFFD)

#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
#define TVE_TOGGLE 0x0003
#define TVE_EXPANDPARTIAL 0x4000
#define TVE_COLLAPSERESET 0x8000

#define TVSIL_NORMAL 0
#define TVSIL_STATE 2

#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_FIRSTVISIBLE 0x0005
#define TVGN_NEXTVISIBLE 0x0006
#define TVGN_PREVIOUSVISIBLE 0x0007
#define TVGN_DROPHILITE 0x0008
#define TVGN_CARET 0x0009
#define TVGN_LASTVISIBLE 0x000A

#define TVC_UNKNOWN 0x0000
#define TVC_BYMOUSE 0x0001
#define TVC_BYKEYBOARD 0x0002

#define TVHT_NOWHERE 0x0001
#define TVHT_ONITEMICON 0x0002
#define TVHT_ONITEMLABEL 0x0004
#define TVHT_ONITEMINDENT 0x0008
#define TVHT_ONITEMBUTTON 0x0010
#define TVHT_ONITEMRIGHT 0x0020
#define TVHT_ONITEMSTATEICON 0x0040
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)
#define TVHT_ABOVE 0x0100
#define TVHT_BELOW 0x0200
#define TVHT_TORIGHT 0x0400
#define TVHT_TOLEFT 0x0800

#define TV_FIRST 0x1100
#define TVM_INSERTITEMW (TV_FIRST + 50)
#define TVM_INSERTITEM TVM_INSERTITEMW
#define TVM_DELETEITEM (TV_FIRST + 1)
#define TVM_EXPAND (TV_FIRST + 2)
#define TVM_GETITEMRECT (TV_FIRST + 4)
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETINDENT (TV_FIRST + 6)
#define TVM_SETINDENT (TV_FIRST + 7)
#define TVM_GETIMAGELIST (TV_FIRST + 8)
#define TVM_SETIMAGELIST (TV_FIRST + 9)
#define TVM_GETNEXTITEM (TV_FIRST + 10)
#define TVM_SELECTITEM (TV_FIRST + 11)
#define TVM_GETITEMW (TV_FIRST + 62)
#define TVM_GETITEM TVM_GETITEMW
#define TVM_SETITEMW (TV_FIRST + 63)
#define TVM_SETITEM TVM_SETITEMW
#define TVM_GETVISIBLECOUNT (TV_FIRST + 16)
#define TVM_HITTEST (TV_FIRST + 17)
#define TVM_SORTCHILDREN (TV_FIRST + 19)
#define TVM_ENSUREVISIBLE (TV_FIRST + 20)
#define TVM_SORTCHILDRENCB (TV_FIRST + 21)
#define TVM_SETITEMHEIGHT (TV_FIRST + 27)
#define TVM_GETITEMHEIGHT (TV_FIRST + 28)
#define TVM_SETBKCOLOR (TV_FIRST + 29)
#define TVM_SETTEXTCOLOR (TV_FIRST + 30)
#define TVM_GETBKCOLOR (TV_FIRST + 31)
#define TVM_GETTEXTCOLOR (TV_FIRST + 32)
#define TVM_GETITEMSTATE (TV_FIRST + 39)

typedef struct tagTVITEMW {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
} TVITEMW, TVITEM, *LPTVITEMW, *LPTVITEM;
typedef TVITEM TV_ITEM;

typedef struct tagTVINSERTSTRUCTW {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEMW item;
} TVINSERTSTRUCTW, TVINSERTSTRUCT, *LPTVINSERTSTRUCTW, *LPTVINSERTSTRUCT;
typedef TVINSERTSTRUCT TV_INSERTSTRUCT;

typedef struct tagNMTREEVIEWW {
    NMHDR hdr;
    UINT action;
    TVITEMW itemOld;
    TVITEMW itemNew;
    POINT ptDrag;
} NMTREEVIEWW, NMTREEVIEW, *LPNMTREEVIEWW, *LPNMTREEVIEW;
typedef NMTREEVIEW NM_TREEVIEW;

typedef struct tagTVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
} TVHITTESTINFO, *LPTVHITTESTINFO;

typedef int(CALLBACK* PFNTVCOMPARE)(LPARAM, LPARAM, LPARAM);
typedef struct tagTVSORTCB {
    HTREEITEM hParent;
    PFNTVCOMPARE lpfnCompare;
    LPARAM lParam;
} TVSORTCB, *LPTVSORTCB;

// Notification codes common to the controls (WM_NOTIFY).
#define NM_FIRST (0U - 0U)
#define NM_OUTOFMEMORY (NM_FIRST - 1)
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_RDBLCLK (NM_FIRST - 6)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)

#define TVN_FIRST (0U - 400U)
#define TVN_SELCHANGINGW (TVN_FIRST - 50)
#define TVN_SELCHANGEDW (TVN_FIRST - 51)
#define TVN_GETDISPINFOW (TVN_FIRST - 52)
#define TVN_SETDISPINFOW (TVN_FIRST - 53)
#define TVN_ITEMEXPANDINGW (TVN_FIRST - 54)
#define TVN_ITEMEXPANDEDW (TVN_FIRST - 55)
#define TVN_BEGINDRAGW (TVN_FIRST - 56)
#define TVN_DELETEITEMW (TVN_FIRST - 58)
#define TVN_KEYDOWN (TVN_FIRST - 12)
#define TVN_SELCHANGING TVN_SELCHANGINGW
#define TVN_SELCHANGED TVN_SELCHANGEDW
#define TVN_GETDISPINFO TVN_GETDISPINFOW
#define TVN_ITEMEXPANDING TVN_ITEMEXPANDINGW
#define TVN_ITEMEXPANDED TVN_ITEMEXPANDEDW
#define TVN_DELETEITEM TVN_DELETEITEMW

// The helper macros of the platform's header, as functions.
inline HTREEITEM TreeView_InsertItem(HWND h, const TVINSERTSTRUCT* is) {
    return (HTREEITEM)SendMessage(h, TVM_INSERTITEM, 0, (LPARAM)is);
}
inline BOOL TreeView_DeleteItem(HWND h, HTREEITEM i) { return (BOOL)SendMessage(h, TVM_DELETEITEM, 0, (LPARAM)i); }
inline BOOL TreeView_DeleteAllItems(HWND h) { return (BOOL)SendMessage(h, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT); }
inline BOOL TreeView_Expand(HWND h, HTREEITEM i, UINT code) { return (BOOL)SendMessage(h, TVM_EXPAND, code, (LPARAM)i); }
inline HTREEITEM TreeView_GetNextItem(HWND h, HTREEITEM i, UINT code) {
    return (HTREEITEM)SendMessage(h, TVM_GETNEXTITEM, code, (LPARAM)i);
}
inline HTREEITEM TreeView_GetChild(HWND h, HTREEITEM i) { return TreeView_GetNextItem(h, i, TVGN_CHILD); }
inline HTREEITEM TreeView_GetNextSibling(HWND h, HTREEITEM i) { return TreeView_GetNextItem(h, i, TVGN_NEXT); }
inline HTREEITEM TreeView_GetParent(HWND h, HTREEITEM i) { return TreeView_GetNextItem(h, i, TVGN_PARENT); }
inline HTREEITEM TreeView_GetSelection(HWND h) { return TreeView_GetNextItem(h, nullptr, TVGN_CARET); }
inline HTREEITEM TreeView_GetRoot(HWND h) { return TreeView_GetNextItem(h, nullptr, TVGN_ROOT); }
inline BOOL TreeView_SelectItem(HWND h, HTREEITEM i) { return (BOOL)SendMessage(h, TVM_SELECTITEM, TVGN_CARET, (LPARAM)i); }
inline BOOL TreeView_GetItem(HWND h, TVITEM* it) { return (BOOL)SendMessage(h, TVM_GETITEM, 0, (LPARAM)it); }
inline BOOL TreeView_SetItem(HWND h, const TVITEM* it) { return (BOOL)SendMessage(h, TVM_SETITEM, 0, (LPARAM)it); }
inline HIMAGELIST TreeView_SetImageList(HWND h, HIMAGELIST l, int which) {
    return (HIMAGELIST)SendMessage(h, TVM_SETIMAGELIST, (WPARAM)which, (LPARAM)l);
}
inline UINT TreeView_GetCount(HWND h) { return (UINT)SendMessage(h, TVM_GETCOUNT, 0, 0); }
inline BOOL TreeView_SortChildren(HWND h, HTREEITEM i, BOOL recurse) {
    return (BOOL)SendMessage(h, TVM_SORTCHILDREN, (WPARAM)recurse, (LPARAM)i);
}
