// ControlsDemoDialog.h: a dialog with every control kind of the layer, used
// by the controls demo program and by the screenshot test. Header-only so
// that both build it the same way.
#pragma once

#include "controls/Controls.h"
#include "afx/Resources.h"
#include "controls/WinDialog.h"
#include "user/WinShell.h"

namespace controls_demo {

// Describes a dialog as static data, fills its controls with fixed content and answers its
// messages. The program passes Template and Proc to the dialog creation call; WM_INITDIALOG then
// runs Fill, which sizes the window, loads the controls and creates the toolbar and command bar
// that the template does not contain. Later messages come back to Proc, which ends the program on
// a closing command, opens the drop-down menu and moves the scroll bar. The ids below connect the
// three parts.
enum : int {
    kLabel = 100,
    kEdit = 101,
    kPush = 102,
    kCheck = 103,
    kRadio1 = 104,
    kRadio2 = 105,
    kGroup = 106,
    kList = 107,
    kCombo = 108,
    kScroll = 109,
    kTree = 110,
    kSpinBuddy = 111,
    kSpin = 112,
    kIcon = 113,
    kMultiEdit = 114,
    kToolbar = 0xE800,
};

// The font is pinned to a file-backed face so that the screenshot does not
// depend on which sans face fontconfig would pick.
inline const vell::DialogTemplate& Template() {
    // Static, because the dialog template keeps a pointer to this array. The order matters: the
    // up-down control has UDS_AUTOBUDDY and attaches itself to the control created just before it,
    // so it must directly follow kSpinBuddy. WS_GROUP on the first radio button starts the group
    // that the second one belongs to. The four numbers ending each entry are position and size in
    // dialog units, which scale with the font.
    static const vell::DialogItemTemplate items[] = {
        {u"STATIC", kLabel, u"Every control of the layer", SS_LEFT | WS_VISIBLE, 0, 4, 4, 136, 10},
        {u"EDIT", kEdit, u"Editable text", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0, 4, 16, 90, 13},
        {u"BUTTON", kPush, u"Push", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 98, 16, 42, 14},
        {u"BUTTON", kGroup, u"Options", BS_GROUPBOX | WS_VISIBLE, 0, 4, 32, 136, 36},
        {u"BUTTON", kCheck, u"Check box", BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 0, 10, 42, 60, 11},
        {u"BUTTON", kRadio1, u"Radio one", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 0, 10, 54, 58, 11},
        {u"BUTTON", kRadio2, u"Radio two", BS_AUTORADIOBUTTON | WS_VISIBLE, 0, 74, 54, 58, 11},
        {u"LISTBOX", kList, nullptr, LBS_NOTIFY | LBS_USETABSTOPS | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, 0, 4,
         72, 66, 44},
        {u"COMBOBOX", kCombo, nullptr, CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP | WS_VISIBLE, 0, 74, 72, 66, 60},
        {u"SCROLLBAR", kScroll, nullptr, SBS_HORZ | WS_VISIBLE, 0, 74, 88, 66, 10},
        {u"EDIT", kSpinBuddy, u"5", ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0, 74, 102, 50, 13},
        {UPDOWN_CLASS, kSpin, nullptr, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | WS_VISIBLE, 0, 0,
         0, 10, 13},
        {WC_TREEVIEW, kTree, nullptr, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER |
         WS_TABSTOP | WS_VISIBLE, 0, 4, 120, 96, 28},
        {u"STATIC", kIcon, nullptr, SS_ICON | WS_VISIBLE, 0, 110, 122, 20, 20},
        {u"EDIT", kMultiEdit, u"A multi-line edit\r\nwith two lines", ES_MULTILINE | ES_READONLY | WS_BORDER | WS_VISIBLE,
         0, 4, 150, 136, 14},
    };
    static const vell::DialogTemplate t = {
        4711, u"Controls", WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 144, 170, 8, u"DejaVu Sans", items,
        (int)(sizeof items / sizeof items[0])};
    return t;
}

// Fills the controls and adds the toolbar and command bar; fixed content so
// the screen is the same every time.
inline void Fill(HWND dlg) {
    // The dialog takes the work area, between the task bar and the menu bar.
    RECT work;
    // Replaces the size given in the template. No repaint is asked for, as the controls are still
    // being filled.
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    MoveWindow(dlg, work.left, work.top, work.right - work.left, work.bottom - work.top, FALSE);
    HWND list = GetDlgItem(dlg, kList);
    for (auto t : {u"First\t1", u"Second\t2", u"Third\t3", u"Fourth\t4", u"Fifth\t5", u"Sixth\t6"})
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)t);
    SendMessage(list, LB_SETCURSEL, 1, 0);
    HWND combo = GetDlgItem(dlg, kCombo);
    for (auto t : {u"Rock", u"Jazz", u"Blues", u"Pop"}) SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)t);
    // Selects by text because CBS_SORT reorders the items: Jazz is added second, and the sorted
    // list is Blues, Jazz, Pop, Rock. The -1 starts the search at the first item.
    SendMessage(combo, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)u"Jazz");
    SendMessage(GetDlgItem(dlg, kCheck), BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(GetDlgItem(dlg, kRadio2), BM_SETCHECK, BST_CHECKED, 0);
    // Range 0 to 63, page 8, position 20. With a page of 8 the last reachable position is 63 - 8 +
    // 1 = 56.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 63, 8, 20, 0};
    SetScrollInfo(GetDlgItem(dlg, kScroll), SB_CTL, &si, TRUE);
    // The low word is the upper limit and the high word the lower one, so the range is 0 to 10.
    // UDS_SETBUDDYINT makes the control write its position into the edit field next to it.
    SendMessage(GetDlgItem(dlg, kSpin), UDM_SETRANGE, 0, MAKELONG(10, 0));
    SendMessage(GetDlgItem(dlg, kSpin), UDM_SETPOS, 0, MAKELONG(5, 0));
    HWND tree = GetDlgItem(dlg, kTree);
    TVINSERTSTRUCT is{};
    is.hParent = TVI_ROOT;
    is.hInsertAfter = TVI_LAST;
    // With TVIF_CHILDREN the child count is stated by the caller and not worked out from the tree.
    // Podcasts therefore shows an expand button although nothing is inserted under it. The same
    // structure is reused for each item, so the parent and the count are changed before Albums is
    // added.
    is.item.mask = TVIF_TEXT | TVIF_CHILDREN;
    is.item.cChildren = 1;
    is.item.pszText = const_cast<LPWSTR>(u"Music");
    HTREEITEM music = TreeView_InsertItem(tree, &is);
    is.item.pszText = const_cast<LPWSTR>(u"Podcasts");
    TreeView_InsertItem(tree, &is);
    is.hParent = music;
    is.item.cChildren = 0;
    is.item.pszText = const_cast<LPWSTR>(u"Albums");
    HTREEITEM albums = TreeView_InsertItem(tree, &is);
    // Music can only be expanded once Albums has been inserted under it.
    TreeView_Expand(tree, music, TVE_EXPAND);
    TreeView_SelectItem(tree, albums);
    SendMessage(GetDlgItem(dlg, kIcon), STM_SETICON, (WPARAM)LoadIcon(nullptr, IDI_ASTERISK), 0);

    // A toolbar at the bottom of the dialog and the dialog's command bar in the menu bar strip.
    HWND tb = CreateWindowEx(0, TOOLBARCLASSNAME, u"", WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | CCS_BOTTOM, 0, 0, 0, 0, dlg,
                             (HMENU)(intptr_t)0xE801, nullptr, nullptr);
    // Controls from the template get the dialog's font when the dialog is created. This window is
    // created by hand and has to be given it.
    SendMessage(tb, WM_SETFONT, SendMessage(dlg, WM_GETFONT, 0, 0), FALSE);
    // Returns the index of the first of the three strings; the buttons refer to them as s, s + 1
    // and s + 2. An empty string ends the list, supplied by the literal's own terminator.
    int s = (int)SendMessage(tb, TB_ADDSTRING, 0, (LPARAM)u"Play\0Stop\0Loop\0");
    TBBUTTON tbb[4] = {};
    tbb[0] = TBBUTTON{I_IMAGENONE, 201, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, s};
    tbb[1] = TBBUTTON{I_IMAGENONE, 202, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, s + 1};
    tbb[2] = TBBUTTON{0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0};
    tbb[3] = TBBUTTON{I_IMAGENONE, 203, TBSTATE_ENABLED | TBSTATE_CHECKED, TBSTYLE_CHECK | TBSTYLE_AUTOSIZE, {}, 0, s + 2};
    SendMessage(tb, TB_ADDBUTTONS, 4, (LPARAM)tbb);
    // Comes after the font and the buttons because the toolbar's size is worked out from both.
    SendMessage(tb, TB_AUTOSIZE, 0, 0);

    HWND bar = CommandBar_Create(nullptr, dlg, kToolbar);
    SendMessage(bar, WM_SETFONT, SendMessage(dlg, WM_GETFONT, 0, 0), FALSE);
    int t = CommandBar_AddStrings(bar, nullptr, u"OK\0Menu\0");
    TBBUTTON cb[2] = {};
    cb[0] = TBBUTTON{I_IMAGENONE, IDOK, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, t};
    // With BTNS_WHOLEDROPDOWN a press anywhere on the button sends TBN_DROPDOWN instead of a
    // command. Proc recognises it by the id 300.
    cb[1] = TBBUTTON{I_IMAGENONE, 300, TBSTATE_ENABLED, BTNS_WHOLEDROPDOWN | TBSTYLE_AUTOSIZE, {}, 0, t + 1};
    CommandBar_AddButtons(bar, 2, cb);
}

