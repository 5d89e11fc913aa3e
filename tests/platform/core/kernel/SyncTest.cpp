// Events, mutexes (also across processes), semaphores, waits, critical
// sections and interlocked operations.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <future>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kernel/CriticalSection.h"
#include "kernel/Mutex.h"
#include "kernel/SingleLock.h"
#include "kernel/Sync.h"
#include "TestSupport.h"
#include "kernel/Thread.h"
#include "kernel/Utf.h"
#include "kernel/VellHome.h"
#include "VellCore.h"

namespace {

// Runs f on another thread and returns its result.
template <class F>
auto OnOtherThread(F f) -> decltype(f()) {
    decltype(f()) result{};
    std::thread t([&] { result = f(); });
    t.join();
    return result;
}

// Polls a condition for up to 20 s; for conditions that must become true.
bool Eventually(const std::function<bool()>& cond) {
    for (int i = 0; i < 2000; ++i) {
        if (cond()) return true;
        Sleep(10);
    }
    return cond();
}

// Waits for a file written by a child process.
bool WaitForFile(const std::string& path) {
    return Eventually([&] { return std::filesystem::exists(path); });
}

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::string s;
    std::getline(in, s);
    return s;
}

}  // namespace

// ---- mutexes -------------------------------------------------------------------

TEST(Mutex, RecursiveAndOwnedByOneThread) {
    HANDLE m = CreateMutex(nullptr, FALSE, nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // the owner takes it again

    auto otherTries = [&] { return OnOtherThread([&] { return WaitForSingleObject(m, 20); }); };
    EXPECT_EQ(otherTries(), WAIT_TIMEOUT);
    DWORD err = OnOtherThread([&] { return ReleaseMutex(m) ? DWORD(0) : GetLastError(); });
    EXPECT_EQ(err, (DWORD)ERROR_NOT_OWNER);

    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_EQ(otherTries(), WAIT_TIMEOUT);  // still held once
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_FALSE(ReleaseMutex(m));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_OWNER);

    // Now free: the other thread takes it (and ends owning it, which abandons it).
    EXPECT_EQ(otherTries(), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(m));
}

TEST(Mutex, InitialOwnerBlocksOthersUntilReleased) {
    HANDLE m = CreateMutex(nullptr, TRUE, nullptr);
    HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> got{0xDEAD};
    std::thread t([&] {
        got = WaitForSingleObject(m, INFINITE);
        ReleaseMutex(m);
        SetEvent(done);
    });
    EXPECT_EQ(WaitForSingleObject(done, 50), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_EQ(WaitForSingleObject(done, 20000), WAIT_OBJECT_0);
    t.join();
    EXPECT_EQ(got.load(), WAIT_OBJECT_0);
    CloseHandle(done);
    CloseHandle(m);
}

static DWORD TakeMutexAndEnd(LPVOID p) {
    return WaitForSingleObject(static_cast<HANDLE>(p), 0) == WAIT_OBJECT_0 ? 0 : 1;
}

TEST(Mutex, ThreadEndingAsOwnerAbandonsIt) {
    // Once for a thread of the layer, once for a plain std::thread.
    for (bool layerThread : {true, false}) {
        SCOPED_TRACE(layerThread ? "CreateThread" : "std::thread");
        HANDLE m = CreateMutex(nullptr, FALSE, nullptr);
        HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        if (layerThread) {
            HANDLE t = CreateThread(nullptr, 0, TakeMutexAndEnd, m, 0, nullptr);
            ASSERT_NE(t, nullptr);
            ASSERT_EQ(WaitForSingleObject(t, 20000), WAIT_OBJECT_0);
            DWORD code = 9;
            EXPECT_TRUE(GetExitCodeThread(t, &code));
            EXPECT_EQ(code, 0u);
            CloseHandle(t);
        } else {
            std::thread([&] { EXPECT_EQ(TakeMutexAndEnd(m), 0u); }).join();
        }
        HANDLE both[2] = {never, m};
        EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 20000), WAIT_ABANDONED_0 + 1);
        // The abandonment is reported once; the waiter owns the mutex now.
        EXPECT_TRUE(ReleaseMutex(m));
        EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
        EXPECT_TRUE(ReleaseMutex(m));
        CloseHandle(never);
        CloseHandle(m);
    }
}

