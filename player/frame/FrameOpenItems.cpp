// FrameOpenItems.cpp: the frame's side of opening things (what goes into the
// list is the playlist's, playlist/PlaylistOpen.cpp): a path of any kind (a
// file, a folder, a stream, a playlist, a favorites file, a skin), the items
// of one start or hand-over, what the Open and Add dialogs return, and a
// bookmark's file at its position; each then plays or shows what opened.
//
// At start-up (startup set) only the entries fill: the start-up lists,
// selects and plays, by the start kind left in m_startItemKind.
#include "skincontrols/DlgMessage.h"
#include "dialogs/DlgOpen.h"
#include "DlgSelectFiles.h"
#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "PlayerGlobals.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

namespace {

BOOL IsWebPath(const CString& path) { return path.Left(7) == u"http://"; }

// How the start goes on with a folder, a stream or a playlist it opened.
StartItemKind StartItemOf(PathKind kind) {
    return kind == PathFolder ? StartItemFiles : kind == PathStream ? StartItemStream : StartItemList;
}

}  // namespace

// ---- a path of any kind ---------------------------------------------------------------------------

void CMainFrame::OpenItem(LPCTSTR path, BOOL clearFirst, BOOL startup) {
    CString item = path ? path : u"";
    if (clearFirst && m_playlist.RowCount() > 0) ClearList();
    PathKind kind = theApp.ClassifyPath(item, ClassifyOnDisk);
    CString text;
    int startRow = -1;
    switch (kind) {
    case PathMissing:
        text.Format(Translate(IDS_FILE_NOT_FOUND_ERROR), (LPCTSTR)item);
        ShowMessageByCaptionId(text, IDS_ERROR_TITLE, MessageWarning, this);
        return;
    case PathUnknown:
        text.Format(Translate(IDS_UNSUPPORTED_TYPE_ERROR), (LPCTSTR)item);
        ShowMessageByCaptionId(text, IDS_ERROR_TITLE, MessageError, this);
        return;
    case PathFolder:
    case PathStream:
    case PathPlaylist:
        m_playlist.ReplaceWithList(item, startup);
        startRow = 0;
        if (startup) m_startItemKind = StartItemOf(kind);
        break;
    case PathAudioFile:
        if (!m_playlist.AddFile(item, startup, &startRow)) return;
        if (startup) m_startItemKind = StartItemFiles;
        break;
    case PathFavoritesFile: {
        m_playlist.Favorites().WriteMarks();
        m_playlist.Favorites().SetFile(item);
        {
            // The favorites change what the monitor reads: the lock is held across the window.
            CSingleLock lock(&m_playlist.ListLock(), TRUE);
            CDlgWait wait(this, nullptr);
            wait.AddJob(WaitJobReadFavorites);
            wait.AddJob(WaitJobBuildFavorites);
            wait.DoModal();
        }
        if (startup) {
            m_playlist.SelectStartEntry(-1);
            startRow = m_playlist.SelectedRow();
            m_startItemKind = theApp.m_vdlShuffle >= 2 ? StartItemChanger : StartItemList;
        } else if (theApp.m_vdlShuffle < 2) {
            m_playlist.CloseCurrentList();
            OnSortedPlay(FALSE);
        } else if (!m_playlist.InChangerMode()) {
            m_playlist.ToggleChangerMode(FALSE);
        } else {
            RebuildFavoritesStructure();
        }
        if (!startup) startRow = m_playlist.SelectedRow();
        break;
    }
    case PathSkin: {
        CString name = item.Mid(item.ReverseFind(u'/') + 1);
        theApp.m_skinToLoad = name.Left(name.GetLength() - 4);
        LoadSkinToShow();
        ApplyScreen(1);
        break;
    }
    }
    if (startup || kind == PathSkin) return;
    PlayOrShowOpened(startRow);
}

void CMainFrame::PlayOrShowOpened(int startRow) {
    if (theApp.m_playAssociatedFiles &&
        !(theApp.m_dontSkipWhenPlaying && m_playback.IsPlaying() && !m_playlist.InChangerMode()) && startRow >= 0 &&
        startRow < m_playlist.RowCount()) {
        m_playlist.SelectRow(startRow);
        m_playlist.DiscardTrackOrder();
        if (m_playback.IsPlaying()) m_playlist.Stop(FALSE);
        OnPlayPause();
    } else {
        m_playlist.DiscardTrackOrder();
        if (!m_playback.IsPlaying()) {
            if (startRow >= 0) m_playlist.SelectRow(startRow);
            m_trackInfo.ShowSelectedEntry();
        } else {
            m_trackInfo.StartTrackInfoThread(FALSE);
        }
    }
    UpdateControlStates();
}

