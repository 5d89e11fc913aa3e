// PlaylistFavorites.cpp: what the playlist does with the favorites
// (CFavorites): the structure built or read from its cache, the audiobook
// marks kept as a book plays, the entry a list starts with after a restart,
// and all favorites in one list (sorted or shuffled).
#include "kernel/Time.h"
#include "playback/Playback.h"
#include "playlist/FavoriteLists.h"
#include "playlist/IPlaylistListener.h"
#include "playlist/Playlist.h"
#include "playlist/PlaylistSettings.h"
#include "registry/Profile.h"

namespace {

CString Lower(CString text) {
    text.MakeLower();
    return text;
}

DWORD Today() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return DWORD(now.wYear) * 10000 + now.wMonth * 100 + now.wDay;
}

}  // namespace

// ---- the structure ----------------------------------------------------------------------------

BOOL CPlaylist::FavoritesCacheIsDue() {
    return m_settings.m_favUpd == 1 ||
           (m_settings.m_favUpd == 2 && m_profile.GetProfileInt(u"Directories", u"LastDirectoryUpdate", 0) == Today());
}

void CPlaylist::BuildFavoritesStructure(const std::function<void(const CString&)>& progress,
                                        const std::function<bool()>& stopped) {
    CSingleLock lock(&m_lock, TRUE);
    EmptyNextList();  // the list read ahead may be gone
    const BOOL cached = m_favorites.BuildStructure(progress, stopped);
    m_favRangeFirst = 0;
    m_favRangeLast = FavoriteCount() - 1;
    if (cached) m_profile.WriteProfileInt(u"Directories", u"LastDirectoryUpdate", Today());
}

void CPlaylist::RebuildFavorites() {
    const BOOL wasPlaying = m_playback.IsPlaying();
    if (wasPlaying) Stop(TRUE);
    m_favorites.WriteMarks();
    {
        // The favorites change what the monitor reads: the lock is held across the window.
        CSingleLock lock(&m_lock, TRUE);
        PlaylistWork work;
        work.jobs = {JobBuildFavorites};
        int result;
        m_listener.RunLongWork(work, &result);
    }
    SelectCurrentFavorite(TRUE);
    if (wasPlaying) m_listener.OnPlayAgain();
}

BOOL CPlaylist::ReadFavoritesCache() {
    CSingleLock lock(&m_lock, TRUE);
    const BOOL read = m_favorites.ReadCache();
    m_favRangeFirst = 0;
    m_favRangeLast = FavoriteCount() - 1;
    return read;
}

// ---- audiobook marks and the start entry --------------------------------------------------------

void CPlaylist::UpdateAudiobookMark(DWORD positionMs, BOOL write) {
    if (m_playback.TrackLength() == 0) return;
    CString listKey = Lower(m_listPath.Get());
    CString fileKey = Lower(m_playback.CurrentFile());
    // Drops the positions of the list's entries, all of them or all but keep.
    auto dropListPositions = [&](const CString* keep) {
        for (int i = 0; i < m_entryPaths.GetSize(); ++i) {
            CString key = Lower(m_entryPaths[i]);
            if (!keep || key != *keep) m_favorites.Positions().RemoveKey(key);
        }
    };
    if (positionMs != 0 && positionMs != DWORD(m_playback.TrackLength())) {
        DWORD stored = DWORD(m_favorites.Position(fileKey));
        DWORD difference = positionMs > stored ? positionMs - stored : stored - positionMs;
        BOOL taken = difference >= DWORD(m_settings.m_autoBookmarkMinDiff) * 1000;
        if (positionMs < stored)
            taken = taken && m_settings.m_autoBookmarkSetBack &&
                    difference > DWORD(m_settings.m_autoBookmarkRewind + 1) * 1000;
        if (taken) {
            m_favorites.Positions()[fileKey] = reinterpret_cast<void*>(uintptr_t(positionMs));
            m_favorites.LastFiles()[listKey] = fileKey;
            dropListPositions(&fileKey);
        }
    } else {
        if (m_settings.m_autoBookmarkLastFileOnly)
            dropListPositions(nullptr);
        else
            m_favorites.Positions().RemoveKey(fileKey);
        // The list goes on with the following file.
        m_favorites.LastFiles()[listKey] = Lower(m_nextFile.Get());
    }
    if (write) m_favorites.WriteMarks();
}

