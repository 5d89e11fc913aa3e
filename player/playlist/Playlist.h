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
//      over, so every sequence of playback verbs made under it (stop, start
//      the next track) is whole against a track end. Every verb takes it; a
//      caller holds it across several (ListLock). Nobody holds it across
//      slow work: a track opens, and its copy is made, with it given up
//      (PlayEntry; the play serial tells who took over meanwhile). Whoever
//      holds it shows no window (a wait window gives it to its worker while
//      it shows, and takes it back after) and sends no message to another
//      thread (it posts). Verbs that need it held by their caller assert so.
//   2. what the holder may take after it: the playback's lock (the engine),
//      the cover lock of the layout, the track-information control, the
//      pre-copier's lock, the rows' view's own lock; none of them is held
//      when this one is taken.
//   3. m_rowsLock, held only to copy or change the rows and the selection:
//      the track-information worker and the view read them without m_lock
//      (a worker that waited for m_lock could hold up a stop that waits for
//      the worker). Nothing is taken under it and no listener is called.
// The listener is called on the thread that changed the list, under m_lock
// (IPlaylistListener.h). What other threads read without the lock (the
// getters below: the modes, the entry that plays, the list's path,
// m_streamAdvanceDue) is atomic or a CSharedText (PlaylistData.h). The
// settings are the playlist's own copy: the UI thread replaces them under
// m_lock (SetSettings), so every other thread reads them under it.
#pragma once

#include <climits>
#include <functional>
#include <mutex>
#include <vector>

#include "kernel/Collections.h"
#include "playback/OwnedMutex.h"
#include "playback/TrackRequest.h"
#include "kernel/SingleLock.h"
#include "playback/PlaylistSaver.h"
#include "playlist/IPlaylistListener.h"
#include "playlist/Favorites.h"
#include "playlist/ListFileReader.h"
#include "playlist/PlaylistData.h"
#include "playlist/PlaylistSettings.h"
#include "StartItemKind.h"

class CPlayback;
class CRegistryProfile;
class CPreCopier;
class CSoundEngine;

class CPlaylist : private PlaylistData {
public:
    // profile keeps what a later start restores (its Restore section); the
    // settings are copied.
    CPlaylist(CPlayback& playback, CPreCopier& preCopier, IPlaylistListener& listener, CRegistryProfile& profile,
              const PlaylistSettings& settings);
    CPlaylist(const CPlaylist&) = delete;
    CPlaylist& operator=(const CPlaylist&) = delete;

    // Entries that could not be played in a row: more than these end the
    // attempt (repeat modes off, list and all; "Stop after list" goes on to
    // the list's end).
    static constexpr int kMaxFailedInRow = 10;

    // The list's lock, for a caller that holds it across several verbs (and
    // the playback's coordinator lock).
    COwnedMutex& ListLock() { return m_lock; }
    // New settings, from the next verb on (UI thread; the list's lock is taken).
    void SetSettings(const PlaylistSettings& settings);

    // ---- what plays (PlaylistPlay.cpp) ----
    // The selected row plays (with none, the start entry; in changer mode
    // with an empty list, the next list's), or the next playable one.
    void Play();
    void PlaySelected();
    // The row the user chose (a double tap) plays from where it starts.
    void PlayChosenRow();
    // A row plays: what plays stops, the row is opened and started.
    // Superseded: another thread took over while it opened (the caller
    // ends at once); StillOpening: it starts when it has opened.
    PlayResult::Outcome PlayEntry(int row);
    // Pauses what plays or resumes it at volume, under the list's lock
    // waited for up to timeoutMs: 1 paused, 0 resumed, -1 the flag only
    // (no lock or no engine).
    int PauseOrResume(BYTE volume, DWORD timeoutMs);
    // A call pauses what plays (the lock waited for up to timeoutMs; FALSE without it).
    BOOL PauseForCall(DWORD timeoutMs);
    // What plays stops (its engine destroyed with releaseEngine).
    void Stop(BOOL releaseEngine);
    // Stops and starts again where it stopped.
    void StopAndKeepPlace();
    // The Stop command: FALSE when nothing played.
    BOOL StopByUser();
    // The next and the previous track: skipped to while playing (the
    // previous one's start again after five seconds of a track), else selected.
    void Next();
    void Previous();
    // The playing track from its start (keepPosition: where it was), a new round.
    void RestartTrack(BOOL keepPosition);
    // The selected row plays next; FALSE when that changes nothing.
    BOOL QueueSelectedNext();
    // What plays after a track: unplayable tracks passed over, up to a round.
    void AdvanceAfterTrack(int direction);
    // The monitor's track end (under the list's lock): the next track, a
    // pause after a brief stream, or the end.
    void TrackEnded();
    // After a brief stream the list goes on once its pause is over (the
    // monitor's pass); FALSE when the monitor is to end.
    BOOL ContinueWhenDue();
    // The playback could not open path.
    void TrackFailed(const CString& path);
    // A track that PlayEntry left opening has opened (started) or not: its
    // start is told, or the list goes on as after an entry that failed. On
    // the open's thread, the list's lock held.
    void LateTrackOpened(BOOL started);
    // The user chose an entry: the counts of failures in a row start again.
    void ForgetFailures();
    // The user chose the selected row (it plays from where it starts).
    void ChooseEntry() { m_entryChosen = 1; }
    // The play order, start position and audiobook position for the selected row.
    void PrepareSelectedStart();
    void SetStartPosition(int positionMs, BOOL exact);
    // The audiobook mark of what plays at positionMs (written with write).
    void UpdateAudiobookMark(DWORD positionMs, BOOL write);
    // The sleep timer switches the device off after this track: nothing more plays.
    void SetSwitchOffAfterTrack(BOOL on);