TEST(Mutex, NamedInProcessIsOneObject) {
    HANDLE a = CreateMutex(nullptr, TRUE, _T("Vell.Test.InProcess"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(GetLastError(), 0u);
    HANDLE b = CreateMutex(nullptr, TRUE, _T("Vell.Test.InProcess"));  // initial owner ignored: it exists
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_NE(a, b);
    EXPECT_TRUE(ReleaseMutex(b));  // same object, owned once through a
    EXPECT_FALSE(ReleaseMutex(a));
    // A name differing in case is another object.
    HANDLE c = CreateMutex(nullptr, FALSE, _T("vell.test.inprocess"));
    EXPECT_EQ(GetLastError(), 0u);
    // An event may not take a mutex's name.
    EXPECT_EQ(CreateEvent(nullptr, FALSE, FALSE, _T("Vell.Test.InProcess")), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    CloseHandle(a);
    CloseHandle(b);
    CloseHandle(c);
    HANDLE d = CreateMutex(nullptr, FALSE, _T("Vell.Test.InProcess"));
    EXPECT_EQ(GetLastError(), 0u);  // the last handle closed took the name with it
    CloseHandle(d);
}

TEST(Mutex, ClassLibraryWrappers) {
    CMutex mutex;
    EXPECT_TRUE(mutex.Lock());
    EXPECT_TRUE(mutex.Lock(0));
    EXPECT_EQ(OnOtherThread([&] { return mutex.Lock(10); }), FALSE);
    EXPECT_EQ(OnOtherThread([&] { return mutex.Unlock(); }), FALSE);
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_FALSE(mutex.Unlock());
    {
        CSingleLock lock(&mutex, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(mutex, 0); }), WAIT_TIMEOUT);
    }
    EXPECT_EQ(OnOtherThread([&] {
                  DWORD r = WaitForSingleObject(mutex, 0);
                  ReleaseMutex(mutex);
                  return r;
              }),
              WAIT_OBJECT_0);

    CMutex named(FALSE, _T("Vell.Test.CMutex"));
    CMutex again(FALSE, _T("Vell.Test.CMutex"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);

    CCriticalSection cs;
    EXPECT_TRUE(cs.Lock());
    EXPECT_EQ(OnOtherThread([&] { return TryEnterCriticalSection(cs); }), FALSE);
    EXPECT_TRUE(cs.Unlock());
}

// ---- named mutexes across processes ------------------------------------------------

namespace {
// Slashes, backslashes, non-ASCII and ".." must all be safe in a name.
const char16_t kSharedName[] = u"Vell/Test\\..\\Sh\u00e4red:Mutex";
}  // namespace

// Reports whether the mutex existed (exit 1) or was new (exit 0).
VELL_TEST_CHILD(probe_mutex) {
    HANDLE m = CreateMutex(nullptr, FALSE, vell::FromUtf8(args.at(0)).c_str());
    if (!m) return 3;
    return GetLastError() == ERROR_ALREADY_EXISTS ? 1 : 0;
}

// Owns the mutex, writes DIR/ready, waits for DIR/go, then releases it
// ("release") or ends still owning it ("die"); with "release" it then waits
// for DIR/quit.
VELL_TEST_CHILD(hold_mutex) {
    const std::string& dir = args.at(1);
    const std::string& mode = args.at(2);
    HANDLE m = CreateMutex(nullptr, TRUE, vell::FromUtf8(args.at(0)).c_str());
    if (!m || GetLastError() != 0) return 3;
    Touch(dir + "/ready");
    if (!WaitForFile(dir + "/go")) return 4;
    if (mode == "die") std::_Exit(0);  // the kernel drops the locks; no clean release
    if (!ReleaseMutex(m)) return 5;
    if (!WaitForFile(dir + "/quit")) return 6;
    return 0;
}

// Waits ARGS[1] ms for the mutex and ends without releasing it: exit 0 when
// it got it, 1 when it got it abandoned, 2 on time-out.
VELL_TEST_CHILD(wait_mutex) {
    HANDLE m = CreateMutex(nullptr, FALSE, vell::FromUtf8(args.at(0)).c_str());
    if (!m) return 3;
    switch (WaitForSingleObject(m, DWORD(std::stoul(args.at(1))))) {
    case WAIT_OBJECT_0: return 0;
    case WAIT_ABANDONED_0: return 1;
    case WAIT_TIMEOUT: return 2;
    default: return 3;
    }
}

// Creates the mutex, writes "new" or "exists" to DIR/result-N, waits for DIR/quit.
VELL_TEST_CHILD(race_mutex) {
    const std::string& dir = args.at(1);
    HANDLE m = CreateMutex(nullptr, FALSE, vell::FromUtf8(args.at(0)).c_str());
    if (!m) return 3;
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    std::string tmp = dir + "/tmp-" + args.at(2);
    std::ofstream(tmp) << (existed ? "exists" : "new");
    std::filesystem::rename(tmp, dir + "/result-" + args.at(2));
    return WaitForFile(dir + "/quit") ? 0 : 4;
}

TEST(NamedMutex, ExistenceIsSeenByOtherProcessesWhileOpen) {
    const std::string name = vell::ToUtf8(kSharedName);
    EXPECT_EQ(vtest::RunChild("probe_mutex", {name}), 0);  // nobody has it

    HANDLE m = CreateMutex(nullptr, FALSE, kSharedName);
    ASSERT_NE(m, nullptr) << GetLastError();
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(vtest::RunChild("probe_mutex", {name}), 1);
    // A similar name is a different mutex.
    EXPECT_EQ(vtest::RunChild("probe_mutex", {name + "x"}), 0);
    CloseHandle(m);
    EXPECT_EQ(vtest::RunChild("probe_mutex", {name}), 0);
}

TEST(NamedMutex, VeryLongNamesWork) {
    std::u16string name(600, u'\\');
    name += u"end";
    HANDLE m = CreateMutex(nullptr, FALSE, name.c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(vtest::RunChild("probe_mutex", {vell::ToUtf8(name)}), 1);
    name.back() = u'E';
    EXPECT_EQ(vtest::RunChild("probe_mutex", {vell::ToUtf8(name)}), 0);
    CloseHandle(m);
}

TEST(NamedMutex, OwnershipAcrossProcesses) {
    for (std::string mode : {"release", "die"}) {
        SCOPED_TRACE(mode);
        const std::string dir = vtest::MakeTempSubdir("hold");
        const std::u16string name = std::u16string(kSharedName) + vell::FromUtf8(mode);
        int pid = vtest::StartChild("hold_mutex", {vell::ToUtf8(name), dir, mode});
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(WaitForFile(dir + "/ready"));

        HANDLE m = CreateMutex(nullptr, TRUE, name.c_str());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
        EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_TIMEOUT);  // the child owns it
        EXPECT_EQ(WaitForSingleObject(m, 100), WAIT_TIMEOUT);
        EXPECT_FALSE(ReleaseMutex(m));

        Touch(dir + "/go");
        const DWORD expected = mode == "die" ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
        EXPECT_EQ(WaitForSingleObject(m, 30000), expected);
        EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // recursive, and no second abandonment
        EXPECT_TRUE(ReleaseMutex(m));
        EXPECT_TRUE(ReleaseMutex(m));

        Touch(dir + "/quit");
        EXPECT_EQ(vtest::WaitChild(pid), 0);
        CloseHandle(m);
        // The child has ended and we closed ours: the name is gone everywhere.
        m = CreateMutex(nullptr, FALSE, name.c_str());
        EXPECT_EQ(GetLastError(), 0u);
        CloseHandle(m);
    }
}

TEST(NamedMutex, OwnerInThisProcessExcludesOtherProcesses) {
    const std::u16string name = u"Vell.Test.ParentOwns";
    const std::string utf8 = vell::ToUtf8(name);
    HANDLE m = CreateMutex(nullptr, TRUE, name.c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(vtest::RunChild("wait_mutex", {utf8, "100"}), 2);  // time-out: we own it
    EXPECT_TRUE(ReleaseMutex(m));
    // Now the child gets it, and ends without releasing it.
    EXPECT_EQ(vtest::RunChild("wait_mutex", {utf8, "30000"}), 0);
    EXPECT_EQ(WaitForSingleObject(m, 30000), WAIT_ABANDONED_0);
    EXPECT_TRUE(ReleaseMutex(m));
    CloseHandle(m);
}

TEST(NamedMutex, SimultaneousCreatorsAgreeOnOneFirst) {
    const std::string dir = vtest::MakeTempSubdir("race");
    const std::string name = "Vell.Test.Race";
    const int n = 6;
    std::vector<int> pids;
    for (int i = 0; i < n; ++i) pids.push_back(vtest::StartChild("race_mutex", {name, dir, std::to_string(i)}));
    int fresh = 0;
    for (int i = 0; i < n; ++i) {
        const std::string result = dir + "/result-" + std::to_string(i);
        ASSERT_TRUE(WaitForFile(result));
        fresh += ReadFile(result) == "new";
    }
    EXPECT_EQ(fresh, 1);
    Touch(dir + "/quit");
    for (int pid : pids) EXPECT_EQ(vtest::WaitChild(pid), 0);
}

// Holds the guard of the named objects as a process stopped in the middle of
// its own CreateMutex does, then stops itself, until the test kills it. It
// leaves the test's process group first: when that group is orphaned (the
// job that started the test run ends before it), the kernel hangs up and
// continues every stopped process in it, and this one would end and let the
// guard go. Whatever else continues it, it stops again.
VELL_TEST_CHILD(stopped_in_create_mutex) {
    setpgid(0, 0);
    int fd = open((vell::RuntimeDir() + "/named-objects.guard").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) return 1;
    for (;;) raise(SIGSTOP);
}

TEST(NamedMutex, AProcessStoppedInCreateMutexHoldsTheOthersUpBriefly) {
    int pid = vtest::StartChild("stopped_in_create_mutex");
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    std::promise<std::pair<HANDLE, DWORD>> result;
    std::thread creator([&] {
        HANDLE m = CreateMutex(nullptr, FALSE, u"VellStoppedGuard");
        result.set_value({m, GetLastError()});
    });
    auto answer = result.get_future();
    bool returned = answer.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    kill(pid, SIGKILL);  // lets a CreateMutex that still waits go on
    vtest::WaitChild(pid);
    creator.join();
    ASSERT_TRUE(returned) << "CreateMutex waited for the stopped process";
    EXPECT_EQ(answer.get(), (std::pair<HANDLE, DWORD>{nullptr, DWORD(ERROR_TIMEOUT)}));
    // With the stopped process gone, the name works again.
    HANDLE m = CreateMutex(nullptr, FALSE, u"VellStoppedGuard");
    EXPECT_NE(m, nullptr);
    CloseHandle(m);
}

// ---- events ------------------------------------------------------------------------

TEST(Event, AutoResetReleasesOneWaiterPerSet) {
    HANDLE ev = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    const int n = 4;
    std::atomic<int> woken{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&] {
            if (WaitForSingleObject(ev, 60000) == WAIT_OBJECT_0) ++woken;
        });
    for (int i = 1; i <= n; ++i) {
        EXPECT_TRUE(SetEvent(ev));
        EXPECT_TRUE(Eventually([&] { return woken >= i; }));
        Sleep(30);  // a second waiter released by the same set would show up now
        EXPECT_EQ(woken.load(), i);
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);  // every set was consumed
    // A set without waiters stays until one wait takes it.
    SetEvent(ev);
    SetEvent(ev);
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
    CloseHandle(ev);
}

TEST(Event, ManualResetReleasesAllAndStaysSet) {
    HANDLE ev = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> woken{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            if (WaitForSingleObject(ev, 60000) == WAIT_OBJECT_0) ++woken;
        });
    EXPECT_TRUE(SetEvent(ev));
    for (auto& t : threads) t.join();
    EXPECT_EQ(woken.load(), 4);
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(ev));
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
    CloseHandle(ev);
}

