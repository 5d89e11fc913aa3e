// PlaybackState.h: the playback of the frame (a base of CMainFrame): the
// sound engine, what plays and where, the last stop, the track queued next,
// and the monitor thread. The UI thread and the monitor touch it under
// g_playerMutex.
#pragma once

#include <atomic>

#include "kernel/CString.h"
#include "kernel/WinTypes.h"

class CSoundEngine;

struct PlaybackState {
    CSoundEngine* m_engine = nullptr;
    std::atomic<int> m_playing{0};
    std::atomic<int> m_paused{0};
    int m_isStream = 0;
    int m_currentEntry = -1;
    CString m_currentFile;
    int m_trackLength = 0;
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
    HANDLE m_monitorThread = nullptr;
    // The engine told of a track's end (TrackEndCallback) and no stop of the
    // frame's own has overtaken it since: the monitor moves on one track only
    // for such an end. Taken by the monitor, cleared by every stop the frame
    // makes, both under g_playerMutex; kept while the player is paused.
    std::atomic<bool> m_trackEnded{false};
    // The track started last has played (the engine said so, TrackEndCallback)
    // and when; cleared at each start. A track that stops without having
    // played could not be opened.
    std::atomic<bool> m_trackPlayed{false};
    std::atomic<DWORD> m_trackPlayedTick{0};
    // Entries that could not be opened, in a row, since a track last played
    // or the user chose one: a whole list of them ends playback instead of
    // going round it again.
    int m_failedInRow = 0;
    // Streams that played only briefly, in a row: each next one waits longer
    // before the list goes on (m_streamAdvanceDue, a GetTickCount time, 0
    // none; the monitor goes on then), and too many end playback.
    int m_briefStreams = 0;
    std::atomic<DWORD> m_streamAdvanceDue{0};

    // Destroys the engine under g_playerMutex (when there is one).
    void ReleaseEngine();
    // The user chose what plays: the counts of failures in a row start again.
    void ForgetFailures();
};
