// DlgBrowseDir.cpp: the folder chooser.
#include "DlgBrowseDir.h"

#include "ChooserTemplates.h"
#include "skindialogs/DialogConventions.h"

// Lets the user pick a folder in a tree or type a path, and leaves the result in m_path. A tree
// selection overwrites the edit, and OK reads the edit back, so the last change to it counts. The
// host classifies that path, and only an accepted one ends the dialog with IDOK.
IMPLEMENT_DYNAMIC(CDlgBrowseDir, CChooserDialog)

BEGIN_MESSAGE_MAP(CDlgBrowseDir, CChooserDialog)
    ON_NOTIFY(TVN_SELCHANGED, IDC_CHOOSER_TREE, OnTreeSelChanged)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgBrowseDir::CDlgBrowseDir(CWnd* parent) : CChooserDialog(Host().GetBrowseDirTemplate(), parent) {}

CDlgBrowseDir::~CDlgBrowseDir() = default;

void CDlgBrowseDir::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHOOSER_TREE, m_tree);
    DDX_Text(pDX, IDC_CHOOSER_FOLDER, m_path);
}

BOOL CDlgBrowseDir::OnInitDialog() {
    CreateCommandBar();
    // The base call runs DoDataExchange, which attaches m_tree to its window; Init below needs
    // that.
    CDialog::OnInitDialog();
    m_commandBar.Show(TRUE);
    if (!IsEditor()) {
        SetWindowText(Host().GetText(ChooserTextBrowseTitle));
        m_tree.m_showPlaylistFiles = m_allowPlaylists;
    }
    m_path = m_startPath;
    m_tree.m_networkText = Host().GetText(ChooserTextNetwork);
    m_tree.m_startPath = StartFolder(m_startPath);
    m_tree.Init();  // selects the start folder, which sets m_path
    UpdateData(FALSE);
    return TRUE;
}

void CDlgBrowseDir::OnTreeSelChanged(NMHDR*, LRESULT* pResult) {
    m_path = m_tree.GetItemPath(nullptr);
    SetDlgItemText(IDC_CHOOSER_FOLDER, m_path);
    *pResult = 0;
}

void CDlgBrowseDir::OnOK() {
    GetDlgItemText(IDC_CHOOSER_FOLDER, m_path);
    if (m_path.IsEmpty()) {
        EndDialog(IDCANCEL);
        return;
    }
    const int kind = Host().ClassifyPath(m_path);
    // m_allowPlaylists starts as TRUE, so the editor test is what turns playlists down there.
    const BOOL playlistAllowed = !IsEditor() && m_allowPlaylists;
    if (kind == CHOOSER_PATH_FOLDER || (kind == CHOOSER_PATH_PLAYLIST && playlistAllowed)) {
        EndDialog(IDOK);
        return;
    }
    Host().ReportBadFolder(this, ChooserFaultBrowse);
}

void CDlgBrowseDir::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    CWnd* edit = GetDlgItem(IDC_CHOOSER_FOLDER);
    if (!edit || !m_tree.m_hWnd) return;
    if (!IsEditor()) cy = DialogLayoutHeight(cy);
    // The tree's left offset also serves as right and bottom margin: with left 8, cx 240 and cy
    // 300 its edges go to 232 and 292.
    const RECT t = PlaceOf(&m_tree);
    StretchToRightMargin(this, edit, cx);
    Place(&m_tree, t.left, t.top, cx - t.left, cy - t.left);
}
