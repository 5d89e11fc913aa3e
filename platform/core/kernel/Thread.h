// Thread.h: threads as the platform has them.
//
// Behaviour the system relies on:
// - A thread handle is waitable and signalled when the thread has ended; the
//   thread's record lives until the thread has ended and its last handle is
//   closed (closing the handle of a running thread does not stop it).
// - CREATE_SUSPENDED: the thread does not run its routine before ResumeThread
//   brings its suspend count to 0.
// - Priorities are the platform's: 0 (time critical) ... 7 (idle) for
//   SetThreadPriority, 0 ... 255 for CeSetThreadPriority (248 + n is the same
//   as n). They are stored per thread and read back, but do not change how
//   Linux schedules the thread. They never fail for a valid handle and value.
// - There is no TerminateThread: a thread that may have to stop watches a
//   stop event in every wait.
// - Thread ids are small numbers, unique for the life of the process, also
//   for threads this layer did not start.
#pragma once

#include "kernel/WinTypes.h"

typedef struct _SECURITY_ATTRIBUTES SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef DWORD (*PTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;

#define CREATE_SUSPENDED 0x00000004
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000
#ifndef STILL_ACTIVE
#define STILL_ACTIVE 259
#endif

#define THREAD_PRIORITY_TIME_CRITICAL 0
#define THREAD_PRIORITY_HIGHEST 1
#define THREAD_PRIORITY_ABOVE_NORMAL 2
#define THREAD_PRIORITY_NORMAL 3
#define THREAD_PRIORITY_BELOW_NORMAL 4
#define THREAD_PRIORITY_LOWEST 5
#define THREAD_PRIORITY_ABOVE_IDLE 6
#define THREAD_PRIORITY_IDLE 7
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

// Starts lpStartAddress(lpParameter) on a new thread and returns its handle
// (NULL with ERROR_INVALID_PARAMETER for a null routine, ERROR_NOT_ENOUGH_MEMORY
// when no thread can be made). *lpThreadId (may be NULL) gets the new id before
// the thread runs. dwStackSize is a minimum; dwCreationFlags may hold
// CREATE_SUSPENDED. The routine's return value is the exit code.
VELL_API HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, DWORD dwStackSize,
                             LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                             LPDWORD lpThreadId);

// Counts the suspend count down by one (never below 0) and returns the count
// before; the thread starts when it reaches 0. 0xFFFFFFFF for a bad handle.
VELL_API DWORD ResumeThread(HANDLE hThread);
// Counts the suspend count up and returns the count before (0xFFFFFFFF for a
// bad handle). A thread that has not started yet stays stopped until resumed;
// one that runs already is not stopped (no thread can be halted safely at an
// arbitrary point here), so suspending only ever delays a thread's start.
VELL_API DWORD SuspendThread(HANDLE hThread);

// FALSE with ERROR_INVALID_PARAMETER for a priority outside 0 ... 7, with
// ERROR_INVALID_HANDLE for a bad handle.
VELL_API BOOL SetThreadPriority(HANDLE hThread, int nPriority);
// The priority set last (THREAD_PRIORITY_NORMAL at first; a value given by
// CeSetThreadPriority above the 0 ... 7 band reads as 0), or
// THREAD_PRIORITY_ERROR_RETURN for a bad handle.
VELL_API int GetThreadPriority(HANDLE hThread);
// 0 ... 255 (251 = THREAD_PRIORITY_NORMAL); else ERROR_INVALID_PARAMETER.
VELL_API BOOL CeSetThreadPriority(HANDLE hThread, int nPriority);
// THREAD_PRIORITY_ERROR_RETURN for a bad handle.
VELL_API int CeGetThreadPriority(HANDLE hThread);

// STILL_ACTIVE (259) while the thread has not ended (also while suspended),
// then its exit code.
VELL_API BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);

// Ends the calling thread with that exit code, running the destructors of its
// stack and thread-local objects; mutexes it owns become abandoned.
[[noreturn]] VELL_API void ExitThread(DWORD dwExitCode);

VELL_API DWORD GetCurrentThreadId();
// A pseudo handle meaning "the calling thread" to the thread functions (and
// to waits); it needs no closing.
VELL_API HANDLE GetCurrentThread();
VELL_API DWORD GetCurrentProcessId();