    // ---- the orders and modes (PlaylistOrders.cpp, PlaylistChanger.cpp) ----
    // The step rule: the mode becomes mode - 1, then one step.
    void SetShuffleMode(ShuffleMode mode);
    void SetRepeatMode(RepeatMode mode);
    void StepShuffleMode();
    void StepRepeatMode();
    // Changer mode on or off (quiet: nothing of the list before is kept).
    void ToggleChangerMode(BOOL quiet);
    // The Changer command: the mode toggled, the range all lists.
    void ChangeChangerMode();
    void LeaveChangerMode();
    // A press of the next or previous list: the list is named, read when the choice settles.
    void StepToList(int direction);
    // The named list read; TRUE when it is to play (it played before).
    BOOL LoadChosenList();
    // The current list's favorite found again (read with load); FALSE when the list is none.
    BOOL SelectCurrentFavorite(BOOL load);
    // The orders the modes need: behind the wait window, or directly.
    void RebuildPlayOrder();
    void BuildPlayOrders();
    // The order is drawn when it is empty, used up or not at the selection
    // (withLabel: here, the track title saying so).
    void EnsurePlayOrder(BOOL withLabel);
    BOOL NextOrderEntryIsSelected();
    void EmptyPlayOrders();
    // The order of tracks goes: it is drawn again when next needed.
    void DiscardTrackOrder();
    // The random orders: the tracks of a list (favorite -1: the current
    // one), the lists of the favorites range, the tracks over all
    // favorites (progress: the lists it reads).
    void BuildFileOrder(BOOL clear, int favorite = -1);
    void BuildListOrder();
    void BuildFavoritesOrder(const std::function<void(const CString&)>& progress);
    // A row; -1 nothing more, -2 a list cannot be read, -3 order not ready
    // (peek: what would come, in m_nextFile, with nothing moved).
    int GetNextTrackIndex(int direction, BOOL peek);
    // 0; -1 the list is empty, -2 read error, -3 order not ready.
    int SelectNextList(int direction, BOOL preRead, BOOL userChange, BOOL load);
    BOOL LoadFavoriteList(int favorite, BOOL preRead);
    // The start row of the list: entry's row, else the audiobook's last
    // file, the queued or a random row when shuffling, else the first.
    void SelectStartEntry(int entry);
    // The entries of a round: the list's, in changer mode those of every
    // list of the range (but with "Repeat list").
    int RoundLength() const;
    // A round of entries, or more than ten, has failed in a row: nothing more is tried.
    BOOL RoundFailed() const;

    // ---- the rows (Playlist.cpp) ----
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
    // The entries and rows emptied, and the play order with them.
    void ClearPlaylist();
    // After rows were listed: a large batch hands what its reading and
    // labelling freed back to the system (a long list's file text and
    // label temporaries would otherwise stay with the program).
    static void ReleaseListingMemory(int rows);

