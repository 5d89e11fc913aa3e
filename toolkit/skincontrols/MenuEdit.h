// MenuEdit.h: CMenuEdit, a single-line edit whose tap-and-hold opens a popup
// of the edit commands (copy, cut, paste, select all): the name and address
// edits of the preset, stream and bookmark managers.
//
// The popup is the sixth popup of the running program's menu 300. The
// selection is saved when the hold is recognised and restored by each
// command, since the hold and the menu may move the caret in between.
//
// An edit may be given an example text: while it shows it, a tap selects it
// whole, so that what the user types replaces it.
#pragma once

#include "afx/Edit.h"

// The program's menu of list and edit popups, and the edit popup's place in it.
#define IDR_LIST_MENUS 300
#define EDIT_POPUP_INDEX 5

class CMenuEdit : public CEdit {
    DECLARE_DYNAMIC(CMenuEdit)
public:
    CMenuEdit() = default;

    void SetExampleText(LPCTSTR text) { m_example = text; }

protected:
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditSelectAll();
    // The saved selection back, scrolled into view, then the message.
    void RestoreSelectionAndSend(UINT message);

    int m_selectionStart = 0;
    int m_selectionEnd = 0;
    CString m_example;

    DECLARE_MESSAGE_MAP()
};
