// DialogConventions.h: what the player's dialogs and the choosers do alike:
// the help pages, the command bar that some dialogs build themselves, the
// rules of their WM_SIZE layout and the parts of the list editors (presets,
// streams, bookmarks, favorites, the Open dialog's configuration).
#pragma once

#include "VellAfx.h"
#include "afx/CeCommandBar.h"
#include "afx/ListBox.h"

class CColorButton;

// ---- help ----
// The manual's page; ShowHelpPage's page for the language's help page is null.
#define HELP_MANUAL_PAGE u"manual.html"

// Shows a help page of the program folder in the browser ("iexplore.exe"),
// without waiting: page (null: "help_" + the language code + ".html"), then
// "#" + anchor when one is given. When no browser starts, a message box
// over the active window says so: the page could not be opened, or no
// program shows it (no document handler, or one that ended with a failure,
// told when its end is heard: the UI thread never waits for it).
void ShowHelpPage(LPCTSTR page, LPCTSTR anchor);

// ---- the own command bar (Open dialog, favorites manager, error list, about box) ----
// One button: command 0 is a separator; image is the application's
// command-bar picture (0 OK, 1 Cancel, 2 Back, 3 Help; -1 none); text
// indexes the bar's texts (-1 none); a drop-down button's menu is
// attached with CCeCommandBar::SetButtonMenu.
struct OwnBarButton {
    int command;
    int image;
    int text;
    BYTE style = 0;  // further TBSTYLE_ bits (TBSTYLE_DROPDOWN)
};

// TRUE when the system's major version is 4: the own bars then carry their
// separators, Customize and Help buttons.
BOOL IsOsVersion4();

// Builds the bar (id 0xE800, style 0x50002800): the application's four
// pictures when it holds them, the texts (ids, through Translate) and the
// buttons; without the pictures no button shows one.
BOOL CreateOwnCommandBar(CCeCommandBar& bar, CWnd* dialog, const UINT* textIds, int textCount,
                         const OwnBarButton* buttons, int buttonCount);

// Appends a Help button (command, the application's picture 3 when it holds
// the pictures, text 3000 "Help") to a bar CSkinApp::CreateDialogCommandBar
// made; below version 5 a separator goes before it, as before Cancel.
void AddHelpButton(CCeCommandBar& bar, int command);

// ---- WM_SIZE ----
// The client height a dialog lays out at least.
#define DIALOG_MIN_HEIGHT 188

// The client height to lay out: cy, at least DIALOG_MIN_HEIGHT.
int DialogLayoutHeight(int cy);
// A width of at most 320 pixels is small: its gaps, margins and fixed sizes
// are the given ones; a wider one doubles them.
int DialogLayoutSize(int width, int smallSize);
// Moves the dialog's controls to its landscape template on a landscape (or
// square) screen, to its portrait template otherwise; FALSE when the
// template is missing.
BOOL RelayoutForScreen(CWnd* dialog, UINT portraitId, UINT landscapeId);
// Stretches a control to the dialog's client width cx so that its right
// margin equals its left offset; its top, left and height stay.
void StretchToRightMargin(CWnd* dialog, CWnd* control, int cx);

// ---- list editors ----
// The up and down buttons draw their symbols (the list editors' 10 and 11)
// in the application's symbol size.
void SetUpMoveButtons(CColorButton& up, CColorButton& down, int upSymbol = 10, int downSymbol = 11);
// Appends a row and widens the list's horizontal extent to its widest row + 10.
int AddListEditorRow(CListBox& list, LPCTSTR text);
// Enables the controls that act on the selected row exactly when the list has one.
void EnableForSelection(CListBox& list, CWnd* const* controls, int count);
