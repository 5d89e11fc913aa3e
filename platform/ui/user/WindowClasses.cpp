// WindowClasses.cpp: window classes: registering, looking up and naming them.
#include <cstring>

#include "user/RemoteWindows.h"
#include "user/WindowInternal.h"

using namespace vell::ui;
using Guard = std::lock_guard<WindowLock>;

// Registers window classes by name, removes them, and answers queries about them by class name or
// by window. Registration copies the caller's structure and strings before taking the window lock,
// then adds the copy to the table under it. CopyWindowString does the bounded copying that
// GetClassName relies on.
ATOM RegisterClass(const WNDCLASSW* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpszClassName[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto c = std::make_shared<WindowClass>();
    c->wc = *wc;
    c->name = wc->lpszClassName;
    if (wc->lpszMenuName && (uintptr_t)wc->lpszMenuName > 0xFFFF) c->menuName = wc->lpszMenuName;
    // Points the stored structure at the class's own string, so it does not depend on the caller's
    // name buffer after the call.
    c->wc.lpszClassName = c->name.c_str();
    c->wc.lpszMenuName = c->menuName.empty() ? wc->lpszMenuName : c->menuName.c_str();
    // CreateWindowEx sizes each window's extra bytes from this value. A request for -5 becomes 0
    // and 5000 becomes 4096.
    c->wc.cbWndExtra = std::clamp(wc->cbWndExtra, 0, 4096);
    Guard g(WindowManager::Lock());
    if (!WindowManager::AddClass(c)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    static ATOM next = 0xC000;
    return next++;
}

BOOL UnregisterClass(LPCWSTR className, HINSTANCE) {
    Guard g(WindowManager::Lock());
    if (!WindowManager::RemoveClass(className)) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCWSTR className, LPWNDCLASSW wc) {
    Guard g(WindowManager::Lock());
    auto c = WindowManager::FindClass(className);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (wc) *wc = c->wc;
    return TRUE;
}

int GetClassName(HWND h, LPWSTR className, int maxCount) {
    std::u16string name;
    {
        Guard g(WindowManager::Lock());
        if (Window* w = WindowManager::Find(h)) name = w->cls->name;
    }
    // A handle of another process is queried only after the lock has been released.
    if (name.empty() && h && !WindowManager::IsLocalHandle(h)) {
        RemoteWindowInfo info;
        if (RemoteWindows::Query(h, &info)) name = info.className;
    }
    if (name.empty()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return CopyWindowString(name, className, maxCount);
}

namespace vell::ui {

int CopyWindowString(const std::u16string& s, LPWSTR out, int maxCount) {
    if (!out || maxCount <= 0) return 0;
    // One place is kept for the terminator: "Button" with maxCount 5 copies "Butt" and returns 4.
    int n = std::min<int>((int)s.size(), maxCount - 1);
    std::memcpy(out, s.data(), size_t(n) * sizeof(char16_t));
    out[n] = 0;
    return n;
}

}  // namespace vell::ui
