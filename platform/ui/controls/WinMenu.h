// WinMenu.h: menus as data: creating menus and popup menus, their items and
// their states, and menus loaded from a module's resources (Resources.h).
// Showing a popup menu (TrackPopupMenu) and the menu bar belong to the
// controls; they read the items through these calls.
//
// What the system relies on:
// - Items are addressed by command id (MF_BYCOMMAND, the default, which also
//   searches submenus) or by position (MF_BYPOSITION).
// - A popup item owns its submenu: DestroyMenu and DeleteMenu free it,
//   RemoveMenu hands it back to the caller.
// - Calls with a menu handle that was destroyed fail (-1 / FALSE / null).
// Any thread may use a menu; one lock guards them all.
#pragma once

#include "kernel/WinTypes.h"

#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MF_END 0x00000080L  // resource tables: the last item of a (sub)menu
#define MFT_STRING MF_STRING
#define MFT_SEPARATOR MF_SEPARATOR
#define MFS_GRAYED 0x00000003L
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_ENABLED MF_ENABLED

VELL_API HMENU CreateMenu();
VELL_API HMENU CreatePopupMenu();
VELL_API BOOL DestroyMenu(HMENU hMenu);
VELL_API BOOL IsMenu(HMENU hMenu);
// uIDNewItem is the command id, or the submenu's HMENU with MF_POPUP.
VELL_API BOOL AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
VELL_API BOOL InsertMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
VELL_API BOOL ModifyMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
VELL_API BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
VELL_API BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
// Both return the previous state (MF_GRAYED or MF_CHECKED bits), -1 when there is no such item.
VELL_API BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
VELL_API DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
// Checks one item of the range first..last (positions or ids) and unchecks the others.
VELL_API BOOL CheckMenuRadioItem(HMENU hMenu, UINT first, UINT last, UINT check, UINT flags);
VELL_API int GetMenuItemCount(HMENU hMenu);
// The command id at a position; -1 for a popup item or no item (0 for a separator).
VELL_API UINT GetMenuItemID(HMENU hMenu, int nPos);
VELL_API HMENU GetSubMenu(HMENU hMenu, int nPos);
// The item's flags (MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP with the
// submenu's item count in the high byte), -1 when there is no such item.
VELL_API UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
// Copies the item's text; returns its length. A null buffer returns the length only.
VELL_API int GetMenuString(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags);
// A menu of a module's resources (Resources.h); null with ERROR_RESOURCE_NAME_NOT_FOUND.
VELL_API HMENU LoadMenu(HINSTANCE hInstance, LPCWSTR lpMenuName);
inline HMENU LoadMenuW(HINSTANCE h, LPCWSTR n) { return LoadMenu(h, n); }
inline BOOL AppendMenuW(HMENU m, UINT f, UINT_PTR id, LPCWSTR t) { return AppendMenu(m, f, id, t); }
inline BOOL InsertMenuW(HMENU m, UINT p, UINT f, UINT_PTR id, LPCWSTR t) { return InsertMenu(m, p, f, id, t); }

// ---- popup menus on the screen (implemented with the controls) ------------------
#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_HORIZONTAL 0x0000L
#define TPM_VERTICAL 0x0040L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L
typedef struct tagTPMPARAMS {
    UINT cbSize;
    RECT rcExclude;
} TPMPARAMS, *LPTPMPARAMS;
// A nested loop until an item is chosen or the menu is dismissed; with
// TPM_RETURNCMD the chosen command id (0 for none) is returned instead of
// being sent to hWnd as WM_COMMAND.
VELL_API BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect);
VELL_API BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hWnd, LPTPMPARAMS lptpm);