// Two threads hand a turn back and forth through two auto-reset events,
// while idle threads wait on a third with time-outs of 0 and 1 ms and give
// up: every turn arrives (no wake is lost), and a wake that reaches a wait
// which has just ended touches nothing of it (the sanitizers watch).
TEST(Event, WakesAreNeitherLostNorLateForAWaitThatEnded) {
    HANDLE ping = CreateEvent(nullptr, FALSE, FALSE, nullptr), pong = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE noise = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    constexpr int kTurns = 20000;
    std::atomic<bool> done{false};
    std::vector<std::thread> idlers;
    for (int i = 0; i < 4; ++i)
        idlers.emplace_back([&, i] {
            while (!done) WaitForSingleObject(noise, DWORD(i % 2));
        });
    std::thread ponger([&] {
        for (int k = 0; k < kTurns && WaitForSingleObject(ping, 60000) == WAIT_OBJECT_0; ++k) {
            SetEvent(noise);
            SetEvent(pong);
        }
    });
    int turns = 0;
    for (; turns < kTurns; ++turns) {
        SetEvent(ping);
        if (WaitForSingleObject(pong, 60000) != WAIT_OBJECT_0) break;
    }
    EXPECT_EQ(turns, kTurns);
    done = true;
    SetEvent(ping);  // a ponger still waiting after a lost turn ends
    ponger.join();
    for (auto& t : idlers) t.join();
    for (HANDLE h : {ping, pong, noise}) CloseHandle(h);
}