// ---- the items of one start -----------------------------------------------------------------

// The items of one start or hand-over. One alone opens as OpenItem opens
// it; of several, the files, folders, playlists and streams go to the
// list together, in their order (AppendItems), and the others (Notify
// commands, favorites files, skins) are left in *others, to run after.
void CMainFrame::OpenStartItems(const std::vector<CString>& items, BOOL clearFirst, BOOL startup,
                                std::vector<CString>* others) {
    if (items.size() == 1 && items[0].Left(6) != u"Notify") {
        OpenItem(items[0], clearFirst, startup);
        return;
    }
    std::vector<CString> listed;
    for (const CString& item : items) {
        const PathKind kind = theApp.ClassifyPath(item, ClassifyByName);
        const BOOL listItem = item.Left(6) != u"Notify" && kind != PathFavoritesFile && kind != PathSkin;
        (listItem ? listed : *others).push_back(item);
    }
    if (listed.size() == 1)
        OpenItem(listed[0], clearFirst, startup);
    else if (!listed.empty())
        AppendItems(listed, clearFirst, startup);
}

// Files, folders, playlists and streams appended to the list as one
// batch (CPlaylist::Append); clearFirst empties the list first. With
// startup only the entries fill, in the order to list them
// (m_startItemKind PathStream: the start-up lists them as they are).
// The first missing and the first unsupported item are shown.
void CMainFrame::AppendItems(const std::vector<CString>& items, BOOL clearFirst, BOOL startup) {
    if (clearFirst && m_playlist.RowCount() > 0) ClearList();
    const int firstRow = m_playlist.RowCount();
    CString missing, unsupported;  // the first of each, which the user is shown
    const BOOL added = m_playlist.Append(items, startup, &missing, &unsupported);
    if (startup) {
        // The start-up lists them in the order they came, as a stream's list.
        if (added) m_startItemKind = StartItemStream;
    } else if (added) {
        PlayOrShowOpened(firstRow);
    }
    if (!missing.IsEmpty()) ShowMessageByCaptionId(missing, IDS_ERROR_TITLE, MessageWarning, this);
    if (!unsupported.IsEmpty()) ShowMessageByCaptionId(unsupported, IDS_ERROR_TITLE, MessageError, this);
}

// ---- the Open and Add dialogs -----------------------------------------------------------------------

// The file chooser's files at path (MRU\OtherFilesPath when empty); FALSE when none were chosen.
static BOOL ChooseFiles(CWnd* parent, const CString& path, CStringArray& files) {
    CString start = path.IsEmpty() ? theApp.GetProfileString(u"MRU", u"OtherFilesPath", u"") : path;
    CDlgSelectFiles dialog(start, parent);
    if (dialog.DoModal() != IDOK || IsWebPath(dialog.m_folder)) return FALSE;
    if (path.IsEmpty()) theApp.WriteProfileString(u"MRU", u"OtherFilesPath", dialog.m_folder);
    files.Copy(*dialog.GetSelectedFiles());
    return TRUE;
}

void CMainFrame::PlayOrShowNewList() {
    if (m_playlist.RowCount() > 0 && theApp.m_autoPlay)
        OnPlayPause();
    else
        m_trackInfo.ShowSelectedEntry();
}

void CMainFrame::OnOpen() {
    BeginModal();
    BOOL wasPlaying = m_playback.IsPlaying();
    CString favoritesFile = m_playlist.Favorites().File();
    CDlgOpen dialog(IDS_OPEN, &m_openHost, this);
    if (dialog.DoModal() != IDOK) {
        // The dialog may have switched the favorites.
        if (m_playlist.CurrentFavorite() != kNoFavorite && m_playlist.Favorites().File() != favoritesFile) {
            if (m_playlist.SelectCurrentFavorite(FALSE) && wasPlaying)
                OnPlayPause();
            else
                m_trackInfo.ShowSelectedEntry();
        }
        EndModal();
        return;
    }
    m_trackInfo.StopTrackInfoThread();
    m_playlist.SetFavoritesRange(0, m_playlist.FavoriteCount() - 1);
    m_playlist.SetStartPosition(0, FALSE);
    m_playback.ForgetStream();
    BOOL go = OpenDialogResult(dialog);
    if (go) {
        if (!m_playback.IsPlaying()) m_playback.ReleaseEngine();
        int row = m_playlist.SelectedRow();
        if (row < 0 || m_playlist.EntryPathOfRow(row) != m_playback.CurrentFile())
            m_trackInfo.ShowSelectedEntry();
        else
            m_trackInfo.StartTrackInfoThread(FALSE);  // the same track plays on: no track start resumes a held worker
        UpdateControlStates();
    }
    EndModal();
}

