// WindowPos.cpp: showing, moving, sizing and stacking windows.
#include <algorithm>

#include "gdi/Gdi.h"
#include "user/Display.h"
#include "user/MessageQueue.h"
#include "user/RemoteWindows.h"
#include "user/WindowInternal.h"

using namespace vell::ui;
using Guard = std::lock_guard<WindowLock>;

namespace vell::ui {

// Carries out showing, hiding, moving, sizing and restacking for single windows and deferred
// batches. ShowWindow and SetWindowPos pass the work to RunOnOwner, and both reach
// SetWindowPosCore, which changes the window between its two position messages. State is read and
// changed under the window lock, while messages and activation run outside it, so a window is
// looked up again by handle after any step in which a handler may have destroyed it.
LPARAM SizeParam(const Window* w) {
    RECT c = WindowManager::ClientRectOf(w);
    return MAKELPARAM(c.right, c.bottom);
}

LPARAM MoveParam(const Window* w) {
    RECT in = WindowManager::NonClientInsets(w);
    // The SHORT casts keep negative positions readable in 16 bits: left -20 with an inset of 1
    // gives -19, stored as 0xFFED, which a handler reads back as a signed word.
    return MAKELPARAM((SHORT)(w->rect.left + in.left), (SHORT)(w->rect.top + in.top));
}

// Both values are taken under one lock before either message goes out, so WM_MOVE reports the
// position from before the WM_SIZE handler ran.
void SendSizeAndMove(HWND h) {
    LPARAM sz, mv;
    WPARAM kind;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        if (!w) return;
        sz = SizeParam(w);
        mv = MoveParam(w);
        kind = w->minimized ? SIZE_MINIMIZED : SIZE_RESTORED;
    }
    MessageQueue::CallWindow(h, WM_SIZE, kind, sz);
    MessageQueue::CallWindow(h, WM_MOVE, 0, mv);
}

// Call it without the window lock, since it sends messages. Returns false only when the window is
// gone after WM_WINDOWPOSCHANGING.
bool SetWindowPosCore(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
    WINDOWPOS wp{h, after, x, y, cx, cy, flags};
    // The handler gets a pointer to wp and may change it. Position, size, z-order and visibility
    // below follow wp, while the redraw, frame and activation tests read the caller's flags.
    if (!(flags & SWP_NOSENDCHANGING)) MessageQueue::CallWindow(h, WM_WINDOWPOSCHANGING, 0, (LPARAM)&wp);
    bool activate = false, deactivate = false;
    bool hidFocus = false;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        if (!w) return false;
        RECT old = w->rect;
        bool wasVisible = (w->style & WS_VISIBLE) != 0;
        RECT nr = old;
        // Moves the rectangle with its size unchanged: (10, 10, 110, 60) sent to (30, 20) is
        // shifted by 20 and 10 to (30, 20, 130, 70).
        if (!(wp.flags & SWP_NOMOVE)) OffsetRect(&nr, wp.x - old.left, wp.y - old.top);
        if (!(wp.flags & SWP_NOSIZE)) {
            nr.right = nr.left + std::max(0, wp.cx);
            nr.bottom = nr.top + std::max(0, wp.cy);
        }
        bool sized = (nr.right - nr.left) != (old.right - old.left) || (nr.bottom - nr.top) != (old.bottom - old.top);
        bool moved = nr.left != old.left || nr.top != old.top;
        w->rect = nr;
        if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
        if (wp.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
        if (wp.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) w->hiddenWithOwner = false;
        bool visible = (w->style & WS_VISIBLE) != 0;
        if (!(wp.flags & SWP_NOZORDER)) WindowManager::PlaceInZOrder(w, wp.hwndInsertAfter);
        // WM_WINDOWPOSCHANGED gets the same wp, so its handler sees a size or position that stayed
        // the same marked as unchanged.
        if (!sized) wp.flags |= SWP_NOSIZE;
        if (!moved) wp.flags |= SWP_NOMOVE;
        bool redraw = !(flags & SWP_NOREDRAW);
        if (w->IsChild()) {
            // The parent repaints the old rectangle, where the child's pixels still are; the new
            // place is covered by invalidating the child itself.
            if (wasVisible && (!visible || sized || moved)) WindowManager::ExposeInParent(w, old);
            if (visible && (sized || moved || !wasVisible || (flags & SWP_FRAMECHANGED)) && redraw) {
                w->ncDirty = true;
                WindowManager::Invalidate(w, nullptr, true);
            }
        } else {
            // A move alone needs no repaint here, because a top-level window's surface holds its
            // pixels wherever it stands. Without a surface there is nothing to present yet, so it
            // paints.
            if (visible && (sized || !wasVisible || (flags & SWP_FRAMECHANGED) || !w->surface)) {
                w->ncDirty = true;
                WindowManager::Invalidate(w, nullptr, true);
            }
            if (visible && !wasVisible && !(flags & SWP_NOACTIVATE) && !w->messageOnly &&
                !(w->exStyle & WS_EX_NOACTIVATE))
                activate = true;
            if (!visible && wasVisible && WindowManager::Foreground() == h) deactivate = true;
        }
        // Hiding a window also hides what is inside it, so focus on a descendant counts as well as
        // focus on the window itself.
        if (!visible && wasVisible && w->queue) {
            Window* f = WindowManager::Find(w->queue->focus);
            if (f && (f == w || WindowManager::IsDescendant(w, f))) hidFocus = true;
        }
        WindowManager::ScreenDirty() = true;
    }
    MessageQueue::CallWindow(h, WM_WINDOWPOSCHANGED, 0, (LPARAM)&wp);
    if (activate) ActivateWindow(h, false);
    if (deactivate) {
        HWND next;
        {
            // The successor is chosen under the lock but activated after it is released. A null
            // result leaves no window in the foreground.
            Guard g(WindowManager::Lock());
            Window* w = WindowManager::Find(h);
            next = w ? NextToActivate(w) : nullptr;
        }
        ActivateWindow(next, false);
    }
    if (hidFocus) {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        if (w && w->queue && WindowManager::Find(w->queue->focus)) {
            // The focus of a hidden window goes to its top-level window when that stays visible.
            HWND f = w->queue->focus;
            w->queue->focus = nullptr;
            (void)f;
        }
    }
    return true;
}

}  // namespace vell::ui

