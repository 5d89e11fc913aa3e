// PlaylistOpen.cpp: what opens into the playlist: a batch of items handed
// to the player (files, folders, playlists and streams appended together),
// one file added, a list (a folder, a list file, a station, a list on the
// web) that replaces the list, what the Open and Add dialogs chose, and a
// bookmark's file at its position.
//
// At start-up (startup set) only the entries fill: the start-up lists,
// selects and plays them as it goes on.
#include <vector>

#include "EngineApi.h"
#include "kernel/Files.h"
#include "playback/ErrorList.h"
#include "playback/Playback.h"
#include "playlist/FavoriteLists.h"
#include "playlist/IPlaylistListener.h"
#include "playlist/Playlist.h"
#include "playlist/PlaylistSettings.h"
#include "registry/Profile.h"
#include "resources/TextIds.h"
#include "text/Translate.h"

namespace {

BOOL IsWebPath(const CString& path) { return path.Left(7) == u"http://"; }

}  // namespace

// ---- a batch of items, one file ---------------------------------------------------------------

BOOL CPlaylist::Append(const std::vector<CString>& items, BOOL startup, CString* missing, CString* unsupported) {
    const int first = m_entryPaths.GetSize();
    BOOL confirmed = FALSE;
    CStringArray files;  // files and streams, appended together up to the next folder or playlist
    for (const CString& item : items) {
        const PathKind kind = m_reader.Classify(item, ClassifyOnDisk);
        if (kind == PathMissing || kind == PathUnknown) {
            CString text;
            text.Format(Translate(kind == PathMissing ? IDS_FILE_NOT_FOUND_ERROR : IDS_UNSUPPORTED_TYPE_ERROR),
                        (LPCTSTR)item);
            AddError(text);
            CString& shown = kind == PathMissing ? *missing : *unsupported;
            if (shown.IsEmpty()) shown = text;
            continue;
        }
        // The list changes: asked once, as for one file; a refusal keeps the list as it was.
        if (!confirmed) {
            if (!ConfirmChange()) break;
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
        if (ReadWaiting(item) == 1) SortEntryRange(m_settings.m_defaultSorting, start);
    }
    AppendFiles(files);
    const BOOL added = m_entryPaths.GetSize() > first;
    if (added && !startup) {
        ListEntries(0, first, -1, FALSE);
        SaveRecentPlaylist();
    }
    return added;
}

BOOL CPlaylist::AddFile(const CString& path, BOOL startup, int* row) {
    *row = -1;
    if (!ConfirmChange()) return FALSE;
    {
        CSingleLock lock(&m_lock, TRUE);
        CSoundEngine* tagEngine = nullptr;
        CString label = path;
        m_reader.MakeEntryLabel(label, &tagEngine);
        int entry = m_entryPaths.Add(path);
        m_entryLabels.SetAtGrow(entry, label);
        if (!startup) {
            *row = RowCount();
            CDWordArray added;
            added.Add(DWORD(entry));
            AddRows(added, &tagEngine);
            SelectRow(SelectedRow());
        }
        if (tagEngine) EngineDestroy(tagEngine);
    }
    if (!startup) SaveRecentPlaylist();
    return TRUE;
}

void CPlaylist::AddList(const CString& path) {
    int first = m_entryPaths.GetSize();
    ListEntries(ReadWaiting(path), first, -1, FALSE);
}

void CPlaylist::AddListedFiles(const CStringArray& files) { ListEntries(0, AppendFiles(files), -1, FALSE); }

void CPlaylist::AddFavoritesRange(int first, int last) {
    int oldFirst = m_favRangeFirst, oldLast = m_favRangeLast;
    m_favRangeFirst = first;
    m_favRangeLast = last;
    PlaylistWork work;
    work.jobs = {JobAddFavoritesSorted};
    int result;
    m_listener.RunLongWork(work, &result);
    m_favRangeFirst = oldFirst;
    m_favRangeLast = oldLast;
}

void CPlaylist::FinishAdding() {
    {
        CSingleLock lock(&m_lock, TRUE);
        m_playOrder.RemoveAll();
    }
    if (m_changerMode) EnsurePlayOrder(FALSE);
    SaveRecentPlaylist();
}

int CPlaylist::ReadWaiting(const CString& path) {
    PlaylistWork work;
    work.jobs = {JobReadList};
    work.path = path;
    int result = 0;
    m_listener.RunLongWork(work, &result);
    return result;
}

// ---- a list that replaces the list ---------------------------------------------------------------

void CPlaylist::ReplaceWithList(const CString& path, BOOL startup) {
    if (m_playback.IsPlaying()) Stop(TRUE);
    ClearPlaylist();
    OpenPathIntoList(path, nullptr, -1, startup);
}

void CPlaylist::OpenPathIntoList(LPCTSTR path, LPCTSTR label, int favoriteIndex, BOOL startup) {
    CString item = path ? path : u"";
    BOOL web = IsWebPath(item);
    BOOL stream = CListFileReader::IsStationUrl(item);
    m_listPath = item;
    // A station closes the list: it is an entry of the recent list (which a
    // restart reads back), and the list before leaves changer mode and its favorite.
    if (stream && !startup) CloseCurrentList();
    if (stream) {
        m_currentFavorite = kNoFavorite;
        CString name = label && *label ? CString(label) : item;
        CSingleLock lock(&m_lock, TRUE);
        int entry = m_entryPaths.Add(item);
        m_entryLabels.SetAtGrow(entry, name);
        if (startup) return;
        CDWordArray added;
        added.Add(DWORD(entry));
        AddRows(added, nullptr);  // its label is the station's name
        RefreshRows();
        SelectRow(RowCount() - 1);
        SaveRecentPlaylist();
        m_listener.OnPlaylistChanged(ChangeListName);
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
    if (!startup) m_listener.OnPlaylistChanged(ChangeListName);
}

void CPlaylist::LoadListPath(BOOL startup) {
    int first = m_entryPaths.GetSize();
    int result = ReadWaiting(m_listPath.Get());
    if (!startup) ListEntries(result, first, -1, FALSE);
}

void CPlaylist::LeaveChangerMode() {
    if (m_changerMode) ToggleChangerMode(FALSE);
}

void CPlaylist::ShuffleOffForAudiobook(BOOL wasAudiobook, ShuffleMode savedShuffle) {
    if (IsAudiobookList()) {
        m_shuffleMode = ShuffleAudiobook;
        StepShuffleMode();
    } else if (wasAudiobook) {
        SetShuffleMode(savedShuffle);
    }
}

// ---- what the Open dialog chose -------------------------------------------------------------------

void CPlaylist::OpenChosenList(const CString& path, const CString& name, int favoriteIndex, int entry) {
    if (m_playback.IsPlaying()) Stop(FALSE);
    BOOL wasAudiobook = IsAudiobookList();
    LeaveChangerMode();
    m_listReplaced = 1;
    ClearPlaylist();
    m_prevPlaylistName.Empty();
    // An empty path reads the recently modified playlist.
    OpenPathIntoList(path, name, favoriteIndex, FALSE);
    ShuffleOffForAudiobook(wasAudiobook, m_savedModes.shufflePM);
    SelectStartEntry(entry);
}

void CPlaylist::ReplaceWithFiles(const CStringArray& files) {
    Stop(FALSE);
    LeaveChangerMode();
    m_recentPlaylistName.Empty();
    ClearPlaylist();
    AppendFiles(files);
    ListEntries(0, 0, -1, FALSE);
    SelectStartEntry(-1);
    m_playOrder.RemoveAll();
    SaveRecentPlaylist();
}

void CPlaylist::ReplaceWithFavoritesRange(int first, int last) {
    LeaveChangerMode();
    Stop(FALSE);
    {
        CSingleLock lock(&m_lock, TRUE);
        m_entryPaths.RemoveAll();
        m_entryLabels.RemoveAll();
        ResetRows();
    }
    m_listReplaced = 1;
    CloseCurrentList();
    AddFavoritesRange(first, last);
    m_favRangeFirst = 0;
    m_favRangeLast = FavoriteCount() - 1;
    m_listener.OnPlaylistChanged(ChangeState);
    m_listPath = u"*";
    SaveRecentPlaylist();
    SelectStartEntry(-1);
    m_playOrder.RemoveAll();
}

void CPlaylist::OpenRangeInChanger(int first, int last) {
    m_favRangeFirst = first;
    m_favRangeLast = last;
    BOOL reload = m_listPath.IsEmpty() || m_currentFavorite < first || m_currentFavorite > last;
    if (reload) {
        Stop(FALSE);
        m_currentFavorite = kNoFavorite;
        LoadFavoriteList(first, FALSE);
    }
    if (m_changerMode) {
        SelectStartEntry(-1);
        CSingleLock lock(&m_lock, TRUE);
        m_playOrder.RemoveAll();
        m_listOrder.RemoveAll();
    } else {
        ToggleChangerMode(FALSE);
    }
}

void CPlaylist::OpenFavoriteInChanger(int favorite, int entry) {
    if (!m_changerMode) ToggleChangerMode(FALSE);
    if (favorite == -1) return;
    if (favorite != m_currentFavorite || m_listPath.IsEmpty()) {
        Stop(FALSE);
        BOOL wasAudiobook = IsAudiobookList();
        m_currentFavorite = kNoFavorite;
        LoadFavoriteList(favorite, FALSE);
        if (IsAudiobookList() && wasAudiobook) m_savedModes.shuffleCM = m_shuffleMode;
        ShuffleOffForAudiobook(wasAudiobook, m_savedModes.shuffleCM);
    }
    SelectStartEntry(entry);
    CSingleLock lock(&m_lock, TRUE);
    m_playOrder.RemoveAll();
}

// ---- a bookmark ------------------------------------------------------------------------------------

int CPlaylist::RowOfPath(const CString& path) const {
    for (int row = 0, count = RowCount(); row < count; ++row)
        if (EntryPathOfRow(row).CompareNoCase(path) == 0) return row;
    return -1;
}

BOOL CPlaylist::OpenFileAt(const CString& file, const CString& list, int positionMs) {
    Stop(FALSE);
    int row = RowOfPath(file);
    if (row < 0 && !list.IsEmpty()) {
        if (m_changerMode) {
            for (int i = 0; i < FavoriteCount(); ++i)
                if (m_favoriteLists.m_favoriteLists[i].CompareNoCase(list) == 0) {
                    LoadFavoriteList(i, FALSE);
                    row = RowOfPath(file);
                    break;
                }
        }
        if (row < 0 && m_reader.Classify(list, ClassifyOnDisk) != PathMissing) {
            Stop(FALSE);
            LeaveChangerMode();
            m_listPath = list;
            m_currentFavorite = kNoFavorite;
            ClearPlaylist();
            LoadListPath(FALSE);
            row = RowOfPath(file);
        }
    }
    if (row < 0) {
        if (!ConfirmChange()) return FALSE;
        CStringArray files;
        files.Add(file);
        AddListedFiles(files);
        row = RowCount() - 1;
        SaveRecentPlaylist();
    }
    SelectRow(row);
    m_startPosition = positionMs;
    m_entryChosen = 1;
    m_exactPosition = 1;
    return TRUE;
}

// ---- the start ------------------------------------------------------------------------------

void CPlaylist::ListStartItems(StartItemKind kind) {
    m_listReplaced = 0;
    if (kind != StartItemChanger) {
        m_currentFavorite = kNoFavorite;
        if (kind != StartItemList) {
            CloseCurrentList();
        } else {
            FindCurrentFavorite();
            m_listener.OnPlaylistChanged(ChangeListName);
        }
        // Only files follow the default sorting; a list keeps its order.
        ListEntries(kind == StartItemFiles ? 1 : 0, 0, -1, FALSE);
        SelectRow(-1);
        SaveRecentPlaylist();  // what was handed over is the list of the next start
    } else if (m_settings.m_vdlShuffle == 2) {
        ToggleChangerMode(FALSE);
    }
    if (m_currentFavorite != kNoFavorite && m_settings.m_useChanger) ToggleChangerMode(FALSE);
    RestoreLastEntry(FALSE);
}

BOOL CPlaylist::RestoreLastList(BOOL favorite) {
    // The last list, or the last favorite (the last list when there was
    // none), in changer mode with UseChanger: without favorites that leaves
    // the list empty.
    CString path = favorite ? m_profile.GetProfileString(u"Restore", u"LastFavorite", u"") : CString();
    if (path.IsEmpty()) path = m_profile.GetProfileString(u"Restore", u"LastDirectory", u"");
    if (favorite && m_settings.m_useChanger) {
        if (FavoriteCount() > 0) {
            m_listPath = path;
            FindCurrentFavorite();
            ToggleChangerMode(TRUE);
        }
    } else if (path.IsEmpty() || path == u"*") {
        // The recently modified playlist, or all favorites as one list.
        m_listPath = path;
        CString file = path.IsEmpty() ? m_defaultPlaylistPath : m_tempPlaylistPath;
        if (path.IsEmpty()) m_prevPlaylistName = m_profile.GetProfileString(u"Restore", u"RecentPlaylistFileName", u"");
        if (GetFileAttributes(file) != INVALID_FILE_ATTRIBUTES) ReadPlaylist(file, FALSE, FALSE, nullptr, nullptr);
        ListEntries(2, 0, -1, FALSE);
        SelectRow(-1);
    } else {
        // A folder, a playlist file or a station, read and listed as when it was opened.
        OpenPathIntoList(path, nullptr, -1, FALSE);
    }
    if (RowCount() == 0) {
        CloseCurrentList();
        return FALSE;
    }
    RestoreLastEntry(favorite);
    return TRUE;
}

// ---- the end -----------------------------------------------------------------------------------

void CPlaylist::EndSession() {
    CString lastFile = EntryPathOfRow(m_playback.IsPlaying() ? int(m_currentEntry) : SelectedRow());
    int position;
    {
        // The monitor may be ending a track: the engine stops under the list's lock.
        CSingleLock lock(&m_lock, TRUE);
        if (m_playback.IsPlaying() && m_playback.HasEngine()) {
            position = m_playback.Position();
            m_playback.Stop(FALSE);
            if (IsAudiobookList()) UpdateAudiobookMark(DWORD(position), TRUE);
        } else {
            position = lastFile.CompareNoCase(m_lastStoppedFile.Get()) == 0 ? int(m_lastStoppedPos) : int(m_startPosition);
        }
        // The device closes on its own thread while the state is saved.
        m_playback.EndOutput();
    }
    m_profile.WriteProfileString(u"Restore", u"LastFile", lastFile);
    m_profile.WriteProfileString(u"Restore", u"LastFavoriteFile", lastFile);
    m_profile.WriteProfileString(u"Restore", u"LastDirectory", m_listPath.Get());
    m_profile.WriteProfileString(u"Restore", u"LastFavorite", m_listPath.Get());
    m_profile.WriteProfileInt(u"Restore", u"LastPos", position);
    m_profile.WriteProfileInt(u"Restore", u"LastFavoritePos", position);
}

void CPlaylist::KeepModes() {
    if (!IsAudiobookList()) m_savedModes.Shuffle(m_changerMode) = m_shuffleMode;
    m_savedModes.Repeat(m_changerMode) = m_repeatMode;
    m_profile.WriteProfileInt(u"Restore", u"ShuffleCM", m_savedModes.shuffleCM);
    m_profile.WriteProfileInt(u"Restore", u"ShufflePM", m_savedModes.shufflePM);
    m_profile.WriteProfileInt(u"Restore", u"RepeatCM", m_savedModes.repeatCM);
    m_profile.WriteProfileInt(u"Restore", u"RepeatPM", m_savedModes.repeatPM);
}
