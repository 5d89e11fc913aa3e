// PlayerGlobals.h: the events, mutexes and flags the player's threads share,
// made before the program's own code runs. The list's lock is the
// playlist's own (playlist/Playlist.h), which also says where these locks
// stand in the order they are taken.
#pragma once

#include <atomic>

#include "kernel/CString.h"
#include "kernel/Mutex.h"
#include "kernel/SingleLock.h"
#include "kernel/Sync.h"

// The cover picture and the screen switch (the layout runs under the list's lock and this one, this one second).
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

// Threads that open or read a file of the user's (a track that opens, a
// file's information read aside, a copy) may stand in it for good on a
// share that does not answer. Each counts itself while it works; the end of
// the program waits for them a while and then ends without them (a thread
// that stands in the kernel cannot be stopped).
void BeginFileWork();
void EndFileWork();
// TRUE once no such thread works, within waitMs.
BOOL FileWorkEndsWithin(DWORD waitMs);

// Does text end with ending, letter case aside?
BOOL EndsWithNoCase(const CString& text, LPCTSTR ending);
