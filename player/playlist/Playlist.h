// Playlist.h: CPlaylist, the player's playlist: its entries (paths and
// labels) and the rows that show them, the selection, where the list lives
// and how it is saved (the recent list through CPlaylistSaver), the play
// orders and modes, changer mode's walk through the favorites (CFavorites)
// with the next list read ahead, and where the list stands in playback:
// the row that plays, where it starts and stopped, the counts of failures
// in a row. It plays through the playback it is given (CPlayback) and tells
// its listener (the frame) how its rows and selection changed.
//
// Locks, in the order they are taken:
//   1. m_lock, the playlist's own (recursive, owned by a thread): it guards
//      all of the playlist's state, and it is the playback's coordinator
//      lock (CPlayback): the monitor holds it while it hands a track end
//      over, so every sequence of playback verbs made under it (stop, open,
//      start the next track) is whole against a track end. Every verb takes
//      it; a caller holds it across several (ListLock). Whoever holds it
//      shows no window (a wait window gives it to its worker while it
//      shows, and takes it back after) and sends no message to another
//      thread (it posts).
//   2. what the holder may take after it: the playback's lock (the engine),
//      the cover lock of the layout, the track-information control, the
//      pre-copier's lock, the rows' view's own lock; none of them is held
//      when this one is taken.
//   3. m_rowsLock, held only to copy or change the rows and the selection:
//      the track-information worker and the view read them without m_lock
//      (a worker that waited for m_lock could hold up a stop that waits for
//      the worker). Nothing is taken under it and no listener is called.
// The listener is called on the thread that changed the list, under m_lock
// (IPlaylistListener.h). m_streamAdvanceDue is an atomic: the monitor reads
// it without the lock.
#pragma once

#include <climits>
#include <mutex>
#include <vector>

#include "kernel/Collections.h"
#include "kernel/Mutex.h"
#include "playback/PlaylistSaver.h"
#include "playlist/Favorites.h"
#include "playlist/ListFileReader.h"
#include "playlist/PlaylistData.h"

class CPlayback;
class CRegistryProfile;
class CPreCopier;
class CSoundEngine;
class IPlaylistListener;
struct FavoriteLists;
struct PlaylistSettings;

class CPlaylist : public PlaylistData {
public:
    // profile keeps what a later start restores (its Restore section);
    // settings, favorites and preCopyFolder (where the pre-copier copies to,
    // Settings\PreCopyPath) live as long as the playlist: the application's.
    CPlaylist(CPlayback& playback, CPreCopier& preCopier, IPlaylistListener& listener, CRegistryProfile& profile,
              const PlaylistSettings& settings, FavoriteLists& favorites, const CString& preCopyFolder);
    CPlaylist(const CPlaylist&) = delete;
    CPlaylist& operator=(const CPlaylist&) = delete;

    // The list's lock, for a caller that holds it across several verbs (and
    // the playback's coordinator lock).
    CMutex& ListLock() { return m_lock; }

    // ---- the rows ----
    int RowCount() const;
    int SelectedRow() const;
    // The row's entry index; -1 for no row.
    int EntryOfRow(int row) const;
    // The row that shows an entry; -1 for none.
    int RowOfEntry(int entry) const;
    // The path of the entry a row shows; empty for no row.
    CString EntryPathOfRow(int row) const;
    // The row's text as a view shows it (its label: RowText).
    CString TextOfRow(int row) const;
    // A label as a row shows it: "&" doubled, "_" as a blank.
    static CString RowText(const CString& label);
    // Selects a row (-1 none) and tells the view; keepVisible as IPlaylistListener::OnSelectionChanged.
    void SelectRow(int row, BOOL keepVisible = TRUE);
    // The view redraws with the selection as it is (it moves as little as it can).
    void RefreshRows();
    // The user selected a row in the view: taken without telling the view again.
    void TakeUserSelection(int row);
    // Every row gone (the entries stay).
    void ResetRows();
    // Rows for entries, appended in their order: each entry's label is made
    // when it has none or with PlaylistDisplay 2 (*tagEngine made on first
    // need, the caller destroys it after the batch); with tagEngine null the
    // labels stay as they are.
    void AddRows(const CDWordArray& entries, CSoundEngine** tagEngine);
    // A row moved, the selection with it.
    void MoveRow(int from, int to, BOOL keepVisible);
    // The row and its entry gone; the rows of later entries renumbered. The
    // selection moves as a list box's does (the caller sets it after).
    void RemoveRowAndEntry(int row);
    // The row's entry got a new label.
    void RelabelRow(int row);
    // The entries and rows emptied, and the play order with them.
    void ClearPlaylist();
    // After rows were listed: a large batch hands what its reading and
    // labelling freed back to the system (a long list's file text and
    // label temporaries would otherwise stay with the program).
    static void ReleaseListingMemory(int rows);

