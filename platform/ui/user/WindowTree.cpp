// WindowTree.cpp: window state (visible, enabled, minimised) and the window tree: parents, owners, siblings, dialog items.
#include "user/MessageQueue.h"
#include "user/RemoteWindows.h"
#include "user/WindowInternal.h"

using namespace vell::ui;
using Guard = std::lock_guard<WindowLock>;

// Answers questions about window state and the window tree, and changes the enabled flag and the
// parent. Functions that touch a Window take the WindowManager lock, look the handle up and hand
// back handles, so no Window pointer is used after the lock is released. A child hangs on its
// parent's children list; a top-level window sits in TopLevels and may have an owner instead. The
// front of either list is the top window, which is where SetParent inserts and GetTopWindow starts
// looking. Calls that may run window procedures, such as SendMessage in EnableWindow, come after
// the lock scope.
BOOL IsWindowVisible(HWND h) {
    if (h == DesktopHandle()) return TRUE;
    // A handle that is not local is judged by the style its query returns, without a walk up its
    // parents; a failed query counts as not visible.
    if (h && !WindowManager::IsLocalHandle(h)) {
        RemoteWindowInfo info;
        return RemoteWindows::Query(h, &info) && (info.style & WS_VISIBLE);
    }
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    if (!w) return FALSE;
    // One hidden ancestor hides everything below it, so a visible button in a hidden dialog gives
    // FALSE. The walk ends at the top-level window; owners are not consulted.
    for (; w; w = w->IsChild() ? w->parent : nullptr)
        if (!(w->style & WS_VISIBLE)) return FALSE;
    return TRUE;
}

BOOL IsWindowEnabled(HWND h) {
    if (h == DesktopHandle()) return TRUE;
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    // Only the window's own flag counts: a child of a disabled parent still reads as enabled.
    return w && !(w->style & WS_DISABLED);
}

BOOL EnableWindow(HWND h, BOOL enable) {
    bool wasDisabled;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        if (!w) return FALSE;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        // With no change there is no WM_ENABLE and no focus change. The result is the former
        // disabled state, not success.
        if (wasDisabled == !enable) return wasDisabled;
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
    }
    // The style is already changed here, so handlers run by these calls see the window disabled.
    // Focus on any descendant is dropped too.
    if (!enable) {
        HWND focus = GetFocus();
        if (focus && (focus == h || IsChild(h, focus))) SetFocus(nullptr);
        if (GetCapture() == h) ReleaseCapture();
    }
    SendMessage(h, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsIconic(HWND h) {
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    return w && w->minimized;
}

BOOL IsChild(HWND parent, HWND h) {
    Guard g(WindowManager::Lock());
    Window* p = WindowManager::Find(parent);
    Window* w = WindowManager::Find(h);
    if (!p || !w) return FALSE;
    // The comparison starts at the parent of h, so a window is not its own child, while
    // grandchildren count.
    for (Window* x = w; x && x->IsChild(); x = x->parent)
        if (x->parent == p) return TRUE;
    return FALSE;
}

HWND GetParent(HWND h) {
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::FindOrSetError(h);
    if (!w) return nullptr;
    if (w->IsChild()) return w->parent->Handle();
    return w->owner ? w->owner->Handle() : nullptr;
}

HWND SetParent(HWND h, HWND newParent) {
    if (newParent == DesktopHandle()) newParent = nullptr;
    HWND old = nullptr;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        Window* np = newParent ? WindowManager::Find(newParent) : nullptr;
        // All checks come before the first change. A new parent inside the moved window would
        // close a loop in the parent links, and walks such as the one in IsWindowVisible would
        // never end.
        if (!w || (newParent && !np) || np == w || (np && WindowManager::IsDescendant(w, np))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        old = w->IsChild() ? w->parent->Handle() : nullptr;
        // Must run while w is still linked to the old parent, whose area is uncovered.
        if (w->IsChild() && (w->style & WS_VISIBLE)) WindowManager::ExposeInParent(w, w->rect);
        auto& list = WindowManager::SiblingList(w);
        list.erase(std::remove(list.begin(), list.end(), w), list.end());
        if (np) {
            w->parent = np;
            w->style |= WS_CHILD;
            np->children.insert(np->children.begin(), w);
        } else {
            w->parent = nullptr;
            w->style &= ~WS_CHILD;
            WindowManager::TopLevels().insert(WindowManager::TopLevels().begin(), w);
        }
        if (w->style & WS_VISIBLE) WindowManager::Invalidate(w, nullptr, true);
        WindowManager::ScreenDirty() = true;
    }
    return old;
}

HWND GetWindow(HWND h, UINT cmd) {
    // GetTopWindow takes the lock itself, so it is called before this function does.
    if (h == DesktopHandle()) return cmd == GW_CHILD ? GetTopWindow(nullptr) : nullptr;
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    if (!w) return nullptr;
    if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->Handle();
    if (cmd == GW_OWNER) return (!w->IsChild() && w->owner) ? w->owner->Handle() : nullptr;
    auto& list = WindowManager::SiblingList(w);
    auto it = std::find(list.begin(), list.end(), w);
    if (it == list.end()) return nullptr;
    switch (cmd) {
    case GW_HWNDFIRST: return list.front()->Handle();
    case GW_HWNDLAST: return list.back()->Handle();
    case GW_HWNDNEXT: return (it + 1 == list.end()) ? nullptr : (*(it + 1))->Handle();
    case GW_HWNDPREV: return it == list.begin() ? nullptr : (*(it - 1))->Handle();
    default: return nullptr;
    }
}

HWND GetAncestor(HWND h, UINT flags) {
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    if (!w) return nullptr;
    // Unlike GetParent, this never answers an owner: a top-level window gives the desktop, a
    // message-only one null.
    if (flags == GA_PARENT) return w->IsChild() ? w->parent->Handle() : w->messageOnly ? nullptr : DesktopHandle();
    Window* top = WindowManager::TopLevelOf(w);
    if (flags == GA_ROOTOWNER)
        while (top->owner) top = top->owner;
    return top->Handle();
}

HWND GetDesktopWindow() { return DesktopHandle(); }

HWND GetTopWindow(HWND parent) {
    Guard g(WindowManager::Lock());
    if (IsDesktopOrNull(parent)) {
        for (Window* t : WindowManager::TopLevels())
            if (!t->messageOnly) return t->Handle();
        return nullptr;
    }
    Window* w = WindowManager::Find(parent);
    return (w && !w->children.empty()) ? w->children.front()->Handle() : nullptr;
}

HWND GetDlgItem(HWND parent, int id) {
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(parent);
    if (!w) return nullptr;
    // Searches direct children only; with duplicate ids the one nearest the front wins.
    for (Window* c : w->children)
        if ((int)c->ctrlId == id) return c->Handle();
    return nullptr;
}

int GetDlgCtrlID(HWND h) {
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    return (w && w->IsChild()) ? (int)w->ctrlId : 0;
}
