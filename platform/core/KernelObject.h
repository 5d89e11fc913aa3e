// KernelObject.h: the handle table behind every HANDLE of the platform core.
//
// Internal to platform/core. A HANDLE is a small, never reused number that
// names a shared KernelObject; CloseHandle drops the table's reference, so an
// object stays alive while a wait or a running thread still holds it.
//
// All waitable objects (events, mutexes, threads, processes) share one lock
// and one condition variable: a wait re-checks its objects whenever any of
// them changes state. That makes WaitForMultipleObjects with bWaitAll exact
// and simple; the system has a few dozen such objects, not thousands.
#pragma once

#include "WinTypes.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace vell {

enum class ObjectKind { Event, Mutex, Semaphore, Thread, Process, File, Find, Other };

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

// The one lock and condition of all waitable objects.
VELL_API std::mutex& SyncLock();
VELL_API std::condition_variable& SyncCondition();
// Call after changing any waitable state (with or without SyncLock held).
inline void SyncNotify() { SyncCondition().notify_all(); }

}  // namespace vell

// Closes any handle of the core: files, find handles, threads, events, mutexes...
VELL_API BOOL CloseHandle(HANDLE hObject);