    // ---- what the playlist uses ----
    const CListFileReader& Reader() const { return m_reader; }
    CFavorites& Favorites() { return m_favorites; }
    const PlaylistSettings& Settings() const { return m_settings; }
    FavoriteLists& FavoriteStructure() { return m_favoriteLists; }
    CPlaylistSaver& Saver() { return m_playlistSaver; }

    // ---- reading lists ----
    // The entries of a list file, a station or a folder appended to paths and
    // labels (null: the list's own entries), as CListFileReader::Read reads
    // them; an empty path reads the recent list. The player's own lists read
    // as last saved. stoppable: the track-information worker's stop ends a
    // folder's reading.
    int ReadPlaylist(const CString& path, BOOL countOnly, BOOL stoppable, CStringArray* paths, CStringArray* labels);

    // ---- state helpers ----
    BOOL IsAudiobookList();
    void FindCurrentFavorite();
    // The favorites lists under path (from favoriteIndex on); FALSE when none is.
    BOOL FavoritesRangeOf(const CString& path, int favoriteIndex, int* first, int* last) const;
    // Appends files with their labels; the index of the first.
    int AppendFiles(const CStringArray& files);
    void EmptyPlayOrders();
    BOOL ShuffleOn() const;
    BOOL UsesListOrder() const;
    // The favorites range, clamped to the lists there are.
    void FavoriteRange(int* first, int* last) const;
    // The random draw of every builder: pool into order, up to limit entries.
    void DrawRandomOrder(std::vector<DWORD>& pool, CDWordArray& order, int limit = INT_MAX);
    int RandomPlaceInNextList();
    int PlaceInNextOrder(int entry) const;
    void EmptyNextList();
    // The user chose what plays: the counts of failures in a row start again.
    void ForgetFailures();
    // A favorite's count of files, and whether it is an audiobook list.
    int FavoriteCount() const;
    int FavoriteFiles(int favorite) const;
    BOOL IsAudiobookFavorite(int favorite) const;

    // Test seam: the state itself, for tests that set up a situation the
    // verbs reach only slowly.
    PlaylistData& DataForTests() { return *this; }

    CPlayback& m_playback;
    CPreCopier& m_preCopier;

private:
    void StoreRowsAdded(int first);

    IPlaylistListener& m_listener;
    CRegistryProfile& m_profile;
    const PlaylistSettings& m_settings;
    FavoriteLists& m_favoriteLists;
    const CString& m_preCopyFolder;
    CMutex m_lock;
    // Guards m_rows and m_selection for the readers that do not hold m_lock
    // (the track-information worker, the view): taken last, for a copy or a
    // change of them, never across a listener's call.
    mutable std::mutex m_rowsLock;
    CListFileReader m_reader;
    CFavorites m_favorites;
    // Writes the recent list and the all-favorites list: a save waits for a
    // pause of 300 ms in a burst, and never more than two seconds; a list
    // that could not be written is tried again every five seconds.
    CPlaylistSaver m_playlistSaver{300, 2000, 5000};
};
