// OwnedMutex.h: COwnedMutex, a recursive mutex (CMutex) that knows which
// thread holds it and how deep: a verb asserts that the lock it needs is
// held (VELL_ASSERT_HELD, in debug builds), and a thread that is about to
// wait for slow work (a track that opens, a copy) gives the lock up
// entirely, however deep its callers took it, and takes it back as deep
// afterwards (CLockGap).
//
// Every taking goes through Lock or LockOrStop, never through a wait on
// the handle, so the owner and the depth stay true.
#pragma once

#include <atomic>

#include "kernel/Mutex.h"
#include "kernel/Thread.h"

class COwnedMutex : public CMutex {
public:
    COwnedMutex() = default;

    BOOL Lock(DWORD timeoutMs = INFINITE) override;
    using CMutex::Unlock;
    BOOL Unlock() override;
    // Takes the lock unless stop is signalled first (or the time is up);
    // TRUE when it is held.
    BOOL LockOrStop(HANDLE stop, DWORD timeoutMs = INFINITE);
    // The calling thread holds it.
    BOOL HeldHere() const { return m_owner.load(std::memory_order_relaxed) == GetCurrentThreadId(); }
    // Gives up every level the calling thread holds; the depth it held (0: none).
    int ReleaseAll();
    // Takes it again depth times (ReleaseAll's result).
    void Retake(int depth);

private:
    void Took();

    std::atomic<DWORD> m_owner{0};
    int m_depth = 0;  // written by the owner only
};

// The lock given up for the life of this object and taken back as deep
// as it was held at its end: the caller re-checks what it decided before,
// for other threads may have changed anything the lock guards meanwhile.
class CLockGap {
public:
    explicit CLockGap(COwnedMutex& lock) : m_lock(lock), m_depth(lock.ReleaseAll()) {}
    ~CLockGap() { m_lock.Retake(m_depth); }
    CLockGap(const CLockGap&) = delete;
    CLockGap& operator=(const CLockGap&) = delete;

private:
    COwnedMutex& m_lock;
    const int m_depth;
};

// A verb that needs the lock held by its caller says so; a debug build
// ends the program at once where the rule is broken. One that waits for
// the user (a question) says that it is free.
#ifdef NDEBUG
#define VELL_ASSERT_HELD(lock) ((void)0)
#define VELL_ASSERT_FREE(lock) ((void)0)
#else
void VellLockBroken(const char* lock, const char* rule, const char* file, int line);
#define VELL_ASSERT_HELD(lock) \
    ((lock).HeldHere() ? (void)0 : VellLockBroken(#lock, "is not held by this thread", __FILE__, __LINE__))
#define VELL_ASSERT_FREE(lock) \
    (!(lock).HeldHere() ? (void)0 : VellLockBroken(#lock, "is held across a wait for the user", __FILE__, __LINE__))
#endif
