// Thread.cpp: threads over detached pthreads, with suspended start, stored
// priorities and waitable ends. The thread sanitizer learns that a thread's
// end comes before a wait that finds it ended, and a resume before the
// routine's start (SanitizerSync.h).
#include "kernel/Thread.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <memory>

#include "kernel/WaitableObject.h"

namespace vell {
namespace {

// Runs Win32-style threads on detached pthreads. CreateThread registers a shared ThreadObject in
// the handle table and passes another reference to ThreadMain, which waits until the suspend count
// is 0, runs the routine and closes the record through Finish. A thread started elsewhere gets its
// record when it first resolves the pseudo handle below. Once a thread is launched, its suspend
// count, end flag and exit code are touched under SyncLock(), while the priority is a separate
// atomic. Each thread's id, pending exit code and reference to its own record are thread-local,
// and their teardown order matters.
const HANDLE kCurrentThreadHandle = reinterpret_cast<HANDLE>(intptr_t(-2));
constexpr int kCeNormal = 248 + THREAD_PRIORITY_NORMAL;

class ThreadObject : public WaitableObject {
public:
    explicit ThreadObject(DWORD id) : WaitableObject(ObjectKind::Thread), tid(id) {}

    const DWORD tid;
    LPTHREAD_START_ROUTINE routine = nullptr;
    LPVOID param = nullptr;
    std::atomic<int> cePriority{kCeNormal};
    // Guarded by SyncLock().
    bool ended = false;
    bool started = false;
    DWORD exitCode = STILL_ACTIVE;
    DWORD suspendCount = 0;
    std::condition_variable_any resumed;  // a suspended start waits on it, notified under SyncLock()

    bool IsSignaled(DWORD) const override { return ended; }

    // The thread is done; a second call changes nothing.
    void Finish(DWORD code) {
        {
            // The check has its own scope so that the lock is free again before AbandonMutexesOf
            // runs.
            std::lock_guard g(SyncLock());
            if (ended) return;
        }
        // Mutexes first, so that whoever sees the thread ended finds them free.
        AbandonMutexesOf(tid);
        std::lock_guard g(SyncLock());
        SanitizerSync::Release(this);
        // Code and flag change under one hold of the lock, so GetExitCodeThread sees either
        // STILL_ACTIVE or the final code of an ended thread.
        exitCode = code;
        ended = true;
        SyncNotifyLocked(*this);
    }
};

// Ids start at 1 because 0 in t_threadId means that the thread has none yet.
std::atomic<DWORD> g_nextThreadId{1};

// Trivially destructible, so they stay usable while other thread-local
// objects are destroyed.
thread_local DWORD t_threadId = 0;
// Written by ThreadMain or ExitThread before the unwinding starts, then read by Finisher and
// ~ThreadState. It stays 0 for a foreign thread that simply returns.
thread_local DWORD t_exitCode = 0;
// Set once t_state is being destroyed; later destructors on the thread must then not touch
// t_state.
thread_local bool t_stateGone = false;

// Ends the record of the thread when the thread ends, also for threads that
// this layer did not start (their mutexes must be abandoned as well).
struct ThreadState {
    std::shared_ptr<ThreadObject> self;
    // For a thread from CreateThread, Finisher has already called Finish, so the call here returns
    // at its ended check. The second branch serves a foreign thread that took an id but never
    // needed a record.
    ~ThreadState() {
        t_stateGone = true;
        if (self)
            self->Finish(t_exitCode);
        else if (t_threadId)
            AbandonMutexesOf(t_threadId);
    }
};
thread_local ThreadState t_state;

void* ThreadMain(void* arg) {
    // Takes ownership of the heap-allocated reference from CreateThread; self then keeps the
    // record alive even if every handle is closed.
    std::unique_ptr<std::shared_ptr<ThreadObject>> holder(static_cast<std::shared_ptr<ThreadObject>*>(arg));
    std::shared_ptr<ThreadObject> self = *holder;
    holder.reset();
    t_threadId = self->tid;
    t_state.self = self;
    {
        std::unique_lock lk(SyncLock());
        // The predicate also covers a resume that came before this wait. SuspendThread on a thread
        // created suspended makes the count 2, so two resumes are needed.
        self->resumed.wait(lk, [&] { return self->suspendCount == 0; });
        self->started = true;
        // Pairs with the Release on the same address in ResumeThread.
        SanitizerSync::Acquire(&self->suspendCount);
    }
    // Runs on return and on ExitThread's unwinding alike.
    struct Finisher {
        ThreadObject* obj;
        // Runs before self is released, so the raw pointer is still valid. It also runs before the
        // thread-local destructors, so a waiter can see the thread ended while those are still
        // running.
        ~Finisher() { obj->Finish(t_exitCode); }
    } finisher{self.get()};
    t_exitCode = self->routine(self->param);
    return nullptr;
}

std::shared_ptr<ThreadObject> CurrentThreadRecord() {
    // Callers get null here, which the handle functions report as an invalid handle.
    if (t_stateGone) return nullptr;
    if (!t_state.self) {
        auto obj = std::make_shared<ThreadObject>(GetCurrentThreadId());
        obj->started = true;
        t_state.self = obj;
    }
    return t_state.self;
}

std::shared_ptr<ThreadObject> ThreadFromHandle(HANDLE h) {
    // The cast gives null for an object of another kind as well as for an unresolved handle.
    return std::dynamic_pointer_cast<ThreadObject>(ResolveHandle(h));
}

}  // namespace

ObjectPtr ResolveHandle(HANDLE h) {
    if (h == kCurrentThreadHandle) return CurrentThreadRecord();
    return LookupHandle(h);
}

}  // namespace vell