BOOL CMainFrame::OpenDialogResult(CDlgOpen& dialog) {
    int first, last;
    switch (dialog.m_resultCode) {
    case OpenBookmark: return OpenFileAt(dialog.m_file, dialog.m_path, dialog.m_position) != 1;

    case OpenStream:
    case OpenPath:
    case OpenFolderContents:
        BeginWaitCursor();
        m_playlist.OpenChosenList(dialog.m_path, dialog.m_name, dialog.m_favoriteIndex, dialog.m_position);
        PlayOrShowNewList();
        EndWaitCursor();
        return TRUE;

    case OpenSelectFiles: {
        if (!m_playlist.ConfirmChange()) return FALSE;
        CStringArray files;
        if (!ChooseFiles(this, dialog.m_path, files)) return TRUE;
        m_playlist.ReplaceWithFiles(files);
        PlayOrShowNewList();
        return TRUE;
    }

    case OpenCompleteTree:
        if (!m_playlist.FavoritesRangeOf(dialog.m_path, dialog.m_favoriteIndex, &first, &last)) return TRUE;
        m_playlist.ReplaceWithFavoritesRange(first, last);
        PlayOrShowNewList();
        return TRUE;

    case OpenInChanger:
        if (!m_playlist.FavoritesRangeOf(dialog.m_path, dialog.m_favoriteIndex, &first, &last)) return TRUE;
        m_playlist.OpenRangeInChanger(first, last);
        StartInChanger(FALSE);
        return TRUE;

    case OpenSelectInChanger:
        BeginWaitCursor();
        m_playlist.OpenFavoriteInChanger(dialog.m_favoriteIndex, dialog.m_position);
        StartInChanger(TRUE);
        EndWaitCursor();
        return TRUE;

    default: return TRUE;
    }
}

void CMainFrame::StartInChanger(BOOL noShuffleAll) {
    // An empty list goes on to the next one, which is read when the choice settles.
    if (m_playlist.RowCount() == 0) {
        m_playlist.EnsurePlayOrder(FALSE);
        OnNextList();
    }
    if (noShuffleAll && m_playlist.GetShuffleMode() == ShuffleAll) m_playlist.SetShuffleMode(ShuffleFilesAndLists);
    if (!m_playback.IsPlaying() && m_playlist.RowCount() > 0 && theApp.m_autoPlay)
        OnPlayPause();
    else if (m_playlist.RowCount() == 0 || !theApp.m_autoPlay)
        m_trackInfo.ShowSelectedEntry();
}

void CMainFrame::OnAdd() {
    BeginModal();
    if (m_playlist.ConfirmChange()) {
        CDlgOpen dialog(IDS_ADD_TITLE, &m_openHost, this);
        dialog.m_addMode = 1;
        if (dialog.DoModal() == IDOK) {
            m_trackInfo.StopTrackInfoThread();
            AddDialogResult(dialog);
            m_playlist.SelectRow(m_playlist.SelectedRow());
            m_trackInfo.StartTrackInfoThread(FALSE);
        }
    }
    UpdateControlStates();
    EndModal();
}

void CMainFrame::AddDialogResult(CDlgOpen& dialog) {
    int first, last;
    switch (dialog.m_resultCode) {
    case OpenSelectFiles: {
        CStringArray files;
        if (!ChooseFiles(this, dialog.m_path, files)) return;
        m_playlist.AddListedFiles(files);
        break;
    }
    case OpenPath:
    case OpenFolderContents:
        if (IsWebPath(dialog.m_path)) return;
        if (!dialog.m_file.IsEmpty()) {
            OpenItem(dialog.m_file, FALSE, FALSE);
            return;
        }
        m_playlist.AddList(dialog.m_path);
        break;
    case OpenCompleteTree:
        if (!m_playlist.FavoritesRangeOf(dialog.m_path, dialog.m_favoriteIndex, &first, &last)) return;
        m_playlist.AddFavoritesRange(first, last);
        break;
    default: return;
    }
    m_playlist.FinishAdding();
}

// ---- a bookmark ------------------------------------------------------------------------------------

int CMainFrame::OpenFileAt(CString file, CString list, int positionMs) {
    if (!m_playlist.OpenFileAt(file, list, positionMs)) return 1;
    if (theApp.m_autoPlay) {
        OnPlayPause();
    } else {
        m_trackInfo.ShowSelectedEntry();
        m_trackInfo.UpdateLengthDisplay();
    }
    return 0;
}
