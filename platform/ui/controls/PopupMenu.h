// PopupMenu.h: showing popup menus: TrackPopupMenu(Ex) as a nested loop,
// and where a shown item lies (GetMenuItemRect). Menus as data (creating,
// items, states, LoadMenu) are in WinMenu.h.
//
// What the system relies on:
// - TrackPopupMenuEx shows the menu at (x, y) aligned by the TPM_ flags
//   (left/centre/right, top/centre/bottom; kept on the screen and, with a
//   TPMPARAMS, off its rcExclude rectangle: where it fits on neither side,
//   flush with the screen's edge on the side with more room, as submenus go
//   beside their parent), sends WM_ENTERMENULOOP(TRUE)
//   and WM_INITMENUPOPUP(menu, index) to the owner (so it can still change
//   the items), then runs a nested loop that keeps delivering the thread's
//   posted messages, sent messages and timers until the user chooses or
//   dismisses, and sends WM_EXITMENULOOP(TRUE).
// - Each level is drawn and acts on the items as they were when it opened
//   (a snapshot taken after WM_INITMENUPOPUP): a program that rebuilds the
//   menu meanwhile changes nothing on the screen; a submenu destroyed
//   meanwhile does not open.
// - A menu taller than the screen is as tall as the screen, with a strip
//   and an arrow at its top and bottom: holding a strip scrolls the items
//   one by one (Up and Down keep the chosen item in view). GetMenuItemRect
//   gives FALSE for an item that is not wholly in view between the strips.
// - A tap on an enabled command item chooses it; a tap on a popup item opens
//   its submenu beside it, or, with no room there, where it leaves the
//   starts of the parent's labels and the item that opened it in view
//   (shorter and scrolling if it must; SubmenuPlacement.h); a tap outside
//   every level dismisses the menu (the tap goes nowhere else). Keys:
//   Up/Down move, Right/Return open a submenu, Return chooses, Left/Escape
//   close a level.
// - With TPM_RETURNCMD the chosen command id is returned (0 when dismissed)
//   and nothing is sent; otherwise WM_COMMAND (id, 0) is posted to the owner
//   and the result is non-zero when something was chosen. Grayed and
//   disabled items and separators cannot be chosen.
// - WM_QUIT arriving during the loop dismisses the menu and is posted again.
// - A shown level's window answers MN_GETHMENU with the menu it shows.
#pragma once

#include "controls/WinMenu.h"
#include "user/WinUser.h"

// TPM_ flags, TPMPARAMS, TrackPopupMenu and TrackPopupMenuEx are declared in WinMenu.h.

#define MN_GETHMENU 0x01E1

// The screen rectangle of item uItem (a position) of a menu shown now by
// TrackPopupMenu(Ex) on this thread; FALSE when that menu is not shown or
// the item is scrolled (partly) out of view.
VELL_API BOOL GetMenuItemRect(HWND hWnd, HMENU hMenu, UINT uItem, LPRECT lprcItem);
// Ends the menu this thread tracks (as a dismissal).
VELL_API BOOL EndMenu();

namespace vell {
// The class name of the windows that show popup menus.
VELL_API LPCWSTR PopupMenuClassName();
}  // namespace vell