    // ---- the user's changes of the list (PlaylistEdit.cpp) ----
    void SelectPreviousRow();
    void SelectNextRow();
    enum RowMove { MoveToTop, MoveUp, MoveDown, MoveToBottom };
    BOOL CanMoveSelected(RowMove move) const;
    void MoveSelected(RowMove move);
    // The selected row and its entry (and its file with deleteFile).
    void RemoveSelected(BOOL deleteFile);
    void Clear();
    void ShuffleRows();
    // Every audio entry's label made again in a label style (255 the file name).
    void Relabel(BYTE style);
    // The rows in the order of a sort kind (playback/EntrySortOrder.h).
    void Sort(int kind);
    // Entries first to last-1 (last -1: to the end) as rows; sorted 1 in the
    // order of DefaultSorting, else array order. toNextList: into the order
    // of the list read ahead instead.
    void ListEntries(int sorted, int first, int last, BOOL toNextList);
    void ListEntriesSorted(int kind, int first, int last, BOOL toNextList);
    void ListEntriesShuffled(int first, int last);
    // The entries from first to the end put in the order of a sort kind.
    void SortEntryRange(int kind, int first);

    // ---- opening into the list (PlaylistOpen.cpp) ----
    // Files, folders, playlists and streams appended as one batch, in order:
    // a file or a stream (any web address) as one entry, a folder as its
    // playable files in the default sort order, a playlist as its entries;
    // listed and saved once for the batch (with startup only the entries
    // fill). A missing or unsupported item goes to the error list, the first
    // of each to *missing and *unsupported. TRUE when entries were added.
    BOOL Append(const std::vector<CString>& items, BOOL startup, CString* missing, CString* unsupported);
    // One file appended (startup: the entry only); *row its row. FALSE when
    // the change was refused.
    BOOL AddFile(const CString& path, BOOL startup, int* row);
    // The Add dialog's: a list or folder, files, a range of the favorites; then FinishAdding.
    void AddList(const CString& path);
    void AddListedFiles(const CStringArray& files);
    void AddFavoritesRange(int first, int last);
    void FinishAdding();
    // Appends files with their labels; the index of the first.
    int AppendFiles(const CStringArray& files);
    // A folder, list file, station or web list replaces the list.
    void ReplaceWithList(const CString& path, BOOL startup);
    void OpenPathIntoList(LPCTSTR path, LPCTSTR label, int favoriteIndex, BOOL startup);
    // The Open dialog's: a list at an entry, files, a range of the
    // favorites, a range or a favorite in changer mode.
    void OpenChosenList(const CString& path, const CString& name, int favoriteIndex, int entry);
    void ReplaceWithFiles(const CStringArray& files);
    void ReplaceWithFavoritesRange(int first, int last);
    void OpenRangeInChanger(int first, int last);
    void OpenFavoriteInChanger(int favorite, int entry);
    // A bookmark: file selected at positionMs, from list when the list does
    // not hold it (appended at last); FALSE when the change was refused.
    BOOL OpenFileAt(const CString& file, const CString& list, int positionMs);
    // The start's items, read into the entries already, listed (kind: how),
    // at the entry the player stopped in.
    void ListStartItems(StartItemKind kind);
    // The list of the last run (favorite: the last favorite's, in changer
    // mode when there are favorites), at its last entry; FALSE when it is empty.
    BOOL RestoreLastList(BOOL favorite);
    // The end of the session: what plays stops (the device closing on its
    // own thread), and the file, list and position of the next start are kept.
    void EndSession();
    // The modes of the next start are kept.
    void KeepModes();
    // The recent list is not the list any more (a list of the start replaced it).
    void MarkListReplaced() { m_listReplaced = 1; }
    // Shuffle off for an audiobook list; savedShuffle back after one.
    void ShuffleOffForAudiobook(BOOL wasAudiobook, ShuffleMode savedShuffle);

    // ---- list files (Playlist.cpp, PlaylistFiles.cpp) ----
    // The entries of a list file, a station or a folder appended to paths and
    // labels (null: the list's own entries), as CListFileReader::Read reads
    // them; an empty path reads the recent list. The player's own lists read
    // as last saved. stoppable: the track-information worker's stop ends a
    // folder's reading.
    int ReadPlaylist(const CString& path, BOOL countOnly, BOOL stoppable, CStringArray* paths, CStringArray* labels);
    // The list as the player's list files hold it.
    CString PlaylistText();
    // The rows as the player's own playlist; FALSE (*error: why) when it could not be written.
    BOOL WritePlaylist(const CString& path, DWORD* error);
    // After every change of the list: the recent list (or the all-favorites list) is saved.
    void SaveRecentPlaylist();
    // The list is no named list any more (it leaves changer mode).
    void CloseCurrentList();
    // Before every change of the list; FALSE when the change must not happen
    // (the listener asked the user first, without the lock).
    BOOL ConfirmChange();
    // The file Save writes (empty: ask for one), and where Save as starts (empty: the last folder).
    CString SaveName() const;
    CString SaveAsStart() const;
    // The named file now holds the list.
    void KeepSavedName(const CString& name);

