// DlgSelectFiles.cpp: the file chooser.
#include "DlgSelectFiles.h"

#include "ChooserTemplates.h"
#include "skindialogs/DialogConventions.h"

// Lists the files of one folder or playlist and returns either the chosen paths or a folder and a
// file name. A tree selection or a typed folder sets m_startFolder, and FillFileList then rebuilds
// m_filePaths and the rows of m_activeList. Each row's data word is an index into m_filePaths, so
// paths and rows must be rebuilt together. In select mode OnOK follows these indexes back to full
// paths; otherwise it checks the folder and leaves the result in m_folder and m_fileName.
IMPLEMENT_DYNAMIC(CDlgSelectFiles, CChooserDialog)

BEGIN_MESSAGE_MAP(CDlgSelectFiles, CChooserDialog)
    ON_NOTIFY(TVN_SELCHANGED, IDC_CHOOSER_TREE, OnTreeSelChanged)
    ON_LBN_SELCHANGE(IDC_CHOOSER_NAMES, OnNameSelChange)
    ON_EN_CHANGE(IDC_CHOOSER_FOLDER, OnFolderChange)
    ON_COMMAND(IDHELP, OnHelp)
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// Without a slash ReverseFind gives -1, so Mid(0) returns the whole text; "/music/a.mp3" has its
// last slash at 6 and gives "a.mp3".
CString NameOf(const CString& path) { return path.Mid(path.ReverseFind(u'/') + 1); }

}  // namespace

CDlgSelectFiles::CDlgSelectFiles(LPCTSTR startFolder, CWnd* parent)
    : CChooserDialog(Host().GetSelectFilesTemplate(), parent),
      m_selectedFiles(new CStringArray),
      m_startFolder(startFolder) {}

CDlgSelectFiles::~CDlgSelectFiles() { delete m_selectedFiles; }

void CDlgSelectFiles::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHOOSER_NAMES, m_nameList);
    // The editor's template has no such control, so m_fileList stays windowless there and OnSize
    // leaves it out.
    if (!IsEditor()) DDX_Control(pDX, IDC_CHOOSER_FILES, m_fileList);
    DDX_Control(pDX, IDC_CHOOSER_TREE, m_tree);
    DDX_Text(pDX, IDC_CHOOSER_FOLDER, m_folder);
    DDX_Text(pDX, IDC_CHOOSER_NAME, m_fileName);
}

BOOL CDlgSelectFiles::OnInitDialog() {
    CreateCommandBar();
    CDialog::OnInitDialog();
    m_commandBar.Show(TRUE);
    const BOOL select = !IsEditor() && !m_saveMode;
    if (IsEditor()) {
        m_activeList = &m_nameList;
    } else {
        SetWindowText(Host().GetText(m_saveMode ? ChooserTextSaveTitle : ChooserTextSelectTitle));
        // The name edit and name list share their area with the file list, so just one set is
        // shown.
        GetDlgItem(IDC_CHOOSER_NAME)->ShowWindow(select ? SW_HIDE : SW_SHOW);
        m_fileList.ShowWindow(select ? SW_SHOW : SW_HIDE);
        m_nameList.ShowWindow(select ? SW_HIDE : SW_SHOW);
        m_activeList = select ? &m_fileList : &m_nameList;
    }

    // The player opens a playlist's folder with its name chosen; the editor
    // is given folder and name apart.
    CString name = IsEditor() ? m_fileName : CString();
    m_folder = m_startFolder;
    if (!IsEditor() && HasPlaylistExtension(m_startFolder)) {
        const int slash = m_startFolder.ReverseFind(u'/');
        // "/music/a.vpl" has its last slash at 6 and splits into "/music" and "a.vpl". For
        // "/a.vpl" the slash is at 0 and Left(0) would be empty, hence the explicit root.
        m_folder = slash > 0 ? m_startFolder.Left(slash) : CString(u"/");
        name = m_startFolder.Mid(slash + 1);
    }
    m_tree.m_startPath = StartFolder(m_folder);
    m_tree.m_showPlaylistFiles = select;
    m_tree.m_networkText = Host().GetText(ChooserTextNetwork);
    m_tree.Init();  // selects the start folder: m_folder and m_startFolder become it
    m_fileName = name;
    // Init has already listed the folder through OnTreeSelChanged, but before m_fileName took its
    // final value; this second listing lets the player's row be selected.
    FillFileList();
    // UpdateData writes the folder edit, and without the flag OnFolderChange would take that for
    // typing and list the folder again.
    m_settingFolder = TRUE;
    UpdateData(FALSE);
    m_settingFolder = FALSE;
    return TRUE;
}

// ---- listing ----------------------------------------------------------------------------------

