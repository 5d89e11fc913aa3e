// DlgFavSetup.cpp: the favorites quick setup.
#include "dialogs/DlgFavSetup.h"

#include "skincontrols/DlgMessage.h"
#include "DlgBrowseDir.h"
#include "dialogs/DlgFavSource.h"
#include "dialogs/FavoritesGroup.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

// Turns up to two paths into the lines of one favorites group. The edits and members are kept in
// step with UpdateData, both browse buttons share Browse, and a change of the music path decides
// whether the subfolder option applies. OnOK checks the paths, derives their flags, writes the
// group file and only then hands the same entries to the host, so a failed write leaves the host's
// entries alone and the dialog open.
IMPLEMENT_DYNAMIC(CDlgFavSetup, CDialog)

BEGIN_MESSAGE_MAP(CDlgFavSetup, CDialog)
    ON_EN_CHANGE(IDC_FAV_MUSIC_PATH, OnMusicChanged)
    ON_BN_CLICKED(IDC_FAV_MUSIC_BROWSE, OnBrowseMusic)
    ON_BN_CLICKED(IDC_FAV_AUDIOBOOK_BROWSE, OnBrowseAudiobook)
    ON_BN_CLICKED(IDC_FAV_ADVANCED, OnAdvanced)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgFavSetup::CDlgFavSetup(IFavoritesHost* host, CWnd* parent) : CDialog(IDD_FAV_SETUP, parent), m_host(host) {}

void CDlgFavSetup::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FAV_AUDIOBOOK_PATH, m_audiobookPath);
    DDX_Text(pDX, IDC_FAV_MUSIC_PATH, m_musicPath);
    DDX_Check(pDX, IDC_FAV_ONLY_SUBFOLDERS, m_showOnlySubfolders);
}

BOOL CDlgFavSetup::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(Translate(IDS_FAVORITES));
    static const struct {
        int id;
        UINT text;
    } kTexts[] = {{IDC_FAV_SETUP_LABEL, IDS_FAV_SIMPLE_INFO},
                  {IDC_FAV_MUSIC_LABEL, IDS_MUSIC},
                  {IDC_FAV_ONLY_SUBFOLDERS, IDS_FAV_SUBDIRS_OPEN},
                  {IDC_FAV_AUDIOBOOK_LABEL, IDS_AUDIO_BOOKS},
                  {IDC_FAV_ADVANCED, IDS_FAV_EXTENDED}};
    for (const auto& t : kTexts) SetDlgItemText(t.id, Translate(t.text));
    theApp.CreateDialogCommandBar(m_commandBar, this, IDS_OK);
    m_commandBar.Show(TRUE);
    UpdateData(FALSE);
    OnMusicChanged();
    return TRUE;
}

void CDlgFavSetup::OnMusicChanged() {
    CString path;
    GetDlgItemText(IDC_FAV_MUSIC_PATH, path);
    // A playlist has no subfolders to show, so the option is greyed for it; a folder, an empty or
    // a missing path leaves it enabled.
    GetDlgItem(IDC_FAV_ONLY_SUBFOLDERS)->EnableWindow(theApp.ClassifyPath(path, 1) != PathPlaylist);
}

BOOL CDlgFavSetup::Browse(CString& path) {
    // Fetches what was typed in all the fields first, since UpdateData(FALSE) below writes all of
    // them back. path refers to one of the members, so it is brought up to date here too.
    UpdateData(TRUE);
    CDlgBrowseDir browse(this);
    browse.m_allowPlaylists = TRUE;
    browse.m_startPath = path.IsEmpty() ? theApp.GetProfileString(u"MRU", u"FavoritesPath", u"") : path;
    const INT_PTR result = browse.DoModal();
    // The chooser had its own command bar, so this dialog's is shown again, also after a cancel.
    m_commandBar.Show(TRUE);
    if (result != IDOK) return FALSE;
    theApp.WriteProfileString(u"MRU", u"FavoritesPath", browse.m_path);
    path = browse.m_path;
    UpdateData(FALSE);
    return TRUE;
}

void CDlgFavSetup::OnBrowseMusic() {
    if (Browse(m_musicPath)) OnMusicChanged();
}

void CDlgFavSetup::OnBrowseAudiobook() { Browse(m_audiobookPath); }

void CDlgFavSetup::OnAdvanced() { EndDialog(IDC_FAV_ADVANCED); }

BOOL CDlgFavSetup::ConfirmPath(const CString& path) {
    // An empty path passes without a question: it means that this entry is not wanted.
    if (path.IsEmpty() || theApp.ClassifyPath(path, 1) != PathMissing) return TRUE;
    return ShowMessageById(IDS_INVALID_FAVORITE, IDS_FAVORITES, MessageQuestion, this, TRUE) == IDYES;
}