    // ---- favorites (PlaylistFavorites.cpp; the file and marks: CFavorites) ----
    // The structure from the favorites file's sources, as the wait window's
    // job: progress and stopped as CFavorites::BuildStructure.
    void BuildFavoritesStructure(const std::function<void(const CString&)>& progress,
                                 const std::function<bool()>& stopped);
    BOOL ReadFavoritesCache();
    // Whether the start takes the structure from the cache (Settings\FavUpd).
    BOOL FavoritesCacheIsDue();
    // After a start: the entry the player stopped in (fromFavorite: the
    // changer's), or the list's start entry.
    void RestoreLastEntry(BOOL fromFavorite);
    // Every favorite as one list (the all-favorites list "*"), sorted or shuffled.
    void ListAllFavorites(BOOL shuffled);
    // The range's lists appended, each listed as read when listEach; the first entry.
    int ReadFavoritesRange(BOOL listEach);
    void AddFavoritesRangeSorted();
    void AddFavoritesRangeShuffled();
    // The favorites lists under path (from favoriteIndex on); FALSE when none is.
    BOOL FavoritesRangeOf(const CString& path, int favoriteIndex, int* first, int* last) const;
    void SetFavoritesRange(int first, int last);
    void FindCurrentFavorite();
    BOOL IsAudiobookList();
    // The number of favorites lists, as it stands (any thread).
    int FavoriteCount() const;
    // The favorites sources chosen anew, or the favorites emptied (the list's lock is taken).
    void SetFavoriteSources(CStringArray sources, CDWordArray flags);
    void ClearFavorites();
    // A copy of the sources and the structure, as they stand (any thread).
    FavoriteLists FavoriteListsNow() const;

    // The favorites' structure built again behind the wait window, the
    // list's lock held across it: what played stops, and plays again after.
    void RebuildFavorites();

    // ---- bookmarks and the list's name (PlaylistBookmarks.cpp) ----
    // Where a bookmark points: the playing file at its position, else the
    // selected entry at its start (or where it last stopped); FALSE for neither.
    BOOL BookmarkPoint(CString* file, DWORD* positionMs) const;
    // A bookmark at BookmarkPoint put first in the bookmarks, named after the
    // file and the time ("song 1:05"); FALSE when there is no point.
    BOOL AddAutoBookmark();
    // The list's name as the window shows it: the list file's name without
    // ".vpl", a favorite's in brackets, a station's host and path, else
    // defaultName; " *" while the recent list only holds it. "&" doubled.
    CString DisplayName(const CString& defaultName) const;

    // The next track as a peek sees it (GetNextTrackIndex): its row, *path,
    // and *label when the row is one of this list's.
    int PeekNextTrack(int direction, CString* path, CString* label);
    // The list's start position becomes where it stopped (the alarm comes back to it).
    void KeepStartAsStopPlace();

    // ---- what the window and the others read ----
    int CurrentEntry() const { return m_currentEntry; }
    CString ListPath() const { return m_listPath.Get(); }
    void SetListPath(const CString& path);
    CString RecentPlaylistName() const { return m_recentPlaylistName.Get(); }
    int CurrentFavorite() const { return m_currentFavorite; }
    BOOL InChangerMode() const { return m_changerMode; }
    ShuffleMode GetShuffleMode() const { return m_shuffleMode; }
    RepeatMode GetRepeatMode() const { return m_repeatMode; }
    SavedModes& Saved() { return m_savedModes; }
    int StartPosition() const { return m_startPosition; }
    CString LastStoppedFile() const { return m_lastStoppedFile.Get(); }
    int LastStoppedPosition() const { return m_lastStoppedPos; }
    CString NextFile() const { return m_nextFile.Get(); }
    BOOL SwitchesOffAfterTrack() const { return m_switchOffAfterTrack; }
    const CString& DefaultPlaylistPath() const { return m_defaultPlaylistPath; }
    // The player's own lists: the recent one and the all-favorites one.
    void SetOwnListPaths(const CString& recent, const CString& allFavorites);
    // Each draw of the player's random numbers runs under the list's lock and
    // goes on from the last: 0 to count - 1.
    int DrawRandom(int count);
    void SeedRandom(DWORD seed) { m_randomSeed = seed; }
    const CListFileReader& Reader() const { return m_reader; }
    CFavorites& Favorites() { return m_favorites; }
    CPlaylistSaver& Saver() { return m_playlistSaver; }

