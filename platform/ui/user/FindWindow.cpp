// FindWindow.cpp: finding and enumerating windows, in this process and in the other processes of the user, and their threads and programs.
#include <functional>
#include <unistd.h>

#include "kernel/Thread.h"
#include "kernel/Utf.h"
#include "user/RemoteWindows.h"
#include "user/WindowInternal.h"

using namespace vell::ui;
using Guard = std::lock_guard<WindowLock>;

namespace {

// Searches this process's top-level windows under the window lock, then those of other processes
// through RemoteWindows. Enumerations first copy the handles and call back with the lock released,
// so a callback may create or destroy windows. A null class or title filter matches everything.
bool TitleMatches(const std::u16string& have, LPCWSTR want) { return !want || EqualNoCase(have, want); }

}  // namespace

HWND FindWindow(LPCWSTR className, LPCWSTR windowName) {
    {
        Guard g(WindowManager::Lock());
        // The first match in list order wins, and a local match ends the search before other
        // processes are asked. Message-only windows and those being destroyed are passed over.
        for (Window* t : WindowManager::TopLevels()) {
            if (t->messageOnly || t->destroying) continue;
            if (className && !EqualNoCase(t->cls->name, className)) continue;
            if (!TitleMatches(t->text, windowName)) continue;
            return t->Handle();
        }
    }
    for (const RemoteWindowInfo& r : RemoteWindows::Enumerate()) {
        if (className && !EqualNoCase(r.className, className)) continue;
        if (!TitleMatches(r.title, windowName)) continue;
        return r.hwnd;
    }
    return nullptr;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) return FALSE;
    std::vector<HWND> local;
    {
        Guard g(WindowManager::Lock());
        for (Window* t : WindowManager::TopLevels())
            if (!t->messageOnly && !t->destroying) local.push_back(t->Handle());
    }
    // An earlier callback may have destroyed a window from the copied list, so each handle is
    // tested again just before use.
    for (HWND h : local)
        if (IsWindow(h) && !proc(h, lParam)) return TRUE;
    for (const RemoteWindowInfo& r : RemoteWindows::Enumerate())
        if (!proc(r.hwnd, lParam)) return TRUE;
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) return FALSE;
    std::vector<HWND> all;
    {
        Guard g(WindowManager::Lock());
        Window* p = WindowManager::Find(parent);
        if (!p) return FALSE;
        // Collects descendants at every depth, each parent before its own children: A with child
        // A1, then B, gives A, A1, B. The starting window is left out. The lambda is held in a
        // std::function so that it can call itself.
        std::function<void(Window*)> walk = [&](Window* w) {
            for (Window* c : w->children) {
                all.push_back(c->Handle());
                walk(c);
            }
        };
        walk(p);
    }
    for (HWND h : all)
        if (IsWindow(h) && !proc(h, lParam)) break;
    return TRUE;
}

DWORD GetWindowThreadProcessId(HWND h, LPDWORD processId) {
    // A null handle takes the local path, where FindOrSetError deals with it.
    if (h && !WindowManager::IsLocalHandle(h)) {
        RemoteWindowInfo info;
        if (!RemoteWindows::Query(h, &info)) {
            if (processId) *processId = 0;
            return 0;
        }
        if (processId) *processId = info.pid;
        return info.tid;
    }
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::FindOrSetError(h);
    if (!w) {
        // The caller's process id is cleared on failure too, so it never keeps a stale value.
        if (processId) *processId = 0;
        return 0;
    }
    if (processId) *processId = (DWORD)getpid();
    return w->tid;
}

namespace vell {

DWORD UiThreadId() { return GetCurrentThreadId(); }

std::u16string ProcessImagePath(DWORD processId) {
    if (!processId) return {};
    std::string link = "/proc/" + std::to_string(processId) + "/exe";
    char buf[4096];
    ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
    // A process that has ended, or whose link may not be read, gives an empty path.
    if (n <= 0) return {};
    // readlink writes no terminator, so the length comes from its result; a path over 4095 bytes
    // is cut.
    return FromUtf8(std::string_view(buf, size_t(n)));
}

}  // namespace vell
