// PlaylistData.h: the playlist's state (CPlaylist's, written under its lock):
// the entries and the rows that show them, where the list lives, the play
// orders and modes, the changer's position and the next list read ahead,
// where the list stands in playback and the counts of failures in a row.
// What other threads read without the lock (the track display's worker,
// the window, the monitor's pass) is atomic or a CSharedText: they read a
// whole value, never a half-written one.
#pragma once

#include <atomic>
#include <climits>

#include "kernel/Collections.h"
#include "playlist/SharedText.h"
#include "playback/RepeatMode.h"
#include "playback/ShuffleMode.h"

// m_currentFavorite and the other favorite indices: no favorite.
constexpr int kNoFavorite = 0xFFFF;

// The modes each mode kind had last (Restore\ShufflePM, RepeatPM, ShuffleCM, RepeatCM).
struct SavedModes {
    ShuffleMode shufflePM = ShuffleOff;
    RepeatMode repeatPM = RepeatAll;
    ShuffleMode shuffleCM = ShuffleLists;
    RepeatMode repeatCM = RepeatAll;

    ShuffleMode& Shuffle(BOOL changer) { return changer ? shuffleCM : shufflePM; }
    RepeatMode& Repeat(BOOL changer) { return changer ? repeatCM : repeatPM; }
};

struct PlaylistData {
    // ---- entries and rows ----
    CStringArray m_entryPaths;
    CStringArray m_entryLabels;
    // The rows in the order they show and play: each row's entry index. The
    // rows are the playing order: every change of them or of their order
    // discards the shuffled play order.
    CDWordArray m_rows;
    int m_selection = -1;  // the selected row, -1 none

    // ---- where the list lives ----
    CSharedText m_listPath;
    CSharedText m_recentPlaylistName;
    CString m_prevPlaylistName;
    int m_listReplaced = 0;
    std::atomic<int> m_currentFavorite{0};  // kNoFavorite none
    CString m_defaultPlaylistPath;
    CString m_tempPlaylistPath;

    // ---- play orders and modes ----
    // Positions, ranges and counts are 32-bit: a list may hold more than 65535 entries.
    CDWordArray m_playOrder;  // entry indices; with shuffle all favorite x 65536 + entry
    int m_orderPos = 0;
    CDWordArray m_listOrder;  // favorite indices
    int m_listOrderPos = 0;
    int m_favRangeFirst = 0;  // the favorites lists changer mode walks
    int m_favRangeLast = -1;
    // The next list of changer mode, read ahead for the next track's information.
    CStringArray m_nextPaths;
    CStringArray m_nextLabels;
    CDWordArray m_nextOrder;
    int m_nextFavorite = kNoFavorite;
    std::atomic<BOOL> m_changerMode{FALSE};  // else playlist mode
    std::atomic<ShuffleMode> m_shuffleMode{ShuffleOff};
    std::atomic<RepeatMode> m_repeatMode{RepeatAll};
    SavedModes m_savedModes;
    DWORD m_randomSeed = 0;
    BOOL m_peekIntoNextList = FALSE;  // the peeked next track lies in the list read ahead
    BOOL m_preReadTaken = FALSE;      // the last walk read its list ahead

    // ---- where the list stands in playback ----
    std::atomic<int> m_currentEntry{-1};  // the row that plays
    std::atomic<int> m_startPosition{0};
    int m_exactPosition = 0;
    CSharedText m_lastStoppedFile;
    std::atomic<int> m_lastStoppedPos{0};
    int m_playAfterLoad = 0;
    int m_entryChosen = 0;
    int m_advancing = 0;  // a track change of the user's is in progress
    CSharedText m_nextFile;
    // The sleep timer switches the device off after this track: nothing more plays.
    std::atomic<int> m_switchOffAfterTrack{0};
    int m_queuedEntry = -1;
    int m_queuedFavorite = -1;
    // Entries that could not be opened, in a row, since a track last played
    // or the user chose one: a whole list of them ends playback instead of
    // going round it again.
    int m_failedInRow = 0;
    // Streams that played only briefly, in a row: each next one waits longer
    // before the list goes on (m_streamAdvanceDue, a GetTickCount time, 0
    // none; the monitor goes on then), and too many end playback.
    int m_briefStreams = 0;
    std::atomic<DWORD> m_streamAdvanceDue{0};
    // Counts what changes what plays (every stop, every track asked to
    // play): a track that opens with the lock given up starts only while
    // the count is still the one it was asked at.
    DWORD m_playSerial = 0;
    // A track whose open outlasted its caller's wait: its serial (0 none)
    // and start position, for when it has opened (CPlaylist::LateTrackOpened).
    struct LateOpen {
        DWORD serial = 0;
        int start = 0;
    } m_lateOpen;
};
