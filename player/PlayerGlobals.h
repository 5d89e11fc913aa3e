// PlayerGlobals.h: the events, mutexes and flags the player's threads share,
// made before the program's own code runs.
//
// g_playerMutex (recursive, owned by a thread) is the list's lock: it guards
// the playlist state that the monitor thread changes at a track end
// (entries, rows, play orders, modes, the current entry) and keeps the
// frame's sequences of playback verbs whole against a track end (it is the
// coordinator's lock of CPlayback). The engine has its own lock, the
// playback's, which is taken after this one, never before it
// (playback/Playback.h). A thread that holds it never sends a message to
// another thread of the process (it posts), never shows a message box, menu
// or dialog, and the UI thread takes it inside the functions that change
// that state.
#pragma once

#include <atomic>

#include "kernel/CString.h"
#include "kernel/Mutex.h"
#include "kernel/SingleLock.h"
#include "kernel/Sync.h"

extern CMutex g_playerMutex;
// The cover picture and the screen switch (the layout runs under both, this one second).
extern CMutex g_coverLock;
// The application's error list.
extern CMutex g_errorMutex;

// The track-information worker's events. The stop is a manual-reset event:
// the worker and the stoppable folder scans all see it, and only the
// stopper resets it once the worker has ended. The end is auto-reset.
extern HANDLE g_trackInfoStopEvent;
extern HANDLE g_trackInfoDoneEvent;

// The user asked to end the program (Exit), so closing really closes.
extern std::atomic<int> g_exiting;

// Leaves the events of the track-information worker unset,
// as a new frame expects them.
void ResetPlayerEvents();

// Does text end with ending, letter case aside?
BOOL EndsWithNoCase(const CString& text, LPCTSTR ending);
