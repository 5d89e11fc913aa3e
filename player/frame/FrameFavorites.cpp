// FrameFavorites.cpp: favorites. A favorites file (.vdl) names sources,
// folders and playlists with flags; the structure built from them is the
// flat list of favorites lists (a folder, subfolder or playlist each, with
// its file count and audiobook flag) that changer mode walks. The structure
// is cached beside the favorites file (<vdl>.data), and audiobook lists keep
// their last file and one position in <vdl>.abm. Sorted and shuffled play
// put the files of all lists into one playlist.
//
// Keys of the marks are lower-cased paths, as the marks file stores them
// (the favorites themselves: playlist/Favorites.h).
#include "skincontrols/ColorStatic.h"
#include "dialogs/DlgFavSetup.h"
#include "dialogs/DlgFavorites.h"
#include "frame/DlgWait.h"
#include "frame/MainFrame.h"
#include "kernel/Files.h"
#include "kernel/KernelObject.h"
#include "kernel/Time.h"
#include "PlayerGlobals.h"
#include "playback/ErrorList.h"
#include "resources/TextIds.h"
#include "text/PathParts.h"
#include "text/SplitString.h"
#include "text/TextFile.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

namespace {

DWORD Today() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return DWORD(now.wYear) * 10000 + now.wMonth * 100 + now.wDay;
}

CString Lower(CString text) {
    text.MakeLower();
    return text;
}

}  // namespace

// ---- the structure ----------------------------------------------------------------------------

BOOL CMainFrame::FavoritesCacheIsDue() const {
    return theApp.m_favUpd == 1 ||
           (theApp.m_favUpd == 2 && theApp.GetProfileInt(u"Directories", u"LastDirectoryUpdate", 0) == Today());
}

void CMainFrame::BuildFavoritesStructure(CColorStatic* progressLabel) {
    m_playlist.EmptyNextList();  // the list read ahead may be gone
    auto progress = [progressLabel](const CString& text) {
        if (progressLabel) progressLabel->SetText(text, TRUE);
    };
    // A close of the player, or of the wait window showing, ends a long walk early.
    auto stopped = [] {
        CDlgWait* window = theApp.m_pWaitDlg;
        return window && window->StopRequested();
    };
    const BOOL cached = m_playlist.Favorites().BuildStructure(progress, stopped);
    m_playlist.m_favRangeFirst = 0;
    m_playlist.m_favRangeLast = theApp.m_favoriteLists.GetSize() - 1;
    if (cached) theApp.WriteProfileInt(u"Directories", u"LastDirectoryUpdate", Today());
}

BOOL CMainFrame::ReadFavoritesCache() {
    const BOOL read = m_playlist.Favorites().ReadCache();
    m_playlist.m_favRangeFirst = 0;
    m_playlist.m_favRangeLast = theApp.m_favoriteLists.GetSize() - 1;
    return read;
}

// ---- audiobook marks ------------------------------------------------------------------------

void CMainFrame::UpdateAudiobookMark(DWORD positionMs, BOOL write) {
    if (m_playback.TrackLength() == 0) return;
    CString listKey = Lower(m_playlist.m_listPath);
    CString fileKey = Lower(m_playback.CurrentFile());
    // Drops the positions of the list's entries, all of them or all but keep.
    auto dropListPositions = [&](const CString* keep) {
        for (int i = 0; i < m_playlist.m_entryPaths.GetSize(); ++i) {
            CString key = Lower(m_playlist.m_entryPaths[i]);
            if (!keep || key != *keep) m_playlist.Favorites().Positions().RemoveKey(key);
        }
    };
    if (positionMs != 0 && positionMs != DWORD(m_playback.TrackLength())) {
        DWORD stored = DWORD(m_playlist.Favorites().Position(fileKey));
        DWORD difference = positionMs > stored ? positionMs - stored : stored - positionMs;
        BOOL taken = difference >= DWORD(theApp.m_autoBookmarkMinDiff) * 1000;
        if (positionMs < stored)
            taken = taken && theApp.m_autoBookmarkSetBack &&
                    difference > DWORD(theApp.m_autoBookmarkRewind + 1) * 1000;
        if (taken) {
            m_playlist.Favorites().Positions()[fileKey] = reinterpret_cast<void*>(uintptr_t(positionMs));
            m_playlist.Favorites().LastFiles()[listKey] = fileKey;
            dropListPositions(&fileKey);
        }
    } else {
        if (theApp.m_autoBookmarkLastFileOnly)
            dropListPositions(nullptr);
        else
            m_playlist.Favorites().Positions().RemoveKey(fileKey);
        // The list goes on with the following file.
        m_playlist.Favorites().LastFiles()[listKey] = Lower(m_playlist.m_nextFile);
    }
    if (write) m_playlist.Favorites().WriteMarks();
}

