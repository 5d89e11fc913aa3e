// ListEditorDialog.cpp: the list managers' shared rows, bar and layout.
#include "dialogs/ListEditorDialog.h"

#include <algorithm>

#include "skindialogs/DialogConventions.h"
#include "skindialogs/DialogHelpers.h"
#include "resources/ManagerTemplates.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

// Supplies the list box handling and size arithmetic that list dialogs build on. A derived dialog
// attaches the controls through DoDataExchange, calls InitListEditor once they exist, and then
// changes rows through ReplaceRow, SwapRows and SelectAfterRemoval. These touch only the list box,
// so a derived class that keeps its own arrays must change them itself. PlaceOf and Place measure
// and move controls by id for LayoutListAndColumn.
IMPLEMENT_DYNAMIC(CListEditorDialog, CDialog)

BEGIN_MESSAGE_MAP(CListEditorDialog, CDialog)
END_MESSAGE_MAP()

CListEditorDialog::CListEditorDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CString CListEditorDialog::OneLine(CString text) {
    text.Replace(u'\t', u' ');
    text.Replace(u'\r', u' ');
    text.Replace(u'\n', u' ');
    return text;
}

void CListEditorDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MANAGER_LIST, m_listBox);
    DDX_Control(pDX, IDC_MANAGER_UP, m_up);
    DDX_Control(pDX, IDC_MANAGER_DOWN, m_down);
}

void CListEditorDialog::InitListEditor(UINT titleId) {
    theApp.CreateDialogCommandBar(m_commandBar, this, IDS_OK);
    m_commandBar.Show(TRUE);
    SetWindowText(Translate(titleId));
    SetUpMoveButtons(m_up, m_down);
}

void CListEditorDialog::ReplaceRow(int row, LPCTSTR text) {
    if (row < 0 || row >= m_listBox.GetCount()) return;
    // Deleting a row loses its data and its selection, so the data is saved first and both are set
    // again on the new row.
    const DWORD_PTR data = m_listBox.GetItemData(row);
    m_listBox.DeleteString(row);
    m_listBox.InsertString(row, text);
    m_listBox.SetItemData(row, data);
    m_listBox.SetCurSel(row);
    SetListHorizontalExtent(&m_listBox);
}

void CListEditorDialog::SwapRows(int a, int b) {
    CString textA, textB;
    m_listBox.GetText(a, textA);
    m_listBox.GetText(b, textB);
    const DWORD_PTR dataA = m_listBox.GetItemData(a), dataB = m_listBox.GetItemData(b);
    // The insert at the same index restores the row count before b is touched, so b still names
    // the right row.
    m_listBox.DeleteString(a);
    m_listBox.InsertString(a, textB);
    m_listBox.SetItemData(a, dataB);
    m_listBox.DeleteString(b);
    m_listBox.InsertString(b, textA);
    m_listBox.SetItemData(b, dataA);
    m_listBox.SetCurSel(b);
}

void CListEditorDialog::SelectAfterRemoval(int row) {
    const int count = m_listBox.GetCount();
    // When row 3 of rows 0 to 3 was removed, the count is 3 and row 2 is selected; an empty list
    // gets -1.
    m_listBox.SetCurSel(count == 0 ? -1 : std::min(row, count - 1));
    SetListHorizontalExtent(&m_listBox);
}

CRect CListEditorDialog::PlaceOf(int id) const {
    CRect r(0, 0, 0, 0);
    if (CWnd* control = GetDlgItem(id)) {
        control->GetWindowRect(&r);
        ScreenToClient(&r);
    }
    return r;
}

// A missing control is skipped, and a size that would turn negative becomes 0.
void CListEditorDialog::Place(int id, int left, int top, int right, int bottom) {
    if (CWnd* control = GetDlgItem(id))
        control->MoveWindow(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

int CListEditorDialog::LayoutListAndColumn(int cx, int cy, int m, int listBottom, const int* column, int columnCount,
                                           const int* stretched, int stretchedCount, int groupId) {
    const CRect list = PlaceOf(IDC_MANAGER_LIST);
    const int l = list.left, w = PlaceOf(column[0]).Width();
    const int right = cx - l;
    // With cx 240, l 8, w 30 and m 4, right is 232: the list ends at 198 and the buttons run from
    // 202 to 232.
    Place(IDC_MANAGER_LIST, l, list.top, right - m - w, listBottom);
    for (int i = 0; i < columnCount; ++i) {
        const CRect r = PlaceOf(column[i]);
        Place(column[i], right - w, r.top, right, r.bottom);
    }
    Place(groupId, m, m, cx - m, cy - m);
    for (int i = 0; i < stretchedCount; ++i) {
        const CRect r = PlaceOf(stretched[i]);
        Place(stretched[i], r.left, r.top, right, r.bottom);
    }
    return right;
}
