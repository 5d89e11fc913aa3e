// PlayerGlobals.h: the events, mutexes and flags the player's threads share,
// made before the program's own code runs.
//
// g_playerMutex (recursive, owned by a thread) guards the sound engine
// m_engine, its creation and destruction, and the playlist state that the
// monitor thread changes at a track end: entries, rows, play orders, modes
// and the current entry. A thread that holds it never sends a message to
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

// Auto-reset events of the monitor thread.
extern HANDLE g_monitorWakeEvent;    // playback started: look at once
extern HANDLE g_monitorQuitEvent;    // end the thread
extern HANDLE g_monitorExitedEvent;  // set by the thread as it ends
extern HANDLE g_trackEndEvent;       // a track ended by itself (engine callback)
extern HANDLE g_monitorResetEvent;   // a new track: start counting passes again
// The track-information worker's events. The stop is a manual-reset event:
// the worker and the stoppable folder scans all see it, and only the
// stopper resets it once the worker has ended. The end is auto-reset.
extern HANDLE g_trackInfoStopEvent;
extern HANDLE g_trackInfoDoneEvent;

// Set once playback has started: the monitor may look at the engine.
extern std::atomic<int> g_monitorMayRun;
// The user asked to end the program (Exit), so closing really closes.
extern std::atomic<int> g_exiting;

// Leaves the events of the monitor and the track-information worker unset,
// as a new frame expects them.
void ResetPlayerEvents();

// Does text end with ending, letter case aside?
BOOL EndsWithNoCase(const CString& text, LPCTSTR ending);
