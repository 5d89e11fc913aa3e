// PlaylistChanger.cpp: changer mode's walk from list to list of the
// favorites, with its audiobook rules; reading a favorites list (or taking
// the one read ahead); the start entry of a list; the modes and their steps.
//
// While m_advancing is set (a track change is in progress) the mode steps
// leave the display alone.
#include "EngineApi.h"
#include "playback/Playback.h"
#include "playlist/FavoriteLists.h"
#include "playlist/IPlaylistListener.h"
#include "playlist/Playlist.h"
#include "playlist/PlaylistSettings.h"
#include "registry/Profile.h"

// ---- from list to list ----------------------------------------------------------------------------------

void CPlaylist::GetListSkipRule(BOOL userChange, BOOL* takeMusic, BOOL* takeAudiobooks) {
    // A step by the user and a walk the player makes by itself have a setting each.
    int rule = userChange ? m_settings.m_autoBookmarkIgnoreMan : m_settings.m_autoBookmarkIgnoreAuto;
    BOOL audiobook = IsAudiobookList();
    // Rule 2 stays with the current list's kind: from a book only books, from music only music.
    // The default takes music from anywhere, but a book only when coming from a book.
    switch (rule) {
    case 0: *takeMusic = TRUE; *takeAudiobooks = FALSE; break;
    case 1: *takeMusic = TRUE; *takeAudiobooks = TRUE; break;
    case 2: *takeMusic = !audiobook; *takeAudiobooks = audiobook; break;
    default: *takeMusic = TRUE; *takeAudiobooks = audiobook; break;
    }
}

// The place reached in the list order goes to *orderPos alone; m_listOrderPos is left as it is, so
// a caller can ask without moving the walk.
int CPlaylist::FindNextList(int direction, BOOL userChange, BOOL wrap, int* orderPos) {
    BOOL takeMusic, takeAudiobooks;
    GetListSkipRule(userChange, &takeMusic, &takeAudiobooks);
    auto accepted = [&](int f) { return IsAudiobookFavorite(f) ? takeAudiobooks : takeMusic; };
    int first, last;
    FavoriteRange(&first, &last);
    if (last < first) return -1;
    // With the current list outside the range there is nothing to step off: the list the walk
    // starts at is then a candidate itself.
    BOOL outside = m_currentFavorite < first || m_currentFavorite > last;
    if (UsesListOrder()) {
        // Along the list order: the first list with files ends the walk, taken when the rule accepts it.
        int size = m_listOrder.GetSize();
        int pos = m_listOrderPos;
        BOOL startHere = outside || pos < 0 || pos >= size;
        if (pos < 0 || pos >= size) pos = 0;
        for (int steps = 0; steps < size; ++steps) {
            if (!startHere || steps > 0) {
                pos += direction;
                if (pos < 0 || pos >= size) {
                    if (!wrap) return -1;
                    // With 5 lists, place -1 becomes 4 and place 5 becomes 0.
                    pos = (pos + size) % size;
                }
            }
            int f = int(m_listOrder[pos]);
            // Empty lists are passed over; the bound on steps ends the walk when every list is
            // empty.
            if (FavoriteFiles(f) == 0) continue;
            *orderPos = pos;
            // *orderPos is already written here, so a list the rule refuses still moves the place
            // on for a caller that keeps it.
            return accepted(f) ? f : -1;
        }
        return -1;
    }
    // Through the range by index: the first accepted list with files, or none back at the start.
    int start = outside ? first : int(m_currentFavorite);
    int f = start;
    // Range 2 to 5, current list 4, direction 1 with wrap: 5, 2 and 3 are tried, then reaching 4
    // again ends the walk with -1. Had the current list been outside, 2 itself would be tried
    // first, then 3, 4 and 5.
    for (int steps = 0; steps <= last - first; ++steps) {
        if (!outside || steps > 0) {
            f += direction;
            if (f < first || f > last) {
                if (!wrap) return -1;
                f = f < first ? last : first;
            }
            if (f == start) return -1;
        }
        if (FavoriteFiles(f) > 0 && accepted(f)) return f;
    }
    return -1;
}

