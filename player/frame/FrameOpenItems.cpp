// FrameOpenItems.cpp: opening things into the playlist: a path of any kind
// (a file, a folder, a stream, a playlist, a favorites file, a skin), what
// the Open and Add dialogs return, and a bookmark's file at its position.
//
// At start-up (startup set) only the entry arrays are filled: the start-up
// lists, selects and plays, by the start kind left in m_startItemKind.
#include "EngineApi.h"
#include "skincontrols/DlgMessage.h"
#include "dialogs/DlgOpen.h"
#include "DlgSelectFiles.h"
#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "PlayerGlobals.h"
#include "playback/EntrySortOrder.h"
#include "playback/ErrorList.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

namespace {

BOOL IsWebPath(const CString& path) { return path.Left(7) == u"http://"; }

// How the start goes on with a folder, a stream or a playlist it opened.
StartItemKind StartItemOf(PathKind kind) {
    return kind == PathFolder ? StartItemFiles : kind == PathStream ? StartItemStream : StartItemList;
}

// The row of the first entry whose path is path (case-insensitive), -1 none.
int RowOfPath(const CMainFrame& frame, const CString& path) {
    for (int row = 0, count = frame.m_list.GetCount(); row < count; ++row)
        if (frame.EntryPathOfRow(row).CompareNoCase(path) == 0) return row;
    return -1;
}

}  // namespace

// ---- a path of any kind ---------------------------------------------------------------------------

