// Threads: suspended start, exit codes, ids, stored priorities, ExitThread.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "kernel/Sync.h"
#include "kernel/Thread.h"
#include "VellCore.h"

namespace {

// Runs real threads through the handle calls and checks what their creator can observe. Most tests
// hand ProbeMain a Probe: the test fills in release and exitCode before CreateThread, and the
// thread reports back through the atomics seenId and ran. The Probe lives on the test's stack or
// in its vector, so the test waits for the thread to end before leaving. Other bodies cover a
// thread that outlives its handle and one that leaves through ExitThread.
struct Probe {
    std::atomic<bool> ran{false};
    std::atomic<DWORD> seenId{0};
    HANDLE release = nullptr;  // the thread waits for it before ending, when set
    DWORD exitCode = 0;
};

// Stores seenId before ran, so whoever sees ran set can also rely on the id. The wait is limited
// to 60 seconds, so a test that never sets the event can't hold the thread forever.
DWORD ProbeMain(LPVOID p) {
    auto* probe = static_cast<Probe*>(p);
    probe->seenId = GetCurrentThreadId();
    probe->ran = true;
    if (probe->release) WaitForSingleObject(probe->release, 60000);
    return probe->exitCode;
}

DWORD ExitCodeOf(HANDLE t) {
    // A start value that no test here expects as an exit code, so a failed query can't pass for a
    // result.
    DWORD code = 0xDEAD;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    return code;
}

}  // namespace

TEST(Thread, SuspendedThreadRunsOnlyAfterResume) {
    Probe probe;
    probe.exitCode = 1234;
    DWORD tid = 0;
    // CREATE_SUSPENDED starts the thread with a suspend count of 1. SuspendThread and ResumeThread
    // return the count from before the call: suspend returns 1 and leaves 2, resume returns 2 and
    // leaves 1, so the thread still may not run.
    HANDLE t = CreateThread(nullptr, 0, ProbeMain, &probe, CREATE_SUSPENDED, &tid);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(tid, 0u);
    EXPECT_EQ(SuspendThread(t), 1u);  // counts up: two resumes needed now
    EXPECT_EQ(ResumeThread(t), 2u);
    EXPECT_EQ(WaitForSingleObject(t, 100), WAIT_TIMEOUT);
    EXPECT_FALSE(probe.ran);
    EXPECT_EQ(ExitCodeOf(t), (DWORD)STILL_ACTIVE);

    // Returns 1 and brings the count to 0, which finally lets the thread go.
    EXPECT_EQ(ResumeThread(t), 1u);
    ASSERT_EQ(WaitForSingleObject(t, 30000), WAIT_OBJECT_0);
    EXPECT_TRUE(probe.ran);
    EXPECT_EQ(probe.seenId.load(), tid);
    EXPECT_EQ(ExitCodeOf(t), 1234u);
    // The thread has ended but its handle is still open, so this is no error: the count was simply
    // 0.
    EXPECT_EQ(ResumeThread(t), 0u);
    EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_OBJECT_0);  // stays signalled
    EXPECT_TRUE(CloseHandle(t));
    // Once the handle is closed the same call fails, and 0xFFFFFFFF sets that apart from a count.
    EXPECT_EQ(ResumeThread(t), 0xFFFFFFFFu);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST(Thread, StillActiveUntilItEnds) {
    Probe probe;
    probe.release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    probe.exitCode = 42;
    HANDLE t = CreateThread(nullptr, 256 * 1024, ProbeMain, &probe, 0, nullptr);
    ASSERT_NE(t, nullptr);
    // Polls for up to 2000 * 10 ms, or 20 seconds, until the thread is inside ProbeMain. The
    // STILL_ACTIVE check then concerns a running thread, not one that has yet to start.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 2000 && !probe.ran; ++i) Sleep(10);
        return probe.ran.load();
    }());
    EXPECT_EQ(ExitCodeOf(t), (DWORD)STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_TIMEOUT);
    SetEvent(probe.release);
    EXPECT_EQ(WaitForSingleObject(t, 30000), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(t), 42u);
    CloseHandle(t);
    CloseHandle(probe.release);
}

namespace {
HANDLE g_go, g_done;  // static: the thread outlives its handle
DWORD GoThenDone(LPVOID) {
    WaitForSingleObject(g_go, 60000);
    SetEvent(g_done);
    return 0;
}
}  // namespace

TEST(Thread, ClosingTheHandleDoesNotStopTheThread) {
    g_go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    g_done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE t = CreateThread(nullptr, 0, GoThenDone, nullptr, 0, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(CloseHandle(t));
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeThread(t, &code));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    // Set only after the handle is closed. The thread alone sets g_done, so its signal proves that
    // the thread lived on.
    SetEvent(g_go);
    EXPECT_EQ(WaitForSingleObject(g_done, 30000), WAIT_OBJECT_0);
}