void CPlaylist::RestoreLastEntry(BOOL fromFavorite) {
    m_startPosition = 0;
    m_exactPosition = 0;
    m_entryChosen = 0;
    BOOL audiobook = IsAudiobookList();
    if (m_settings.m_continueTrack || audiobook) {
        CString file = fromFavorite ? m_profile.GetProfileString(u"Restore", u"LastFavoriteFile", u"") : CString();
        BOOL favoriteFile = !file.IsEmpty();
        if (file.IsEmpty()) file = m_profile.GetProfileString(u"Restore", u"LastFile", u"");
        CString restoredFile = file;
        CString lastFile;
        if (audiobook && m_favorites.LastFiles().Lookup(Lower(m_listPath.Get()), lastFile)) file = lastFile;
        for (int row = 0; row < RowCount(); ++row) {
            if (EntryPathOfRow(row).CompareNoCase(file) != 0) continue;
            SelectRow(row);
            m_entryChosen = 1;
            // The stored position belongs to the file the player stopped in.
            if (m_settings.m_continuePos && file.CompareNoCase(restoredFile) == 0)
                m_startPosition = int(favoriteFile ? m_profile.GetProfileInt(u"Restore", u"LastFavoritePos", 0)
                                                   : m_profile.GetProfileInt(u"Restore", u"LastPos", 0));
            break;
        }
    }
    if (!m_entryChosen) SelectStartEntry(-1);
    if (m_startPosition == 0 && audiobook && SelectedRow() >= 0)
        m_startPosition = m_favorites.Position(EntryPathOfRow(SelectedRow()));
}

// ---- all favorites in one list ---------------------------------------------------------------------

int CPlaylist::ReadFavoritesRange(BOOL listEach) {
    int first = m_entryPaths.GetSize();
    for (int list = m_favRangeFirst < 0 ? 0 : m_favRangeFirst;
         list <= m_favRangeLast && list < m_favoriteLists.m_favoriteLists.GetSize(); ++list) {
        int before = m_entryPaths.GetSize();
        PlaylistWork work;
        work.jobs = {JobReadList};
        work.path = m_favoriteLists.m_favoriteLists[list];
        int result = 0;
        m_listener.RunLongWork(work, &result);
        // A folder's files in path order, a playlist's as stored.
        if (listEach) ListEntries(result, before, m_entryPaths.GetSize(), FALSE);
    }
    return first;
}

void CPlaylist::AddFavoritesRangeSorted() {
    // DefaultSorting 0 lists each list as it comes; any other sorts the whole.
    int sorting = m_settings.m_defaultSorting;
    int first = ReadFavoritesRange(sorting == 0);
    if (sorting != 0) ListEntriesSorted(sorting, first, m_entryPaths.GetSize(), FALSE);
}

void CPlaylist::AddFavoritesRangeShuffled() {
    int first = ReadFavoritesRange(FALSE);
    ListEntriesShuffled(first, m_entryPaths.GetSize());
}

void CPlaylist::ListAllFavorites(BOOL shuffled) {
    Stop(TRUE);
    ClearPlaylist();
    CloseCurrentList();
    m_listReplaced = 0;
    if (ConfirmChange()) {
        PlaylistWork work;
        if (shuffled) {
            work.jobs = {JobBuildFavorites, JobAddFavoritesShuffled};
        } else {
            m_favRangeFirst = 0;
            m_favRangeLast = FavoriteCount() - 1;
            work.jobs = {JobAddFavoritesSorted};
        }
        int result;
        m_listener.RunLongWork(work, &result);
        if (shuffled) SelectRow(-1);
    }
    m_listPath = u"*";
}

// ---- the sources and the structure as others change and read them ---------------------------------

void CPlaylist::SetFavoriteSources(CStringArray sources, CDWordArray flags) {
    CSingleLock lock(&m_lock, TRUE);
    m_favorites.SetSources(std::move(sources), std::move(flags));
}

void CPlaylist::ClearFavorites() {
    CSingleLock lock(&m_lock, TRUE);
    m_favorites.Clear();
}

FavoriteLists CPlaylist::FavoriteListsNow() const { return m_favorites.CopyLists(); }