void CMainFrame::OpenItem(LPCTSTR path, BOOL clearFirst, BOOL startup) {
    CString item = path ? path : u"";
    if (clearFirst && m_list.GetCount() > 0) ClearList();
    PathKind kind = theApp.ClassifyPath(item, ClassifyOnDisk);
    CString text;
    int startRow = -1;
    CSoundEngine* tagEngine = nullptr;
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
        if (m_playback.IsPlaying()) StopPlayback(TRUE);
        ClearPlaylist();
        OpenPathIntoList(item, nullptr, -1, startup);
        startRow = 0;
        if (startup) m_startItemKind = StartItemOf(kind);
        break;
    case PathAudioFile: {
        if (!ConfirmSaveModified()) return;
        CSingleLock lock(&g_playerMutex, TRUE);
        CString label = item;
        MakeEntryLabel(label, &tagEngine);
        int entry = m_entryPaths.Add(item);
        m_entryLabels.SetAtGrow(entry, label);
        if (startup) {
            m_startItemKind = StartItemFiles;
        } else {
            startRow = m_list.GetCount();
            ListEntry(&m_list, entry, &tagEngine);
            m_list.SetCurSel(m_list.GetCurSel(), TRUE, TRUE);
        }
        break;
    }
    case PathFavoritesFile: {
        WriteAudiobookMarks();
        m_favoritesFile = item;
        {
            // The favorites change what the monitor reads: the mutex is held across the window.
            CSingleLock lock(&g_playerMutex, TRUE);
            CDlgWait wait(this, nullptr);
            wait.AddJob(WaitJobReadFavorites);
            wait.AddJob(WaitJobBuildFavorites);
            wait.DoModal();
        }
        if (startup) {
            SelectStartEntry(-1);
            startRow = m_list.GetCurSel();
            m_startItemKind = theApp.m_vdlShuffle >= 2 ? StartItemChanger : StartItemList;
        } else if (theApp.m_vdlShuffle < 2) {
            CloseCurrentList();
            OnSortedPlay(FALSE);
        } else if (!m_changerMode) {
            ToggleChangerMode(FALSE);
        } else {
            RebuildFavoritesStructure();
        }
        if (!startup) startRow = m_list.GetCurSel();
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
    if (tagEngine) EngineDestroy(tagEngine);
    if (startup || kind == PathSkin) return;
    if (kind == PathAudioFile) SaveRecentPlaylist();
    PlayOrShowOpened(startRow);
}

void CMainFrame::PlayOrShowOpened(int startRow) {
    if (theApp.m_playAssociatedFiles && !(theApp.m_dontSkipWhenPlaying && m_playback.IsPlaying() && !m_changerMode) &&
        startRow >= 0 && startRow < m_list.GetCount()) {
        SelectRowSilently(startRow);
        m_playOrder.RemoveAll();
        if (m_playback.IsPlaying()) StopPlayback(FALSE);
        OnPlayPause();
    } else {
        m_playOrder.RemoveAll();
        if (!m_playback.IsPlaying()) {
            if (startRow >= 0) SelectRowSilently(startRow);
            ShowSelectedEntry();
        } else {
            StartTrackInfoThread(FALSE);
        }
    }
    UpdateControlStates();
}

BOOL CMainFrame::IsStationUrl(const CString& path) {
    int colon = path.Find(u':', 7), slash = path.Find(u'/', 7);
    return IsWebPath(path) && colon >= 0 && (slash < 0 || colon < slash);
}

// ---- the items of one start -----------------------------------------------------------------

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

void CMainFrame::AppendItems(const std::vector<CString>& items, BOOL clearFirst, BOOL startup) {
    if (clearFirst && m_list.GetCount() > 0) ClearList();
    const int first = m_entryPaths.GetSize(), firstRow = m_list.GetCount();
    CString missing, unsupported;  // the first of each, which the user is shown
    BOOL confirmed = FALSE;
    CStringArray files;  // files and streams, appended together up to the next folder or playlist
    for (const CString& item : items) {
        const PathKind kind = theApp.ClassifyPath(item, ClassifyOnDisk);
        if (kind == PathMissing || kind == PathUnknown) {
            CString text;
            text.Format(Translate(kind == PathMissing ? IDS_FILE_NOT_FOUND_ERROR : IDS_UNSUPPORTED_TYPE_ERROR),
                        (LPCTSTR)item);
            AddError(text);
            CString& shown = kind == PathMissing ? missing : unsupported;
            if (shown.IsEmpty()) shown = text;
            continue;
        }
        // The list changes: asked once, as for one file; a refusal keeps the list as it was.
        if (!confirmed) {
            if (!ConfirmSaveModified()) break;
            confirmed = TRUE;
        }
        if (kind != PathFolder && kind != PathPlaylist) {
            // A stream (or a list on the web) is an entry named by its address.
            files.Add(item);
            continue;
        }
        AppendFiles(files);
        files.RemoveAll();
        // Read as the Add command reads them; a folder's files in the default order.
        const int start = m_entryPaths.GetSize();
        CDlgWait wait(this, nullptr);
        wait.SetJobPath(item);
        wait.AddJob(WaitJobReadList);
        wait.DoModal();
        if (wait.GetJobResult() == 1) SortEntryRange(theApp.m_defaultSorting, start);
    }
    AppendFiles(files);
    const BOOL added = m_entryPaths.GetSize() > first;
    if (startup) {
        // The start-up lists them in the order they came, as a stream's list.
        if (added) m_startItemKind = StartItemStream;
    } else if (added) {
        ListEntries(0, first, -1, FALSE);
        SaveRecentPlaylist();
        PlayOrShowOpened(firstRow);
    }
    if (!missing.IsEmpty()) ShowMessageByCaptionId(missing, IDS_ERROR_TITLE, MessageWarning, this);
    if (!unsupported.IsEmpty()) ShowMessageByCaptionId(unsupported, IDS_ERROR_TITLE, MessageError, this);
}

void CMainFrame::SortEntryRange(int kind, int first) {
    CSingleLock lock(&g_playerMutex, TRUE);
    CDWordArray order;
    ComputeSortOrder(kind, first, -1, &m_entryPaths, &m_entryLabels, &order);
    std::vector<CString> paths, labels;
    for (DWORD entry : order) {
        paths.push_back(m_entryPaths[int(entry)]);
        labels.push_back(int(entry) < m_entryLabels.GetSize() ? m_entryLabels[int(entry)] : CString());
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        m_entryPaths.SetAt(first + int(i), paths[i]);
        m_entryLabels.SetAtGrow(first + int(i), labels[i]);
    }
}

void CMainFrame::OpenPathIntoList(LPCTSTR path, LPCTSTR label, int favoriteIndex, BOOL startup) {
    CString item = path ? path : u"";
    BOOL web = IsWebPath(item);
    BOOL stream = IsStationUrl(item);
    // The list before leaves changer mode and its favorite; the station is
    // the list from now on, by its URL, as a folder is by its path (a
    // restart opens it again).
    if (stream && !startup) CloseCurrentList();
    m_listPath = item;
    if (stream) {
        m_currentFavorite = kNoFavorite;
        CString name = label && *label ? CString(label) : item;
        CSingleLock lock(&g_playerMutex, TRUE);
        int entry = m_entryPaths.Add(item);
        m_entryLabels.SetAtGrow(entry, name);
        if (startup) return;
        int row = m_list.AddString(RowText(name), DWORD(entry), TRUE);
        SelectRowSilently(row);
        UpdateListNameLabel();
        return;
    }
    LoadListPath(startup);
    if (web && !startup) {
        CloseCurrentList();
    } else if (favoriteIndex >= 0) {
        m_currentFavorite = favoriteIndex;
    } else if (!startup) {
        m_currentFavorite = kNoFavorite;
        if (!web) FindCurrentFavorite();
    }
    if (web) {
        // A list from the web is played in its own order.
        if (startup) {
            m_shuffleMode = ShuffleOff;
        } else {
            m_shuffleMode = ShuffleAudiobook;
            StepShuffleMode();
        }
    }
    SelectStartEntry(-1);
    if (!startup) UpdateListNameLabel();
}

void CMainFrame::LoadListPath(BOOL startup) {
    int first = m_entryPaths.GetSize();
    CDlgWait wait(this, nullptr);
    wait.SetJobPath(m_listPath);
    wait.AddJob(WaitJobReadList);
    wait.DoModal();
    if (!startup) ListEntries(wait.GetJobResult(), first, -1, FALSE);
}

void PlaylistState::FindCurrentFavorite() {
    m_currentFavorite = kNoFavorite;
    for (int i = 0; i < theApp.m_favoriteLists.GetSize(); ++i)
        if (theApp.m_favoriteLists[i].CompareNoCase(m_listPath) == 0) {
            m_currentFavorite = i;
            return;
        }
}

// ---- the Open and Add dialogs -----------------------------------------------------------------------

BOOL PlaylistState::FavoritesRangeOf(const CString& path, int favoriteIndex, int* first, int* last) const {
    int count = theApp.m_favoriteLists.GetSize();
    *first = 0;
    *last = count - 1;
    if (path.IsEmpty()) return TRUE;
    // The lists whose path begins with path (as written), from the one named on.
    int length = path.GetLength();
    auto under = [&](int i) { return theApp.m_favoriteLists[i].Left(length) == path; };
    *first = favoriteIndex;
    for (int i = 0; i < count && *first < 0; ++i)
        if (under(i)) *first = i;
    if (*first < 0 || *first >= count) return FALSE;
    *last = *first;
    while (*last + 1 < count && under(*last + 1)) ++*last;
    return TRUE;
}

BOOL CMainFrame::ChooseFiles(const CString& path, CStringArray& files) {
    CString start = path.IsEmpty() ? theApp.GetProfileString(u"MRU", u"OtherFilesPath", u"") : path;
    CDlgSelectFiles dialog(start, this);
    if (dialog.DoModal() != IDOK || IsWebPath(dialog.m_folder)) return FALSE;
    if (path.IsEmpty()) theApp.WriteProfileString(u"MRU", u"OtherFilesPath", dialog.m_folder);
    files.Copy(*dialog.GetSelectedFiles());
    return TRUE;
}

int PlaylistState::AppendFiles(const CStringArray& files) {
    // The labels first: thousands of tags read must not hold the monitor off a track end.
    std::vector<CString> labels;
    CSoundEngine* tagEngine = nullptr;
    for (const CString& file : files) {
        labels.push_back(file);
        MakeEntryLabel(labels.back(), &tagEngine);
    }
    if (tagEngine) EngineDestroy(tagEngine);
    CSingleLock lock(&g_playerMutex, TRUE);
    const int first = m_entryPaths.GetSize();
    for (size_t i = 0; i < labels.size(); ++i) m_entryLabels.SetAtGrow(m_entryPaths.Add(files[int(i)]), labels[i]);
    return first;
}

void CMainFrame::LeaveChangerMode() {
    if (m_changerMode) ToggleChangerMode(FALSE);
}

void CMainFrame::PlayOrShowNewList() {
    if (m_list.GetCount() > 0 && theApp.m_autoPlay)
        OnPlayPause();
    else
        ShowSelectedEntry();
}

void CMainFrame::ShuffleOffForAudiobook(BOOL wasAudiobook, ShuffleMode savedShuffle) {
    if (IsAudiobookList()) {
        m_shuffleMode = ShuffleAudiobook;
        StepShuffleMode();
    } else if (wasAudiobook) {
        SetShuffleMode(savedShuffle);
    }
}

void CMainFrame::OnOpen() {
    BeginModal();
    BOOL wasPlaying = m_playback.IsPlaying();
    CString favoritesFile = m_favoritesFile;
    CDlgOpen dialog(IDS_OPEN, &m_openHost, this);
    if (dialog.DoModal() != IDOK) {
        // The dialog may have switched the favorites.
        if (m_currentFavorite != kNoFavorite && m_favoritesFile != favoritesFile) {
            if (SelectCurrentFavorite(FALSE) && wasPlaying)
                OnPlayPause();
            else
                ShowSelectedEntry();
        }
        EndModal();
        return;
    }
    StopTrackInfoThread();
    m_favRangeFirst = 0;
    m_favRangeLast = theApp.m_favoriteLists.GetSize() - 1;
    m_startPosition = 0;
    m_exactPosition = 0;
    m_playback.ForgetStream();
    BOOL go = OpenDialogResult(dialog);
    if (go) {
        if (!m_playback.IsPlaying()) m_playback.ReleaseEngine();
        int row = m_list.GetCurSel();
        if (row < 0 || EntryPathOfRow(row) != m_playback.CurrentFile())
            ShowSelectedEntry();
        else
            StartTrackInfoThread(FALSE);  // the same track plays on: no track start resumes a held worker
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
    case OpenFolderContents: {
        BeginWaitCursor();
        if (m_playback.IsPlaying()) StopPlayback(FALSE);
        BOOL wasAudiobook = IsAudiobookList();
        LeaveChangerMode();
        m_listReplaced = 1;
        ClearPlaylist();
        m_prevPlaylistName.Empty();
        // An empty path reads the recently modified playlist.
        OpenPathIntoList(dialog.m_path, dialog.m_name, dialog.m_favoriteIndex, FALSE);
        ShuffleOffForAudiobook(wasAudiobook, m_savedModes.shufflePM);
        SelectStartEntry(dialog.m_position);
        PlayOrShowNewList();
        EndWaitCursor();
        return TRUE;
    }

    case OpenSelectFiles: {
        if (!ConfirmSaveModified()) return FALSE;
        CStringArray files;
        if (!ChooseFiles(dialog.m_path, files)) return TRUE;
        StopPlayback(FALSE);
        LeaveChangerMode();
        m_recentPlaylistName.Empty();
        ClearPlaylist();
        AppendFiles(files);
        ListEntries(0, 0, -1, FALSE);
        SelectStartEntry(-1);
        m_playOrder.RemoveAll();
        SaveRecentPlaylist();
        PlayOrShowNewList();
        return TRUE;
    }

    case OpenCompleteTree:
        if (!FavoritesRangeOf(dialog.m_path, dialog.m_favoriteIndex, &first, &last)) return TRUE;
        LeaveChangerMode();
        StopPlayback(FALSE);
        {
            CSingleLock lock(&g_playerMutex, TRUE);
            m_entryPaths.RemoveAll();
            m_entryLabels.RemoveAll();
            m_list.ResetContent();
        }
        m_listReplaced = 1;
        CloseCurrentList();
        m_favRangeFirst = first;
        m_favRangeLast = last;
        {
            CDlgWait wait(this, nullptr);
            wait.AddJob(WaitJobAddFavoritesSorted);
            wait.DoModal();
        }
        m_favRangeFirst = 0;
        m_favRangeLast = theApp.m_favoriteLists.GetSize() - 1;
        UpdateControlStates();
        m_listPath = u"*";
        SaveRecentPlaylist();
        SelectStartEntry(-1);
        m_playOrder.RemoveAll();
        PlayOrShowNewList();
        return TRUE;

    case OpenInChanger: {
        if (!FavoritesRangeOf(dialog.m_path, dialog.m_favoriteIndex, &first, &last)) return TRUE;
        m_favRangeFirst = first;
        m_favRangeLast = last;
        BOOL reload = m_listPath.IsEmpty() || m_currentFavorite < first || m_currentFavorite > last;
        if (reload) {
            StopPlayback(FALSE);
            m_currentFavorite = kNoFavorite;
            LoadFavoriteList(first, FALSE);
        }
        if (m_changerMode) {
            SelectStartEntry(-1);
            CSingleLock lock(&g_playerMutex, TRUE);
            m_playOrder.RemoveAll();
            m_listOrder.RemoveAll();
        } else {
            ToggleChangerMode(FALSE);
        }
        StartInChanger(FALSE);
        return TRUE;
    }

    case OpenSelectInChanger:
        BeginWaitCursor();
        if (!m_changerMode) ToggleChangerMode(FALSE);
        if (dialog.m_favoriteIndex != -1) {
            if (dialog.m_favoriteIndex != m_currentFavorite || m_listPath.IsEmpty()) {
                StopPlayback(FALSE);
                BOOL wasAudiobook = IsAudiobookList();
                m_currentFavorite = kNoFavorite;
                LoadFavoriteList(dialog.m_favoriteIndex, FALSE);
                if (IsAudiobookList() && wasAudiobook) m_savedModes.shuffleCM = m_shuffleMode;
                ShuffleOffForAudiobook(wasAudiobook, m_savedModes.shuffleCM);
            }
            SelectStartEntry(dialog.m_position);
            CSingleLock lock(&g_playerMutex, TRUE);
            m_playOrder.RemoveAll();
        }
        StartInChanger(TRUE);
        EndWaitCursor();
        return TRUE;

    default: return TRUE;
    }
}

void CMainFrame::StartInChanger(BOOL noShuffleAll) {
    // An empty list goes on to the next one, which is read when the choice settles.
    if (m_list.GetCount() == 0) {
        EnsurePlayOrder(FALSE);
        OnNextList();
    }
    if (noShuffleAll && m_shuffleMode == ShuffleAll) SetShuffleMode(ShuffleFilesAndLists);
    if (!m_playback.IsPlaying() && m_list.GetCount() > 0 && theApp.m_autoPlay)
        OnPlayPause();
    else if (m_list.GetCount() == 0 || !theApp.m_autoPlay)
        ShowSelectedEntry();
}

void CMainFrame::OnAdd() {
    BeginModal();
    if (ConfirmSaveModified()) {
        CDlgOpen dialog(IDS_ADD_TITLE, &m_openHost, this);
        dialog.m_addMode = 1;
        if (dialog.DoModal() == IDOK) {
            StopTrackInfoThread();
            AddDialogResult(dialog);
            m_list.SetCurSel(m_list.GetCurSel(), TRUE, TRUE);
            StartTrackInfoThread(FALSE);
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
        if (!ChooseFiles(dialog.m_path, files)) return;
        ListEntries(0, AppendFiles(files), -1, FALSE);
        break;
    }
    case OpenPath:
    case OpenFolderContents: {
        if (IsWebPath(dialog.m_path)) return;
        if (!dialog.m_file.IsEmpty()) {
            OpenItem(dialog.m_file, FALSE, FALSE);
            return;
        }
        int firstEntry = m_entryPaths.GetSize();
        CDlgWait wait(this, nullptr);
        wait.SetJobPath(dialog.m_path);
        wait.AddJob(WaitJobReadList);
        wait.DoModal();
        ListEntries(wait.GetJobResult(), firstEntry, -1, FALSE);
        break;
    }
    case OpenCompleteTree: {
        if (!FavoritesRangeOf(dialog.m_path, dialog.m_favoriteIndex, &first, &last)) return;
        int oldFirst = m_favRangeFirst, oldLast = m_favRangeLast;
        m_favRangeFirst = first;
        m_favRangeLast = last;
        CDlgWait wait(this, nullptr);
        wait.AddJob(WaitJobAddFavoritesSorted);
        wait.DoModal();
        m_favRangeFirst = oldFirst;
        m_favRangeLast = oldLast;
        break;
    }
    default: return;
    }
    {
        CSingleLock lock(&g_playerMutex, TRUE);
        m_playOrder.RemoveAll();
    }
    if (m_changerMode) EnsurePlayOrder(FALSE);
    SaveRecentPlaylist();
}

// ---- a bookmark ------------------------------------------------------------------------------------

int CMainFrame::OpenFileAt(CString file, CString list, int positionMs) {
    StopPlayback(FALSE);
    int row = RowOfPath(*this, file);
    if (row < 0 && !list.IsEmpty()) {
        if (m_changerMode) {
            for (int i = 0; i < theApp.m_favoriteLists.GetSize(); ++i)
                if (theApp.m_favoriteLists[i].CompareNoCase(list) == 0) {
                    LoadFavoriteList(i, FALSE);
                    row = RowOfPath(*this, file);
                    break;
                }
        }
        if (row < 0 && theApp.ClassifyPath(list, ClassifyOnDisk) != PathMissing) {
            StopPlayback(FALSE);
            LeaveChangerMode();
            m_listPath = list;
            m_currentFavorite = kNoFavorite;
            ClearPlaylist();
            LoadListPath(FALSE);
            row = RowOfPath(*this, file);
        }
    }
    if (row < 0) {
        if (!ConfirmSaveModified()) return 1;
        CStringArray files;
        files.Add(file);
        ListEntries(0, AppendFiles(files), -1, FALSE);
        row = m_list.GetCount() - 1;
        SaveRecentPlaylist();
    }
    SelectRowSilently(row);
    m_startPosition = positionMs;
    m_entryChosen = 1;
    m_exactPosition = 1;
    if (theApp.m_autoPlay) {
        OnPlayPause();
    } else {
        ShowSelectedEntry();
        UpdateLengthDisplay();
    }
    return 0;
}
