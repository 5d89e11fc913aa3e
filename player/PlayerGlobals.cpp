// PlayerGlobals.cpp: the shared events, mutexes and flags.
#include "PlayerGlobals.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// Holds the locks, events and exit flag shared by the player's threads, and counts the threads
// busy with files. BeginFileWork and EndFileWork must be called in pairs, as FileWorkEndsWithin
// waits for the count to reach 0.
CMutex g_coverLock;
CMutex g_errorMutex;

HANDLE g_trackInfoStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
HANDLE g_trackInfoDoneEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);

std::atomic<int> g_exiting{0};

void ResetPlayerEvents() {
    for (HANDLE e : {g_trackInfoStopEvent, g_trackInfoDoneEvent}) ResetEvent(e);
}

namespace {

std::mutex s_fileWorkLock;
std::condition_variable s_fileWorkEnded;
int s_fileWork = 0;

}  // namespace

void BeginFileWork() {
    std::lock_guard<std::mutex> hold(s_fileWorkLock);
    ++s_fileWork;
}

void EndFileWork() {
    {
        std::lock_guard<std::mutex> hold(s_fileWorkLock);
        --s_fileWork;
    }
    s_fileWorkEnded.notify_all();
}

BOOL FileWorkEndsWithin(DWORD waitMs) {
    std::unique_lock<std::mutex> hold(s_fileWorkLock);
    // The count is tested before waiting, so with no work running this returns TRUE at once, even
    // for 0 ms.
    return s_fileWorkEnded.wait_for(hold, std::chrono::milliseconds(waitMs), [] { return s_fileWork == 0; });
}