TEST(Event, PulseReleasesOnlyPresentWaitersAndLeavesItReset) {
    for (BOOL manual : {TRUE, FALSE}) {
        SCOPED_TRACE(manual ? "manual" : "auto");
        HANDLE ev = CreateEvent(nullptr, manual, FALSE, nullptr);
        EXPECT_TRUE(PulseEvent(ev));  // nobody waits: nothing stays
        EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
        SetEvent(ev);
        EXPECT_TRUE(PulseEvent(ev));
        EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);

        std::atomic<int> woken{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 3; ++i)
            threads.emplace_back([&] {
                if (WaitForSingleObject(ev, 60000) == WAIT_OBJECT_0) ++woken;
            });
        // Pulses that come before a thread waits release nobody; keep pulsing.
        int pulses = 0;
        EXPECT_TRUE(Eventually([&] {
            PulseEvent(ev);
            ++pulses;
            return woken == 3;
        }));
        for (auto& t : threads) t.join();
        if (!manual) {
            EXPECT_LE(woken.load(), pulses);
        }
        EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
        CloseHandle(ev);
    }
}

TEST(Event, NamesOpenAndShareOneEvent) {
    HANDLE a = CreateEvent(nullptr, TRUE, FALSE, _T("Vell.Test.Event"));
    EXPECT_EQ(GetLastError(), 0u);
    HANDLE b = CreateEvent(nullptr, FALSE, TRUE, _T("Vell.Test.Event"));  // flags ignored: it exists
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);
    SetEvent(a);
    HANDLE c = OpenEvent(EVENT_ALL_ACCESS, FALSE, _T("Vell.Test.Event"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(WaitForSingleObject(c, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);  // manual reset: still set
    EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, _T("Vell.Test.NoSuchEvent")), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    for (HANDLE h : {a, b, c}) CloseHandle(h);
    EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, _T("Vell.Test.Event")), nullptr);

    // Unnamed events (NULL or "") are always new.
    HANDLE u1 = CreateEvent(nullptr, TRUE, FALSE, _T(""));
    HANDLE u2 = CreateEvent(nullptr, TRUE, FALSE, _T(""));
    EXPECT_EQ(GetLastError(), 0u);
    SetEvent(u1);
    EXPECT_EQ(WaitForSingleObject(u2, 0), WAIT_TIMEOUT);
    CloseHandle(u1);
    CloseHandle(u2);
}