void CDlgFavSetup::OnOK() {
    UpdateData(TRUE);
    if (!ConfirmPath(m_musicPath) || !ConfirmPath(m_audiobookPath)) return;
    // One inside the other (or the same): compared over the shorter length, in any case.
    const int shorter = std::min(m_musicPath.GetLength(), m_audiobookPath.GetLength());
    // "/Music" and "/music/Books" are compared over 6 characters, are equal and bring up the
    // question. With one path empty the shorter length is 0 and nothing is asked.
    if (shorter > 0 && m_musicPath.Left(shorter).CompareNoCase(m_audiobookPath.Left(shorter)) == 0 &&
        ShowMessageById(IDS_FAVS_OVERLAPPING, IDS_FAVORITES, MessageQuestion, this, TRUE) != IDYES)
        return;

    const BOOL musicList = !m_musicPath.IsEmpty() && theApp.ClassifyPath(m_musicPath, 1) == PathPlaylist;
    const BOOL bookList = !m_audiobookPath.IsEmpty() && theApp.ClassifyPath(m_audiobookPath, 1) == PathPlaylist;
    // A music folder gets 0x01, or 0x01 | 0x04 = 0x05 with the subfolder option; a playlist gets
    // 0. For the audiobook path the next line gives 0x09 for a folder and 0x08 for a playlist.
    const DWORD musicFlags = musicList ? 0 : FAV_FLAG_SUBFOLDERS | (m_showOnlySubfolders ? FAV_FLAG_HIDE_MAIN : 0);
    const DWORD bookFlags = FAV_FLAG_AUDIOBOOK | (bookList ? 0 : FAV_FLAG_SUBFOLDERS);
    CString text;
    if (!m_musicPath.IsEmpty()) text += FavoritesGroupLine(m_musicPath, musicFlags);
    if (!m_audiobookPath.IsEmpty()) text += FavoritesGroupLine(m_audiobookPath, bookFlags);

    CString name = theApp.GetProfileString(u"Directories", u"LastDirectoryList", u"");
    // Without a remembered group the default name is used, and both the host and the profile learn
    // of it, so that the next setup writes to the same group.
    if (name.IsEmpty()) {
        name = Translate(IDS_DEFAULT_FAVORITES_NAME);
        if (m_host) m_host->SetFavoritesFile(FavoritesGroupFile(name));
        theApp.WriteProfileString(u"Directories", u"LastDirectoryList", name);
    }
    if (!WriteFavoritesGroup(name, text)) {
        CString message;
        message.Format(Translate(IDS_SAVING_FAVORITES_ERROR), (LPCTSTR)name);
        ShowMessageByCaptionId(message, IDS_SAVED_TITLE, MessageWarning, this);
        return;
    }
    // Two parallel arrays: each path and its flags are added together, so an empty music path
    // leaves the audiobook at index 0 in both.
    CStringArray sources;
    CDWordArray flags;
    if (!m_musicPath.IsEmpty()) {
        sources.Add(m_musicPath);
        flags.Add(musicFlags);
    }
    if (!m_audiobookPath.IsEmpty()) {
        sources.Add(m_audiobookPath);
        flags.Add(bookFlags);
    }
    if (m_host) m_host->SetFavoriteSources(sources, flags);
    EndDialog(IDOK);
}

void CDlgFavSetup::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    CWnd* label = GetDlgItem(IDC_FAV_SETUP_LABEL);
    // The first WM_SIZE can come before the template's controls exist; place() below would then
    // use a null window.
    if (nType == SIZE_MINIMIZED || !label) return;
    auto place = [this](int id) {
        RECT r;
        GetDlgItem(id)->GetWindowRect(&r);
        ScreenToClient(&r);
        return r;
    };
    // The right margin mirrors the label's left one: with the label at 8 and a width of 240,
    // controls end at 232.
    const int right = cx - place(IDC_FAV_SETUP_LABEL).left;
    for (int id : {IDC_FAV_SETUP_LABEL, IDC_FAV_MUSIC_LABEL, IDC_FAV_AUDIOBOOK_LABEL, IDC_FAV_ONLY_SUBFOLDERS,
                   IDC_FAV_ADVANCED}) {
        const RECT r = place(id);
        GetDlgItem(id)->MoveWindow(r.left, r.top, right - r.left, r.bottom - r.top);
    }
    // The buttons keep their width and move to the right margin, and the path edits then end where
    // the buttons start: with a right edge of 232 and 30 wide buttons, at 202.
    const RECT browse = place(IDC_FAV_MUSIC_BROWSE);
    const int width = browse.right - browse.left;
    for (int id : {IDC_FAV_MUSIC_BROWSE, IDC_FAV_AUDIOBOOK_BROWSE}) {
        const RECT r = place(id);
        GetDlgItem(id)->MoveWindow(right - width, r.top, width, r.bottom - r.top);
    }
    for (int id : {IDC_FAV_MUSIC_PATH, IDC_FAV_AUDIOBOOK_PATH}) {
        const RECT r = place(id);
        GetDlgItem(id)->MoveWindow(r.left, r.top, right - width - r.left, r.bottom - r.top);
    }
}
