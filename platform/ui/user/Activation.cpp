// Activation.cpp: the foreground window, activation, keyboard focus and pen capture.
#include "user/Display.h"
#include "user/MessageQueue.h"
#include "user/RemoteWindows.h"
#include "user/WindowInternal.h"

using namespace vell::ui;
using Guard = std::lock_guard<WindowLock>;

namespace vell::ui {

// The next top-level window to activate when h goes away or hides.
HWND NextToActivate(Window* gone) {
    if (gone->owner && gone->owner != gone && !gone->owner->dead && (gone->owner->style & WS_VISIBLE) &&
        !gone->owner->minimized && !(gone->owner->style & WS_DISABLED))
        return gone->owner->Handle();
    for (Window* t : WindowManager::TopLevels()) {
        if (t == gone || t->dead || t->destroying || t->messageOnly) continue;
        if ((t->style & WS_VISIBLE) && !t->minimized && !(t->exStyle & WS_EX_NOACTIVATE) &&
            !(t->style & WS_DISABLED))
            return t->Handle();
    }
    return nullptr;
}

// h while its window lives, else null (the window manager's lock held).
static HWND Live(HWND h) { return WindowManager::Find(h) ? h : nullptr; }

// A disabled window waits for a popup it owns (its modal dialog or message
// box): activation goes to that popup, the frontmost visible and enabled one,
// so that keys reach the window that can take them.
static Window* PopupWaitedFor(Window* w) {
    if (!w || !(w->style & WS_DISABLED)) return w;
    for (Window* t : WindowManager::TopLevels()) {
        if (t == w || t->dead || t->destroying || !(t->style & WS_VISIBLE) || (t->style & WS_DISABLED)) continue;
        int depth = 0;
        for (Window* o = t->owner; o && o != t && depth < 64; o = o->owner, ++depth)
            if (o == w) return t;
    }
    return w;
}

// Makes top the foreground window. queued: deliver WM_ACTIVATE through the
// queues only (input injection dispatches nothing itself).
void ActivateWindow(HWND top, bool queued) {
    HWND old;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(top);
        if (top && !w) return;
        if (Window* popup = PopupWaitedFor(w); popup != w) {
            WindowManager::PlaceInZOrder(w, HWND_TOP);  // the owner comes forward, its popups above it
            w = popup;
            top = w->Handle();
        }
        old = WindowManager::Foreground();
        if (w) {
            WindowManager::PlaceInZOrder(w, HWND_TOP);
            w->queue->active = top;
        }
        if (old == top) return;
        WindowManager::Foreground() = top;
        if (Window* o = WindowManager::Find(old))
            if (o->queue && o->queue->active == old) o->queue->active = nullptr;
    }
    if (old && WindowManager::IsLocalHandle(old))
        MessageQueue::SendNotify(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), (LPARAM)top, queued);
    if (top) MessageQueue::SendNotify(top, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), (LPARAM)old, queued);
}

}  // namespace vell::ui

BOOL SetForegroundWindow(HWND h) {
    if (h && !WindowManager::IsLocalHandle(h)) return RemoteWindows::SetForeground(h) ? TRUE : FALSE;
    HWND top;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        if (!w) return FALSE;
        w = WindowManager::TopLevelOf(w);
        if (w->messageOnly) return FALSE;
        top = w->Handle();
    }
    ActivateWindow(top, false);
    Display::Get().RaiseWindow();
    return TRUE;
}

HWND GetForegroundWindow() {
    Guard g(WindowManager::Lock());
    return WindowManager::Foreground();
}

HWND SetActiveWindow(HWND h) {
    HWND old = GetActiveWindow();
    if (h && !IsWindow(h)) return nullptr;
    ActivateWindow(h ? GetAncestor(h, GA_ROOT) : nullptr, false);
    return old;
}

HWND GetActiveWindow() {
    auto q = WindowManager::CurrentQueue();
    Guard g(WindowManager::Lock());
    return Live(q->active);
}

HWND SetFocus(HWND h) {
    auto q = WindowManager::CurrentQueue();
    HWND old, top = nullptr;
    bool activate = false;
    {
        Guard g(WindowManager::Lock());
        Window* w = nullptr;
        if (h) {
            w = WindowManager::Find(h);
            if (!w || (w->style & WS_DISABLED)) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            if (w->tid != q->tid) return nullptr;  // the focus belongs to the window's own thread
            Window* t = WindowManager::TopLevelOf(w);
            top = t->Handle();
            activate = WindowManager::Foreground() != top && !t->messageOnly && (t->style & WS_VISIBLE);
        }
        old = Live(q->focus);
    }
    if (activate) {
        ActivateWindow(top, false);
        Guard g(WindowManager::Lock());
        old = Live(q->focus);
    }
    if (old == h) return old;
    {
        Guard g(WindowManager::Lock());
        q->focus = h;
    }
    if (old) MessageQueue::CallWindow(old, WM_KILLFOCUS, (WPARAM)h, 0);
    if (h && IsWindow(h)) MessageQueue::CallWindow(h, WM_SETFOCUS, (WPARAM)old, 0);
    return old;
}

HWND GetFocus() {
    auto q = WindowManager::CurrentQueue();
    Guard g(WindowManager::Lock());
    return Live(q->focus);
}

HWND SetCapture(HWND h) {
    HWND old;
    {
        Guard g(WindowManager::Lock());
        if (!WindowManager::Find(h)) return nullptr;
        old = WindowManager::Capture();
        WindowManager::Capture() = h;
    }
    if (old && old != h) MessageQueue::SendNotify(old, WM_CAPTURECHANGED, 0, (LPARAM)h);
    return old;
}

BOOL ReleaseCapture() {
    HWND old;
    {
        Guard g(WindowManager::Lock());
        old = WindowManager::Capture();
        WindowManager::Capture() = nullptr;
    }
    if (old) MessageQueue::SendNotify(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    Guard g(WindowManager::Lock());
    return WindowManager::Find(WindowManager::Capture()) ? WindowManager::Capture() : nullptr;
}
