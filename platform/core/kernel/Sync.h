// Sync.h: events, mutexes, semaphores, waits, critical sections and
// interlocked operations.
//
// Behaviour the system relies on:
// - Every object here is a HANDLE of the core's handle table, closed with
//   CloseHandle; an object lives while a handle or a running wait holds it.
// - Named objects share one name space per process: creating a name that
//   exists returns a new handle to the same object and sets GetLastError() to
//   ERROR_ALREADY_EXISTS (else 0); the name of an object of another kind fails
//   with ERROR_INVALID_HANDLE. Names compare exactly (case matters); NULL and
//   "" are unnamed. Named mutexes are also seen by the other processes of the
//   same user (see CreateMutex).
// - Mutexes are recursive and owned by a thread: the owner takes one again
//   without waiting and must release it as often. A thread that ends while it
//   owns a mutex abandons it: the next wait that takes it returns
//   WAIT_ABANDONED_0 + i and owns it.
// - Auto-reset events release exactly one wait per SetEvent and reset as that
//   wait returns; manual-reset events stay set until ResetEvent.
// - Waits use a monotonic clock; INFINITE never times out. There is no way to
//   stop a thread from outside: every wait of a thread that may be asked to
//   stop must include its stop event.
#pragma once

#include <functional>

#include "kernel/WinTypes.h"

// Security attributes are accepted and ignored; callers pass NULL.
typedef struct _SECURITY_ATTRIBUTES SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// ---- waits ------------------------------------------------------------------
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_ABANDONED_0 0x00000080u
#define WAIT_TIMEOUT 258u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64

#ifndef ERROR_TOO_MANY_POSTS
#define ERROR_TOO_MANY_POSTS 298L
#endif

// Access rights of OpenEvent: accepted and ignored.
#define SYNCHRONIZE 0x00100000L
#define EVENT_MODIFY_STATE 0x0002
#define EVENT_ALL_ACCESS 0x001F0003
#define MUTEX_ALL_ACCESS 0x001F0001

// Waits until the object is signalled and takes it (an auto-reset event is
// reset, a mutex owned, a semaphore counted down). Returns WAIT_OBJECT_0,
// WAIT_ABANDONED_0 (a mutex whose owner ended without releasing it; the caller
// now owns it), WAIT_TIMEOUT, or WAIT_FAILED with ERROR_INVALID_HANDLE for a
// handle that is closed, unknown or not waitable. dwMilliseconds 0 only tests.
VELL_API DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);

// Waits for up to MAXIMUM_WAIT_OBJECTS handles.
// - bWaitAll FALSE: returns WAIT_OBJECT_0 + i for the lowest index i that is
//   signalled (WAIT_ABANDONED_0 + i for an abandoned mutex) and takes only it.
// - bWaitAll TRUE: returns when all are signalled at the same moment and takes
//   them all at once; until then none is taken (an auto-reset event stays set
//   while another object is not ready). WAIT_OBJECT_0, or WAIT_ABANDONED_0 + i
//   when the mutex at i was abandoned. The same object twice fails with
//   ERROR_INVALID_PARAMETER.
// nCount 0 or above 64 fails with ERROR_INVALID_PARAMETER; a bad handle fails
// with ERROR_INVALID_HANDLE (WAIT_FAILED).
VELL_API DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds);

// Suspends the calling thread; Sleep(0) gives up the rest of its time slice.
VELL_API void Sleep(DWORD dwMilliseconds);

// ---- events -----------------------------------------------------------------

// Creates an event or opens the event of that name (see the name rules above;
// the flags of a second create are ignored). NULL on failure.
VELL_API HANDLE CreateEvent(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                            LPCTSTR lpName);
VELL_API HANDLE CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                             LPCWSTR lpName);
// A new handle to the existing event of that name, or NULL with
// ERROR_FILE_NOT_FOUND (ERROR_INVALID_HANDLE when the name is another kind).
VELL_API HANDLE OpenEvent(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCTSTR lpName);
VELL_API HANDLE OpenEventW(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName);
VELL_API BOOL SetEvent(HANDLE hEvent);
VELL_API BOOL ResetEvent(HANDLE hEvent);
// Releases the waits present now (manual reset: all of them; auto reset: the
// longest waiting one not released yet) and leaves the event reset. A wait that
// starts later is not released by it; with no waits it only resets.
VELL_API BOOL PulseEvent(HANDLE hEvent);

// ---- mutexes ------------------------------------------------------------------