inline INT_PTR CALLBACK Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        Fill(dlg);
        return TRUE;
    case WM_COMMAND:
        // 301 is the "Exit demo" item of the popup menu below. The quit message ends the
        // GetMessage loop of the demo program.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == 301) {
            DestroyWindow(dlg);
            PostQuitMessage(0);
        }
        return TRUE;
    case WM_NOTIFY: {
        // The command bar's "Menu" drop-down opens a popup menu above itself.
        auto* nm = reinterpret_cast<NMTOOLBAR*>(lParam);
        // The code is tested first, since other notifications carry different structures and iItem
        // has a meaning only for toolbar ones.
        if (nm->hdr.code != TBN_DROPDOWN || nm->iItem != 300) return FALSE;
        HMENU m = CreatePopupMenu();
        AppendMenu(m, MF_STRING, 301, u"Exit demo");
        AppendMenu(m, MF_STRING | MF_GRAYED, 302, u"Nothing here");
        RECT r = nm->rcButton;
        // The button's rectangle is relative to the command bar, while the menu is placed in
        // screen coordinates. The rectangle is converted as two points, its top left and bottom
        // right corners.
        MapWindowPoints(nm->hdr.hwndFrom, nullptr, reinterpret_cast<POINT*>(&r), 2);
        // Aligning the menu's bottom edge with the top of the button makes it open upwards. The
        // call returns once the menu has closed, so it can be destroyed straight after; the choice
        // reaches the dialog as WM_COMMAND.
        TrackPopupMenuEx(m, TPM_LEFTALIGN | TPM_BOTTOMALIGN, r.left, r.top, dlg, nullptr);
        DestroyMenu(m);
        return TRUE;
    }
    case WM_HSCROLL: {
        // The scroll bar moves where its codes say, as the system's dialogs make it.
        HWND sb = reinterpret_cast<HWND>(lParam);
        if (sb != GetDlgItem(dlg, kScroll)) return FALSE;
        // A scroll bar control only reports what the user did, and its owner has to set the new
        // position. A page step of 8 matches the page size set in Fill, so paging right from 20
        // leads to 28.
        int pos = GetScrollPos(sb, SB_CTL);
        switch (LOWORD(wParam)) {
        case SB_LINELEFT: pos -= 1; break;
        case SB_LINERIGHT: pos += 1; break;
        case SB_PAGELEFT: pos -= 8; break;
        case SB_PAGERIGHT: pos += 8; break;
        case SB_THUMBTRACK:
        // The thumb position is in the high word, and the cast to SHORT keeps its sign when it is
        // widened to int.
        case SB_THUMBPOSITION: pos = (SHORT)HIWORD(wParam); break;
        // Other codes, such as the end of scrolling, carry no new position and leave the bar as it
        // is.
        default: return TRUE;
        }
        SetScrollPos(sb, SB_CTL, pos, TRUE);
        return TRUE;
    }
    }
    return FALSE;
}

}  // namespace controls_demo