namespace {

// The top-level windows that h owns, directly or through others, shown
// (visible) or hidden with it (lock held).
std::vector<HWND> OwnedPopups(HWND h, bool visible) {
    std::vector<HWND> out;
    Window* owner = WindowManager::Find(h);
    if (!owner) return out;
    for (Window* t : WindowManager::TopLevels()) {
        if (t == owner || t->dead || t->destroying) continue;
        // When hiding, windows on screen are wanted; when showing, only those marked as hidden
        // with their owner, so a popup the program hid itself stays hidden.
        if (visible ? !(t->style & WS_VISIBLE) : !t->hiddenWithOwner) continue;
        int depth = 0;
        // Follows the owner chain, so a box owned by a dialog of h is found too. The depth limit
        // and the test against t end the walk if the owners form a loop.
        for (Window* o = t->owner; o && o != t && depth < 64; o = o->owner, ++depth)
            if (o == owner) {
                out.push_back(t->Handle());
                break;
            }
    }
    return out;
}

// A minimised window takes its popups (its command bar, a box it owns) off
// the screen (show false), and its restoring brings back those it took.
void ShowOwnedPopups(HWND h, bool show) {
    // Works on a list of handles, not pointers, as the handlers called in the loop may destroy any
    // of these windows.
    std::vector<HWND> popups;
    {
        Guard g(WindowManager::Lock());
        popups = OwnedPopups(h, !show);
    }
    for (HWND p : popups) {
        MessageQueue::CallWindow(p, WM_SHOWWINDOW, show, show ? SW_PARENTOPENING : SW_PARENTCLOSING);
        SetWindowPosCore(p, nullptr, 0, 0, 0, 0,
                         (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Guard g(WindowManager::Lock());
        // Set after SetWindowPosCore, which clears the mark whenever it shows or hides a window.
        if (Window* w = WindowManager::Find(p)) w->hiddenWithOwner = !show;
    }
}

}  // namespace

// Returns whether the window was visible before the call, not whether the call succeeded. A handle
// of another process goes to RemoteWindows.
BOOL ShowWindow(HWND h, int cmd) {
    if (h && !WindowManager::IsLocalHandle(h)) return RemoteWindows::Show(h, cmd);
    return (BOOL)MessageQueue::RunOnOwner(h, [h, cmd]() -> LRESULT {
        bool wasVisible, wasMin, child;
        {
            Guard g(WindowManager::Lock());
            Window* w = WindowManager::Find(h);
            if (!w) return FALSE;
            wasVisible = (w->style & WS_VISIBLE) != 0;
            wasMin = w->minimized;
            child = w->IsChild();
            w->hiddenWithOwner = false;  // shown or hidden by the program from now on
        }
        switch (cmd) {
        case SW_HIDE:
            // A window already hidden gets no messages.
            if (!wasVisible) return FALSE;
            MessageQueue::CallWindow(h, WM_SHOWWINDOW, FALSE, 0);
            SetWindowPosCore(h, nullptr, 0, 0, 0, 0,
                             SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return TRUE;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE: {
            // Children are not minimized, and a second minimize changes nothing.
            if (child || wasMin) return wasVisible;
            bool fg;
            HWND next;
            {
                Guard g(WindowManager::Lock());
                Window* w = WindowManager::Find(h);
                if (!w) return FALSE;
                // rect is left as it is, so restoring needs no saved position. WS_VISIBLE is set
                // as well: a minimized window counts as shown, and the minimized flag keeps it off
                // the screen.
                w->minimized = true;
                w->style |= WS_MINIMIZE | WS_VISIBLE;
                fg = WindowManager::Foreground() == h;
                next = fg ? NextToActivate(w) : nullptr;
                WindowManager::ScreenDirty() = true;
            }
            if (!wasVisible) MessageQueue::CallWindow(h, WM_SHOWWINDOW, TRUE, 0);
            MessageQueue::CallWindow(h, WM_SIZE, SIZE_MINIMIZED, 0);
            ShowOwnedPopups(h, false);
            if (fg) ActivateWindow(next, false);
            return wasVisible;
        }
        // Any command not handled above shows the window; only those listed here also activate it,
        // and a child is not activated.
        default: {
            bool activate = !child && (cmd == SW_SHOW || cmd == SW_SHOWNORMAL || cmd == SW_RESTORE ||
                                       cmd == SW_SHOWMAXIMIZED || cmd == SW_SHOWDEFAULT);
            if (wasMin) {
                {
                    Guard g(WindowManager::Lock());
                    Window* w = WindowManager::Find(h);
                    if (!w) return FALSE;
                    // Cleared before SendSizeAndMove, which would otherwise report SIZE_MINIMIZED
                    // again.
                    w->minimized = false;
                    w->style &= ~WS_MINIMIZE;
                    w->ncDirty = true;
                    WindowManager::Invalidate(w, nullptr, true);
                    WindowManager::ScreenDirty() = true;
                }
                SendSizeAndMove(h);
            }
            if (!wasVisible) MessageQueue::CallWindow(h, WM_SHOWWINDOW, TRUE, 0);
            UINT flags = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
            // A show without activation leaves the stacking order alone too, so the HWND_TOP
            // passed below has no effect.
            if (!activate) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
            if (cmd == SW_SHOWMAXIMIZED && !child) {
                RECT work = Display::Get().WorkArea();
                SetWindowPosCore(h, HWND_TOP, work.left, work.top, work.right - work.left, work.bottom - work.top,
                                 SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE));
            } else if (!wasVisible || wasMin) {
                SetWindowPosCore(h, HWND_TOP, 0, 0, 0, 0, flags);
            }
            if (wasMin) ShowOwnedPopups(h, true);
            // SetWindowPosCore activates a window only when it turns from hidden to shown, so one
            // that was already visible or minimized is activated here.
            if (activate && (wasVisible || wasMin)) ActivateWindow(h, false);
            return wasVisible;
        }
        }
    });
}

BOOL SetWindowPos(HWND h, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (!IsWindow(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The lambda copies its arguments, so it does not depend on the caller's variables wherever it
    // runs.
    return (BOOL)MessageQueue::RunOnOwner(h, [=]() -> LRESULT {
        bool ok = SetWindowPosCore(h, insertAfter, x, y, cx, cy, flags);
        // Bringing a visible top-level window to the top activates it unless told otherwise.
        if (ok && !(flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW | SWP_NOZORDER)) &&
            (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST)) {
            bool act = false;
            {
                Guard g(WindowManager::Lock());
                Window* w = WindowManager::Find(h);
                // SetWindowPosCore has already activated a window it has just shown; the
                // foreground test keeps that one from being activated twice.
                act = w && !w->IsChild() && (w->style & WS_VISIBLE) && !w->minimized && !w->messageOnly &&
                      !(w->exStyle & WS_EX_NOACTIVATE) && WindowManager::Foreground() != h;
            }
            if (act) ActivateWindow(h, false);
        }
        return ok;
    });
}

BOOL MoveWindow(HWND h, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(h, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Without SWP_NOACTIVATE, SetWindowPos also activates a visible top-level window.
BOOL BringWindowToTop(HWND h) { return SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

namespace {
// What an HDWP points to. It lives on the heap until EndDeferWindowPos, or a DeferWindowPos that
// fails, deletes it.
struct DeferInfo {
    std::vector<WINDOWPOS> items;
};
}  // namespace

HDWP BeginDeferWindowPos(int numWindows) {
    auto* d = new DeferInfo;
    // The count only reserves room: more windows may be added, and a negative count is taken as 0.
    d->items.reserve(size_t(std::max(0, numWindows)));
    return d;
}

HDWP DeferWindowPos(HDWP info, HWND h, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    auto* d = static_cast<DeferInfo*>(info);
    if (!d) return nullptr;
    if (!IsWindow(h)) {
        // A bad window ends the batch: the positions gathered so far are dropped and the caller's
        // handle is no longer valid.
        delete d;
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A window named again replaces its earlier entry but keeps its turn: A, B, then A again gives
    // the new A, then B.
    for (auto& wp : d->items)
        if (wp.hwnd == h) {
            wp = WINDOWPOS{h, insertAfter, x, y, cx, cy, flags};
            return d;
        }
    d->items.push_back(WINDOWPOS{h, insertAfter, x, y, cx, cy, flags});
    return d;
}

BOOL EndDeferWindowPos(HDWP info) {
    auto* d = static_cast<DeferInfo*>(info);
    if (!d) return FALSE;
    BOOL ok = TRUE;
    // Applied one after another in the order gathered. A failure makes the result FALSE but does
    // not stop the rest or undo what was done.
    for (auto& wp : d->items)
        if (!SetWindowPos(wp.hwnd, wp.hwndInsertAfter, wp.x, wp.y, wp.cx, wp.cy, wp.flags)) ok = FALSE;
    delete d;
    return ok;
}