// Creates a mutex or opens the mutex of that name.
// - bInitialOwner: the calling thread owns the new mutex. It is ignored when
//   the name exists already (in this process or another one).
// - A named mutex is also visible to the other processes of the same user:
//   when any of them has it open, GetLastError() is ERROR_ALREADY_EXISTS. The
//   mark goes away as soon as the last handle of that process is closed or the
//   process ends. Owning a named mutex excludes the owners in other processes
//   too; a wait for one held by another process notices its release within a
//   few milliseconds, and the end of that process as an abandoned mutex.
// NULL on failure (a name whose lock files cannot be made in the per-user run
// folder: the error of that, e.g. ERROR_ACCESS_DENIED for a refused folder;
// ERROR_TIMEOUT when a process stopped in the middle of its own CreateMutex
// keeps the other processes' check out for more than a second).
VELL_API HANDLE CreateMutex(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCTSTR lpName);
VELL_API HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCWSTR lpName);
// Gives up one level of ownership; FALSE with ERROR_NOT_OWNER when the calling
// thread does not own the mutex.
VELL_API BOOL ReleaseMutex(HANDLE hMutex);

// ---- semaphores -----------------------------------------------------------------

// A counting semaphore (0 <= lInitialCount <= lMaximumCount, lMaximumCount > 0,
// else ERROR_INVALID_PARAMETER); names as for events, within the process.
VELL_API HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES lpSemaphoreAttributes, LONG lInitialCount, LONG lMaximumCount,
                                LPCTSTR lpName);
VELL_API HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES lpSemaphoreAttributes, LONG lInitialCount, LONG lMaximumCount,
                                 LPCWSTR lpName);
// Adds lReleaseCount (> 0); a count above the maximum fails with
// ERROR_TOO_MANY_POSTS and changes nothing.
VELL_API BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount);

// ---- critical sections ---------------------------------------------------------

// A recursive lock embedded by value; only valid between Initialize and
// Delete, and never copied. The fields are the layer's own.
typedef struct _CRITICAL_SECTION {
    alignas(16) unsigned char impl[64];  // the lock itself
    DWORD OwnerThread;                   // id of the owning thread, 0 when free
    LONG LockCount;                      // how often the owner entered
} CRITICAL_SECTION, *LPCRITICAL_SECTION, *PCRITICAL_SECTION;

VELL_API void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
VELL_API void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
VELL_API void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
// Leaving a section the calling thread does not hold is ignored.
VELL_API void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
// Enters without waiting when possible; TRUE when entered.
VELL_API BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

// ---- interlocked operations (full barriers) ---------------------------------------

// Both return the new value.
inline LONG InterlockedIncrement(LONG volatile* lpAddend) { return __atomic_add_fetch(lpAddend, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(LONG volatile* lpAddend) { return __atomic_sub_fetch(lpAddend, 1, __ATOMIC_SEQ_CST); }
// Returns the old value.
inline LONG InterlockedExchange(LONG volatile* Target, LONG Value) {
    return __atomic_exchange_n(Target, Value, __ATOMIC_SEQ_CST);
}
// Stores Exchange when *Destination == Comperand; returns the old value either way.
inline LONG InterlockedCompareExchange(LONG volatile* Destination, LONG Exchange, LONG Comperand) {
    __atomic_compare_exchange_n(Destination, &Comperand, Exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return Comperand;
}
// Returns the old value.
inline LONG InterlockedExchangeAdd(LONG volatile* Addend, LONG Value) {
    return __atomic_fetch_add(Addend, Value, __ATOMIC_SEQ_CST);
}

namespace vell {

// The wait behind WaitForMultipleObjects, with a hook for waits that also
// watch something that is not a handle (a thread's message queue): extraReady
// runs with SyncLock() held each time the wait re-checks (after the handles,
// so a ready handle wins); when it returns true the wait ends with
// WAIT_OBJECT_0 + nCount and takes nothing, with or without bWaitAll. Whoever
// makes it true must then call WakeWaiters(). nCount may be 0 when extraReady
// is set.
VELL_API DWORD WaitForObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds,
                              const std::function<bool()>& extraReady);

// Wakes every wait that has an extraReady to re-check it, after a change of
// state that is not guarded by SyncLock() (takes and drops the lock first, so
// that no wait between its check and its sleep can miss the change). Waits
// on handles alone are woken by their objects' changes only.
VELL_API void WakeWaiters();

}  // namespace vell
