// DlgExtOpenDlg.cpp: the Open dialog's sources.
#include "DlgExtOpenDlg.h"

#include <algorithm>

#include "ConfigLanguage.h"
#include "ConfigMessage.h"
#include "ConfigResources.h"

namespace {

// Edits the order and display of the Open dialog's sources, holding the working state in the list
// box itself. Each row's item data is a packed entry: the show mode in the lowest byte, the
// management flag in the next and the source type in the third. OnInitDialog loads the entries
// into rows, OnSourceSelChange unpacks the selected one into the controls, and SetEntryByte writes
// changes back into it. OnOK rebuilds m_selection from the rows in their current order and saves
// it, so until then m_selection still holds what was loaded.
CString SourceName(int type) {
    const UINT ids[] = {IDS_FAVORITES, IDS_BOOKMARK, IDS_STREAMS, IDS_OTHER_LIST, IDS_OTHER_FILES};
    return type >= 0 && type < 5 ? vpconfig::Translate(ids[type]) : CString();
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgExtOpenDlg, CConfigDialog)
    ON_WM_SIZE()
    ON_LBN_SELCHANGE(IDC_SOURCE_LIST, OnSourceSelChange)
    ON_CBN_SELCHANGE(IDC_OPEN_SHOW, OnShowChange)
    ON_COMMAND(IDC_OPEN_MANAGEMENT, OnManagementClicked)
    ON_COMMAND(IDC_OPEN_SHOWHELP, OnShowHelp)
    ON_COMMAND(IDC_OPEN_MANAGEMENTHELP, OnManagementHelp)
    ON_COMMAND(IDC_LIST_UP, OnUp)
    ON_COMMAND(IDC_LIST_DOWN, OnDown)
END_MESSAGE_MAP()

CDlgExtOpenDlg::CDlgExtOpenDlg(CWnd* parent)
    : CConfigDialog(IDD_CONFIG_OPENDLG, parent, {IDC_SOURCE_LIST, IDC_OPEN_SHOW},
                    {IDC_LIST_DOWN, IDC_LIST_UP, IDC_OPEN_SHOWHELP, IDC_OPEN_MANAGEMENTHELP}) {}

void CDlgExtOpenDlg::DoDataExchange(CDataExchange* pDX) {
    CConfigDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST_UP, m_up);
    DDX_Control(pDX, IDC_LIST_DOWN, m_down);
    DDX_Control(pDX, IDC_OPEN_MANAGEMENT, m_management);
    DDX_Control(pDX, IDC_OPEN_SHOW, m_show);
    DDX_Control(pDX, IDC_SOURCE_LIST, m_sources);
}

BOOL CDlgExtOpenDlg::OnInitDialog() {
    CreateDialogToolbar();
    m_toolbar.Show(TRUE);
    CConfigDialog::OnInitDialog();
    SetWindowText(vpconfig::Translate(IDS_DLG_OPEN));
    m_up.SetWindowText(vpconfig::Translate(IDS_UP));
    m_down.SetWindowText(vpconfig::Translate(IDS_DOWN));
    SetDlgItemText(IDC_OPEN_SHOWTEXT, vpconfig::Translate(IDS_SHOW_IN_OPEN));
    m_management.SetWindowText(vpconfig::Translate(IDS_SHOW_MANAGEMENT));
    m_selection.Load();
    for (int i = 0; i < m_selection.GetCount(); ++i) AddRow(m_selection.GetPacked(i));
    m_sources.SetCurSel(0);
    // Called directly, because selecting a row from code sends no notification.
    OnSourceSelChange();
    LayoutNow();
    return TRUE;
}

void CDlgExtOpenDlg::AddRow(DWORD entry, int at) {
    const CString name = SourceName((int)(entry >> 16 & 0xFF));
    const int row = at < 0 ? m_sources.AddString(name) : m_sources.InsertString(at, name);
    // The whole entry goes with the row, so moving or saving it needs no second table.
    m_sources.SetItemData(row, entry);
}

void CDlgExtOpenDlg::OnSourceSelChange() {
    const int row = m_sources.GetCurSel();
    m_up.EnableWindow(row >= 0);
    m_down.EnableWindow(row >= 0);
    m_show.EnableWindow(row >= 0);
    // Management starts disabled and is enabled again only for types below SourceOtherPath.
    m_management.EnableWindow(FALSE);
    m_show.ResetContent();
    if (row < 0) return;
    const DWORD entry = (DWORD)m_sources.GetItemData(row);
    m_show.AddString(vpconfig::Translate(IDS_ENTRY_HIDE));
    if ((entry >> 16 & 0xFF) >= SourceOtherPath) {
        m_show.AddString(vpconfig::Translate(IDS_ENTRY_SHOW));
        m_management.SetCheck(BST_UNCHECKED);
    } else {
        m_show.AddString(vpconfig::Translate(IDS_ENTRY_SUBMENU));
        m_show.AddString(vpconfig::Translate(IDS_ENTRY_MAIN_MENU));
        m_management.EnableWindow(TRUE);
        m_management.SetCheck((entry >> 8 & 0xFF) ? BST_CHECKED : BST_UNCHECKED);
    }
    // The show byte is used as the index in the box, so the order of the AddString calls is part
    // of the stored format: 0 hides, 1 is the submenu or plain show, 2 the main menu.
    m_show.SetCurSel((int)(entry & 0xFF));
}

