// KernelObject.cpp: the handle table, the shared sync lock and the last error.
#include "KernelObject.h"

#include <unordered_map>

namespace vell {
namespace {

struct HandleTable {
    std::mutex lock;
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
    std::lock_guard<std::mutex> g(t.lock);
    uintptr_t id = t.next;
    t.next += 4;  // handle values are multiples of 4, as on the platform
    t.objects.emplace(id, std::move(obj));
    return reinterpret_cast<HANDLE>(id);
}

ObjectPtr LookupHandle(HANDLE h) {
    HandleTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
    return it == t.objects.end() ? nullptr : it->second;
}

bool RemoveHandle(HANDLE h) {
    ObjectPtr victim;  // destroyed outside the table lock
    HandleTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
    if (it == t.objects.end()) return false;
    victim = std::move(it->second);
    t.objects.erase(it);
    return true;
}

std::mutex& SyncLock() {
    static std::mutex* m = new std::mutex;
    return *m;
}

std::condition_variable& SyncCondition() {
    static std::condition_variable* c = new std::condition_variable;
    return *c;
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
