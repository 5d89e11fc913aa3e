// DlgBookmarks.cpp: the bookmarks manager's rows, edits and saving.
#include "dialogs/DlgBookmarks.h"

#include <utility>

#include "skincontrols/DlgMessage.h"
#include "skindialogs/DialogConventions.h"
#include "skindialogs/DialogHelpers.h"
#include "dialogs/DlgAddBookmark.h"
#include "resources/ManagerTemplates.h"
#include "resources/TextIds.h"
#include "text/Translate.h"

// Lets the user rename, retime, reorder, remove or open bookmarks, working on a copy of the
// caller's list. OnInitDialog copies the list into m_work and adds one row per bookmark; from then
// on row i of the list box and index i of m_work must name the same bookmark. Each handler changes
// both sides, and those that change the selection or order call UpdateControls to show the
// selected bookmark. OnOK copies m_work back and saves it.
IMPLEMENT_DYNAMIC(CDlgBookmarks, CListEditorDialog)

BEGIN_MESSAGE_MAP(CDlgBookmarks, CListEditorDialog)
    ON_WM_SIZE()
    ON_LBN_SELCHANGE(IDC_MANAGER_LIST, OnSelChange)
    ON_EN_CHANGE(IDC_MANAGER_NAME, OnNameChange)
    ON_EN_CHANGE(IDC_BOOKMARK_MINUTES, OnTimeChange)
    ON_EN_CHANGE(IDC_BOOKMARKS_SECONDS, OnTimeChange)
    ON_EN_CHANGE(IDC_BOOKMARKS_MILLISECONDS, OnTimeChange)
    ON_COMMAND(IDC_MANAGER_REMOVE, OnRemove)
    ON_COMMAND(IDC_MANAGER_UP, OnUp)
    ON_COMMAND(IDC_MANAGER_DOWN, OnDown)
    ON_BN_CLICKED(IDC_BOOKMARKS_OPEN, OnOpen)
    ON_COMMAND(ID_MANAGER_HELP, OnHelp)
END_MESSAGE_MAP()

namespace {

// Copies every bookmark with its stored list.
void CopyBookmarks(const CBookmarkList& from, CBookmarkList& to) {
    // The four arrays are parallel, one index per bookmark, so they must be copied together.
    to.m_names.Copy(from.m_names);
    to.m_files.Copy(from.m_files);
    to.m_lists.Copy(from.m_lists);
    to.m_positions.Copy(from.m_positions);
}

template <class Array>
void SwapAt(Array& a, int i, int j) {
    // auto makes a copy of the element, not a reference, so the value survives the overwriting of
    // a[i].
    auto value = a[i];
    a[i] = a[j];
    a[j] = value;
}

}  // namespace

// The caller's list is kept by pointer and written in OnOK, so it must outlive the dialog.
CDlgBookmarks::CDlgBookmarks(CBookmarkList* list, CWnd* parent)
    : CListEditorDialog(IDD_BOOKMARKS, parent), m_bookmarks(list) {}

void CDlgBookmarks::DoDataExchange(CDataExchange* pDX) {
    CListEditorDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MANAGER_NAME, m_name);
    DDX_Control(pDX, IDC_MANAGER_REMOVE, m_remove);
}

BOOL CDlgBookmarks::OnInitDialog() {
    CListEditorDialog::OnInitDialog();
    InitListEditor(IDS_DLG_BOOKMARKS);
    m_remove.SetText(u"-");
    // Edits go to m_work, so cancelling leaves the caller's list as it was.
    CopyBookmarks(*m_bookmarks, m_work);
    for (int i = 0; i < m_work.GetCount(); ++i) m_listBox.AddString(m_work.m_names[i]);
    SetListHorizontalExtent(&m_listBox);
    UpdateControls();
    return TRUE;
}

void CDlgBookmarks::UpdateControls() {
    CWnd* controls[] = {&m_up,
                        &m_down,
                        &m_remove,
                        &m_name,
                        GetDlgItem(IDC_BOOKMARK_MINUTES),
                        GetDlgItem(IDC_BOOKMARKS_SECONDS),
                        GetDlgItem(IDC_BOOKMARKS_MILLISECONDS),
                        GetDlgItem(IDC_BOOKMARKS_OPEN)};
    // The count must match the array above. With no selection the function ends below, before a
    // row of -1 could index the arrays.
    EnableForSelection(m_listBox, controls, 8);
    const int row = m_listBox.GetCurSel();
    if (row < 0) return;
    m_file = m_work.m_files[row];
    m_list = m_work.m_lists[row];
    m_position = m_work.m_positions[row];
    // Setting the fields sends EN_CHANGE; the flag keeps OnNameChange and OnTimeChange from taking
    // that for typing.
    m_filling = TRUE;
    CString shown;
    m_name.GetWindowText(shown);
    // An equal name is not written again, because SetWindowText would put the caret back to the
    // start.
    if (shown != m_work.m_names[row]) m_name.SetWindowText(m_work.m_names[row]);
    SetDlgItemText(IDC_BOOKMARK_FILE, m_file.Mid(std::max(m_file.ReverseFind(u'/'), m_file.ReverseFind(u'\\')) + 1));
    ShowBookmarkTime(this, IDC_BOOKMARK_MINUTES, IDC_BOOKMARKS_SECONDS, IDC_BOOKMARKS_MILLISECONDS, m_position);
    m_filling = FALSE;
}

