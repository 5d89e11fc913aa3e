// PlayerGlobals.cpp: the shared events, mutexes and flags.
#include "PlayerGlobals.h"

CMutex g_coverLock;
CMutex g_errorMutex;

HANDLE g_trackInfoStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
HANDLE g_trackInfoDoneEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);

std::atomic<int> g_exiting{0};

void ResetPlayerEvents() {
    for (HANDLE e : {g_trackInfoStopEvent, g_trackInfoDoneEvent}) ResetEvent(e);
}
