// WaitableObject.h: the base of the core's own waitable objects (events,
// mutexes, semaphores, threads). Internal to platform/core.
//
// Beyond KernelObject's checks, a wait tells these objects when it starts and
// ends waiting for them (a pulsed event must know who waits now; a named
// mutex gives its cross-process lock back when nobody in the process wants
// it) and lets them poll state that no SyncNotify() announces (the lock of a
// named mutex held by another process). All of it runs with SyncLock() held.
#pragma once

#include "kernel/KernelObject.h"

namespace vell {

class WaitableObject : public KernelObject {
public:
    explicit WaitableObject(ObjectKind k) : KernelObject(k) {}

    bool Waitable() const override { return true; }

    // Thread tid starts / stops waiting for this object.
    virtual void BeginWait(DWORD tid) { (void)tid; }
    virtual void EndWait(DWORD tid) { (void)tid; }
    // Polls state that changes without a notification; returns true while the
    // wait should come back to poll again soon.
    virtual bool Poll() { return false; }
};

// A thread ended: every mutex it owns becomes free and abandoned. Takes SyncLock().
void AbandonMutexesOf(DWORD tid);

// The object behind a handle, with GetCurrentThread()'s pseudo handle meaning
// the calling thread's record; null for a bad handle.
ObjectPtr ResolveHandle(HANDLE h);

}  // namespace vell
