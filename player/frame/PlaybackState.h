// PlaybackState.h: where the list stands in playback (a base of CMainFrame):
// the entry that plays, where it starts, the last stop, the track queued
// next, and the counts of failures in a row. The engine and what plays are
// CPlayback's (playback/Playback.h). The UI thread and the monitor's track
// end touch it under g_playerMutex.
#pragma once

#include <atomic>

#include "kernel/CString.h"
#include "kernel/WinTypes.h"

struct PlaybackState {
    int m_currentEntry = -1;
    int m_startPosition = 0;
    int m_exactPosition = 0;
    CString m_lastStoppedFile;
    int m_lastStoppedPos = 0;
    int m_lastSavedPos = 0;
    int m_playAfterLoad = 0;
    int m_entryChosen = 0;
    int m_advancing = 0;  // a track change of the user's is in progress
    CString m_nextFile;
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
    // The monitor has started the pre-copy of the track after this one
    // (monitor thread only).
    BOOL m_preCopyStarted = FALSE;

    // The user chose what plays: the counts of failures in a row start again.
    void ForgetFailures();
};
