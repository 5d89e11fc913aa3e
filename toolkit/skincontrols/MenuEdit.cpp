// MenuEdit.cpp: the edit with the tap-and-hold menu.
#include "skincontrols/MenuEdit.h"

#include "afx/Menu.h"
#include "afx/WinApp.h"
#include "user/WinInput.h"

// Tells a hold from a tap on pen down: a tap goes on to the edit's default handling, a hold saves
// the selection and opens the popup. The chosen command comes back to this window as WM_COMMAND,
// and its handler restores the selection before sending the clipboard message.
IMPLEMENT_DYNAMIC(CMenuEdit, CEdit)

BEGIN_MESSAGE_MAP(CMenuEdit, CEdit)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
END_MESSAGE_MAP()

void CMenuEdit::OnLButtonDown(UINT, CPoint point) {
    SHRGINFO info{sizeof(SHRGINFO), m_hWnd, point, SHRG_RETURNCMD};
    // The gesture is decided before the edit sees the press, so a hold does not reach its default
    // handling.
    if (::SHRecognizeGesture(&info) != GN_CONTEXTMENU) {
        Default();  // caret placement and selection as in any edit
        return;
    }
    GetSel(m_selectionStart, m_selectionEnd);
    CMenu menu;
    if (!menu.LoadMenu(IDR_LIST_MENUS)) return;
    HMENU popup = ::GetSubMenu(menu.m_hMenu, EDIT_POPUP_INDEX);
    if (!popup) return;
    if (m_selectionStart == m_selectionEnd) {
        ::EnableMenuItem(popup, ID_EDIT_COPY, MF_BYCOMMAND | MF_GRAYED);
        ::EnableMenuItem(popup, ID_EDIT_CUT, MF_BYCOMMAND | MF_GRAYED);
    }
    // The popup is placed in screen coordinates, while the pen point is relative to the client
    // area.
    POINT screen = point;
    ClientToScreen(&screen);
    ::TrackPopupMenuEx(popup, 0, screen.x, screen.y, m_hWnd, nullptr);
}

void CMenuEdit::OnLButtonUp(UINT, CPoint) {
    Default();
    if (m_example.IsEmpty()) return;
    // A tap (a drag selects what it covers) into the example selects it whole.
    int start = 0, end = 0;
    GetSel(start, end);
    CString text;
    GetWindowText(text);
    // Equal ends mean a tap without a drag; once the text differs from the example, a tap just
    // places the caret.
    if (start == end && text == m_example) SetSel(0, -1);
}

void CMenuEdit::RestoreSelectionAndSend(UINT message) {
    SendMessage(EM_SETSEL, (WPARAM)m_selectionStart, (LPARAM)m_selectionEnd);
    SendMessage(EM_SCROLLCARET);
    SendMessage(message);
}

void CMenuEdit::OnEditCopy() { RestoreSelectionAndSend(WM_COPY); }
void CMenuEdit::OnEditCut() { RestoreSelectionAndSend(WM_CUT); }
void CMenuEdit::OnEditPaste() { RestoreSelectionAndSend(WM_PASTE); }

void CMenuEdit::OnEditSelectAll() {
    SendMessage(EM_SETSEL, 0, (LPARAM)-1);
    SendMessage(EM_SCROLLCARET);
}
