// DialogHelpers.h: what the player's dialogs share besides their command bar
// (CSkinApp::CreateDialogCommandBar): the landscape test, moving a dialog's
// controls to the places of its template for the other orientation, and the
// horizontal scroll extent of a list box.
#pragma once

#include "VellAfx.h"
#include "afx/ListBox.h"

// TRUE when the screen is wider than high; a square screen is not landscape.
BOOL IsLandscape();

// Moves and resizes the dialog's existing controls to the places of the
// items of template templateId of the module (null: the program), as the
// class library's dialogs find their templates. FALSE when the template is
// missing, or when more than one of its items has no id (those cannot be
// told apart; the items with ids are moved all the same).
BOOL RelayoutDialog(HINSTANCE instance, HWND dialog, UINT templateId);

// The part of RelayoutDialog that follows each move, for the item's control
// of a standard class: a static or button picture is loaded again (an icon
// for SS_ICON and BS_ICON, a bitmap for SS_BITMAP and BS_BITMAP), a text
// item gets the template's text again, and a list or combo box selects its
// selection again so that it stays in view.
void RestoreDialogItem(HINSTANCE instance, HWND dialog, const vell::DialogItemTemplate& item);

// Sets the list box's horizontal extent to its widest row (in the list's
// font) plus 10 pixels, 10 for an empty list, and returns it.
int SetListHorizontalExtent(CListBox* list);

// The size of the whole text in the context's font; FALSE when it cannot be measured.
BOOL GetTextSize(CDC* dc, SIZE* size, LPCTSTR text);
