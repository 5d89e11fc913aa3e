// DlgOpenConfig.cpp: the sections' rows, their show modes and saving.
#include "dialogs/DlgOpenConfig.h"

#include "skincontrols/DlgMessage.h"
#include "skindialogs/DialogConventions.h"
#include "skindialogs/DialogHelpers.h"
#include "resources/ManagerTemplates.h"
#include "resources/TextIds.h"
#include "text/Translate.h"

// Lets the user order the sections of the Open dialog and choose how each one shows. Each list row
// carries its whole setting as one packed DWORD in its item data, so the rows are the working
// state: the handlers unpack the selected row's entry, change one part and pack it again.
// OnInitDialog fills the rows from m_sources, and OnOK rebuilds m_sources from them in row order
// before saving.
IMPLEMENT_DYNAMIC(CDlgOpenConfig, CListEditorDialog)

BEGIN_MESSAGE_MAP(CDlgOpenConfig, CListEditorDialog)
    ON_WM_SIZE()
    ON_LBN_SELCHANGE(IDC_MANAGER_LIST, OnSelChange)
    ON_CBN_SELCHANGE(IDC_OPEN_CONFIG_SHOW, OnShowChange)
    ON_BN_CLICKED(IDC_OPEN_CONFIG_MANAGEMENT, OnManagementClicked)
    ON_BN_CLICKED(IDC_OPEN_CONFIG_SHOW_HELP, OnShowHelp)
    ON_BN_CLICKED(IDC_OPEN_CONFIG_MANAGEMENT_HELP, OnManagementHelp)
    ON_COMMAND(IDC_MANAGER_UP, OnUp)
    ON_COMMAND(IDC_MANAGER_DOWN, OnDown)
    ON_COMMAND(ID_OPEN_CONFIG_HELP, OnHelp)
END_MESSAGE_MAP()

namespace {

// A packed entry holds the type in bits 16 to 23, the management flag in bits 8 to 15 and the show
// mode in the low byte: 0x020100 is type 2 with its management row and mode 0.
BYTE TypeOf(DWORD entry) { return BYTE(entry >> 16); }
BYTE ManagementOf(DWORD entry) { return BYTE(entry >> 8); }
BYTE ModeOf(DWORD entry) { return BYTE(entry); }

// Favorites, bookmarks and streams have entries and a management row; the
// other two sections are one row each.
BOOL HasEntries(BYTE type) { return type <= SourceStreams; }

}  // namespace

CDlgOpenConfig::CDlgOpenConfig(CWnd* parent) : CListEditorDialog(IDD_OPEN_CONFIG, parent) {}

void CDlgOpenConfig::DoDataExchange(CDataExchange* pDX) {
    CListEditorDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OPEN_CONFIG_SHOW, m_show);
}

// Replaces the row if it exists, else appends it; while OnInitDialog fills the list, i is the next
// free row.
void CDlgOpenConfig::SetRow(int row, DWORD entry) {
    static const UINT kNames[] = {IDS_FAVORITES_SECTION, IDS_BOOKMARKS, IDS_STREAMS, IDS_OTHER_LIST, IDS_OTHER_FILES};
    const BYTE type = TypeOf(entry);
    // The type indexes kNames, so the table must follow the order of the type values.
    const CString text = type < 5 ? Translate(kNames[type]) : CString();
    if (row < m_listBox.GetCount()) m_listBox.DeleteString(row);
    m_listBox.InsertString(row, text);
    m_listBox.SetItemData(row, entry);
}

BOOL CDlgOpenConfig::OnInitDialog() {
    CListEditorDialog::OnInitDialog();
    InitListEditor(IDS_DLG_OPEN);
    m_sources.Load();
    for (int i = 0; i < m_sources.GetCount(); ++i) SetRow(i, m_sources.GetPacked(i));
    SetListHorizontalExtent(&m_listBox);
    m_listBox.SetCurSel(0);
    UpdateControls();
    return TRUE;
}

