// WindowGeometry.cpp: client and window rectangles, coordinate mapping and hit testing.
#include <algorithm>

#include "gdi/Gdi.h"
#include "user/Display.h"
#include "user/MessageQueue.h"
#include "user/RemoteWindows.h"
#include "user/WindowInternal.h"

using namespace vell::ui;
using Guard = std::lock_guard<WindowLock>;

namespace {

// A rectangle of the desktop (the screen) or of a window of this process, which `of` reads under the
// window lock; a handle that names no window sets the error and empties the rectangle.
BOOL ReadRect(HWND h, LPRECT rect, RECT (*of)(const Window*)) {
    if (!rect) return FALSE;
    if (h == DesktopHandle()) {
        *rect = Display::Get().ScreenRect();
        return TRUE;
    }
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::FindOrSetError(h);
    if (!w) {
        *rect = RECT{};
        return FALSE;
    }
    *rect = of(w);
    return TRUE;
}

// Moves a point by a window's client origin on the screen, towards the screen (sign 1) or back
// (sign -1); the desktop's origin is the screen's.
BOOL MoveByClientOrigin(HWND h, LPPOINT pt, int sign) {
    if (!pt) return FALSE;
    if (h == DesktopHandle()) return TRUE;
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    if (!w) return FALSE;
    POINT o = WindowManager::ClientOriginScreen(w);
    pt->x += sign * o.x;
    pt->y += sign * o.y;
    return TRUE;
}

}  // namespace

BOOL GetClientRect(HWND h, LPRECT rect) { return ReadRect(h, rect, WindowManager::ClientRectOf); }

BOOL GetWindowRect(HWND h, LPRECT rect) {
    if (rect && h && h != DesktopHandle() && !WindowManager::IsLocalHandle(h)) {
        RemoteWindowInfo info;
        if (!RemoteWindows::Query(h, &info)) return FALSE;
        *rect = info.rect;
        return TRUE;
    }
    return ReadRect(h, rect, WindowManager::WindowRectScreen);
}

BOOL ClientToScreen(HWND h, LPPOINT pt) { return MoveByClientOrigin(h, pt, 1); }

BOOL ScreenToClient(HWND h, LPPOINT pt) { return MoveByClientOrigin(h, pt, -1); }

int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count) {
    Guard g(WindowManager::Lock());
    POINT a{0, 0}, b{0, 0};
    if (!IsDesktopOrNull(from)) {
        Window* w = WindowManager::Find(from);
        if (!w) return 0;
        a = WindowManager::ClientOriginScreen(w);
    }
    if (!IsDesktopOrNull(to)) {
        Window* w = WindowManager::Find(to);
        if (!w) return 0;
        b = WindowManager::ClientOriginScreen(w);
    }
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; pts && i < count; ++i) {
        pts[i].x += dx;
        pts[i].y += dy;
    }
    return MAKELONG((WORD)(SHORT)dx, (WORD)(SHORT)dy);
}

namespace {

// The deepest enabled visible window under pt (screen), lock held. Children
// in skip (they answered HTTRANSPARENT) pass the pen to the next sibling below.
Window* HitTest(POINT pt, const std::vector<HWND>& skip = {}) {
    const Display& d = Display::Get();
    bool inTaskBar = d.TaskBarShown() && pt.y >= 0 && pt.y < d.Metrics().barHeight;
    for (Window* t : WindowManager::TopLevels()) {
        if (t->messageOnly || !(t->style & WS_VISIBLE) || t->minimized) continue;
        if (!PtInRect(&t->rect, pt)) continue;
        if (inTaskBar && !(t->exStyle & WS_EX_TOPMOST)) return nullptr;
        if (t->style & WS_DISABLED) return nullptr;  // a disabled window (owner of a modal dialog) takes no pen
        Window* cur = t;
        for (;;) {
            POINT o = WindowManager::ClientOriginScreen(cur);
            RECT cl = WindowManager::ClientRectOf(cur);
            POINT local{pt.x - o.x, pt.y - o.y};
            if (!PtInRect(&cl, local)) break;
            Window* next = nullptr;
            for (Window* c : cur->children) {
                if (!(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) continue;
                if (std::find(skip.begin(), skip.end(), c->Handle()) != skip.end()) continue;
                if (PtInRect(&c->rect, local)) {
                    next = c;
                    break;
                }
            }
            if (!next) break;
            cur = next;
        }
        return cur;
    }
    return nullptr;
}

}  // namespace

namespace vell::ui {
HWND HitTestScreen(POINT pt) {
    // A child that answers WM_NCHITTEST with HTTRANSPARENT lets the pen through
    // to what lies below it in the same parent. The question is asked without
    // the window lock, since the child may belong to another thread.
    std::vector<HWND> skip;
    for (;;) {
        HWND h = nullptr;
        {
            Guard g(WindowManager::Lock());
            Window* w = HitTest(pt, skip);
            if (!w) return nullptr;
            h = w->Handle();
            if (!w->parent || skip.size() >= 64) return h;
        }
        bool ok = false;
        LRESULT r = MessageQueue::Send(h, WM_NCHITTEST, 0, MAKELPARAM((WORD)(SHORT)pt.x, (WORD)(SHORT)pt.y),
                                       SMTO_ABORTIFHUNG, 1000, &ok);
        if (!ok || r != HTTRANSPARENT) return h;
        skip.push_back(h);
    }
}
}  // namespace vell::ui

HWND WindowFromPoint(POINT pt) { return HitTestScreen(pt); }

HWND ChildWindowFromPoint(HWND parent, POINT clientPt) {
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(parent);
    if (!w) return nullptr;
    RECT cl = WindowManager::ClientRectOf(w);
    if (!PtInRect(&cl, clientPt)) return nullptr;
    for (Window* c : w->children)
        if (PtInRect(&c->rect, clientPt)) return c->Handle();
    return parent;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
    if (!rect) return FALSE;
    Window probe;
    probe.style = style;
    probe.exStyle = exStyle;
    RECT in = WindowManager::NonClientInsets(&probe);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}