int CPlaylist::SelectNextList(int direction, BOOL preRead, BOOL userChange, BOOL load) {
    CSingleLock lock(&m_lock, TRUE);
    if (direction == 0) direction = 1;
    m_preReadTaken = FALSE;
    // Otherwise the list stays (outside changer mode, or with "Repeat list"), and the result only
    // says whether it has rows.
    if ((m_changerMode && m_repeatMode != RepeatList) || userChange || m_currentFavorite == kNoFavorite) {
        // A random order that is not drawn yet cannot be walked. Reading ahead while nothing plays
        // is refused as well, unless the shuffle is to be continued.
        if (UsesListOrder() &&
            (m_listOrder.GetSize() == 0 || (preRead && !m_playback.IsPlaying() && !m_settings.m_continueShuffle)))
            return -3;
        int orderPos = m_listOrderPos;
        int taken = FindNextList(direction, userChange, TRUE, &orderPos);
        // Reading ahead must not move the place: the real change later walks the same step again.
        if (UsesListOrder() && !preRead) m_listOrderPos = orderPos;
        if (taken >= 0) {
            if (load || preRead) {
                if (!LoadFavoriteList(taken, preRead)) return -2;
                m_preReadTaken = preRead;
            } else {
                // Only path and index are set, so quick presses can pass over several lists
                // without reading each of them.
                m_listPath = m_favoriteLists.m_favoriteLists[taken];
                m_currentFavorite = taken;
                // The list itself is read when the choice has settled (TimerListChoice).
                ResetRows();
                m_entryPaths.RemoveAll();
                m_entryLabels.RemoveAll();
            }
        }
    }
    // A list read ahead is counted by its own order, as the rows still show the current list. A
    // list that was only named has no rows yet and gives -1.
    int size = m_preReadTaken ? m_nextOrder.GetSize() : RowCount();
    return size == 0 ? -1 : 0;
}

int CPlaylist::IsLastList(BOOL peek) {
    CSingleLock lock(&m_lock, TRUE);
    if (!m_changerMode) return -1;
    if (UsesListOrder() && (m_listOrder.GetSize() == 0 || (peek && !m_playback.IsPlaying() && !m_settings.m_continueShuffle)))
        return -3;
    // A copy, because this is only a question: the place found is dropped. The walk does not wrap,
    // so the end of the range counts as the end.
    int orderPos = m_listOrderPos;
    return FindNextList(1, FALSE, FALSE, &orderPos) >= 0 ? 0 : -1;
}

// ---- a list of the favorites ------------------------------------------------------------------------