void CMainFrame::RestoreLastEntry(BOOL fromFavorite) {
    m_playlist.m_startPosition = 0;
    m_playlist.m_exactPosition = 0;
    m_playlist.m_entryChosen = 0;
    BOOL audiobook = m_playlist.IsAudiobookList();
    if (theApp.m_continueTrack || audiobook) {
        CString file = fromFavorite ? theApp.GetProfileString(u"Restore", u"LastFavoriteFile", u"") : CString();
        BOOL favoriteFile = !file.IsEmpty();
        if (file.IsEmpty()) file = theApp.GetProfileString(u"Restore", u"LastFile", u"");
        CString restoredFile = file;
        CString lastFile;
        if (audiobook && m_playlist.Favorites().LastFiles().Lookup(Lower(m_playlist.m_listPath), lastFile)) file = lastFile;
        for (int row = 0; row < m_playlist.RowCount(); ++row) {
            if (m_playlist.EntryPathOfRow(row).CompareNoCase(file) != 0) continue;
            m_playlist.SelectRow(row);
            m_playlist.m_entryChosen = 1;
            // The stored position belongs to the file the player stopped in.
            if (theApp.m_continuePos && file.CompareNoCase(restoredFile) == 0)
                m_playlist.m_startPosition = int(favoriteFile ? theApp.GetProfileInt(u"Restore", u"LastFavoritePos", 0)
                                                   : theApp.GetProfileInt(u"Restore", u"LastPos", 0));
            break;
        }
    }
    if (!m_playlist.m_entryChosen) SelectStartEntry(-1);
    if (m_playlist.m_startPosition == 0 && audiobook && m_playlist.SelectedRow() >= 0)
        m_playlist.m_startPosition = m_playlist.Favorites().Position(m_playlist.EntryPathOfRow(m_playlist.SelectedRow()));
}

// ---- all favorites in one playlist ------------------------------------------------------------

int CMainFrame::ReadFavoritesRange(BOOL listEach) {
    int first = m_playlist.m_entryPaths.GetSize();
    for (int list = m_playlist.m_favRangeFirst < 0 ? 0 : m_playlist.m_favRangeFirst;
         list <= m_playlist.m_favRangeLast && list < theApp.m_favoriteLists.GetSize(); ++list) {
        int before = m_playlist.m_entryPaths.GetSize();
        CDlgWait wait(this, nullptr);
        wait.SetJobPath(theApp.m_favoriteLists[list]);
        wait.AddJob(WaitJobReadList);
        wait.DoModal();
        // A folder's files in path order, a playlist's as stored.
        if (listEach) ListEntries(wait.GetJobResult(), before, m_playlist.m_entryPaths.GetSize(), FALSE);
    }
    return first;
}

void CMainFrame::AddFavoritesRangeSorted() {
    // DefaultSorting 0 lists each list as it comes; any other sorts the whole.
    int sorting = theApp.m_defaultSorting;
    int first = ReadFavoritesRange(sorting == 0);
    if (sorting != 0) ListEntriesSorted(sorting, first, m_playlist.m_entryPaths.GetSize(), FALSE);
}

void CMainFrame::AddFavoritesRangeShuffled() {
    int first = ReadFavoritesRange(FALSE);
    ListEntriesShuffled(first, m_playlist.m_entryPaths.GetSize());
}

void CMainFrame::OnSortedPlay(BOOL restore) { PlayAllFavorites(FALSE, restore); }
void CMainFrame::OnSortedPlayCommand() { OnSortedPlay(FALSE); }
void CMainFrame::OnShufflePlay() { PlayAllFavorites(TRUE, FALSE); }

void CMainFrame::PlayAllFavorites(BOOL shuffled, BOOL restore) {
    EnterBusy();
    if (theApp.m_favoriteLists.GetSize() == 0) {
        LeaveBusy(TRUE);
        return;
    }
    StopPlayback(TRUE);
    m_playlist.ClearPlaylist();
    CloseCurrentList();
    m_playlist.m_listReplaced = 0;
    if (ConfirmSaveModified()) {
        CDlgWait wait(this, nullptr);
        if (shuffled) {
            wait.AddJob(WaitJobBuildFavorites);
            wait.AddJob(WaitJobAddFavoritesShuffled);
        } else {
            m_playlist.m_favRangeFirst = 0;
            m_playlist.m_favRangeLast = theApp.m_favoriteLists.GetSize() - 1;
            wait.AddJob(WaitJobAddFavoritesSorted);
        }
        wait.DoModal();
        if (shuffled) m_playlist.SelectRow(-1);
    }
    m_playlist.m_listPath = u"*";
    if (restore) {
        RestoreLastEntry(FALSE);
        ShowSelectedEntry();
    } else if (m_playlist.RowCount() > 0) {
        OnPlayPause();
    } else {
        ShowSelectedEntry();
    }
    UpdateControlStates();
    SaveRecentPlaylist();
    LeaveBusy(TRUE);
}

// ---- choosing the sources -------------------------------------------------------------------

BOOL CVellPlayerApp::ChooseFavoritesSource(CMainFrame* frame) {
    int audiobooks = 0, music = 0;
    BOOL allSubfolders = TRUE;
    CString musicPath, audiobookPath;
    BOOL hideMainFolder = FALSE;
    for (int i = 0; i < m_favoriteSources.GetSize(); ++i) {
        DWORD flags = i < m_favoriteSourceFlags.GetSize() ? m_favoriteSourceFlags[i] : 0;
        if (!(flags & FavoriteSubfolders)) allSubfolders = FALSE;
        if (flags & FavoriteAudiobook) {
            ++audiobooks;
            audiobookPath = m_favoriteSources[i];
        } else {
            ++music;
            musicPath = m_favoriteSources[i];
            hideMainFolder = (flags & FavoriteHideMainFolder) != 0;
        }
    }
    if (allSubfolders && audiobooks <= 1 && music <= 1) {
        CDlgFavSetup setup(&frame->m_favoritesHost, frame);
        setup.m_musicPath = musicPath;
        setup.m_audiobookPath = audiobookPath;
        setup.m_showOnlySubfolders = hideMainFolder;
        int result = setup.DoModal();
        if (result == IDOK) return TRUE;
        if (result != IDC_FAV_ADVANCED) return FALSE;
    }
    CDlgFavorites manager(&frame->m_favoritesHost, frame);
    return manager.DoModal() == IDOK;
}