TEST(Thread, IdsAreStableAndUnique) {
    const DWORD mine = GetCurrentThreadId();
    EXPECT_NE(mine, 0u);
    EXPECT_EQ(GetCurrentThreadId(), mine);
    EXPECT_NE(GetCurrentProcessId(), 0u);

    std::set<DWORD> ids = {mine};
    // Sized once and never grown, since the threads keep pointers to the elements.
    std::vector<Probe> probes(8);
    std::vector<HANDLE> handles;
    for (Probe& p : probes) {
        DWORD tid = 0;
        handles.push_back(CreateThread(nullptr, 0, ProbeMain, &p, 0, &tid));
        // insert reports false for an id already in the set, which begins with the main thread's
        // own.
        EXPECT_TRUE(ids.insert(tid).second);
    }
    // TRUE waits for all eight threads, after which every seenId has been written.
    EXPECT_EQ(WaitForMultipleObjects(DWORD(handles.size()), handles.data(), TRUE, 30000), WAIT_OBJECT_0);
    for (size_t i = 0; i < probes.size(); ++i) {
        EXPECT_TRUE(ids.count(probes[i].seenId));
        CloseHandle(handles[i]);
    }
    // Threads the layer did not start get their own ids too.
    DWORD foreign = 0;
    std::thread([&] { foreign = GetCurrentThreadId(); }).join();
    // The foreign id must also differ from those of the eight threads that have already ended.
    EXPECT_TRUE(ids.insert(foreign).second);
}

TEST(Thread, PrioritiesAreStoredPerThread) {
    Probe probe;
    probe.release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE t = CreateThread(nullptr, 0, ProbeMain, &probe, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_NORMAL);
    EXPECT_EQ(CeGetThreadPriority(t), 251);

    // The eight priorities 0 to 7 map to the CE values 248 to 255, so normal, 3, gives the 251
    // seen above.
    for (int p = THREAD_PRIORITY_TIME_CRITICAL; p <= THREAD_PRIORITY_IDLE; ++p) {
        EXPECT_TRUE(SetThreadPriority(t, p));
        EXPECT_EQ(GetThreadPriority(t), p);
        EXPECT_EQ(CeGetThreadPriority(t), 248 + p);
    }
    EXPECT_TRUE(CeSetThreadPriority(t, 160));  // above the normal band
    EXPECT_EQ(CeGetThreadPriority(t), 160);
    // 160 lies below 248 and has no counterpart in the narrow scale, so it reads as the nearest
    // end, 0. The exact value is still kept for CeGetThreadPriority.
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_TIME_CRITICAL);
    EXPECT_TRUE(CeSetThreadPriority(t, 252));
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_BELOW_NORMAL);

    // Values just outside each scale: 0 to 7 for SetThreadPriority, and 0 to 255 for the CE call,
    // chosen by the ce flag.
    struct Bad {
        int priority;
        bool ce;
    } bad[] = {{-1, false}, {8, false}, {-1, true}, {256, true}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.priority);
        EXPECT_FALSE(b.ce ? CeSetThreadPriority(t, b.priority) : SetThreadPriority(t, b.priority));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_BELOW_NORMAL);  // unchanged by the failures

    // The pseudo handle names the calling thread, whoever that is.
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_IDLE);
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_BELOW_NORMAL);
    // The main thread goes on to run later tests, so its priority is put back.
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
    int seenInside = -1;
    std::thread([&] { seenInside = GetThreadPriority(GetCurrentThread()); }).join();
    EXPECT_EQ(seenInside, THREAD_PRIORITY_NORMAL);

    // The thread was created suspended and then waits on release, so it needs both calls to
    // finish. The event is manual-reset and stays set, so their order doesn't matter.
    ResumeThread(t);
    SetEvent(probe.release);
    EXPECT_EQ(WaitForSingleObject(t, 30000), WAIT_OBJECT_0);
    EXPECT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_HIGHEST));  // an ended thread keeps its record
    CloseHandle(t);
    CloseHandle(probe.release);

    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    EXPECT_FALSE(SetThreadPriority(event, THREAD_PRIORITY_NORMAL));  // not a thread
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetThreadPriority(event), THREAD_PRIORITY_ERROR_RETURN);
    CloseHandle(event);
}

namespace {

std::atomic<bool> g_unwound{false};

// Its destructor runs only if the stack is unwound, so g_unwound tells a clean exit from a thread
// that was simply cut off.
struct UnwindMark {
    ~UnwindMark() { g_unwound = true; }
};

// Called one frame below ExitingMain, so the unwinding has to pass through a caller to reach the
// mark. noreturn lets ExitingMain end without a return value.
[[noreturn]] void LeaveEarly() { ExitThread(77); }

DWORD ExitingMain(LPVOID) {
    UnwindMark mark;
    LeaveEarly();
}

}  // namespace

TEST(Thread, ExitThreadEndsWithItsCodeAndUnwinds) {
    HANDLE t = CreateThread(nullptr, 0, ExitingMain, nullptr, 0, nullptr);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(WaitForSingleObject(t, 30000), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(t), 77u);
    EXPECT_TRUE(g_unwound);
    CloseHandle(t);
}

TEST(Thread, NullRoutineFails) {
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}