void CDlgOpenConfig::UpdateControls() {
    CWnd* controls[] = {&m_up, &m_down, &m_show};
    EnableForSelection(m_listBox, controls, 3);
    const int row = m_listBox.GetCurSel();
    m_show.ResetContent();
    CWnd* management = GetDlgItem(IDC_OPEN_CONFIG_MANAGEMENT);
    // With no row selected the combo stays empty, since there is no entry to read.
    if (row < 0) {
        management->EnableWindow(FALSE);
        return;
    }
    const DWORD entry = (DWORD)m_listBox.GetItemData(row);
    const BYTE type = TypeOf(entry);
    m_show.AddString(Translate(IDS_ENTRY_HIDE));
    if (HasEntries(type)) {
        m_show.AddString(Translate(IDS_ENTRY_SUBMENU));
        m_show.AddString(Translate(IDS_ENTRY_MAIN_MENU));
    } else {
        m_show.AddString(Translate(IDS_ENTRY_SHOW));
    }
    // The mode is the combo index itself (0 hide, 1 submenu or plain show, 2 main menu), so the
    // strings above must be added in that order.
    m_show.SetCurSel(ModeOf(entry));
    management->EnableWindow(HasEntries(type));
    CheckDlgButton(IDC_OPEN_CONFIG_MANAGEMENT, HasEntries(type) && ManagementOf(entry) ? BST_CHECKED : BST_UNCHECKED);
}

void CDlgOpenConfig::OnShowChange() {
    const int row = m_listBox.GetCurSel(), mode = m_show.GetCurSel();
    if (row < 0 || mode < 0) return;
    const DWORD entry = (DWORD)m_listBox.GetItemData(row);
    // The arguments go type, mode, management, which is not the order of the bytes in the entry.
    m_listBox.SetItemData(row, PackSourceEntry(TypeOf(entry), mode, ManagementOf(entry)));
}

void CDlgOpenConfig::OnManagementClicked() {
    const int row = m_listBox.GetCurSel();
    if (row < 0) return;
    const DWORD entry = (DWORD)m_listBox.GetItemData(row);
    const int ticked = IsDlgButtonChecked(IDC_OPEN_CONFIG_MANAGEMENT) ? 1 : 0;
    m_listBox.SetItemData(row, PackSourceEntry(TypeOf(entry), ModeOf(entry), ticked));
}

void CDlgOpenConfig::MoveSelected(int by) {
    const int row = m_listBox.GetCurSel(), other = row + by;
    // Stops at both ends: row 0 moved by -1 gives -1, the last row moved by 1 gives the count.
    if (row < 0 || other < 0 || other >= m_listBox.GetCount()) return;
    SwapRows(row, other);
    UpdateControls();
}

void CDlgOpenConfig::OnShowHelp() { ShowMessageById(IDS_HELP_OPEN_SHOW, IDS_HELP_TITLE, MessageHelp, this); }
void CDlgOpenConfig::OnManagementHelp() {
    ShowMessageById(IDS_HELP_OPEN_SHOW_MANAGEMENT, IDS_HELP_TITLE, MessageHelp, this);
}
void CDlgOpenConfig::OnHelp() { ShowHelpPage(HELP_MANUAL_PAGE, u"setOpen"); }

void CDlgOpenConfig::OnOK() {
    m_sources.RemoveAll();
    for (int i = 0; i < m_listBox.GetCount(); ++i) m_sources.AddPacked((DWORD)m_listBox.GetItemData(i));
    // Must come before Save, so that the appended types reach the file too.
    m_sources.AddMissingDefaults();
    m_sources.Save();
    EndDialog(IDOK);
}

void CDlgOpenConfig::OnSize(UINT nType, int cx, int cy) {
    CListEditorDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive before the list control is attached to its window.
    if (!m_listBox.m_hWnd) return;
    RelayoutDialog(nullptr, m_hWnd, IsLandscape() ? IDD_OPEN_CONFIG_WIDE : IDD_OPEN_CONFIG);
    if (GetSystemMetrics(SM_CXSCREEN) == GetSystemMetrics(SM_CYSCREEN)) {
        // The portrait template holds the list lowest.
        cy = DialogLayoutHeight(cy);
        for (int id : {IDC_MANAGER_LIST, IDC_OPEN_CONFIG_GROUP}) {
            const CRect r = PlaceOf(id);
            // The left margin is reused at the bottom: with left 4 and cy 200 the control ends at
            // 196.
            Place(id, r.left, r.top, r.right, cy - r.left);
        }
    }
    SetDlgItemText(IDC_OPEN_CONFIG_SHOW_LABEL, Translate(IDS_SHOW_IN_OPEN));
    SetDlgItemText(IDC_OPEN_CONFIG_MANAGEMENT, Translate(IDS_SHOW_MANAGEMENT));
    SetDlgItemText(IDC_OPEN_CONFIG_GROUP, Translate(IDS_DLG_OPEN));
}