BOOL CPlaylist::LoadFavoriteList(int favorite, BOOL preRead) {
    CSingleLock lock(&m_lock, TRUE);
    if (favorite < 0 || favorite >= FavoriteCount()) return FALSE;
    // The list counts as loaded when its index is current and a path is set. Whoever has only
    // named a list must reset m_currentFavorite first, as LoadChosenList does, or nothing is read.
    if (!preRead && favorite == m_currentFavorite && !m_listPath.IsEmpty()) return TRUE;
    const CString path = m_favoriteLists.m_favoriteLists[favorite];
    if (!preRead) {
        // Reading appends to the entries, so the old ones go first. A read ahead leaves them
        // alone, since they may be playing.
        ResetRows();
        m_entryPaths.RemoveAll();
        m_entryLabels.RemoveAll();
    }
    // When this list was read ahead already, a further read ahead has nothing to do and falls
    // through to TRUE.
    if (favorite == m_nextFavorite && m_nextPaths.GetSize() > 0) {
        // The list read ahead becomes the current one.
        if (!preRead) {
            m_entryPaths.Copy(m_nextPaths);
            m_entryLabels.Copy(m_nextLabels);
            CSoundEngine* tagEngine = nullptr;
            // The rows follow m_nextOrder, so the list appears in the order that was settled when
            // it was read ahead.
            AddRows(m_nextOrder, &tagEngine);
            if (tagEngine) EngineDestroy(tagEngine);
            RefreshRows();
            EmptyNextList();
        }
    } else {
        // Read it: behind the wait window on the UI thread, directly elsewhere.
        if (preRead) EmptyNextList();
        int result;
        PlaylistWork work;
        work.jobs = {JobReadList};
        work.path = path;
        work.windowOnly = TRUE;
        // RunLongWork sets result when it takes the job; when it returns FALSE the list is read
        // here. A read ahead never asks for the window and fills the m_next arrays instead of the
        // list's own.
        if (preRead || !m_listener.RunLongWork(work, &result))
            result = ReadPlaylist(path, FALSE, FALSE, preRead ? &m_nextPaths : nullptr, preRead ? &m_nextLabels : nullptr);
        if (result < 0) {
            EmptyNextList();
            return FALSE;
        }
        // The reading's result doubles as the sorted argument: 1 lists in the default sort order,
        // other values from 0 up in array order.
        ListEntries(result, 0, -1, preRead);
        // m_nextFavorite is set only for a list that has entries. A list read as the current one
        // makes whatever was read ahead stale, and the queued entry belonged to the list before.
        if (preRead && m_nextPaths.GetSize() > 0) {
            m_nextFavorite = favorite;
        } else {
            EmptyNextList();
            m_queuedEntry = -1;
        }
    }
    // Unless read ahead, the list is the current one from now on, at its start entry.
    if (!preRead) {
        // Path and index come before SelectStartEntry, which looks up a book's last file by
        // m_listPath.
        m_listPath = path;
        m_currentFavorite = favorite;
        SelectStartEntry(-1);
        if (m_shuffleMode == ShuffleFiles || m_shuffleMode == ShuffleFilesAndLists) BuildFileOrder(TRUE, -1);
    }
    return TRUE;
}

void CPlaylist::SelectStartEntry(int entry) {
    CSingleLock lock(&m_lock, TRUE);
    // An entry that no row shows gives -1 as well, and the choice below falls back to the list's
    // own start.
    int row = entry != -1 ? RowOfEntry(entry) : -1;
    // Stays 0 for an empty list, so a later change of the shuffle mode looks for a start entry
    // again.
    m_entryChosen = 0;
    int count = RowCount();
    if (count == 0) {
        SelectRow(-1, FALSE);
        return;
    }
    if (IsAudiobookList()) {
        // The book goes on with its last file, where it was left.
        CString file;
        if (entry == -1) {
            CString key = m_listPath.Get();
            key.MakeLower();
            // The map is keyed by the list's path in lower case; its file is then searched among
            // the rows with letter case aside.
            if (m_favorites.LastFiles().Lookup(key, file))
                for (int r = 0; r < count && row < 0; ++r)
                    if (EntryPathOfRow(r).CompareNoCase(file) == 0) row = r;
        }
        // A book with no remembered file, or whose file is no longer in the list, goes on below
        // like any other list.
        if (row >= 0) {
            SelectRow(row);
            m_entryChosen = 1;
            CString key = EntryPathOfRow(row);
            key.MakeLower();
            void* position = nullptr;
            // The map holds the position itself in the pointer, not an address; a file without a
            // mark starts at 0.
            m_startPosition = m_favorites.Positions().Lookup(key, position) ? int(intptr_t(position)) : 0;
            m_exactPosition = 0;
            return;
        }
    }
    if (row < 0) {
        // A shuffle that mixes only the lists still starts each of them at its first row.
        if (ShuffleOn() && !ShufflesListsOnly(m_shuffleMode, m_changerMode)) {
            if (m_queuedEntry >= 0 && m_queuedEntry < count) {
                row = m_queuedEntry;
            } else {
                // The random sequence is carried in m_randomSeed: the first number picks the row
                // (30 with 12 rows gives row 6), the second becomes the seed of the next draw.
                srand(m_randomSeed);
                row = rand() % count;
                m_randomSeed = DWORD(rand());
            }
        } else {
            row = 0;
        }
    }
    SelectRow(row);
    m_entryChosen = 1;
}