void CDlgBookmarks::OnNameChange() {
    const int row = m_listBox.GetCurSel();
    if (m_filling || row < 0) return;
    CString text;
    m_name.GetWindowText(text);
    m_work.m_names[row] = OneLine(text);
    // The list row follows each keystroke. An empty name is let through while typing and is
    // refused in OnOK.
    ReplaceRow(row, m_work.m_names[row]);
}

void CDlgBookmarks::OnTimeChange() {
    const int row = m_listBox.GetCurSel();
    if (m_filling || row < 0) return;
    // An emptied field is being typed into: nothing to say yet.
    for (int id : {IDC_BOOKMARK_MINUTES, IDC_BOOKMARKS_SECONDS, IDC_BOOKMARKS_MILLISECONDS}) {
        CString text;
        GetDlgItemText(id, text);
        if (text.Trim().IsEmpty()) return;
    }
    DWORD position = 0;
    // A time out of range, such as 75 seconds, brings the message and leaves the last good
    // position in m_work.
    if (ReadBookmarkTime(this, IDC_BOOKMARK_MINUTES, IDC_BOOKMARKS_SECONDS, IDC_BOOKMARKS_MILLISECONDS, &position))
        m_work.m_positions[row] = m_position = position;
    else
        ShowMessageById(IDS_INVALID_TIME_ERROR, IDS_ERROR_TITLE, MessageError, this);
}

void CDlgBookmarks::OnRemove() {
    const int row = m_listBox.GetCurSel();
    if (row < 0) return;
    // The bookmark and its row go before a new selection is made, since UpdateControls then reads
    // m_work at the selected row.
    m_work.RemoveAt(row);
    m_listBox.DeleteString(row);
    SelectAfterRemoval(row);
    UpdateControls();
}

void CDlgBookmarks::MoveSelected(int by) {
    const int row = m_listBox.GetCurSel(), other = row + by;
    // Moving the first row by -1 or the last by 1 gives a place outside the list, and nothing
    // happens.
    if (row < 0 || other < 0 || other >= m_listBox.GetCount()) return;
    // The four arrays and the list row are swapped together; leaving one out would give a bookmark
    // another one's file or position.
    SwapAt(m_work.m_names, row, other);
    SwapAt(m_work.m_files, row, other);
    SwapAt(m_work.m_lists, row, other);
    SwapAt(m_work.m_positions, row, other);
    SwapRows(row, other);
    UpdateControls();
}

void CDlgBookmarks::OnOpen() {
    // Ends with 10, which the caller can tell from IDOK. m_file, m_list and m_position hold the
    // selected bookmark from UpdateControls; m_work is not copied back on this way out.
    if (m_listBox.GetCurSel() >= 0) EndDialog(10);
}

void CDlgBookmarks::OnHelp() { ShowHelpPage(HELP_MANUAL_PAGE, u"management"); }

void CDlgBookmarks::OnOK() {
    // The first bookmark without a name is selected for correction and the dialog stays open,
    // before anything is copied or saved.
    for (int i = 0; i < m_work.GetCount(); ++i) {
        if (!m_work.m_names[i].IsEmpty()) continue;
        ShowMessageById(IDS_EMPTY_BOOKMARK_ERROR, IDS_ERROR_TITLE, MessageError, this);
        m_listBox.SetCurSel(i);
        UpdateControls();
        return;
    }
    CopyBookmarks(m_work, *m_bookmarks);
    m_bookmarks->Save();
    EndDialog(IDOK);
}

void CDlgBookmarks::OnSize(UINT nType, int cx, int cy) {
    CListEditorDialog::OnSize(nType, cx, cy);
    // A size message can come before the list box is bound, when there is nothing to place.
    if (!m_listBox.m_hWnd) return;
    cy = DialogLayoutHeight(cy);
    const int s = DialogLayoutSize(cx, 1), m = DialogLayoutSize(cx, 3);
    const int l = PlaceOf(IDC_MANAGER_LIST).left, w = PlaceOf(IDC_MANAGER_UP).Width();
    static const int kColumn[] = {IDC_MANAGER_UP, IDC_MANAGER_DOWN, IDC_MANAGER_REMOVE};
    static const int kStretched[] = {IDC_MANAGER_NAME, IDC_BOOKMARK_FILE};
    // The counts 3 and 2 are the lengths of the two id arrays and must change with them.
    LayoutListAndColumn(cx, cy, m, cy - l - 30 * s, kColumn, 3, kStretched, 2, IDC_MANAGER_GROUP);
    const int d = PlaceOf(IDC_BOOKMARKS_OPEN).left;
    // The button's left margin d serves as its bottom margin too: with cy 268, d 5 and s 1 it runs
    // from 235 to 263. On the right, w and m keep it clear of the button column.
    Place(IDC_BOOKMARKS_OPEN, d, cy - d - 28 * s, cx - d - m - w, cy - d);
    SetDlgItemText(IDC_MANAGER_GROUP, Translate(IDS_DLG_BOOKMARKS));
    SetDlgItemText(IDC_MANAGER_NAME_LABEL, Translate(IDS_DLG_BOOKMARK_NAME));
    SetDlgItemText(IDC_BOOKMARKS_FILE_LABEL, Translate(IDS_DLG_BOOKMARK_FILE));
    SetDlgItemText(IDC_BOOKMARKS_POSITION_LABEL, Translate(IDS_DLG_BOOKMARK_POS));
    SetDlgItemText(IDC_BOOKMARKS_OPEN, Translate(IDS_OPEN));
}
