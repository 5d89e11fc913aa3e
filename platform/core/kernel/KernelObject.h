// KernelObject.h: the handle table behind every HANDLE of the platform core.
//
// Internal to platform/core. A HANDLE is a small, never reused number that
// names a shared KernelObject; CloseHandle drops the table's reference, so an
// object stays alive while a wait or a running thread still holds it.
//
// All waitable objects (events, mutexes, threads, processes) share one lock,
// which makes WaitForMultipleObjects with bWaitAll exact and simple. Each wait
// sleeps on a condition of its own, registered on every object it waits for,
// so that a change of one object wakes only the threads that wait for it (the
// decode pipeline's threads would otherwise all wake on every event).
// The thread sanitizer sees neither that lock nor the table's
// (SanitizerSync.h): each object tells it the ordering it gives.
#pragma once

#include "kernel/SanitizerSync.h"
#include "kernel/WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace vell {

enum class ObjectKind { Event, Mutex, Semaphore, Thread, Process, File, Find, Other };

// One wait in progress: lives on the waiting thread's stack; its
// registration is guarded by SyncLock(). It sleeps on a lock of its own, not
// on SyncLock(), so that a waker may wake it after letting SyncLock() go: a
// woken thread then does not run straight into the waker's hold.
struct SyncWaiter {
    std::mutex lock;  // guards woken
    std::condition_variable cv;
    bool woken = false;
    // The wait watches more than handles (a thread's message queue): only
    // such waits take the wake-all, so that a posted message or a repaint
    // does not wake every waiting thread of the process.
    bool watchesMore = false;
    // Wakes collected by a SyncWakes, not yet delivered; the wait ends only
    // once this is 0 again, so a late wake never meets a dead record.
    std::atomic<int> pins{0};

    // Hidden from the thread sanitizer: a wake is no promise (the wake-all
    // wakes waits that then find nothing).
    void Wake() {
        SanitizerSync::Hidden hidden;
        {
            std::lock_guard<std::mutex> g(lock);
            woken = true;
        }
        cv.notify_one();
    }
};

struct KernelObject {
    explicit KernelObject(ObjectKind k) : kind(k) {}
    virtual ~KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    const ObjectKind kind;

    // Waitable objects override these; both run with SyncLock() held.
    virtual bool Waitable() const { return false; }
    // Would a wait by thread tid be satisfied now?
    virtual bool IsSignaled(DWORD tid) const { (void)tid; return false; }
    // The wait by tid is satisfied: consume (auto-reset event, mutex ownership).
    virtual void Acquire(DWORD tid) { (void)tid; }
    // Was this a mutex abandoned by a thread that ended while owning it?
    virtual bool TakeAbandoned() { return false; }

    // The waits sleeping on this object now. Guarded by SyncLock().
    std::vector<SyncWaiter*> syncWaiters;
};

using ObjectPtr = std::shared_ptr<KernelObject>;

// Puts an object in the handle table and returns its new handle.
VELL_API HANDLE AddHandle(ObjectPtr obj);
// The object behind a handle, or null for a closed or unknown handle.
VELL_API ObjectPtr LookupHandle(HANDLE h);
// Typed look-up: null when the handle names an object of another kind.
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE h, ObjectKind k) {
    ObjectPtr p = LookupHandle(h);
    if (!p || p->kind != k) return nullptr;
    return std::static_pointer_cast<T>(p);
}
// Removes a handle from the table; false for an unknown handle.
VELL_API bool RemoveHandle(HANDLE h);

// The one lock of all waitable objects; its holds are hidden from the thread
// sanitizer.
using SyncMutex = SanitizerSync::HiddenLock<std::mutex>;
VELL_API SyncMutex& SyncLock();

// A wait registers before it first checks its objects and unregisters when it
// ends, both with SyncLock() held; a duplicate object in objs is fine.
VELL_API void AddSyncWaiter(SyncWaiter& w, std::span<const ObjectPtr> objs);
VELL_API void RemoveSyncWaiter(SyncWaiter& w, std::span<const ObjectPtr> objs);

// After changing the state of obj: wakes the waits registered on it. The
// first runs with SyncLock() held (in the same hold as the change), the
// second takes it.
VELL_API void SyncNotifyLocked(const KernelObject& obj);
// The waits to wake after a change, woken only once SyncLock() is released.
// Declare it before the lock guard, so that it outlives the hold:
//     SyncWakes wakes;
//     std::lock_guard g(SyncLock());
//     change(); wakes.Add(obj);
class VELL_API SyncWakes {
public:
    SyncWakes() = default;
    ~SyncWakes();
    SyncWakes(const SyncWakes&) = delete;
    SyncWakes& operator=(const SyncWakes&) = delete;
    // With SyncLock() held: the waits registered on obj now.
    void Add(const KernelObject& obj);

private:
    std::vector<SyncWaiter*> waiters_;
};
VELL_API void SyncNotify(const KernelObject& obj);
// After a change of state that belongs to no object: wakes every wait that
// watches more than handles (SyncWaiter::watchesMore).
// Takes SyncLock(), so it must be called without it.
VELL_API void SyncNotify();

}  // namespace vell

// Closes any handle of the core: files, find handles, threads, events, mutexes...
VELL_API BOOL CloseHandle(HANDLE hObject);