void CDlgSelectFiles::FillFileList() {
    m_filePaths.RemoveAll();
    if (!m_activeList || !m_activeList->m_hWnd) return;
    if (IsEditor()) {
        ListEditorFiles();
        return;
    }
    CStringArray labels;
    // Save mode keeps this value, so its playlist files are sorted like those of a folder.
    int read = CHOOSER_READ_FOLDER_WITH_FILES;
    if (m_saveMode)
        ListPlaylistFiles();
    else
        read = Host().ReadPlaylist(m_startFolder, m_filePaths, labels);
    while (labels.GetSize() < m_filePaths.GetSize()) labels.Add(NameOf(m_filePaths[labels.GetSize()]));

    m_activeList->ResetContent();
    CDWordArray order;
    if (read == CHOOSER_READ_FOLDER_WITH_FILES) {
        // Kind 0 sorts by path; the player's name list has no LBS_SORT, so in save mode this order
        // is the one shown.
        Host().ComputeSortOrder(m_saveMode ? 0 : Host().GetDefaultSorting(), m_filePaths, labels, order);
    } else {
        for (int i = 0; i < m_filePaths.GetSize(); ++i) order.Add((DWORD)i);
    }
    AddRows(order);

    if (m_fileName.IsEmpty()) return;
    for (int row = 0; row < m_activeList->GetCount(); ++row) {
        CString text;
        m_activeList->GetText(row, text);
        if (text.CompareNoCase(m_fileName) != 0) continue;
        // A multiple-selection list takes SetSel, a single-selection one SetCurSel. The first row
        // that matches without regard to case wins.
        if (m_activeList == &m_fileList)
            m_fileList.SetSel(row, TRUE);
        else
            m_nameList.SetCurSel(row);
        break;
    }
}

// The file list has LBS_SORT, so AddString may return a row other than i. That is why the path's
// index travels in the item data. Indexes outside m_filePaths are skipped: with three paths, 3
// adds no row.
void CDlgSelectFiles::AddRows(const CDWordArray& order) {
    for (int i = 0; i < order.GetSize(); ++i) {
        const int index = (int)order[i];
        if (index < 0 || index >= m_filePaths.GetSize()) continue;
        const int row = m_activeList->AddString(NameOf(m_filePaths[index]));
        if (row >= 0) m_activeList->SetItemData(row, (DWORD_PTR)index);
    }
}

void CDlgSelectFiles::ListPlaylistFiles() {
    WIN32_FIND_DATA entry;
    HANDLE find = FindFirstFile(m_startFolder + u"/*.*", &entry);
    // m_filePaths is still empty here, so FillFileList goes on to show an empty list.
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const CString name(entry.cFileName);
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && HasPlaylistExtension(name))
            m_filePaths.Add(m_startFolder + u'/' + name);
    } while (FindNextFile(find, &entry));
    FindClose(find);
}

// Compares from the last dot on, ignoring case: "setup.old.INI" yields ".INI" and matches ".ini".
// A name without a dot passes only when no extensions are set.
BOOL CDlgSelectFiles::HasWantedExtension(const CString& name) const {
    if (m_extensions.IsEmpty()) return TRUE;
    const int dot = name.ReverseFind(u'.');
    if (dot < 0) return FALSE;
    const CString extension = name.Mid(dot);
    for (int i = 0; i < m_extensions.GetSize(); ++i)
        if (extension.CompareNoCase(m_extensions[i]) == 0) return TRUE;
    return FALSE;
}

void CDlgSelectFiles::ListEditorFiles() {
    m_activeList->ResetContent();
    WIN32_FIND_DATA entry;
    HANDLE find = FindFirstFile(m_startFolder + u"/*.*", &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const CString name(entry.cFileName);
        // In a do-while, continue jumps to the FindNextFile condition, so a skipped entry still
        // advances the search.
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !HasWantedExtension(name)) continue;
        // If "b.ini" is found before "a.ini", they get indexes 0 and 1, while the sorted list
        // shows "a.ini" in row 0 with data 1.
        const int index = (int)m_filePaths.Add(m_startFolder + u'/' + name);
        const int row = m_activeList->AddString(name);  // the list sorts by text
        if (row >= 0) m_activeList->SetItemData(row, (DWORD_PTR)index);
    } while (FindNextFile(find, &entry));
    FindClose(find);
}

// ---- the user -----------------------------------------------------------------------------------

