// KernelObject.cpp: the handle table, the shared sync lock with its waiter
// lists, and the last error.
#include "kernel/KernelObject.h"

#include <algorithm>
#include <unordered_map>

namespace vell {
namespace {

// Its lock is hidden from the thread sanitizer: looking up a handle orders
// nothing; whoever passes a handle to another thread orders that itself.
struct HandleTable {
    SanitizerSync::HiddenLock<std::mutex> lock;
    std::unordered_map<uintptr_t, ObjectPtr> objects;
    uintptr_t next = 0x1000;
};

HandleTable& Table() {
    static HandleTable* t = new HandleTable;  // never destroyed: threads may close handles at exit
    return *t;
}

}  // namespace

HANDLE AddHandle(ObjectPtr obj) {
    HandleTable& t = Table();
    std::lock_guard g(t.lock);
    uintptr_t id = t.next;
    t.next += 4;  // handle values are multiples of 4, as on the platform
    t.objects.emplace(id, std::move(obj));
    return reinterpret_cast<HANDLE>(id);
}

ObjectPtr LookupHandle(HANDLE h) {
    HandleTable& t = Table();
    std::lock_guard g(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
    return it == t.objects.end() ? nullptr : it->second;
}

bool RemoveHandle(HANDLE h) {
    ObjectPtr victim;  // destroyed outside the table lock
    HandleTable& t = Table();
    std::lock_guard g(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
    if (it == t.objects.end()) return false;
    victim = std::move(it->second);
    t.objects.erase(it);
    return true;
}

SyncMutex& SyncLock() {
    static SyncMutex* m = new SyncMutex;
    return *m;
}

namespace {

// Every wait in progress, for the wake-all path. Guarded by SyncLock().
std::vector<SyncWaiter*>& AllWaiters() {
    static auto* v = new std::vector<SyncWaiter*>;
    return *v;
}

void EraseOne(std::vector<SyncWaiter*>& v, SyncWaiter* w) {
    auto it = std::find(v.begin(), v.end(), w);
    if (it != v.end()) v.erase(it);
}

}  // namespace

void AddSyncWaiter(SyncWaiter& w, std::span<const ObjectPtr> objs) {
    AllWaiters().push_back(&w);
    for (const auto& o : objs) o->syncWaiters.push_back(&w);
}

void RemoveSyncWaiter(SyncWaiter& w, std::span<const ObjectPtr> objs) {
    EraseOne(AllWaiters(), &w);
    for (const auto& o : objs) EraseOne(o->syncWaiters, &w);
}

// Waking under the lock keeps each waiter's record alive while it is woken:
// the wait unregisters (and its record dies) only after taking the lock.
void SyncNotifyLocked(const KernelObject& obj) {
    for (SyncWaiter* w : obj.syncWaiters) w->Wake();
}

void SyncWakes::Add(const KernelObject& obj) {
    for (SyncWaiter* w : obj.syncWaiters) {
        w->pins.fetch_add(1, std::memory_order_relaxed);
        waiters_.push_back(w);
    }
}

SyncWakes::~SyncWakes() {
    SanitizerSync::Hidden hidden;  // the pins order nothing for the sanitizer
    for (SyncWaiter* w : waiters_) {
        w->Wake();
        w->pins.fetch_sub(1, std::memory_order_release);
    }
}

void SyncNotify(const KernelObject& obj) {
    std::lock_guard g(SyncLock());
    SyncNotifyLocked(obj);
}

void SyncNotify() {
    std::lock_guard g(SyncLock());
    for (SyncWaiter* w : AllWaiters())
        if (w->watchesMore) w->Wake();
}

}  // namespace vell

namespace {
thread_local DWORD t_lastError = 0;
}

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }

BOOL CloseHandle(HANDLE hObject) {
    // The current-thread and current-process pseudo handles close as a no-op.
    if (hObject == (HANDLE)(intptr_t)-2 || hObject == (HANDLE)(intptr_t)-1) return TRUE;
    if (!vell::RemoveHandle(hObject)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
