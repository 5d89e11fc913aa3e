// ListEditorDialog.h: CListEditorDialog, what the list managers (presets,
// streams, bookmarks, the Open dialog's sections) share: the command bar
// with OK, the plain list with its up and down buttons, rows replaced and
// swapped in place, and the WM_SIZE layout of a list with a column of
// buttons on its right inside a group box.
#pragma once

#include "VellAfx.h"
#include "afx/CeCommandBar.h"
#include "afx/ListBox.h"
#include "skincontrols/ColorButton.h"

class CListEditorDialog : public CDialog {
    DECLARE_DYNAMIC(CListEditorDialog)
public:
    CListEditorDialog(UINT templateId, CWnd* parent);

    CListBox m_listBox;
    CColorButton m_up;
    CColorButton m_down;
    CCeCommandBar m_commandBar;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The command bar with OK, shown; the title; the symbols of up and down.
    void InitListEditor(UINT titleId);
    // The row's text replaced; the row stays selected and the extent follows.
    void ReplaceRow(int row, LPCTSTR text);
    // Rows a and b trade texts and data; b is selected.
    void SwapRows(int a, int b);
    // After a row was removed at row: the row now there, else the new last row.
    void SelectAfterRemoval(int row);

    // A control's rectangle in client coordinates (empty without the control).
    CRect PlaceOf(int id) const;
    void Place(int id, int left, int top, int right, int bottom);
    // The list keeps its top and left and reaches right to cx - L - m - W
    // (L its left offset, W the width of the column's first button) and
    // down to listBottom; the column's buttons keep their tops and heights
    // with their right edge at cx - L; the group box covers the client
    // inset by m; the stretched controls keep their left and reach to the
    // column's right edge. Returns that edge.
    int LayoutListAndColumn(int cx, int cy, int m, int listBottom, const int* column, int columnCount,
                            const int* stretched, int stretchedCount, int groupId);
    // A name for a line of a data file: TAB, CR and LF become blanks.
    static CString OneLine(CString text);

    DECLARE_MESSAGE_MAP()
};
