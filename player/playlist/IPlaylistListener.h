// IPlaylistListener.h: what the playlist (CPlaylist) tells the one who shows
// it (the frame): how its rows and their selection changed, so that a view
// of them (the skin's list box) follows without listing every row again.
//
// Every call comes on the thread that changed the playlist, with the
// playlist's lock held: the listener may read the playlist and set
// controls (their setters are thread-safe), but shows no window and waits
// for no thread that may want the lock.
#pragma once

#include "kernel/WinTypes.h"

class IPlaylistListener {
public:
    // ---- the rows (a row shows CPlaylist::TextOfRow, its data word CPlaylist::EntryOfRow) ----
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

protected:
    ~IPlaylistListener() = default;
};