BOOL CPlaylist::SelectCurrentFavorite(BOOL load) {
    m_currentFavorite = kNoFavorite;
    // Taken before anything is loaded, since a load replaces the rows and the file has to be found
    // again among the new ones.
    CString file = EntryPathOfRow(m_playback.IsPlaying() ? int(m_currentEntry) : SelectedRow());
    int favorite = -1;
    for (int i = 0; i < FavoriteCount() && favorite < 0; ++i)
        if (!m_listPath.IsEmpty() && m_favoriteLists.m_favoriteLists[i].CompareNoCase(m_listPath.Get()) == 0) favorite = i;
    if (favorite >= 0) {
        // m_currentFavorite was reset above, so LoadFavoriteList does not take the list for loaded
        // and return early.
        if (load) LoadFavoriteList(favorite, FALSE);
        m_currentFavorite = favorite;
        for (int row = 0; row < RowCount() && !file.IsEmpty(); ++row)
            if (EntryPathOfRow(row).CompareNoCase(file) == 0) {
                SelectRow(row);
                break;
            }
        // A favorite that turned out empty is treated below like one that was not found.
        if (RowCount() > 0) return TRUE;
    }
    if (!m_changerMode && m_listPath.IsEmpty()) {
        CloseCurrentList();
        return FALSE;
    }
    // The list is no usable favorite: playback stops before the walk to another list replaces the
    // entries.
    Stop(FALSE);
    // Built before the walk, because SelectNextList gives up with -3 on an empty list order.
    if (UsesListOrder()) BuildListOrder();
    SelectNextList(1, FALSE, FALSE, TRUE);
    SelectStartEntry(-1);
    // A book goes on where the stop left it when that was in its start
    // file; any other start file of a book at its own mark.
    const CString start = EntryPathOfRow(SelectedRow());
    if (!IsAudiobookList())
        m_startPosition = 0;
    else if (start.CompareNoCase(m_lastStoppedFile.Get()) == 0)
        m_startPosition = int(m_lastStoppedPos);
    else
        m_startPosition = m_favorites.Position(start);
    return TRUE;
}

// ---- the modes ----------------------------------------------------------------------------------------

