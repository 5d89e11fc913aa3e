// CommandBar.h: the device's command bar: a toolbar (ToolBarControl.h)
// that sits in the shell's menu bar at the bottom of the screen and belongs
// to a frame or dialog.
//
// What the system relies on:
// - CommandBar_Create makes the bar for a window (its owner) over the menu
//   bar strip (the whole screen width, the menu bar's height); the owner's
//   client area does not change. The bar stays above its owner when the
//   owner comes to the front, is destroyed with it, and follows rotations.
//   While the shell shows the input-panel button at the menu bar's right
//   end, the buttons that would reach it are left out (TB_GETITEMRECT gives
//   them an empty rectangle).
//   It takes no activation: tapping it leaves the focus where it was.
// - Its buttons, pictures and texts are the toolbar's (TB_ messages and the
//   CommandBar_ helpers); a tap sends WM_COMMAND (idCommand) to the owner
//   window given at creation. A drop-down button sends TBN_DROPDOWN to it,
//   or opens the menu attached with vell::SetToolBarButtonMenu or
//   CommandBar_InsertMenubar above the button (commands go to the owner).
// - CommandBar_Show hides and shows it; a hidden bar lets the menu bar strip
//   show (or whatever a full-screen window puts there).
// - CommandBar_AddAdornments is accepted and adds nothing: the device's
//   shell has its own OK and close buttons.
#pragma once

#include "controls/ToolBarControl.h"
#include "controls/WinMenu.h"

#define CMDBAR_HELP 0x0001
#define CMDBAR_OK 0x0002

VELL_API HWND CommandBar_Create(HINSTANCE hInst, HWND hwndParent, int idCmdBar);
VELL_API BOOL CommandBar_Show(HWND hwndCB, BOOL fShow);
VELL_API BOOL CommandBar_IsVisible(HWND hwndCB);
VELL_API int CommandBar_Height(HWND hwndCB);
VELL_API void CommandBar_Destroy(HWND hwndCB);
// Sets the picture size and adds iNumImages pictures of a bitmap resource; returns the first index.
VELL_API int CommandBar_AddBitmap(HWND hwndCB, HINSTANCE hInst, int idBitmap, int iNumImages, int iImageWidth,
                                  int iImageHeight);
VELL_API BOOL CommandBar_AddButtons(HWND hwndCB, UINT uNumButtons, LPCTBBUTTON lpButtons);
VELL_API BOOL CommandBar_InsertButton(HWND hwndCB, int iButton, LPCTBBUTTON lpButton);
// A string resource (hInst set) or a list of NUL-ended texts ended by an empty one; returns the first index.
VELL_API int CommandBar_AddStrings(HWND hwndCB, HINSTANCE hInst, LPCWSTR lpszStrings);
// Inserts one drop-down text button per popup of a menu resource at iButton;
// the bar owns the loaded menu.
VELL_API BOOL CommandBar_InsertMenubar(HWND hwndCB, HINSTANCE hInst, WORD idMenu, WORD iButton);
// The same with a resource name, or with a null hInst an HMENU that the bar takes over.
VELL_API BOOL CommandBar_InsertMenubarEx(HWND hwndCB, HINSTANCE hInst, LPWSTR pszMenu, WORD iButton);
// The menu of the menu bar inserted at iButton (null when none).
VELL_API HMENU CommandBar_GetMenu(HWND hwndCB, WORD iButton);
VELL_API BOOL CommandBar_DrawMenuBar(HWND hwndCB, WORD iButton);
VELL_API BOOL CommandBar_AddAdornments(HWND hwndCB, DWORD dwFlags, DWORD dwReserved);
VELL_API BOOL CommandBar_AlignAdornments(HWND hwndCB);