// ---- waits ---------------------------------------------------------------------------

TEST(Wait, AnyReturnsLowestSignalledIndexAndTakesOnlyIt) {
    HANDLE ev[3];
    for (HANDLE& h : ev) h = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(WaitForMultipleObjects(3, ev, FALSE, 0), WAIT_TIMEOUT);
    SetEvent(ev[2]);
    SetEvent(ev[1]);
    EXPECT_EQ(WaitForMultipleObjects(3, ev, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(3, ev, FALSE, 0), WAIT_OBJECT_0 + 2);
    EXPECT_EQ(WaitForMultipleObjects(3, ev, FALSE, 0), WAIT_TIMEOUT);

    // A wait that blocks is released by another thread's set.
    std::thread t([&] {
        Sleep(20);
        SetEvent(ev[2]);
    });
    EXPECT_EQ(WaitForMultipleObjects(3, ev, FALSE, 30000), WAIT_OBJECT_0 + 2);
    t.join();
    for (HANDLE h : ev) CloseHandle(h);
}

TEST(Wait, AllTakesEverythingAtOnceOrNothing) {
    HANDLE autoEv = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    HANDLE manualEv = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE mutex = CreateMutex(nullptr, FALSE, nullptr);
    HANDLE hs[3] = {autoEv, manualEv, mutex};

    EXPECT_EQ(WaitForMultipleObjects(3, hs, TRUE, 30), WAIT_TIMEOUT);
    EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(mutex, 0); }), WAIT_OBJECT_0);  // abandoned there
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED_0);
    // Now we own the mutex; another thread's wait-all must leave the auto event set.
    SetEvent(manualEv);
    EXPECT_EQ(OnOtherThread([&] { return WaitForMultipleObjects(3, hs, TRUE, 30); }), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForMultipleObjects(3, hs, TRUE, 0), WAIT_OBJECT_0);  // we own the mutex: all ready
    EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_TIMEOUT);           // consumed by the wait-all
    EXPECT_EQ(WaitForSingleObject(manualEv, 0), WAIT_OBJECT_0);        // manual: still set
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));

    // A blocked wait-all returns once the last object becomes ready.
    ResetEvent(manualEv);
    std::atomic<DWORD> result{0xDEAD};
    std::thread waiter([&] {
        result = WaitForMultipleObjects(3, hs, TRUE, 60000);
        ReleaseMutex(mutex);
    });
    SetEvent(autoEv);
    Sleep(20);
    SetEvent(manualEv);
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_TIMEOUT);
    for (HANDLE h : hs) CloseHandle(h);
}

