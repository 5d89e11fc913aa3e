// EngineLock.h: the engine's API and decode locks: recursive critical
// sections that know how deep their owner has entered, so that a wait for
// the player thread can give the lock up completely and take it back as
// deep as before.
#pragma once

#include <atomic>

#include "kernel/KernelObject.h"
#include "kernel/Sync.h"
#include "kernel/Thread.h"

class CEngineLock {
public:
    CEngineLock() { InitializeCriticalSection(&m_cs); }
    ~CEngineLock() { DeleteCriticalSection(&m_cs); }
    CEngineLock(const CEngineLock&) = delete;
    CEngineLock& operator=(const CEngineLock&) = delete;

    void Enter() {
        EnterCriticalSection(&m_cs);
        m_owner = GetCurrentThreadId();
        ++m_depth;
    }
    void Leave() {
        if (m_owner != GetCurrentThreadId() || m_depth == 0) return;
        if (--m_depth == 0) m_owner = 0;
        LeaveCriticalSection(&m_cs);
    }
    // Leaves as often as the calling thread entered; returns that depth.
    int LeaveAll() {
        if (m_owner != GetCurrentThreadId()) return 0;
        int depth = m_depth;
        for (int i = 0; i < depth; ++i) Leave();
        return depth;
    }
    void EnterTimes(int depth) {
        for (int i = 0; i < depth; ++i) Enter();
    }

private:
    CRITICAL_SECTION m_cs;
    std::atomic<DWORD> m_owner{0};
    int m_depth = 0;  // touched only by the owner
};

// Holds a CEngineLock for a scope.
class CEngineLockHold {
public:
    explicit CEngineLockHold(CEngineLock& lock) : m_lock(lock) { m_lock.Enter(); }
    ~CEngineLockHold() { m_lock.Leave(); }
    CEngineLockHold(const CEngineLockHold&) = delete;
    CEngineLockHold& operator=(const CEngineLockHold&) = delete;

private:
    CEngineLock& m_lock;
};
