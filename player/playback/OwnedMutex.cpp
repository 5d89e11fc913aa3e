// OwnedMutex.cpp: the owner and depth kept beside the platform's mutex.
#include "playback/OwnedMutex.h"

#include <cstdio>
#include <cstdlib>

BOOL COwnedMutex::Lock(DWORD timeoutMs) {
    if (!CMutex::Lock(timeoutMs)) return FALSE;
    Took();
    return TRUE;
}

BOOL COwnedMutex::LockOrStop(HANDLE stop, DWORD timeoutMs) {
    if (!stop) return Lock(timeoutMs);
    // The mutex comes first: when both are signalled the wait reports the lower index, so a free
    // lock is taken even with stop set.
    HANDLE handles[2] = {m_hObject, stop};
    const DWORD woke = WaitForMultipleObjects(2, handles, FALSE, timeoutMs);
    if (woke != WAIT_OBJECT_0 && woke != WAIT_ABANDONED_0) return FALSE;
    Took();
    return TRUE;
}

void COwnedMutex::Took() {
    m_owner.store(GetCurrentThreadId(), std::memory_order_relaxed);
    ++m_depth;
}

BOOL COwnedMutex::Unlock() {
    if (!HeldHere()) return FALSE;
    // Cleared while the mutex is still held; after the release it could wipe out the next owner's
    // id.
    if (--m_depth == 0) m_owner.store(0, std::memory_order_relaxed);
    return CMutex::Unlock();
}

int COwnedMutex::ReleaseAll() {
    if (!HeldHere()) return 0;
    // Copied first, since each Unlock lowers m_depth: held three deep, the loop still runs three
    // times.
    const int depth = m_depth;
    for (int i = 0; i < depth; ++i) Unlock();
    return depth;
}

void COwnedMutex::Retake(int depth) {
    // A depth of 0, from a thread that held nothing, takes nothing.
    for (int i = 0; i < depth; ++i) Lock();
}

#ifndef NDEBUG
void VellLockBroken(const char* lock, const char* rule, const char* file, int line) {
    std::fprintf(stderr, "vell: %s:%d: %s %s\n", file, line, lock, rule);
    std::abort();
}
#endif