void CDlgSelectFiles::OnTreeSelChanged(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    m_startFolder = m_tree.GetItemPath(nullptr);
    m_folder = m_startFolder;
    if (m_startFolder.IsEmpty()) {
        m_filePaths.RemoveAll();
        if (m_activeList && m_activeList->m_hWnd) m_activeList->ResetContent();
    } else {
        FillFileList();
    }
    // The folder edit shows the choice; its change notice is the program's own, not the user's typing.
    m_settingFolder = TRUE;
    SetDlgItemText(IDC_CHOOSER_FOLDER, m_folder);
    m_settingFolder = FALSE;
}

void CDlgSelectFiles::OnNameSelChange() {
    const int row = m_nameList.GetCurSel();
    if (row < 0) return;
    m_nameList.GetText(row, m_fileName);
    // OnOK reads the name from the edit, not from the list, so a picked row has to be copied
    // there.
    SetDlgItemText(IDC_CHOOSER_NAME, m_fileName);
}

void CDlgSelectFiles::OnFolderChange() {
    // The first data exchange writes the edit while m_activeList is still null; that notice is
    // dropped here too.
    if (m_settingFolder || !m_activeList || !m_activeList->m_hWnd) return;
    CString text;
    GetDlgItemText(IDC_CHOOSER_FOLDER, text);
    // Runs on each change of the text, so a half-typed path empties the list until it names a
    // folder. A playlist path also empties it.
    if (Host().ClassifyPath(text) == CHOOSER_PATH_FOLDER) {
        m_startFolder = text;
        FillFileList();
    } else {
        m_filePaths.RemoveAll();
        m_activeList->ResetContent();
    }
}

void CDlgSelectFiles::OnOK() {
    GetDlgItemText(IDC_CHOOSER_FOLDER, m_folder);
    GetDlgItemText(IDC_CHOOSER_NAME, m_fileName);
    if (!IsEditor() && !m_saveMode) {
        // Clears the result of an earlier OK. With no row selected the dialog still ends with IDOK
        // and an empty array.
        m_selectedFiles->RemoveAll();
        for (int row = 0; row < m_fileList.GetCount(); ++row) {
            const int index = (int)m_fileList.GetItemData(row);
            // GetSel returns a negative value on error, hence the test for more than 0.
            if (m_fileList.GetSel(row) > 0 && index >= 0 && index < m_filePaths.GetSize())
                m_selectedFiles->Add(m_filePaths[index]);
        }
        EndDialog(IDOK);
        return;
    }
    if (m_fileName.IsEmpty()) {
        EndDialog(IDCANCEL);
        return;
    }
    // Only the folder is checked; the name is returned as typed. After the report the dialog stays
    // open.
    if (Host().ClassifyPath(m_folder) != CHOOSER_PATH_FOLDER) {
        Host().ReportBadFolder(this, ChooserFaultSaveName);
        return;
    }
    EndDialog(IDOK);
}

// ---- layout -------------------------------------------------------------------------------------

void CDlgSelectFiles::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    CWnd* folder = GetDlgItem(IDC_CHOOSER_FOLDER);
    CWnd* name = GetDlgItem(IDC_CHOOSER_NAME);
    // A size message can come before the controls exist or m_tree is attached.
    if (!folder || !name || !m_tree.m_hWnd) return;
    if (!IsEditor()) cy = DialogLayoutHeight(cy);
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    const int g = screenW >= 321 && screenH >= 321 ? 2 : 1;
    const RECT e = PlaceOf(folder);
    const int left = e.left, top = e.top, editH = e.bottom - e.top;
    CWnd* files = m_fileList.m_hWnd ? &m_fileList : nullptr;
    if (screenW <= screenH) {
        // With cy 300, left and top 8, edit height 20 and g 1, the tree spans 30 to 148, the name
        // edit 152 to 172 and the name list 174 to 292. The file list takes 152 to 292, over both.
        const int half = cy / 2, below = cy - top;
        Place(folder, left, top, cx - left, top + editH);
        Place(&m_tree, left, top + editH + 2 * g, cx - left, half - 2 * g);
        Place(name, left, half + 2 * g, cx - left, half + 2 * g + editH);
        Place(&m_nameList, left, half + 4 * g + editH, cx - left, below);
        Place(files, left, half + 2 * g, cx - left, below);
    } else {
        // Landscape uses two columns: with cx 320, left 8 and g 1 they span 8 to 159 and 161 to
        // 312. The file list starts at the top because the name edit is hidden when it shows.
        const int half = cx / 2, bottom = cy - left, treeTop = top + editH + 2 * g;
        Place(folder, left, top, half - g, top + editH);
        Place(&m_tree, left, treeTop, half - g, bottom);
        Place(name, half + g, top, cx - left, top + editH);
        Place(&m_nameList, half + g, treeTop, cx - left, bottom);
        Place(files, half + g, top, cx - left, bottom);
    }
}