TEST(Wait, BadArgumentsFail) {
    HANDLE ev = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    HANDLE closed = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    CloseHandle(closed);
    struct Case {
        const char* what;
        std::vector<HANDLE> handles;
        BOOL all;
        DWORD error;
    } cases[] = {
        {"closed handle", {closed}, FALSE, ERROR_INVALID_HANDLE},
        {"null handle", {ev, nullptr}, FALSE, ERROR_INVALID_HANDLE},
        {"made-up handle", {reinterpret_cast<HANDLE>(0x7777770)}, FALSE, ERROR_INVALID_HANDLE},
        {"no handles", {}, FALSE, ERROR_INVALID_PARAMETER},
        {"65 handles", std::vector<HANDLE>(65, ev), FALSE, ERROR_INVALID_PARAMETER},
        {"same twice in wait-all", {ev, ev}, TRUE, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_EQ(WaitForMultipleObjects(DWORD(c.handles.size()), c.handles.data(), c.all, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(WaitForSingleObject(closed, INFINITE), WAIT_FAILED);
    // 64 of the same in a wait-any is fine.
    std::vector<HANDLE> many(64, ev);
    EXPECT_EQ(WaitForMultipleObjects(64, many.data(), FALSE, 0), WAIT_OBJECT_0);
    CloseHandle(ev);
}

TEST(Wait, TimeoutWaitsAtLeastThatLong) {
    HANDLE ev = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(ev, 120), WAIT_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(120));
    CloseHandle(ev);
}

TEST(Wait, ExtraConditionEndsTheWait) {
    HANDLE ev = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> flag{false};
    std::thread t([&] {
        Sleep(20);
        flag = true;
        vell::WakeWaiters();
    });
    EXPECT_EQ(vell::WaitForObjects(1, &ev, FALSE, 60000, [&] { return flag.load(); }), WAIT_OBJECT_0 + 1);
    t.join();
    SetEvent(ev);  // objects come first
    EXPECT_EQ(vell::WaitForObjects(1, &ev, FALSE, 0, [&] { return true; }), WAIT_OBJECT_0);
    EXPECT_EQ(vell::WaitForObjects(0, nullptr, FALSE, 0, [&] { return true; }), WAIT_OBJECT_0);
    CloseHandle(ev);
}

// ---- semaphores ---------------------------------------------------------------------------

TEST(Semaphore, CountsWithinItsMaximum) {
    HANDLE s = CreateSemaphore(nullptr, 1, 2, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(s, 2, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_FALSE(ReleaseSemaphore(s, 1, &previous));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_TOO_MANY_POSTS);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
    CloseHandle(s);
    EXPECT_EQ(CreateSemaphore(nullptr, 3, 2, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

// ---- critical sections and interlocked ---------------------------------------------------------

TEST(CriticalSection, RecursiveAndExclusive) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    EXPECT_EQ(OnOtherThread([&] { return TryEnterCriticalSection(&cs); }), FALSE);
    // A leave by a thread that does not hold it changes nothing.
    OnOtherThread([&] {
        LeaveCriticalSection(&cs);
        return 0;
    });
    LeaveCriticalSection(&cs);
    EXPECT_EQ(OnOtherThread([&] { return TryEnterCriticalSection(&cs); }), FALSE);
    LeaveCriticalSection(&cs);
    EXPECT_EQ(OnOtherThread([&] {
                  BOOL r = TryEnterCriticalSection(&cs);
                  if (r) LeaveCriticalSection(&cs);
                  return r;
              }),
              TRUE);

    // Mutual exclusion under contention.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 20000; ++k) {
                EnterCriticalSection(&cs);
                EnterCriticalSection(&cs);
                ++counter;
                LeaveCriticalSection(&cs);
                LeaveCriticalSection(&cs);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 80000);
    DeleteCriticalSection(&cs);
}

TEST(Interlocked, ReturnValuesAndAtomicity) {
    LONG v = 5;
    EXPECT_EQ(InterlockedIncrement(&v), 6);
    EXPECT_EQ(InterlockedDecrement(&v), 5);
    EXPECT_EQ(InterlockedExchange(&v, 9), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&v, 3), 9);
    EXPECT_EQ(v, 12);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 7), 12);  // no match: unchanged
    EXPECT_EQ(v, 12);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 12), 12);
    EXPECT_EQ(v, 1);

    volatile LONG shared = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 50000; ++k) {
                InterlockedIncrement(&shared);
                InterlockedExchangeAdd(&shared, 2);
                InterlockedDecrement(&shared);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(shared, 4 * 50000 * 2);
}
