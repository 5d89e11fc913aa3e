// DlgFavSource.cpp: one favorites entry.
#include "dialogs/DlgFavSource.h"

#include "skincontrols/DlgMessage.h"
#include "DlgBrowseDir.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

// Edits one path and the flags that fit its kind. OnInitDialog unpacks m_flags into the check box
// members, Update enables the boxes by what the path turns out to be, and OnOK packs them again.
// Update runs on each change of the path and of two of the boxes; m_updating stops it from calling
// itself, and m_lastPath tells it whether a path is new and takes the defaults or is being edited
// and keeps its boxes.
IMPLEMENT_DYNAMIC(CDlgFavSource, CDialog)

BEGIN_MESSAGE_MAP(CDlgFavSource, CDialog)
    ON_EN_CHANGE(IDC_FAV_SOURCE_PATH, Update)
    ON_BN_CLICKED(IDC_FAV_SUBFOLDERS, Update)
    ON_BN_CLICKED(IDC_FAV_ONLY_PLAYLISTS, Update)
    ON_BN_CLICKED(IDC_FAV_SOURCE_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_FAV_AUDIOBOOK_HELP, OnAudiobookHelp)
END_MESSAGE_MAP()

CDlgFavSource::CDlgFavSource(CWnd* parent) : CDialog(IDD_FAV_SOURCE, parent) {}

void CDlgFavSource::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_FAV_AUDIOBOOK, m_audiobook);
    DDX_Text(pDX, IDC_FAV_SOURCE_PATH, m_path);
    DDX_Check(pDX, IDC_FAV_ONLY_PLAYLISTS, m_onlyPlaylists);
    DDX_Check(pDX, IDC_FAV_HIDE_MAIN, m_hideMainFolder);
    DDX_Check(pDX, IDC_FAV_SUBFOLDERS, m_subfolders);
}

BOOL CDlgFavSource::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(Translate(IDS_FAVORITES));
    static const struct {
        int id;
        UINT text;
    } kTexts[] = {{IDC_FAV_SOURCE_LABEL, IDS_FAV_SEL_ENTRY},
                  {IDC_FAV_ONLY_PLAYLISTS, IDS_FAV_PLAYLISTS},
                  {IDC_FAV_SUBFOLDERS, IDS_FAV_SUBDIRECTORIES},
                  {IDC_FAV_HIDE_MAIN, IDS_FAV_SHOW_SUBENTRIES},
                  {IDC_FAV_AUDIOBOOK, IDS_FAV_AUDIOBOOK}};
    for (const auto& t : kTexts) SetDlgItemText(t.id, Translate(t.text));
    theApp.CreateDialogCommandBar(m_commandBar, this, IDS_OK);
    m_commandBar.Show(TRUE);
    m_subfolders = (m_flags & FAV_FLAG_SUBFOLDERS) != 0;
    m_onlyPlaylists = (m_flags & FAV_FLAG_ONLY_PLAYLISTS) != 0;
    m_hideMainFolder = (m_flags & FAV_FLAG_HIDE_MAIN) != 0;
    m_audiobook = (m_flags & FAV_FLAG_AUDIOBOOK) != 0;
    // UpdateData fills the path edit, whose change notification would run Update while m_lastPath
    // is still empty and replace the entry's flags by the defaults.
    m_updating = TRUE;
    UpdateData(FALSE);
    m_updating = FALSE;
    // An existing entry counts as already seen, so the Update below keeps its flags. A new entry
    // has an empty path and stays open to the defaults.
    m_lastPath = m_path;
    Update();
    return TRUE;
}

