// Sync.cpp: events, mutexes and semaphores over the core's one sync lock; the
// waits; critical sections. The thread sanitizer is told the ordering each
// object gives (SanitizerSync.h): a set event, a released mutex or semaphore
// releases it; a wait that takes the object acquires it.
#include "kernel/Sync.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <mutex>
#include <new>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "kernel/NamedMutex.h"
#include "kernel/Thread.h"
#include "kernel/Utf.h"
#include "kernel/WaitableObject.h"

namespace vell {
namespace {

// ---- the name space of named objects in this process ------------------------

struct NameEntry {
    std::weak_ptr<KernelObject> obj;
    const KernelObject* raw;  // tells a dying object's entry from its successor's
};

struct NameTable {
    SanitizerSync::HiddenLock<std::mutex> lock;  // finding a name orders nothing
    std::unordered_map<std::u16string, NameEntry> entries;
};

NameTable& Names() {
    static NameTable* t = new NameTable;  // never destroyed: threads may close handles at exit
    return *t;
}

// A dying named object takes its name out of the table (the caller holds the table lock).
void ForgetNameLocked(const std::u16string& name, const KernelObject* obj) {
    auto& entries = Names().entries;
    auto it = entries.find(name);
    if (it != entries.end() && it->second.raw == obj) entries.erase(it);
}

// ForgetNameLocked taking the table lock itself; nothing for an unnamed object.
void ForgetName(const std::u16string& name, const KernelObject* obj) {
    if (name.empty()) return;
    std::lock_guard g(Names().lock);
    ForgetNameLocked(name, obj);
}

// Finds the object of a name or makes it with make(name, &existedElsewhere,
// &error), which runs with the table locked. Null with *error on failure;
// *existed when the name was there already; *made when make() built it.
template <class T, class Make>
std::shared_ptr<T> FindOrMake(const std::u16string& name, Make make, bool* existed, bool* made, DWORD* error) {
    *existed = false;
    *made = false;
    for (;;) {
        ObjectPtr found;  // released after the table lock: it may be the last reference
        {
            std::lock_guard g(Names().lock);
            auto it = Names().entries.find(name);
            if (it == Names().entries.end()) {
                std::shared_ptr<T> obj = make(name, existed, error);
                if (!obj) return nullptr;
                Names().entries[name] = NameEntry{obj, obj.get()};
                *made = true;
                return obj;
            }
            found = it->second.obj.lock();
        }
        if (found) {
            *existed = true;
            if (auto typed = std::dynamic_pointer_cast<T>(found)) return typed;
            *error = ERROR_INVALID_HANDLE;
            return nullptr;
        }
        // The last handle was just closed and the object is going away (for a
        // mutex: giving up its lock files); its name is free in a moment.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool HasName(LPCWSTR name) { return name && *name; }

// ---- events -------------------------------------------------------------------

class EventObject : public WaitableObject {
public:
    EventObject(bool manualReset, bool initialState, std::u16string name)
        : WaitableObject(ObjectKind::Event), manual(manualReset), signaled(initialState), name_(std::move(name)) {}
    ~EventObject() override { ForgetName(name_, this); }

    const bool manual;
    // Guarded by SyncLock().
    bool signaled;
    std::vector<DWORD> waiters;  // in the order they started waiting
    std::vector<DWORD> pulsed;   // waits released by PulseEvent, not yet returned

    bool IsSignaled(DWORD tid) const override {
        return signaled || std::find(pulsed.begin(), pulsed.end(), tid) != pulsed.end();
    }
    void Acquire(DWORD tid) override {
        auto it = std::find(pulsed.begin(), pulsed.end(), tid);
        if (it != pulsed.end())
            pulsed.erase(it);
        else if (!manual)
            signaled = false;
    }
    void BeginWait(DWORD tid) override { waiters.push_back(tid); }
    void EndWait(DWORD tid) override {
        auto it = std::find(waiters.begin(), waiters.end(), tid);
        if (it != waiters.end()) waiters.erase(it);
        // A pulse this wait did not use is gone with it.
        it = std::find(pulsed.begin(), pulsed.end(), tid);
        if (it != pulsed.end()) pulsed.erase(it);
    }
    void Pulse() {
        if (manual) {
            pulsed = waiters;
        } else {
            for (DWORD w : waiters) {
                if (std::find(pulsed.begin(), pulsed.end(), w) == pulsed.end()) {
                    pulsed.push_back(w);  // the longest waiting one not released yet
                    break;
                }
            }
        }
        signaled = false;
    }

private:
    const std::u16string name_;
};

// ---- mutexes ------------------------------------------------------------------

class MutexObject : public WaitableObject {
public:
    explicit MutexObject(std::u16string name) : WaitableObject(ObjectKind::Mutex), name_(std::move(name)) {}
    ~MutexObject() override {
        if (name_.empty()) return;
        // Under the table lock, so that a new mutex of this name never meets
        // our lock files still open.
        std::lock_guard g(Names().lock);
        ForgetNameLocked(name_, this);
        if (cross && cross->Locked()) cross->Unlock(owner != 0 || abandoned);
        cross.reset();
    }

    // Guarded by SyncLock().
    DWORD owner = 0;
    DWORD count = 0;
    bool abandoned = false;
    int waiters = 0;
    std::unique_ptr<NamedMutex> cross;  // named: the other processes' side

    bool IsSignaled(DWORD tid) const override {
        if (owner) return owner == tid;
        return !cross || cross->Locked();
    }
    void Acquire(DWORD tid) override {
        owner = tid;
        ++count;
    }
    bool TakeAbandoned() override {
        bool was = abandoned;
        abandoned = false;
        return was;
    }
    void BeginWait(DWORD) override { ++waiters; }
    void EndWait(DWORD) override {
        --waiters;
        ReleaseCrossIfUnused();
    }
    bool Poll() override {
        if (!cross || owner || cross->Locked()) return false;
        bool wasAbandoned = false;
        if (!cross->TryLock(&wasAbandoned)) return true;
        if (wasAbandoned) abandoned = true;
        return false;
    }

    bool Release(DWORD tid) {
        if (!owner || owner != tid) return false;
        if (--count == 0) {
            owner = 0;
            ReleaseCrossIfUnused();
        }
        return true;
    }
    void Abandon() {
        owner = 0;
        count = 0;
        abandoned = true;
        ReleaseCrossIfUnused();
    }

private:
    // Other processes may have the mutex once nobody here owns or wants it;
    // an abandonment nobody here has seen travels with it.
    void ReleaseCrossIfUnused() {
        if (!cross || owner || waiters > 0 || !cross->Locked()) return;
        cross->Unlock(abandoned);
        abandoned = false;
    }

    const std::u16string name_;
};

// Every mutex, so that the end of a thread can abandon what it owns. Guarded by SyncLock().
std::vector<std::weak_ptr<MutexObject>>& AllMutexes() {
    static auto* v = new std::vector<std::weak_ptr<MutexObject>>;
    return *v;
}

void RegisterMutex(const std::shared_ptr<MutexObject>& m) {
    std::lock_guard g(SyncLock());
    auto& all = AllMutexes();
    all.erase(std::remove_if(all.begin(), all.end(), [](const auto& w) { return w.expired(); }), all.end());
    all.push_back(m);
    // The list's lock is hidden from the sanitizer: what the list hands
    // another thread (a mutex made here) is ordered by these two.
    SanitizerSync::Release(&all);
}

// ---- semaphores -------------------------------------------------------------------

class SemaphoreObject : public WaitableObject {
public:
    SemaphoreObject(LONG initial, LONG maximum, std::u16string name)
        : WaitableObject(ObjectKind::Semaphore), count(initial), max(maximum), name_(std::move(name)) {}
    ~SemaphoreObject() override { ForgetName(name_, this); }

    // Guarded by SyncLock().
    LONG count;
    const LONG max;

    bool IsSignaled(DWORD) const override { return count > 0; }
    void Acquire(DWORD) override { --count; }

private:
    const std::u16string name_;
};

HANDLE Publish(ObjectPtr obj, bool existed) {
    HANDLE h = AddHandle(std::move(obj));
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

// A handle to a new unnamed object, or to the object of a name (made by
// make(name) when the name is free); NULL with the last error set on failure.
template <class T, class Make>
HANDLE CreateOrOpen(LPCWSTR lpName, Make make) {
    if (!HasName(lpName)) return Publish(make(std::u16string()), false);
    bool existed, made;
    DWORD error = 0;
    auto obj = FindOrMake<T>(
        lpName, [&](const std::u16string& name, bool*, DWORD*) { return make(name); }, &existed, &made, &error);
    if (!obj) {
        SetLastError(error);
        return nullptr;
    }
    return Publish(obj, existed);
}

}  // namespace

void AbandonMutexesOf(DWORD tid) {
    std::vector<std::shared_ptr<MutexObject>> seen;  // released after the lock
    std::lock_guard g(SyncLock());
    SanitizerSync::Acquire(&AllMutexes());
    for (auto& w : AllMutexes()) {
        auto m = w.lock();
        if (!m) continue;
        if (m->owner == tid) {
            SanitizerSync::Release(m.get());  // the ended owner's work is the next owner's to see
            m->Abandon();
            SyncNotifyLocked(*m);
        }
        seen.push_back(std::move(m));
    }
}

DWORD WaitForObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds,
                     const std::function<bool()>& extraReady) {
    if (nCount > MAXIMUM_WAIT_OBJECTS || (nCount == 0 && !extraReady) || (nCount > 0 && !lpHandles)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // Declared before the lock: the last reference to an object may go only after it.
    std::array<ObjectPtr, MAXIMUM_WAIT_OBJECTS> objs;
    std::array<WaitableObject*, MAXIMUM_WAIT_OBJECTS> own;
    for (DWORD i = 0; i < nCount; ++i) {
        ObjectPtr p = ResolveHandle(lpHandles[i]);
        if (!p || !p->Waitable()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        own[i] = dynamic_cast<WaitableObject*>(p.get());
        objs[i] = std::move(p);
    }
    const std::span<const ObjectPtr> watched(objs.data(), nCount);
    if (bWaitAll) {
        for (DWORD i = 0; i < nCount; ++i)
            for (DWORD j = i + 1; j < nCount; ++j)
                if (objs[i] == objs[j]) {
                    SetLastError(ERROR_INVALID_PARAMETER);
                    return WAIT_FAILED;
                }
    }

    using Clock = std::chrono::steady_clock;
    const DWORD tid = GetCurrentThreadId();
    const bool forever = dwMilliseconds == INFINITE;
    // How often a wait looks again at a named mutex held by another process.
    const auto pollInterval = std::chrono::milliseconds(10);
    Clock::time_point deadline;  // read only once the wait has to sleep

    // This wait's own condition: only changes of its objects (and the
    // wake-all path) notify it. It is registered only once the wait has to
    // sleep: a wait that finds what it waits for, or a look with no time to
    // wait, takes nothing from the waiters' lists.
    SyncWaiter waiter;
    waiter.watchesMore = static_cast<bool>(extraReady);
    bool registered = false;
    std::unique_lock lk(SyncLock());
    for (DWORD i = 0; i < nCount; ++i)
        if (own[i]) own[i]->BeginWait(tid);
    DWORD result = WAIT_TIMEOUT;
    for (;;) {
        bool poll = false;
        for (DWORD i = 0; i < nCount; ++i)
            if (own[i] && own[i]->Poll()) poll = true;

        bool done = false;
        if (bWaitAll && nCount > 0) {
            bool ready = true;
            for (DWORD i = 0; i < nCount; ++i)
                if (!objs[i]->IsSignaled(tid)) {
                    ready = false;
                    break;
                }
            if (ready) {
                result = WAIT_OBJECT_0;
                for (DWORD i = 0; i < nCount; ++i) {
                    objs[i]->Acquire(tid);
                    SanitizerSync::Acquire(objs[i].get());
                    if (objs[i]->TakeAbandoned() && result == WAIT_OBJECT_0) result = WAIT_ABANDONED_0 + i;
                }
                done = true;
            }
        } else {
            for (DWORD i = 0; i < nCount && !done; ++i) {
                if (!objs[i]->IsSignaled(tid)) continue;
                objs[i]->Acquire(tid);
                SanitizerSync::Acquire(objs[i].get());
                result = (objs[i]->TakeAbandoned() ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
                done = true;
            }
        }
        if (!done && extraReady && extraReady()) {
            result = WAIT_OBJECT_0 + nCount;
            done = true;
        }
        if (done) break;
        if (dwMilliseconds == 0) {
            result = WAIT_TIMEOUT;
            break;
        }

        const Clock::time_point now = Clock::now();
        if (!registered) {
            deadline = now + std::chrono::milliseconds(forever ? 0 : dwMilliseconds);
            AddSyncWaiter(waiter, watched);
            registered = true;
        } else if (!forever && now >= deadline) {
            result = WAIT_TIMEOUT;
            break;
        }
        Clock::time_point until = deadline;
        if (poll) {
            until = now + pollInterval;
            if (!forever) until = std::min(until, deadline);
        }
        {
            SanitizerSync::Hidden hidden;
            std::lock_guard<std::mutex> g(waiter.lock);
            waiter.woken = false;
        }
        // Changes are made under SyncLock(), so none can come between the
        // look above and this sleep unseen: it wakes us after this point.
        lk.unlock();
        {
            SanitizerSync::Hidden hidden;  // a wake is no promise: what woke us acquires above
            std::unique_lock<std::mutex> wl(waiter.lock);
            if (forever && !poll)
                waiter.cv.wait(wl, [&] { return waiter.woken; });
            else
                waiter.cv.wait_until(wl, until, [&] { return waiter.woken; });
        }
        lk.lock();
    }
    for (DWORD i = 0; i < nCount; ++i)
        if (own[i]) own[i]->EndWait(tid);
    if (registered) RemoveSyncWaiter(waiter, watched);
    lk.unlock();
    // A wake collected before we unregistered may still be on its way.
    if (registered) {
        SanitizerSync::Hidden hidden;
        while (waiter.pins.load(std::memory_order_acquire) != 0) std::this_thread::yield();
    }
    return result;
}

void WakeWaiters() { SyncNotify(); }

}  // namespace vell

using vell::EventObject;
using vell::MutexObject;
using vell::SemaphoreObject;

// ---- waits ------------------------------------------------------------------------

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    return vell::WaitForObjects(1, &hHandle, FALSE, dwMilliseconds, nullptr);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
    if (nCount == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    return vell::WaitForObjects(nCount, lpHandles, bWaitAll, dwMilliseconds, nullptr);
}

void Sleep(DWORD dwMilliseconds) {
    if (dwMilliseconds == 0) {
        sched_yield();
        return;
    }
    if (dwMilliseconds == INFINITE) {
        for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

// ---- events -------------------------------------------------------------------------

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCWSTR lpName) {
    return vell::CreateOrOpen<EventObject>(lpName, [&](const std::u16string& name) {
        return std::make_shared<EventObject>(bManualReset != 0, bInitialState != 0, name);
    });
}

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES a, BOOL bManualReset, BOOL bInitialState, LPCTSTR lpName) {
    return CreateEventW(a, bManualReset, bInitialState, lpName);
}

HANDLE OpenEventW(DWORD, BOOL, LPCWSTR lpName) {
    if (!vell::HasName(lpName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    vell::ObjectPtr found;  // released after the table lock
    {
        std::lock_guard g(vell::Names().lock);
        auto it = vell::Names().entries.find(lpName);
        if (it != vell::Names().entries.end()) found = it->second.obj.lock();
    }
    if (!found) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    if (!std::dynamic_pointer_cast<EventObject>(found)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return vell::AddHandle(found);
}

HANDLE OpenEvent(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCTSTR lpName) {
    return OpenEventW(dwDesiredAccess, bInheritHandle, lpName);
}

namespace {

// A reset satisfies no wait, so it wakes nobody.
template <class Change>
BOOL ChangeEvent(HANDLE hEvent, bool wake, Change change) {
    auto ev = vell::LookupHandleAs<EventObject>(hEvent, vell::ObjectKind::Event);
    if (!ev) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    vell::SyncWakes wakes;
    std::lock_guard g(vell::SyncLock());
    change(*ev);
    if (wake) wakes.Add(*ev);
    return TRUE;
}

}  // namespace

BOOL SetEvent(HANDLE hEvent) {
    return ChangeEvent(hEvent, true, [](EventObject& e) {
        vell::SanitizerSync::Release(&e);
        e.signaled = true;
    });
}

BOOL ResetEvent(HANDLE hEvent) {
    return ChangeEvent(hEvent, false, [](EventObject& e) { e.signaled = false; });
}

BOOL PulseEvent(HANDLE hEvent) {
    return ChangeEvent(hEvent, true, [](EventObject& e) {
        vell::SanitizerSync::Release(&e);
        e.Pulse();
    });
}

// ---- mutexes ------------------------------------------------------------------------

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCWSTR lpName) {
    const DWORD tid = GetCurrentThreadId();
    if (!vell::HasName(lpName)) {
        auto m = std::make_shared<MutexObject>(u"");
        if (bInitialOwner) m->Acquire(tid);
        vell::RegisterMutex(m);
        return vell::Publish(m, false);
    }
    bool existed, made;
    DWORD error = 0;
    auto m = vell::FindOrMake<MutexObject>(
        lpName,
        [&](const std::u16string& name, bool* elsewhere, DWORD* err) -> std::shared_ptr<MutexObject> {
            auto cross = vell::NamedMutex::Open(name, elsewhere, err);
            if (!cross) return nullptr;
            auto obj = std::make_shared<MutexObject>(name);
            obj->cross = std::move(cross);
            bool staleMark = false;
            // Not yet shared with anyone: no lock needed to set the owner.
            if (bInitialOwner && !*elsewhere && obj->cross->TryLock(&staleMark)) obj->Acquire(tid);
            return obj;
        },
        &existed, &made, &error);
    if (!m) {
        SetLastError(error);
        return nullptr;
    }
    if (made) vell::RegisterMutex(m);
    return vell::Publish(m, existed);
}

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES a, BOOL bInitialOwner, LPCTSTR lpName) {
    return CreateMutexW(a, bInitialOwner, lpName);
}

BOOL ReleaseMutex(HANDLE hMutex) {
    auto m = vell::LookupHandleAs<MutexObject>(hMutex, vell::ObjectKind::Mutex);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const DWORD tid = GetCurrentThreadId();
    vell::SyncWakes wakes;
    std::lock_guard g(vell::SyncLock());
    if (!m->Release(tid)) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    vell::SanitizerSync::Release(m.get());
    wakes.Add(*m);
    return TRUE;
}

// ---- semaphores -----------------------------------------------------------------------

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG lInitialCount, LONG lMaximumCount, LPCWSTR lpName) {
    if (lMaximumCount <= 0 || lInitialCount < 0 || lInitialCount > lMaximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return vell::CreateOrOpen<SemaphoreObject>(lpName, [&](const std::u16string& name) {
        return std::make_shared<SemaphoreObject>(lInitialCount, lMaximumCount, name);
    });
}

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES a, LONG lInitialCount, LONG lMaximumCount, LPCTSTR lpName) {
    return CreateSemaphoreW(a, lInitialCount, lMaximumCount, lpName);
}

BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount) {
    auto s = vell::LookupHandleAs<SemaphoreObject>(hSemaphore, vell::ObjectKind::Semaphore);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (lReleaseCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    vell::SyncWakes wakes;
    std::lock_guard g(vell::SyncLock());
    if (lReleaseCount > s->max - s->count) {
        SetLastError(ERROR_TOO_MANY_POSTS);
        return FALSE;
    }
    if (lpPreviousCount) *lpPreviousCount = s->count;
    vell::SanitizerSync::Release(s.get());
    s->count += lReleaseCount;
    wakes.Add(*s);
    return TRUE;
}

// ---- critical sections -------------------------------------------------------------------

static_assert(sizeof(std::recursive_mutex) <= sizeof(CRITICAL_SECTION::impl), "CRITICAL_SECTION too small");
static_assert(alignof(std::recursive_mutex) <= 16, "CRITICAL_SECTION under-aligned");

static std::recursive_mutex* CsLock(LPCRITICAL_SECTION cs) {
    return std::launder(reinterpret_cast<std::recursive_mutex*>(cs->impl));
}

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    new (lpCriticalSection->impl) std::recursive_mutex;
    lpCriticalSection->OwnerThread = 0;
    lpCriticalSection->LockCount = 0;
}

void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    CsLock(lpCriticalSection)->~recursive_mutex();
}

void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    CsLock(lpCriticalSection)->lock();
    __atomic_store_n(&lpCriticalSection->OwnerThread, GetCurrentThreadId(), __ATOMIC_RELAXED);
    ++lpCriticalSection->LockCount;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    if (!CsLock(lpCriticalSection)->try_lock()) return FALSE;
    __atomic_store_n(&lpCriticalSection->OwnerThread, GetCurrentThreadId(), __ATOMIC_RELAXED);
    ++lpCriticalSection->LockCount;
    return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    // Only the owner may unlock; anyone else's leave would be undefined, so it is ignored.
    if (__atomic_load_n(&lpCriticalSection->OwnerThread, __ATOMIC_RELAXED) != GetCurrentThreadId()) return;
    if (--lpCriticalSection->LockCount == 0) __atomic_store_n(&lpCriticalSection->OwnerThread, 0, __ATOMIC_RELAXED);
    CsLock(lpCriticalSection)->unlock();
}