    // Test seam: the state itself, for tests that set up a situation the
    // verbs reach only slowly.
    PlaylistData& DataForTests() { return *this; }

private:
    int ChosenEntry() const;
    BOOL ShuffleOn() const;
    BOOL UsesListOrder() const;
    // The favorites range, clamped to the lists there are.
    void FavoriteRange(int* first, int* last) const;
    int FavoriteFiles(int favorite) const;
    BOOL IsAudiobookFavorite(int favorite) const;
    // The wait jobs that build the orders of the modes.
    std::vector<PlaylistJob> OrderJobs() const;
    // The random draw of every builder: pool into order, up to limit entries.
    void DrawRandomOrder(std::vector<DWORD>& pool, CDWordArray& order, int limit = INT_MAX);
    int RandomPlaceInNextList();
    int PlaceInNextOrder(int entry) const;
    void EmptyNextList();
    int NextUnshuffled(int direction, BOOL peek);
    int NextShuffled(int direction, BOOL peek);
    // Shuffle 4: the place from pos on (by step) of the first order entry that exists in its list.
    int FindOrderEntry(int pos, int step, BOOL peek, int* candidate);
    BOOL AtFirstList() const;
    // SelectNextList for the next track; a peek may land in the list read ahead.
    int StepToOtherList(int direction, BOOL peek);
    // The rows of the list the next track is taken from.
    int ListSize() const;
    // The favorite the walk to another list takes, -1 none; *orderPos follows it along the list order.
    int FindNextList(int direction, BOOL userChange, BOOL wrap, int* orderPos);
    // Which lists the walk to another list may take (AutoBookmarkIgnoreMan/Auto).
    void GetListSkipRule(BOOL userChange, BOOL* takeMusic, BOOL* takeAudiobooks);
    // 0 when another list follows the current one, else -1 (-3: order not ready).
    int IsLastList(BOOL peek);
    // Next (1) or previous (-1) track.
    void StepTrack(int direction);
    // What follows a track's end by itself: the next track, or the end.
    void ContinueAfterTrack();
    // The one way a track of the list starts: the row's entry (or its copy)
    // opened, its length taken, the start position sought, started.
    PlayResult::Outcome StartTrack(int row);
    // The modes written once each, with what follows from them.
    void TakeShuffleMode(ShuffleMode mode);
    void TakeRepeatMode(RepeatMode mode);
    // The next track for a skip or an end: GetNextTrackIndex as the repeat
    // mode were mode (a skip goes round the list whatever the mode says).
    int NextTrackIndex(int direction, RepeatMode mode);
    // AdvanceAfterTrack as the repeat mode were mode.
    void AdvanceAfterTrack(int direction, RepeatMode mode);
    // An entry that could not be opened: told in the error list (a stream
    // whose connection failed as such), counted towards a round of failures.
    void CountOpenFailure(const CString& path, BOOL connectionFailed);
    // A row moved, the selection with it.
    void MoveRow(int from, int to, BOOL keepVisible);
    // The row and its entry gone; the rows of later entries renumbered. The
    // selection moves as a list box's does (the caller sets it after).
    void RemoveRowAndEntry(int row);
    // The row's entry got a new label.
    void RelabelRow(int row);
    // A list read behind the wait window into the entries; its reading's result.
    int ReadWaiting(const CString& path);
    void LoadListPath(BOOL startup);
    // The first row whose entry's path is path (letter case aside), -1 none.
    int RowOfPath(const CString& path) const;

    CPlayback& m_playback;
    CPreCopier& m_preCopier;
    IPlaylistListener& m_listener;
    CRegistryProfile& m_profile;
    PlaylistSettings m_settings;  // under m_lock, written by the UI thread only
    mutable COwnedMutex m_lock;
    // Guards m_rows and m_selection for the readers that do not hold m_lock
    // (the track-information worker, the view): taken last, for a copy or a
    // change of them, never across a listener's call.
    mutable std::mutex m_rowsLock;
    CListFileReader m_reader;
    CFavorites m_favorites;
    // The favorites' sources and structure, as the playlist reads them under its lock.
    const FavoriteLists& m_favoriteLists{m_favorites.Lists()};
    // Writes the recent list and the all-favorites list: a save waits for a
    // pause of 300 ms in a burst, and never more than two seconds; a list
    // that could not be written is tried again every five seconds.
    CPlaylistSaver m_playlistSaver{300, 2000, 5000};
};
