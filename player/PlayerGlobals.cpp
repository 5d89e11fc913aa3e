// PlayerGlobals.cpp: the shared events, mutexes and flags.
#include "PlayerGlobals.h"

CMutex g_playerMutex;
CMutex g_coverLock;
CMutex g_errorMutex;

HANDLE g_monitorWakeEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
HANDLE g_monitorQuitEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
HANDLE g_monitorExitedEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
HANDLE g_trackEndEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
HANDLE g_monitorResetEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
HANDLE g_trackInfoStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
HANDLE g_trackInfoDoneEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);

std::atomic<int> g_monitorMayRun{0};
std::atomic<int> g_exiting{0};

void ResetPlayerEvents() {
    for (HANDLE e : {g_monitorWakeEvent, g_monitorQuitEvent, g_monitorExitedEvent, g_trackEndEvent,
                     g_monitorResetEvent, g_trackInfoStopEvent, g_trackInfoDoneEvent})
        ResetEvent(e);
    g_monitorMayRun = 0;
}