void CPlaylist::ToggleChangerMode(BOOL quiet) {
    CSingleLock hold(&m_lock, TRUE);
    BOOL audiobook = IsAudiobookList();
    BOOL wasPlaying = m_playback.IsPlaying();
    if (!quiet) {
        if (!m_changerMode) {
            // A book plays with shuffle off whatever the user chose, so its mode is not kept as
            // the user's.
            if (!audiobook) m_savedModes.shufflePM = m_shuffleMode;
            m_savedModes.repeatPM = m_repeatMode;
            const CString current = m_playback.CurrentFile();
            // An unnamed list takes the folder of the playing file as its path, "/Music/a" for
            // "/Music/a/song.mp3", so that the search by path in SelectCurrentFavorite has
            // something to match.
            if (m_listPath.IsEmpty() && !current.IsEmpty()) m_listPath = current.Left(current.ReverseFind(u'/'));
        } else {
            CString selected = EntryPathOfRow(SelectedRow());
            // The start position counts only when the file neither plays nor is the one that
            // stopped last.
            int position = m_startPosition;
            {
                CSingleLock lock(&m_lock, TRUE);
                if (m_playback.IsPlaying() && m_playback.HasEngine())
                    position = m_playback.Position();
                else if (selected.CompareNoCase(m_lastStoppedFile.Get()) == 0)
                    position = m_lastStoppedPos;
            }
            m_profile.WriteProfileString(u"Restore", u"LastFavoriteFile", selected);
            m_profile.WriteProfileString(u"Restore", u"LastFavorite", m_listPath.Get());
            m_profile.WriteProfileInt(u"Restore", u"LastFavoritePos", position);
            if (!audiobook) m_savedModes.shuffleCM = m_shuffleMode;
            m_savedModes.repeatCM = m_repeatMode;
        }
    }
    m_changerMode = !m_changerMode;
    // Without favorites the mode stays off, and the shuffle and repeat modes and the play orders
    // in use are left as they were.
    if (m_changerMode && FavoriteCount() == 0) {
        m_changerMode = FALSE;
        return;
    }
    {
        CSingleLock lock(&m_lock, TRUE);
        // The shuffle mode is set directly and before the repeat mode, whose step depends on both
        // it and m_changerMode.
        m_shuffleMode = audiobook ? ShuffleOff : m_savedModes.Shuffle(m_changerMode);
        EmptyPlayOrders();
    }
    SetRepeatMode(m_savedModes.Repeat(m_changerMode));
    if (!m_changerMode) {
        if (!quiet) BuildPlayOrders();
        SaveRecentPlaylist();
    } else if (SelectCurrentFavorite(RowCount() == 0) && RowCount() > 0 && wasPlaying && !m_playback.IsPlaying()) {
        m_listener.OnPlayAgain();
    }
    if (!quiet && !m_playback.IsPlaying()) {
        if (SelectedRow() < 0) SelectStartEntry(-1);
        m_listener.OnPlaylistChanged(ChangeShownEntry);
    }
    m_listener.OnPlaylistChanged(ChangeState);
}

namespace {

// One step of the shuffle mode from mode: the next one the list's kind has, after the last off.
ShuffleMode ShuffleStep(ShuffleMode mode, BOOL changer) {
    const ShuffleMode next = ShuffleMode(BYTE(mode + 1));
    // The last mode is ShuffleAll in changer mode and ShuffleTracks outside it; a step past it
    // goes to off.
    return next > (changer ? ShuffleAll : ShuffleTracks) ? ShuffleOff : next;
}

// One step of the repeat mode from mode. Repeat list and stop after list,
// which follow off and repeat track, exist in changer mode without shuffle
// all only.
RepeatMode RepeatStep(RepeatMode mode, BOOL changer, ShuffleMode shuffle) {
    const BOOL skip = (!changer || shuffle == ShuffleAll) && (mode == RepeatOff || mode == RepeatTrack);
    // A step of 2 passes over the mode that does not exist here.
    const RepeatMode next = RepeatMode(BYTE(mode + (skip ? 2 : 1)));
    return next > RepeatStopAfterTrack ? RepeatOff : next;
}

}  // namespace

void CPlaylist::StepShuffleMode() {
    CSingleLock lock(&m_lock, TRUE);
    TakeShuffleMode(ShuffleStep(m_shuffleMode, m_changerMode));
}

void CPlaylist::SetShuffleMode(ShuffleMode mode) {
    // The step from mode - 1: the mode set, save where the list's kind has no such mode.
    CSingleLock lock(&m_lock, TRUE);
    // The casts to BYTE let a mode of value 0 through: 0 - 1 becomes 255, and the step's 255 + 1
    // becomes 0 again.
    TakeShuffleMode(ShuffleStep(ShuffleMode(BYTE(mode - 1)), m_changerMode));
}