void CDlgFavSource::Update() {
    // Filling the edit below changes it again: that change is this update's own.
    if (m_updating || !GetDlgItem(IDC_FAV_AUDIOBOOK)) return;
    m_updating = TRUE;
    UpdateData(TRUE);
    // True when the last update saw no path, or when OnBrowse cleared m_lastPath.
    const BOOL first = m_lastPath.IsEmpty();
    const int kind = m_path.IsEmpty() ? 0 : theApp.ClassifyPath(m_path, 1);
    auto enable = [this](int id, BOOL on) { GetDlgItem(id)->EnableWindow(on); };
    if (kind == PathFolder) {
        enable(IDC_FAV_ONLY_PLAYLISTS, TRUE);
        enable(IDC_FAV_SUBFOLDERS, TRUE);
        if (first) {
            m_onlyPlaylists = FALSE;
            m_subfolders = TRUE;
            m_hideMainFolder = FALSE;
        }
        // Hiding the folder itself makes sense only when its playlists or subfolders are shown
        // instead.
        enable(IDC_FAV_HIDE_MAIN, m_onlyPlaylists || m_subfolders);
        enable(IDC_FAV_AUDIOBOOK, TRUE);
    } else {
        enable(IDC_FAV_ONLY_PLAYLISTS, FALSE);
        enable(IDC_FAV_SUBFOLDERS, FALSE);
        enable(IDC_FAV_HIDE_MAIN, FALSE);
        // Of the paths that are no folder, only a playlist can be an audiobook; an empty or
        // missing path has every box disabled.
        enable(IDC_FAV_AUDIOBOOK, kind == PathPlaylist);
        if (first) {
            m_onlyPlaylists = FALSE;
            m_subfolders = FALSE;
            m_hideMainFolder = FALSE;
        }
    }
    m_lastPath = m_path;
    UpdateData(FALSE);
    m_updating = FALSE;
}

void CDlgFavSource::OnBrowse() {
    UpdateData(TRUE);
    CDlgBrowseDir browse(this);
    browse.m_allowPlaylists = TRUE;
    browse.m_startPath = m_path.IsEmpty() ? theApp.GetProfileString(u"MRU", u"FavoritesPath", u"") : m_path;
    const INT_PTR result = browse.DoModal();
    m_commandBar.Show(TRUE);
    if (result != IDOK) return;
    m_lastPath.Empty();  // a chosen path takes the defaults of its kind
    theApp.WriteProfileString(u"MRU", u"FavoritesPath", browse.m_path);
    m_path = browse.m_path;
    SetDlgItemText(IDC_FAV_SOURCE_PATH, m_path);  // the edit's change runs the update
}

void CDlgFavSource::OnAudiobookHelp() { ShowMessageById(IDS_HELP_AUDIOBOOK, IDS_HELP_TITLE, MessageHelp, this); }

void CDlgFavSource::OnOK() {
    UpdateData(TRUE);
    // 0xFFFF stands for "no usable path" and cannot be a real result: the largest is 0x408, a
    // playlist marked as audiobook. A folder with subfolders and audiobook gives 0x01 | 0x08 =
    // 0x09. An empty path, or one that is neither folder nor playlist, keeps the mark, and the
    // dialog stays open with an error.
    DWORD flags = 0xFFFF;
    if (!m_path.IsEmpty()) {
        const int kind = theApp.ClassifyPath(m_path, 1);
        if (kind == PathFolder)
            flags = (m_subfolders ? FAV_FLAG_SUBFOLDERS : 0) | (m_onlyPlaylists ? FAV_FLAG_ONLY_PLAYLISTS : 0) |
                    (m_hideMainFolder ? FAV_FLAG_HIDE_MAIN : 0) | (m_audiobook ? FAV_FLAG_AUDIOBOOK : 0);
        else if (kind == PathPlaylist)
            flags = FAV_FLAG_PLAYLIST | (m_audiobook ? FAV_FLAG_AUDIOBOOK : 0);
    }
    if (flags == 0xFFFF) {
        ShowMessageById(IDS_NO_DIRECTORY_ERROR, IDS_ERROR_TITLE, MessageError, this);
        return;
    }
    m_flags = (WORD)flags;
    EndDialog(IDOK);
}