using vell::ThreadObject;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, DWORD dwStackSize, LPTHREAD_START_ROUTINE lpStartAddress,
                    LPVOID lpParameter, DWORD dwCreationFlags, LPDWORD lpThreadId) {
    if (!lpStartAddress) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto obj = std::make_shared<ThreadObject>(vell::g_nextThreadId++);
    obj->routine = lpStartAddress;
    obj->param = lpParameter;
    obj->suspendCount = (dwCreationFlags & CREATE_SUSPENDED) ? 1 : 0;

    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    size_t defaultStack = 0;
    // The request can only raise the default: with a default of 8 MiB, 64 KiB changes nothing and
    // 16 MiB is applied.
    if (pthread_attr_getstacksize(&attr, &defaultStack) == 0 && dwStackSize > defaultStack)
        pthread_attr_setstacksize(&attr, dwStackSize);

    // Handle and id are in place before pthread_create, since the new thread may run, or even end,
    // before this function returns.
    HANDLE h = vell::AddHandle(obj);
    if (lpThreadId) *lpThreadId = obj->tid;
    // On success ThreadMain frees this; if no thread was made, the error path below must.
    auto* arg = new std::shared_ptr<ThreadObject>(obj);
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, vell::ThreadMain, arg);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete arg;
        vell::RemoveHandle(h);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return h;
}

DWORD ResumeThread(HANDLE hThread) {
    auto t = vell::ThreadFromHandle(hThread);
    if (!t) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0xFFFFFFFFu;
    }
    std::lock_guard g(vell::SyncLock());
    DWORD previous = t->suspendCount;
    // Only the step from 1 to 0 frees the thread. A count of 2 becomes 1 without a wake-up, and a
    // count of 0 stays 0.
    if (previous == 1) vell::SanitizerSync::Release(&t->suspendCount);
    if (t->suspendCount > 0) --t->suspendCount;
    // One wake-up is enough, as only the thread itself waits on this condition.
    if (previous == 1) t->resumed.notify_one();
    return previous;
}

DWORD SuspendThread(HANDLE hThread) {
    auto t = vell::ThreadFromHandle(hThread);
    if (!t) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0xFFFFFFFFu;
    }
    std::lock_guard g(vell::SyncLock());
    return t->suspendCount++;
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
    auto t = vell::ThreadFromHandle(hThread);
    if (!t) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (nPriority < THREAD_PRIORITY_TIME_CRITICAL || nPriority > THREAD_PRIORITY_IDLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    t->cePriority = 248 + nPriority;
    return TRUE;
}

int GetThreadPriority(HANDLE hThread) {
    auto t = vell::ThreadFromHandle(hThread);
    if (!t) {
        SetLastError(ERROR_INVALID_HANDLE);
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    int ce = t->cePriority;
    // Undoes the shift of SetThreadPriority: 251 gives 3, while 100 lies below the band and gives
    // 0.
    return ce >= 248 ? ce - 248 : THREAD_PRIORITY_TIME_CRITICAL;
}

BOOL CeSetThreadPriority(HANDLE hThread, int nPriority) {
    auto t = vell::ThreadFromHandle(hThread);
    if (!t) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (nPriority < 0 || nPriority > 255) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    t->cePriority = nPriority;
    return TRUE;
}

int CeGetThreadPriority(HANDLE hThread) {
    auto t = vell::ThreadFromHandle(hThread);
    if (!t) {
        SetLastError(ERROR_INVALID_HANDLE);
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    return t->cePriority;
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
    auto t = vell::ThreadFromHandle(hThread);
    if (!t || !lpExitCode) {
        // A bad handle takes precedence over a null result pointer.
        SetLastError(t ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard g(vell::SyncLock());
    *lpExitCode = t->exitCode;
    return TRUE;
}

void ExitThread(DWORD dwExitCode) {
    // Must come before pthread_exit, whose unwinding runs the destructors that read it.
    vell::t_exitCode = dwExitCode;
    pthread_exit(nullptr);
}

DWORD GetCurrentThreadId() {
    if (!vell::t_threadId) {
        vell::t_threadId = vell::g_nextThreadId++;
        // Constructs the thread-local state, whose end abandons the thread's mutexes.
        if (!vell::t_stateGone) (void)vell::t_state.self;
    }
    return vell::t_threadId;
}

HANDLE GetCurrentThread() { return vell::kCurrentThreadHandle; }

DWORD GetCurrentProcessId() { return DWORD(getpid()); }