void CDlgExtOpenDlg::SetEntryByte(int shift, DWORD value) {
    const int row = m_sources.GetCurSel();
    if (row < 0) return;
    const DWORD entry = (DWORD)m_sources.GetItemData(row);
    // Clears the byte at shift, then puts the new value there. Entry 0x00020001 with shift 8 and
    // value 1 becomes 0x00020101, its type and show mode unchanged.
    m_sources.SetItemData(row, (entry & ~(0xFFu << shift)) | (value & 0xFF) << shift);
}

void CDlgExtOpenDlg::OnShowChange() {
    // Without the check, an empty selection of -1 would be stored as 0xFF.
    if (m_show.GetCurSel() >= 0) SetEntryByte(0, (DWORD)m_show.GetCurSel());
}

void CDlgExtOpenDlg::OnManagementClicked() { SetEntryByte(8, m_management.GetCheck() == BST_CHECKED ? 1 : 0); }

void CDlgExtOpenDlg::OnShowHelp() { vpconfig::ShowMessageById(IDS_HELP_OPEN_SHOW, IDS_HELP_TITLE, m_hWnd, MB_OK); }

void CDlgExtOpenDlg::OnManagementHelp() {
    vpconfig::ShowMessageById(IDS_HELP_OPEN_SHOW_MANAGEMENT, IDS_HELP_TITLE, m_hWnd, MB_OK);
}

void CDlgExtOpenDlg::MoveRow(int step) {
    const int row = m_sources.GetCurSel(), other = row + step;
    // The first row cannot move up nor the last one down; with nothing selected, nothing moves.
    if (row < 0 || other < 0 || other >= m_sources.GetCount()) return;
    const DWORD entry = (DWORD)m_sources.GetItemData(row);
    m_sources.DeleteString(row);
    // The target index holds in both directions because the row is already gone. With A, B, C and
    // B moving down, the list is A, C and B goes in at 2; moving up, it goes in at 0.
    AddRow(entry, other);
    m_sources.SetCurSel(other);
}

void CDlgExtOpenDlg::OnOK() {
    // The loaded entries must go first, or the rows would be added behind them.
    m_selection.RemoveAll();
    for (int row = 0; row < m_sources.GetCount(); ++row) m_selection.AddPacked((DWORD)m_sources.GetItemData(row));
    m_selection.AddMissingDefaults();
    m_selection.Save();
    EndDialog(IDOK);
}

void CDlgExtOpenDlg::OnSize(UINT nType, int cx, int cy) {
    CConfigDialog::OnSize(nType, cx, cy);
    CWnd* showHelp = GetDlgItem(IDC_OPEN_SHOWHELP);
    CWnd* managementHelp = GetDlgItem(IDC_OPEN_MANAGEMENTHELP);
    if (!showHelp || !managementHelp || !m_sources.m_hWnd) return;
    const int m = DialogUnitsX(7), s = cx < 321 ? 1 : 2;
    const int b = UpDownButtonWidth(s);

    // After the loop this is the left edge of the second help button, and both the show box and
    // the management check box end 2 * s before it.
    int helpLeft = cx - m;
    for (CWnd* help : {showHelp, managementHelp}) {
        const CRect r = PlaceOf(help);
        help->MoveWindow(cx - m - r.Width(), r.top, r.Width(), r.Height());
        helpLeft = cx - m - r.Width();
    }
    for (CWnd* w : {(CWnd*)&m_show, (CWnd*)&m_management}) {
        const CRect r = PlaceOf(w);
        w->MoveWindow(r.left, r.top, helpLeft - 2 * s - r.left, r.Height());
    }
    const int listTop = PlaceOf(&m_management).bottom + 3 * s;
    // Leaves a column of width b for the up and down buttons. With cx 240, m 10, s 1 and b 20, the
    // list runs from 10 to 208 and the buttons start at 210.
    m_sources.MoveWindow(m, listTop, cx - m - 2 * s - b - m, cy - m - listTop);
    const int buttonHeight = PlaceOf(&m_down).Height();
    m_up.MoveWindow(cx - m - b, listTop, b, buttonHeight);
    m_down.MoveWindow(cx - m - b, listTop + buttonHeight + 2 * s, b, buttonHeight);
}
