// IPlaylistListener.h: what the playlist (CPlaylist) tells the one who shows
// it (the frame), and the little it asks of it: how its rows and their
// selection changed, so that a view of them (the skin's list box) follows
// without listing every row again; what else changed that the window shows;
// and, for the verbs the user starts, the long work behind a wait window,
// and the question before the recent list is replaced.
#pragma once

#include <vector>

#include "kernel/CString.h"
#include "kernel/WinTypes.h"

// What changed besides the rows (IPlaylistListener::OnPlaylistChanged).
enum PlaylistChange {
    ChangeListName,         // the list's path or its name
    ChangeModes,            // the shuffle or the repeat mode
    ChangeState,            // the rows, the modes or what plays: what the controls offer
    ChangeShownEntry,       // the entry to show may be another: the one that plays, else the selected one
    ChangeNextTrack,        // what plays next may be another
    ChangeLength,           // the track's length or where it starts
    ChangeNewTrack,         // a file starts that did not play just before: its information
    ChangeEntryStarted,     // a track of the list started playing (the played-tracks log)
    ChangeRoundEnded,       // nothing more plays after a track or a skip
    ChangeSleepTrackEnded,  // the track after which the sleep timer switches off has ended
    ChangeDrawingOrder,     // a play order is drawn now, on this thread, behind no wait window
};

// The long work of the playlist, which the listener runs behind its wait
// window: each job calls the playlist's function of that name.
enum PlaylistJob {
    JobReadList,            // ReadPlaylist(path) into the entries, stoppable
    JobBuildFavorites,      // BuildFavoritesStructure, which the window's close stops
    JobFileOrder,           // BuildFileOrder
    JobListOrder,           // BuildListOrder
    JobFavoritesOrder,      // BuildFavoritesOrder
    JobAddFavoritesSorted,  // AddFavoritesRangeSorted
    JobAddFavoritesShuffled,// AddFavoritesRangeShuffled
    JobSort,                // ListEntriesSorted(sortKind, 0, sortCount)
};
struct PlaylistWork {
    std::vector<PlaylistJob> jobs;
    CString path;            // JobReadList
    int sortKind = 0;        // JobSort
    int sortCount = 0;
    // Only behind a wait window of its own: nothing runs off the UI thread
    // or while another wait window shows.
    BOOL windowOnly = FALSE;
    // The window shows over the frame as it looks (the sort's), not its box alone.
    BOOL overFrame = FALSE;
};

class IPlaylistListener {
public:
    // ---- what changed: on the thread that changed it, under the playlist's lock ----
    // The listener may read the playlist and set controls (their setters are
    // thread-safe), but shows no window and waits for no thread that may
    // want the lock (a worker that waits for it also watches its stop).

    // The rows (a row shows CPlaylist::TextOfRow, its data word is CPlaylist::EntryOfRow).
    // Every row is gone, and the selection with them.
    virtual void OnRowsReset() = 0;
    // The rows from first to the last are new; the selection stays.
    virtual void OnRowsAdded(int first) = 0;
    // A row moved from one place to another (the selection follows with OnSelectionChanged).
    virtual void OnRowMoved(int from, int to) = 0;
    // A row and its entry are gone: the rows after it moved up, and the
    // rows of later entries show entries numbered one less.
    virtual void OnRowRemoved(int row) = 0;
    // The row shows another text.
    virtual void OnRowRelabelled(int row) = 0;
    // The selection is row (-1 none): keepVisible keeps one neighbour row in
    // view, otherwise the view moves as little as it can.
    virtual void OnSelectionChanged(int row, BOOL keepVisible) = 0;

    virtual void OnPlaylistChanged(PlaylistChange change) = 0;
    // The position to show (ms; -1: the playback's own).
    virtual void OnPositionShown(int positionMs) = 0;
    // What the track display reads (the entries, the selection, what plays)
    // is about to change: the listener lets go of it (its worker stops).
    virtual void OnTrackDisplayReleased() = 0;
    // What plays is about to stop (a stream's state leaves the display).
    virtual void OnPlaybackStopping() = 0;
    // A track is about to open: the engine must be there and set up.
    virtual void OnEngineNeeded() = 0;

    // ---- what the playlist asks for the user's verbs ----
    // The jobs of work behind the wait window, on its worker (the playlist's
    // lock, when the caller holds it, goes to the worker meanwhile) or at
    // once on this thread when no window of its own can show; *result: the
    // last job's (JobReadList's) result. FALSE when work.windowOnly kept it
    // from running.
    virtual BOOL RunLongWork(const PlaylistWork& work, int* result) = 0;
    // On the UI thread, without the playlist's lock (it may show windows):
    // the recent list is about to be replaced, and the user may save a copy
    // of it first; FALSE when the change is not to happen.
    virtual BOOL AskBeforeReplacingRecentList() = 0;
    // What played stopped for a change of the list (the changer, a sort, a
    // removed track) and plays on: the listener starts it as its play
    // command does.
    virtual void OnPlayAgain() = 0;

protected:
    ~IPlaylistListener() = default;
};