void CPlaylist::TakeShuffleMode(ShuffleMode mode) {
    BOOL repeatBack;
    {
        CSingleLock lock(&m_lock, TRUE);
        m_shuffleMode = mode;
        EmptyPlayOrders();
        // Shuffle over all lists cannot go with a repeat mode that keeps to one list, so the one
        // saved for use outside changer mode replaces it.
        repeatBack = m_changerMode && m_shuffleMode == ShuffleAll && KeepsToOneList(m_repeatMode);
        m_queuedEntry = -1;
        // Which row a list starts at depends on the shuffle mode, so it is chosen anew unless an
        // entry has been chosen already.
        if (!m_entryChosen) SelectStartEntry(-1);
    }
    // Only now, as the repeat step reads the new m_shuffleMode.
    if (repeatBack) SetRepeatMode(m_savedModes.repeatPM);
    if (m_advancing) return;
    m_listener.OnPlaylistChanged(ChangeState);
    m_listener.OnPlaylistChanged(ChangeShownEntry);
}

void CPlaylist::StepRepeatMode() {
    CSingleLock lock(&m_lock, TRUE);
    TakeRepeatMode(RepeatStep(m_repeatMode, m_changerMode, m_shuffleMode));
}

void CPlaylist::SetRepeatMode(RepeatMode mode) {
    // The step from mode - 1, as for the shuffle mode.
    CSingleLock lock(&m_lock, TRUE);
    // A mode that the step passes over cannot be set: "Repeat list" asked for outside changer mode
    // comes out as the mode after it.
    TakeRepeatMode(RepeatStep(RepeatMode(BYTE(mode - 1)), m_changerMode, m_shuffleMode));
}

void CPlaylist::TakeRepeatMode(RepeatMode mode) {
    {
        CSingleLock lock(&m_lock, TRUE);
        m_repeatMode = mode;
        m_queuedEntry = -1;
    }
    m_listener.OnPlaylistChanged(ChangeModes);  // also after a track end on the monitor thread
    if (m_advancing) return;
    m_listener.OnPlaylistChanged(ChangeNextTrack);
}

void CPlaylist::StepToList(int direction) {
    CSingleLock hold(&m_lock, TRUE);
    // Saved before the walk, which switches shuffle off and takes the mode back from here
    // afterwards.
    if (!IsAudiobookList()) m_savedModes.Shuffle(m_changerMode) = m_shuffleMode;
    if (m_settings.m_useChanger && !m_changerMode) ChangeChangerMode();
    BOOL wasPlaying = m_playback.IsPlaying();
    {
        CSingleLock lock(&m_lock, TRUE);
        BOOL changer = m_changerMode;
        // Changer mode on and shuffle off hold for the walk alone; both are put back below under
        // the same lock.
        m_changerMode = TRUE;
        m_shuffleMode = ShuffleOff;
        if (m_playback.IsPlaying())
            Stop(FALSE);
        else
            m_listener.OnTrackDisplayReleased();
        // Counted as the user's change, so the manual skip rule applies, and without load, so the
        // list is only named.
        SelectNextList(direction, FALSE, TRUE, FALSE);
        m_shuffleMode = m_savedModes.Shuffle(changer);
        EmptyPlayOrders();
        m_changerMode = changer;
    }
    // Added, not assigned: the first of several quick presses stops the track, the next finds
    // nothing playing, and the wish to play on must outlast it.
    m_playAfterLoad |= wasPlaying ? 1 : 0;
}

BOOL CPlaylist::LoadChosenList() {
    {
        CSingleLock lock(&m_lock, TRUE);
        // The walk named the list without reading it.
        int favorite = m_currentFavorite;
        // Without this LoadFavoriteList would find the index current and the path set, and return
        // without reading.
        m_currentFavorite = kNoFavorite;
        LoadFavoriteList(favorite, FALSE);
    }
    // For an empty list m_playAfterLoad stays set, so playing goes on with the next list chosen
    // that has rows.
    if (!m_playAfterLoad || RowCount() == 0) return FALSE;
    m_playAfterLoad = 0;
    return TRUE;
}

void CPlaylist::ChangeChangerMode() {
    ToggleChangerMode(FALSE);
    // Set after the toggle, whose own search for a list still ran with the range as it was. With 5
    // favorites the range becomes 0 to 4.
    m_favRangeFirst = 0;
    m_favRangeLast = FavoriteCount() - 1;
}
