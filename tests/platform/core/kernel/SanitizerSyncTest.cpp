// What the sync objects order for the thread sanitizer: exactly what the
// platform promises (a set event before the wait it satisfies, a released
// mutex or semaphore before the wait that takes it, a thread's end before a
// wait on its handle, a resume before the thread's start), and nothing
// because two threads both waited: a race between them is reported.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "RaceProbe.h"
#include "TestSupport.h"
#include "VellCore.h"

using namespace vtest::race;

namespace {

struct Objects {
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE manualEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE otherEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE mutex = CreateMutex(nullptr, FALSE, nullptr);
    HANDLE otherMutex = CreateMutex(nullptr, FALSE, nullptr);
    HANDLE semaphore = CreateSemaphore(nullptr, 0, 1, nullptr);
    HANDLE writer = nullptr, reader = nullptr;
    CRITICAL_SECTION section;
};
Objects* g_objects = nullptr;

struct Case {
    bool race;  // the sanitizer must report the race on the shared int
    bool readerSuspended;
    std::function<void(Objects&)> writer, reader;
};

void Lock(HANDLE m) { WaitForSingleObject(m, INFINITE); }

const std::map<std::string, Case>& Cases() {
    static const std::map<std::string, Case> cases = {
        {"an event set and the wait it satisfies",
         {false, false, [](Objects& o) { Write(), SetEvent(o.event); }, [](Objects& o) {
              WaitForSingleObject(o.event, INFINITE);
              Read();
          }}},
        {"a manual event set before the wait",
         {false, false, [](Objects& o) { Write(), SetEvent(o.manualEvent), Signal(); }, [](Objects& o) {
              AwaitSignal();
              WaitForSingleObject(o.manualEvent, 0);
              Read();
          }}},
        {"a set event and a wait on another",
         {true, false, [](Objects& o) { Write(), SetEvent(o.event), Signal(); }, [](Objects& o) {
              AwaitSignal();
              SetEvent(o.otherEvent);
              WaitForSingleObject(o.otherEvent, INFINITE);
              Read();
          }}},
        {"a wait that timed out",
         {true, false, [](Objects& o) { Write(), SetEvent(o.otherEvent), Signal(); }, [](Objects& o) {
              AwaitSignal();
              WaitForSingleObject(o.event, 0);
              Read();
          }}},
        {"the object a wait for any returned for",
         {false, false, [](Objects& o) { Write(), SetEvent(o.otherEvent); }, [](Objects& o) {
              const HANDLE both[] = {o.event, o.otherEvent};
              WaitForMultipleObjects(2, both, FALSE, INFINITE);
              Read();
          }}},
        {"a wait for all",
         {false, false, [](Objects& o) { Write(), SetEvent(o.otherEvent); }, [](Objects& o) {
              SetEvent(o.manualEvent);
              const HANDLE both[] = {o.manualEvent, o.otherEvent};
              WaitForMultipleObjects(2, both, TRUE, INFINITE);
              Read();
          }}},
        {"a mutex released and taken",
         {false, false,
          [](Objects& o) {
              Lock(o.mutex);
              Write();
              ReleaseMutex(o.mutex);
              Signal();
          },
          [](Objects& o) {
              AwaitSignal();
              Lock(o.mutex);
              Read();
              ReleaseMutex(o.mutex);
          }}},
        {"a mutex released and another taken",
         {true, false,
          [](Objects& o) {
              Lock(o.mutex);
              Write();
              ReleaseMutex(o.mutex);
              Signal();
          },
          [](Objects& o) {
              AwaitSignal();
              Lock(o.otherMutex);
              Read();
              ReleaseMutex(o.otherMutex);
          }}},
        {"a semaphore released and taken",
         {false, false, [](Objects& o) { Write(), ReleaseSemaphore(o.semaphore, 1, nullptr); }, [](Objects& o) {
              WaitForSingleObject(o.semaphore, INFINITE);
              Read();
          }}},
        {"a thread's end and a wait on its handle",
         {false, false, [](Objects&) { Write(); }, [](Objects& o) {
              WaitForSingleObject(o.writer, INFINITE);
              Read();
          }}},
        {"a resume and the start of the thread",
         {false, true, [](Objects& o) { Write(), ResumeThread(o.reader); }, [](Objects&) { Read(); }}},
        {"a critical section left and entered",
         {false, false,
          [](Objects& o) {
              EnterCriticalSection(&o.section);
              Write();
              LeaveCriticalSection(&o.section);
              Signal();
          },
          [](Objects& o) {
              AwaitSignal();
              EnterCriticalSection(&o.section);
              Read();
              LeaveCriticalSection(&o.section);
          }}},
    };
    return cases;
}

}  // namespace

// Runs one case: its writer and reader threads (both made suspended, so
// that each finds the other's handle), then ends. The sanitizer's exit
// status says whether it saw a race.
VELL_TEST_CHILD(sync_race_case) {
    const Case& c = Cases().at(args.at(0));
    Objects objects;
    InitializeCriticalSection(&objects.section);
    g_objects = &objects;
    static const Case* current;
    current = &c;
    auto reader = [](void*) -> DWORD {
        current->reader(*g_objects);
        ReadDone();
        return 0;
    };
    // The writer lives on until the read, unless its end is what the reader waits for.
    auto writer = [](void*) -> DWORD {
        current->writer(*g_objects);
        if (current->race) AwaitReadDone();
        return 0;
    };
    objects.reader = CreateThread(nullptr, 0, reader, nullptr, CREATE_SUSPENDED, nullptr);
    objects.writer = CreateThread(nullptr, 0, writer, nullptr, CREATE_SUSPENDED, nullptr);
    ResumeThread(objects.writer);
    if (!c.readerSuspended) ResumeThread(objects.reader);
    const HANDLE both[] = {objects.writer, objects.reader};
    return WaitForMultipleObjects(2, both, TRUE, 60000) == WAIT_OBJECT_0 ? 0 : 1;
}

TEST(SanitizerSync, OrdersWhatTheObjectsPromiseAndNothingElse) {
    if (!kSanitizerSees) GTEST_SKIP() << "only a thread-sanitizer build sees races";
    for (const auto& [name, c] : Cases()) EXPECT_EQ(Raced("sync_race_case", name), c.race) << name;
}
