// WindowApi.cpp: window classes, creation and destruction, procedures,
// window data, the tree and z-order, positions, activation, focus, capture
// and finding windows.
#include <algorithm>
#include <cstring>
#include <unistd.h>

#include "user/Display.h"
#include "gdi/Gdi.h"
#include "user/InputRouter.h"
#include "user/MessageQueue.h"
#include "user/RemoteWindows.h"
#include "kernel/Thread.h"
#include "kernel/Utf.h"
#include "user/WinInput.h"
#include "user/WinShell.h"
#include "user/WindowManager.h"

using namespace vell::ui;
using Guard = std::lock_guard<std::recursive_mutex>;

namespace {

// GetLongCore and SetLongCore report this when an index is neither a GWL_ value they handle nor a
// slot that fits inside the window's extra bytes.
constexpr DWORD kErrorInvalidIndex = 1413;
// CreateWindowEx reports this when WS_CHILD is asked for without a real parent window.
// HWND_MESSAGE does not count as one, so a child of it is refused too.
constexpr DWORD kErrorTlwWithChild = 1406;

// The hook and its context travel together: CreateWindowEx hands the context back unchanged with
// each call.
struct CreateHook {
    vell::WindowCreateHook hook = nullptr;
    void* context = nullptr;
};
// One hook per thread, so a hook set on one thread is not called for windows created on another.
thread_local CreateHook t_createHook;

// Packs the client size as WM_SIZE carries it, width in the low word and height in the high word:
// 800 by 600 gives 0x02580320. The callers hold the window lock.
LPARAM SizeParam(const Window* w) {
    RECT c = WindowManager::ClientRectOf(w);
    return MAKELPARAM(c.right, c.bottom);
}

// Packs the position of the client area's corner for WM_MOVE, so the frame's insets are added to
// the window rectangle: left 100 with a left inset of 4 gives 104. Negative positions survive as
// 16-bit two's complement, -5 becoming 0xFFFB, and the receiver must read the words as signed.
LPARAM MoveParam(const Window* w) {
    RECT in = WindowManager::NonClientInsets(w);
    return MAKELPARAM((SHORT)(w->rect.left + in.left), (SHORT)(w->rect.top + in.top));
}

// Collects both parameters under the lock and sends after releasing it. A window procedure can run
// for long or wait on another thread, and other threads need the lock meanwhile.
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

// The next top-level window to activate when h goes away or hides.
HWND NextToActivate(Window* gone) {
    // The owner comes first, so closing a dialog returns to the window it belongs to, provided
    // that window can take input. The caller must hold the lock, since window pointers are
    // followed here.
    if (gone->owner && gone->owner != gone && !gone->owner->dead && (gone->owner->style & WS_VISIBLE) &&
        !gone->owner->minimized && !(gone->owner->style & WS_DISABLED))
        return gone->owner->Handle();
    // Otherwise the list is walked from its front, which is the top of the z-order, and the first
    // window that is visible, not minimized, enabled and activatable wins. With none left the
    // result is null, which Activate takes as "no foreground window".
    for (Window* t : WindowManager::TopLevels()) {
        if (t == gone || t->dead || t->destroying || t->messageOnly) continue;
        if ((t->style & WS_VISIBLE) && !t->minimized && !(t->exStyle & WS_EX_NOACTIVATE) &&
            !(t->style & WS_DISABLED))
            return t->Handle();
    }
    return nullptr;
}

// Makes top the foreground window. queued: deliver WM_ACTIVATE through the
// queues only (input injection dispatches nothing itself).
void Activate(HWND top, bool queued) {
    // A null top clears the foreground, while a handle that no longer resolves changes nothing.
    // State is updated under the lock and the two WM_ACTIVATE messages follow after it, the
    // loser's before the winner's.
    HWND old;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(top);
        if (top && !w) return;
        old = WindowManager::Foreground();
        if (w) {
            // Raising comes before the test for an unchanged foreground, so activating the window
            // already in front still brings it to the top of the z-order, only without messages.
            WindowManager::PlaceInZOrder(w, HWND_TOP);
            w->queue->active = top;
        }
        if (old == top) return;
        WindowManager::Foreground() = top;
        // The old window's queue forgets it only while it still names it as active. When both
        // windows share a queue, active was set to top a moment ago and must not be wiped here.
        if (Window* o = WindowManager::Find(old))
            if (o->queue && o->queue->active == old) o->queue->active = nullptr;
    }
    // The old foreground handle need not be one of this process's windows, and only a local one is
    // told it lost activation.
    if (old && WindowManager::IsLocalHandle(old))
        MessageQueue::SendNotify(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), (LPARAM)top, queued);
    if (top) MessageQueue::SendNotify(top, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), (LPARAM)old, queued);
}

// Applies one change of place, size, visibility or z-order. It announces the change, applies it
// under the lock, reports the outcome, and only then changes activation. ShowWindow and
// SetWindowPos run it on the window's own thread.
bool SetWindowPosCore(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
    WINDOWPOS wp{h, after, x, y, cx, cy, flags};
    // The procedure gets a pointer to wp and may edit it. From here on position, size, order and
    // show or hide are read from wp, while the redraw, frame and activation tests use the caller's
    // flags.
    if (!(flags & SWP_NOSENDCHANGING)) MessageQueue::CallWindow(h, WM_WINDOWPOSCHANGING, 0, (LPARAM)&wp);
    // Activation sends messages, so the decision is noted while the lock is held and carried out
    // once it is released.
    bool activate = false, deactivate = false;
    bool hidFocus = false;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        if (!w) return false;
        RECT old = w->rect;
        bool wasVisible = (w->style & WS_VISIBLE) != 0;
        RECT nr = old;
        if (!(wp.flags & SWP_NOMOVE)) OffsetRect(&nr, wp.x - old.left, wp.y - old.top);
        if (!(wp.flags & SWP_NOSIZE)) {
            // Size is measured from the corner already moved. A rectangle 10,10,110,60 moved to
            // 30,40 with size 200 by 100 is first shifted to 30,40,130,90 and then becomes
            // 30,40,230,140. Negative sizes count as zero.
            nr.right = nr.left + std::max(0, wp.cx);
            nr.bottom = nr.top + std::max(0, wp.cy);
        }
        bool sized = (nr.right - nr.left) != (old.right - old.left) || (nr.bottom - nr.top) != (old.bottom - old.top);
        bool moved = nr.left != old.left || nr.top != old.top;
        w->rect = nr;
        if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
        if (wp.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
        bool visible = (w->style & WS_VISIBLE) != 0;
        if (!(wp.flags & SWP_NOZORDER)) WindowManager::PlaceInZOrder(w, wp.hwndInsertAfter);
        // Requests that changed nothing are marked as such, so that DefWindowProc, which reads
        // these flags on WM_WINDOWPOSCHANGED, does not send WM_SIZE or WM_MOVE for them.
        if (!sized) wp.flags |= SWP_NOSIZE;
        if (!moved) wp.flags |= SWP_NOMOVE;
        bool redraw = !(flags & SWP_NOREDRAW);
        if (w->IsChild()) {
            // The parent has to repaint the area the child used to cover, hence the old rectangle
            // rather than the new one.
            if (wasVisible && (!visible || sized || moved)) WindowManager::ExposeInParent(w, old);
            if (visible && (sized || moved || !wasVisible || (flags & SWP_FRAMECHANGED)) && redraw) {
                w->ncDirty = true;
                WindowManager::Invalidate(w, nullptr, true);
            }
        } else {
            // Unlike a child, a top-level window that has only moved is not invalidated. Marking
            // the screen dirty below is enough, unless it has no surface yet.
            if (visible && (sized || !wasVisible || (flags & SWP_FRAMECHANGED) || !w->surface)) {
                w->ncDirty = true;
                WindowManager::Invalidate(w, nullptr, true);
            }
            // Only the step from hidden to visible activates here. For a window that was already
            // visible, ShowWindow and SetWindowPos decide on activation themselves.
            if (visible && !wasVisible && !(flags & SWP_NOACTIVATE) && !w->messageOnly &&
                !(w->exStyle & WS_EX_NOACTIVATE))
                activate = true;
            if (!visible && wasVisible && WindowManager::Foreground() == h) deactivate = true;
        }
        if (!visible && wasVisible && w->queue) {
            Window* f = WindowManager::Find(w->queue->focus);
            if (f && (f == w || WindowManager::IsDescendant(w, f))) hidFocus = true;
        }
        WindowManager::ScreenDirty() = true;
    }
    // Sent before any activation, so the window learns its new size and place before WM_ACTIVATE
    // arrives.
    MessageQueue::CallWindow(h, WM_WINDOWPOSCHANGED, 0, (LPARAM)&wp);
    if (activate) Activate(h, false);
    if (deactivate) {
        HWND next;
        {
            Guard g(WindowManager::Lock());
            // The window is looked up again because its procedure has run since and may have
            // destroyed it. In that case next is null.
            Window* w = WindowManager::Find(h);
            next = w ? NextToActivate(w) : nullptr;
        }
        Activate(next, false);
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

// Declared ahead because DestroyChildren and DestroyTree call each other.
void DestroyTree(HWND h);

void DestroyChildren(HWND h) {
    // Handles are copied first because DestroyTree runs window procedures, which may change the
    // child list while it is being walked. DestroyTree ignores a handle that has gone by its turn.
    std::vector<HWND> kids;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        if (!w) return;
        for (Window* c : w->children) kids.push_back(c->Handle());
    }
    for (HWND c : kids) DestroyTree(c);
}

// WM_DESTROY to the window, its children destroyed, then WM_NCDESTROY.
void DestroyTree(HWND h) {
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        if (!w || w->destroying) return;
        // Set before the first message, so a DestroyWindow call made from the WM_DESTROY handler
        // returns at once and the messages are not sent twice.
        w->destroying = true;
    }
    MessageQueue::CallWindow(h, WM_DESTROY, 0, 0);
    DestroyChildren(h);
    MessageQueue::CallWindow(h, WM_NCDESTROY, 0, 0);
    InputRouter::ForgetWindow(h);
    // The procedures have run without the lock, so the window must be found afresh before its last
    // ties, queue and capture, are cut.
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    if (!w) return;
    MessageQueue::ForgetWindow(w);
    if (WindowManager::Capture() == h) WindowManager::Capture() = nullptr;
    // The object is only marked here, not freed. DestroyWindow removes the window it was called
    // for once the whole tree has been through this.
    w->dead = true;
}

}  // namespace

// ---- classes ------------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASSW* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpszClassName[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto c = std::make_shared<WindowClass>();
    // The structure is copied whole, and its two string pointers are then redirected to strings
    // the class owns, so the caller's buffers may go away after registration.
    c->wc = *wc;
    c->name = wc->lpszClassName;
    // A menu name of 0xFFFF or less is a resource number in pointer form, not text. It must not be
    // read as a string and is kept as it came.
    if (wc->lpszMenuName && (uintptr_t)wc->lpszMenuName > 0xFFFF) c->menuName = wc->lpszMenuName;
    c->wc.lpszClassName = c->name.c_str();
    c->wc.lpszMenuName = c->menuName.empty() ? wc->lpszMenuName : c->menuName.c_str();
    // The extra bytes are held between 0 and 4096: -1 becomes 0 and 5000 becomes 4096. Each window
    // of the class allocates this amount.
    c->wc.cbWndExtra = std::clamp(wc->cbWndExtra, 0, 4096);
    Guard g(WindowManager::Lock());
    if (!WindowManager::AddClass(c)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // The counter is advanced under the lock, and a refused duplicate does not use up a number.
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
    // The name pointers in the copy refer to strings held by the class, so they last only as long
    // as the class does. A null wc turns the call into a test of whether the class exists.
    if (wc) *wc = c->wc;
    return TRUE;
}

namespace {
// Copies as much as fits and always leaves room for the terminator. "Hello" into a buffer of 4
// gives "Hel" and returns 3; the returned count leaves out the terminator. A null or empty buffer
// is left alone and gives 0.
int CopyOut(const std::u16string& s, LPWSTR out, int maxCount) {
    if (!out || maxCount <= 0) return 0;
    int n = std::min<int>((int)s.size(), maxCount - 1);
    std::memcpy(out, s.data(), size_t(n) * sizeof(char16_t));
    out[n] = 0;
    return n;
}
}  // namespace

int GetClassName(HWND h, LPWSTR className, int maxCount) {
    std::u16string name;
    {
        Guard g(WindowManager::Lock());
        if (Window* w = WindowManager::Find(h)) name = w->cls->name;
    }
    // RegisterClass refuses empty names, so an empty string here means that no local window was
    // found. Only then, and only for a handle of another process, is the remote lookup made.
    if (name.empty() && h && !WindowManager::IsLocalHandle(h)) {
        RemoteWindowInfo info;
        if (RemoteWindows::Query(h, &info)) name = info.className;
    }
    if (name.empty()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return CopyOut(name, className, maxCount);
}

// ---- creation -------------------------------------------------------------------------

HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, HINSTANCE hInstance, LPVOID param) {
    // The window is built and added to the tree under the lock, then taken through its creation
    // messages without it. It belongs to the calling thread's queue, and its messages are handled
    // there.
    auto queue = WindowManager::CurrentQueue();
    auto w = std::make_unique<Window>();
    HWND h;
    {
        Guard g(WindowManager::Lock());
        auto cls = WindowManager::FindClass(className);
        if (!cls) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        Window* par = nullptr;
        // A message-only window has no parent object. It is left out of hit testing, activation
        // and the window searches.
        bool messageOnly = parent == HWND_MESSAGE;
        if (parent && !messageOnly) {
            par = WindowManager::FindOrSetError(parent);
            if (!par) return nullptr;
        }
        if ((style & WS_CHILD) && !par) {
            SetLastError(kErrorTlwWithChild);
            return nullptr;
        }
        w->id = WindowManager::NewId();
        w->tid = queue->tid;
        w->queue = queue;
        w->cls = cls;
        w->proc = cls->wc.lpfnWndProc;
        // WS_VISIBLE is held back until the creation messages have succeeded, so a half-built
        // window is neither painted nor found by hit testing.
        w->style = style & ~WS_VISIBLE;
        w->exStyle = exStyle;
        w->messageOnly = messageOnly;
        w->instance = hInstance;
        w->extra.assign(size_t(cls->wc.cbWndExtra), 0);
        // The menu argument serves two purposes: for a child it is the control id that GetDlgItem
        // later searches for.
        if (style & WS_CHILD) {
            w->parent = par;
            w->ctrlId = (LONG_PTR)(uintptr_t)menuOrId;
        } else if (par) {
            // An owner is always a top-level window. Passing a button as parent makes the window
            // that contains the button the owner.
            w->owner = WindowManager::TopLevelOf(par);
        }
        if (!(style & WS_CHILD)) {
            RECT work = Display::Get().WorkArea();
            // The default marker in x decides for y as well, and the one in width decides for
            // height, whatever the caller passed in those. Top-level windows then take the work
            // area's corner or its full size.
            if (x == CW_USEDEFAULT) {
                x = work.left;
                y = work.top;
            }
            if (width == CW_USEDEFAULT) {
                width = work.right - work.left;
                height = work.bottom - work.top;
            }
        } else {
            // A child has no work area to fall back on, so its defaults are the parent's corner
            // and an empty size.
            if (x == CW_USEDEFAULT) x = y = 0;
            if (width == CW_USEDEFAULT) width = height = 0;
        }
        w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
        if (windowName) w->text = windowName;
        // The handle is taken before the move, because w is null once WindowManager owns the
        // window.
        h = w->Handle();
        WindowManager::Add(std::move(w));
    }
    // Children and message-only windows need no display of their own, so only a real top-level
    // window attaches the thread and starts the remote listener.
    bool topLevel = !(style & WS_CHILD) && parent != HWND_MESSAGE;
    if (topLevel) {
        Display::Get().AttachUiThread();
        RemoteWindows::StartListener();
    }

    // The procedure sees the style as the caller asked for it, WS_VISIBLE included, and
    // coordinates with the default markers already replaced.
    CREATESTRUCTW cs{param, hInstance, menuOrId, parent, height, width, y, x, (LONG)style, windowName, className,
                     exStyle};
    // The hook runs before WM_NCCREATE, so it knows the handle before the procedure gets its first
    // message.
    if (t_createHook.hook) t_createHook.hook(h, &cs, t_createHook.context);
    // Creation can be refused twice: by a zero answer to WM_NCCREATE or by -1 from WM_CREATE. The
    // window is already in the tree by then, so it has to be taken down through DestroyWindow.
    if (!MessageQueue::CallWindow(h, WM_NCCREATE, 0, (LPARAM)&cs)) {
        DestroyWindow(h);
        return nullptr;
    }
    if (MessageQueue::CallWindow(h, WM_CREATE, 0, (LPARAM)&cs) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    // The procedure may have destroyed its own window during WM_CREATE and still returned success.
    if (!IsWindow(h)) return nullptr;
    SendSizeAndMove(h);
    if (style & WS_VISIBLE) {
        // A child is simply marked visible and invalidated, with no WM_SHOWWINDOW and no
        // activation. A top-level window takes the full path through ShowWindow.
        if (style & WS_CHILD) {
            Guard g(WindowManager::Lock());
            if (Window* cw = WindowManager::Find(h)) {
                cw->style |= WS_VISIBLE;
                cw->ncDirty = true;
                WindowManager::Invalidate(cw, nullptr, true);
            }
        } else {
            ShowWindow(h, (exStyle & WS_EX_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
        }
    }
    return IsWindow(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND h) {
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::FindOrSetError(h);
        if (!w) return FALSE;
        // Destruction is already under way further up the call chain, so a nested call counts as
        // done.
        if (w->destroying) return TRUE;
        if (w->tid != GetCurrentThreadId()) {
            // Windows are destroyed on their own thread.
        }
    }
    // The messages of destruction must run on the thread that owns the window, so the work is
    // handed over there and its result awaited.
    return (BOOL)MessageQueue::RunOnOwner(h, [h]() -> LRESULT {
        std::vector<HWND> owned;
        bool wasForeground = false;
        HWND parentOf = nullptr;
        RECT oldRect{};
        bool wasVisibleChild = false;
        {
            Guard g(WindowManager::Lock());
            Window* w = WindowManager::Find(h);
            if (!w || w->destroying) return TRUE;
            // Owned windows go before their owner. Their handles are collected first, since
            // destroying one changes the top-level list.
            for (Window* t : WindowManager::TopLevels())
                if (t->owner == w && t != w) owned.push_back(t->Handle());
        }
        for (HWND o : owned) DestroyWindow(o);
        {
            Guard g(WindowManager::Lock());
            // Destroying the owned windows ran their procedures, so the window may have gone in
            // the meantime.
            Window* w = WindowManager::Find(h);
            if (!w) return TRUE;
            wasForeground = WindowManager::Foreground() == h;
            // The parent and rectangle are noted while the window still exists. They are needed at
            // the end to repaint the uncovered area, when the object has been removed.
            if (w->IsChild() && (w->style & WS_VISIBLE)) {
                wasVisibleChild = true;
                parentOf = w->parent->Handle();
                oldRect = w->rect;
            }
            w->style &= ~WS_VISIBLE;
            WindowManager::ScreenDirty() = true;
        }
        // Capture held by the window or by anything below it is released before the tree goes, so
        // the holder still gets its WM_CAPTURECHANGED.
        HWND cap;
        {
            Guard g(WindowManager::Lock());
            cap = WindowManager::Capture();
            Window* cw = WindowManager::Find(cap);
            Window* w = WindowManager::Find(h);
            if (!(cw && w && (cw == w || WindowManager::IsDescendant(w, cw)))) cap = nullptr;
        }
        if (cap) ReleaseCapture();
        DestroyTree(h);
        {
            Guard g(WindowManager::Lock());
            // DestroyTree has marked the window dead by now, hence FindAny instead of the Find
            // used elsewhere.
            Window* w = WindowManager::FindAny(h);
            if (w) WindowManager::Remove(w);
            if (wasVisibleChild)
                if (Window* p = WindowManager::Find(parentOf)) WindowManager::Invalidate(p, &oldRect, true);
        }
        if (wasForeground) {
            HWND next = nullptr;
            {
                Guard g(WindowManager::Lock());
                // Cleared first, so Activate sees no previous window and sends no WA_INACTIVE to a
                // handle that is gone. The topmost window that can be activated then takes over.
                WindowManager::Foreground() = nullptr;
                for (Window* t : WindowManager::TopLevels()) {
                    if (t->messageOnly || !(t->style & WS_VISIBLE) || t->minimized ||
                        (t->exStyle & WS_EX_NOACTIVATE) || (t->style & WS_DISABLED))
                        continue;
                    next = t->Handle();
                    break;
                }
            }
            if (next) Activate(next, false);
        }
        return TRUE;
    });
}

// ---- procedures -----------------------------------------------------------------------

namespace {

HBRUSH ClassBrush(HWND h) {
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    return w ? w->cls->wc.hbrBackground : nullptr;
}

}  // namespace

LRESULT DefWindowProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // TRUE is required: CreateWindowEx destroys the window if WM_NCCREATE is answered with zero.
    // The title is stored again from the creation data.
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        if (cs && cs->lpszName) {
            Guard g(WindowManager::Lock());
            if (Window* w = WindowManager::Find(h)) w->text = cs->lpszName;
        }
        return TRUE;
    }
    case WM_SETTEXT: {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        if (!w) return FALSE;
        w->text = lParam ? std::u16string(reinterpret_cast<const char16_t*>(lParam)) : std::u16string();
        // WS_CAPTION is made of two bits, so both must be present; a window with only a border has
        // no title to redraw. Children are stored with their new text but not invalidated here.
        if (!w->IsChild() && (w->style & WS_CAPTION) == WS_CAPTION) {
            w->ncDirty = true;
            WindowManager::Invalidate(w, nullptr, false);
        }
        return TRUE;
    }
    case WM_GETTEXT: {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        if (!w) return 0;
        return CopyOut(w->text, reinterpret_cast<LPWSTR>(lParam), (int)wParam);
    }
    case WM_GETTEXTLENGTH: {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        return w ? (LRESULT)w->text.size() : 0;
    }
    // Nothing is drawn, but the pair must still run: in Win32 it is what clears the update region,
    // and without it WM_PAINT would keep coming back.
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH br = ClassBrush(h);
        // A class without a background brush answers zero, which tells the sender that the
        // background was not erased.
        if (!br) return 0;
        RECT r;
        GetClipBox((HDC)wParam, &r);
        FillRect((HDC)wParam, &r, br);
        return 1;
    }
    case WM_NCPAINT:
        DrawNonClient(h);
        return 0;
    case WM_CLOSE:
        DestroyWindow(h);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of wParam are not part of the command in Win32 and are masked off:
        // 0xF063 is still SC_CLOSE, 0xF060. Closing goes through WM_CLOSE so the procedure can
        // decline it.
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(h, WM_CLOSE, 0, 0);
        if ((wParam & 0xFFF0) == SC_MINIMIZE) ShowWindow(h, SW_MINIMIZE);
        if ((wParam & 0xFFF0) == SC_RESTORE) ShowWindow(h, SW_RESTORE);
        return 0;
    // WM_MOVE and WM_SIZE arise here from the flags SetWindowPosCore has completed. A procedure
    // that handles WM_WINDOWPOSCHANGED without passing it on does not get them for that change.
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!wp) return 0;
        LPARAM sz, mv;
        WPARAM kind;
        {
            Guard g(WindowManager::Lock());
            Window* w = WindowManager::Find(h);
            if (!w) return 0;
            sz = SizeParam(w);
            mv = MoveParam(w);
            kind = w->minimized ? SIZE_MINIMIZED : SIZE_RESTORED;
        }
        if (!(wp->flags & SWP_NOMOVE)) MessageQueue::CallWindow(h, WM_MOVE, 0, mv);
        if (!(wp->flags & SWP_NOSIZE)) MessageQueue::CallWindow(h, WM_SIZE, kind, sz);
        return 0;
    }
    case WM_ACTIVATE:
        // Activate records the new foreground before it sends this message, so SetFocus finds the
        // window already in front and does not start another activation. A minimized window gets
        // no focus.
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(h)) SetFocus(h);
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_NCHITTEST: {
        // The casts to SHORT keep the sign of screen coordinates, which are negative left of or
        // above the origin.
        POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
        RECT wr;
        GetWindowRect(h, &wr);
        if (!PtInRect(&wr, pt)) return HTNOWHERE;
        ScreenToClient(h, &pt);
        RECT cr;
        GetClientRect(h, &cr);
        // The frame is not told apart any further: a point in the window but outside the client
        // area, the title included, is HTBORDER.
        return PtInRect(&cr, pt) ? HTCLIENT : HTBORDER;
    }
    case WM_SETREDRAW: {
        Guard g(WindowManager::Lock());
        if (Window* w = WindowManager::Find(h)) w->noRedraw = !wParam;
        return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        HDC dc = (HDC)wParam;
        // Edits and list boxes get the window colours, everything else the button face. The brush
        // belongs to the system, so the receiver must not delete it.
        bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
        return (LRESULT)GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE);
    }
    case WM_NOTIFYFORMAT:
        return 2;  // NFR_UNICODE
    case WM_GETDLGCODE:
    case WM_SETCURSOR:
    default:
        return 0;
    }
}

LRESULT CallWindowProc(WNDPROC proc, HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!proc) return 0;
    return proc(h, msg, wParam, lParam);
}

// ---- window data ----------------------------------------------------------------------

namespace {

// The whole value must fit: index 4 with size 8 needs 12 extra bytes. A negative index is ruled
// out first because it would wrap to a huge number as size_t.
bool ExtraSlot(Window* w, int index, size_t size) {
    return index >= 0 && size_t(index) + size <= w->extra.size();
}

// Shared by the 32-bit and pointer-sized getters; size matters only for the extra bytes. Zero is
// returned both for a stored zero and for failure, so only the last error tells them apart.
LONG_PTR GetLongCore(HWND h, int index, size_t size) {
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::FindOrSetError(h);
    if (!w) return 0;
    switch (index) {
    case GWL_STYLE: return (LONG)w->style;
    case GWL_EXSTYLE: return (LONG)w->exStyle;
    case GWL_WNDPROC: return (LONG_PTR)w->proc;
    case GWL_USERDATA: return w->userData;
    case GWL_ID: return w->ctrlId;
    case GWL_HINSTANCE: return (LONG_PTR)w->instance;
    case GWL_HWNDPARENT: return (LONG_PTR)(w->IsChild() ? w->parent->Handle() : (w->owner ? w->owner->Handle() : nullptr));
    default:
        if (!ExtraSlot(w, index, size)) {
            SetLastError(kErrorInvalidIndex);
            return 0;
        }
        // The offset may be any byte, so the value is copied with memcpy instead of being read
        // through a possibly misaligned pointer. Four-byte values are sign-extended on return.
        if (size == 4) {
            LONG v;
            std::memcpy(&v, w->extra.data() + index, 4);
            return v;
        }
        LONG_PTR v;
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
    }
}

LONG_PTR SetLongCore(HWND h, int index, LONG_PTR value, size_t size) {
    // Styles take their own path because the procedure is asked first: it may edit styleNew during
    // WM_STYLECHANGING, and the edited value is what gets stored. The lock is released around both
    // messages.
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        STYLESTRUCT ss{};
        {
            Guard g(WindowManager::Lock());
            Window* w = WindowManager::FindOrSetError(h);
            if (!w) return 0;
            ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
            ss.styleNew = (DWORD)value;
        }
        MessageQueue::CallWindow(h, WM_STYLECHANGING, (WPARAM)index, (LPARAM)&ss);
        {
            Guard g(WindowManager::Lock());
            Window* w = WindowManager::Find(h);
            if (!w) return 0;
            if (index == GWL_STYLE)
                w->style = ss.styleNew;
            else
                w->exStyle = ss.styleNew;
            // The frame is not invalidated by a style change. A caller that wants it redrawn
            // follows up with SetWindowPos and SWP_FRAMECHANGED.
            WindowManager::ScreenDirty() = true;
        }
        MessageQueue::CallWindow(h, WM_STYLECHANGED, (WPARAM)index, (LPARAM)&ss);
        return (LONG)ss.styleOld;
    }
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::FindOrSetError(h);
    if (!w) return 0;
    LONG_PTR old = 0;
    switch (index) {
    case GWL_WNDPROC:
        old = (LONG_PTR)w->proc;
        w->proc = (WNDPROC)value;
        return old;
    case GWL_USERDATA:
        old = w->userData;
        w->userData = value;
        return old;
    case GWL_ID:
        old = w->ctrlId;
        w->ctrlId = value;
        return old;
    case GWL_HINSTANCE:
        old = (LONG_PTR)w->instance;
        w->instance = (HINSTANCE)value;
        return old;
    case GWL_HWNDPARENT:
        // For a top-level window this index sets the owner. A child's parent is left as it is;
        // SetParent changes that, because the sibling lists must change with it.
        if (w->IsChild()) return 0;
        old = (LONG_PTR)(w->owner ? w->owner->Handle() : nullptr);
        w->owner = WindowManager::Find((HWND)value);
        return old;
    default:
        if (!ExtraSlot(w, index, size)) {
            SetLastError(kErrorInvalidIndex);
            return 0;
        }
        // The old bytes are read before the new ones overwrite them, and only four are touched, so
        // a neighbouring value in the extra bytes stays intact.
        if (size == 4) {
            LONG o, v = (LONG)value;
            std::memcpy(&o, w->extra.data() + index, 4);
            std::memcpy(w->extra.data() + index, &v, 4);
            return o;
        }
        std::memcpy(&old, w->extra.data() + index, sizeof old);
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
    }
}

}  // namespace

// The two LONG variants keep only the low 32 bits, so pointers such as the window procedure or
// user data go through the Ptr variants on a 64-bit platform.
LONG GetWindowLong(HWND h, int index) { return (LONG)GetLongCore(h, index, 4); }
LONG SetWindowLong(HWND h, int index, LONG value) { return (LONG)SetLongCore(h, index, value, 4); }
LONG_PTR GetWindowLongPtr(HWND h, int index) { return GetLongCore(h, index, sizeof(LONG_PTR)); }
LONG_PTR SetWindowLongPtr(HWND h, int index, LONG_PTR value) { return SetLongCore(h, index, value, sizeof(LONG_PTR)); }

// ---- text ---------------------------------------------------------------------------------

BOOL SetWindowText(HWND h, LPCWSTR text) {
    if (!IsWindow(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Text is set through a message, so a control's own procedure can react to it. Null is passed
    // on as an empty string.
    return (BOOL)SendMessage(h, WM_SETTEXT, 0, (LPARAM)(text ? text : u""));
}

int GetWindowText(HWND h, LPWSTR text, int maxCount) {
    // Emptied up front, so the buffer holds a valid string even when the lookup fails.
    if (text && maxCount > 0) text[0] = 0;
    if (h && !WindowManager::IsLocalHandle(h)) {
        RemoteWindowInfo info;
        if (!RemoteWindows::Query(h, &info)) return 0;
        return CopyOut(info.title, text, maxCount);
    }
    bool own;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::FindOrSetError(h);
        if (!w) return 0;
        own = w->tid == GetCurrentThreadId();
        if (!own) return CopyOut(w->text, text, maxCount);  // no waiting on another thread for its title
    }
    // On its own thread the window is asked by message, because a control may keep its text
    // somewhere other than in the stored title.
    return (int)MessageQueue::CallWindow(h, WM_GETTEXT, (WPARAM)maxCount, (LPARAM)text);
}

int GetWindowTextLength(HWND h) {
    if (h && !WindowManager::IsLocalHandle(h)) {
        RemoteWindowInfo info;
        return RemoteWindows::Query(h, &info) ? (int)info.title.size() : 0;
    }
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        if (!w) return 0;
        // Same split as in GetWindowText: another thread's window gives its stored length without
        // being asked.
        if (w->tid != GetCurrentThreadId()) return (int)w->text.size();
    }
    return (int)MessageQueue::CallWindow(h, WM_GETTEXTLENGTH, 0, 0);
}

// ---- state and tree ------------------------------------------------------------------------

BOOL IsWindowVisible(HWND h) {
    if (h && !WindowManager::IsLocalHandle(h)) {
        RemoteWindowInfo info;
        return RemoteWindows::Query(h, &info) && (info.style & WS_VISIBLE);
    }
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    if (!w) return FALSE;
    // Every window up to the top-level one must be visible, so a visible button in a hidden dialog
    // gives FALSE. Owners are not considered, nor is a minimized state.
    for (; w; w = w->IsChild() ? w->parent : nullptr)
        if (!(w->style & WS_VISIBLE)) return FALSE;
    return TRUE;
}

BOOL IsWindowEnabled(HWND h) {
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    // Only the window's own style counts; a child of a disabled window still reports enabled.
    return w && !(w->style & WS_DISABLED);
}

BOOL EnableWindow(HWND h, BOOL enable) {
    bool wasDisabled;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        if (!w) return FALSE;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        // The result is the earlier disabled state, not success. Disabling a disabled window
        // compares true with true, returns TRUE and sends no WM_ENABLE.
        if (wasDisabled == !enable) return wasDisabled;
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
    }
    if (!enable) {
        HWND focus = GetFocus();
        // A disabled window must not go on receiving keys, and that includes focus held by a
        // control inside it. Capture below is given up only if the window itself holds it.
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
    // Climbs from h towards the top, so any depth counts, but a window is not its own child. The
    // climb ends at the first window that is not a child, so owners are not followed.
    for (Window* x = w; x && x->IsChild(); x = x->parent)
        if (x->parent == p) return TRUE;
    return FALSE;
}

HWND GetParent(HWND h) {
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::FindOrSetError(h);
    if (!w) return nullptr;
    // A child gives its parent and any other window its owner; GetAncestor with GA_PARENT leaves
    // the owner out.
    if (w->IsChild()) return w->parent->Handle();
    return w->owner ? w->owner->Handle() : nullptr;
}

HWND SetParent(HWND h, HWND newParent) {
    HWND old = nullptr;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        Window* np = newParent ? WindowManager::Find(newParent) : nullptr;
        // A window cannot move below itself or one of its own descendants; the parent chain would
        // become a ring and loops that climb it would not end.
        if (!w || (newParent && !np) || np == w || (np && WindowManager::IsDescendant(w, np))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        old = w->IsChild() ? w->parent->Handle() : nullptr;
        if (w->IsChild() && (w->style & WS_VISIBLE)) WindowManager::ExposeInParent(w, w->rect);
        // The window must leave its old list before parent and style change, because SiblingList
        // picks the list from the window's present place.
        auto& list = WindowManager::SiblingList(w);
        list.erase(std::remove(list.begin(), list.end(), w), list.end());
        if (np) {
            // Parent pointer, WS_CHILD and list membership change together. The window enters at
            // the front, on top of its new siblings, and its rectangle keeps its numbers, now read
            // against the new parent.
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
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    if (!w) return nullptr;
    if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->Handle();
    if (cmd == GW_OWNER) return (!w->IsChild() && w->owner) ? w->owner->Handle() : nullptr;
    // The list runs from top to bottom, so GW_HWNDNEXT is the window just below and GW_HWNDPREV
    // the one just above. Both ends answer null.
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
    // GA_PARENT ignores owners. Any flag other than GA_PARENT and GA_ROOTOWNER gives the top-level
    // window, and GA_ROOTOWNER goes on from there along the owners.
    if (flags == GA_PARENT) return w->IsChild() ? w->parent->Handle() : nullptr;
    Window* top = WindowManager::TopLevelOf(w);
    if (flags == GA_ROOTOWNER)
        while (top->owner) top = top->owner;
    return top->Handle();
}

// There is no window object for the desktop; null takes its place, as in GetTopWindow and
// MapWindowPoints.
HWND GetDesktopWindow() { return nullptr; }

HWND GetTopWindow(HWND parent) {
    Guard g(WindowManager::Lock());
    if (!parent) {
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
    // Only direct children are searched, from the top of the z-order, so with duplicate ids the
    // topmost one is found.
    for (Window* c : w->children)
        if ((int)c->ctrlId == id) return c->Handle();
    return nullptr;
}

int GetDlgCtrlID(HWND h) {
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    return (w && w->IsChild()) ? (int)w->ctrlId : 0;
}

// ---- showing and placing ---------------------------------------------------------------------

BOOL ShowWindow(HWND h, int cmd) {
    // The result tells whether the window was visible before, not whether the call worked. Windows
    // of other processes are handed over; local ones are handled on their own thread.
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
        }
        switch (cmd) {
        case SW_HIDE:
            if (!wasVisible) return FALSE;
            // Sent while the window is still visible, ahead of the change itself.
            MessageQueue::CallWindow(h, WM_SHOWWINDOW, FALSE, 0);
            SetWindowPosCore(h, nullptr, 0, 0, 0, 0,
                             SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return TRUE;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE: {
            if (child || wasMin) return wasVisible;
            bool fg;
            HWND next;
            {
                Guard g(WindowManager::Lock());
                Window* w = WindowManager::Find(h);
                if (!w) return FALSE;
                // The flag and WS_MINIMIZE are kept in step. The rectangle is left alone, which is
                // why restoring needs no saved position.
                w->minimized = true;
                w->style |= WS_MINIMIZE | WS_VISIBLE;
                fg = WindowManager::Foreground() == h;
                next = fg ? NextToActivate(w) : nullptr;
                WindowManager::ScreenDirty() = true;
            }
            if (!wasVisible) MessageQueue::CallWindow(h, WM_SHOWWINDOW, TRUE, 0);
            MessageQueue::CallWindow(h, WM_SIZE, SIZE_MINIMIZED, 0);
            // With no other window to take over, next is null and the foreground is simply
            // cleared.
            if (fg) Activate(next, false);
            return wasVisible;
        }
        default: {
            // Commands outside this list, such as SW_SHOWNA, show the window without activating it
            // and leave its z-order alone.
            bool activate = !child && (cmd == SW_SHOW || cmd == SW_SHOWNORMAL || cmd == SW_RESTORE ||
                                       cmd == SW_SHOWMAXIMIZED || cmd == SW_SHOWDEFAULT);
            if (wasMin) {
                {
                    Guard g(WindowManager::Lock());
                    Window* w = WindowManager::Find(h);
                    if (!w) return FALSE;
                    w->minimized = false;
                    w->style &= ~WS_MINIMIZE;
                    w->ncDirty = true;
                    WindowManager::Invalidate(w, nullptr, true);
                    WindowManager::ScreenDirty() = true;
                }
                // The last size the window heard of was SIZE_MINIMIZED, so its real size and place
                // are sent again.
                SendSizeAndMove(h);
            }
            if (!wasVisible) MessageQueue::CallWindow(h, WM_SHOWWINDOW, TRUE, 0);
            UINT flags = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
            if (!activate) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
            if (cmd == SW_SHOWMAXIMIZED && !child) {
                RECT work = Display::Get().WorkArea();
                SetWindowPosCore(h, HWND_TOP, work.left, work.top, work.right - work.left, work.bottom - work.top,
                                 SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE));
            } else if (!wasVisible || wasMin) {
                SetWindowPosCore(h, HWND_TOP, 0, 0, 0, 0, flags);
            }
            // SetWindowPosCore activates only on the step from hidden to visible, so a window that
            // was already visible has to be activated here.
            if (activate && (wasVisible || wasMin)) Activate(h, false);
            if (activate && !wasVisible && !wasMin) {
                // SetWindowPosCore activated it already.
            }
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
    return (BOOL)MessageQueue::RunOnOwner(h, [=]() -> LRESULT {
        bool ok = SetWindowPosCore(h, insertAfter, x, y, cx, cy, flags);
        // Bringing a visible top-level window to the top activates it unless told otherwise.
        if (ok && !(flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW | SWP_NOZORDER)) &&
            (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST)) {
            bool act = false;
            {
                Guard g(WindowManager::Lock());
                Window* w = WindowManager::Find(h);
                // A window SetWindowPosCore has just shown and activated is normally the
                // foreground already and is left out by the last test.
                act = w && !w->IsChild() && (w->style & WS_VISIBLE) && !w->minimized && !w->messageOnly &&
                      !(w->exStyle & WS_EX_NOACTIVATE) && WindowManager::Foreground() != h;
            }
            if (act) Activate(h, false);
        }
        return ok;
    });
}

BOOL MoveWindow(HWND h, int x, int y, int width, int height, BOOL repaint) {
    // A null insertAfter equals HWND_TOP, so SWP_NOZORDER is needed to keep the window from being
    // raised.
    return SetWindowPos(h, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Without SWP_NOACTIVATE, SetWindowPos also activates a visible top-level window here.
BOOL BringWindowToTop(HWND h) { return SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

namespace {
// A batch of pending moves, handed to the caller as an opaque pointer. BeginDeferWindowPos
// allocates it, and either EndDeferWindowPos or a failing DeferWindowPos frees it.
struct DeferInfo {
    std::vector<WINDOWPOS> items;
};
}  // namespace

HDWP BeginDeferWindowPos(int numWindows) {
    auto* d = new DeferInfo;
    d->items.reserve(size_t(std::max(0, numWindows)));
    return d;
}

HDWP DeferWindowPos(HDWP info, HWND h, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    auto* d = static_cast<DeferInfo*>(info);
    if (!d) return nullptr;
    // A bad window ends the whole batch: it is freed and null returned. Callers must go on with
    // the returned pointer, not the one they passed in; later calls then see null and fail
    // quietly.
    if (!IsWindow(h)) {
        delete d;
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A second entry for the same window replaces the first and keeps its place in the order, so
    // only the last request is applied.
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
    // The moves are plain SetWindowPos calls in the order they were added. One that fails makes
    // the result FALSE but does not stop the rest.
    for (auto& wp : d->items)
        if (!SetWindowPos(wp.hwnd, wp.hwndInsertAfter, wp.x, wp.y, wp.cx, wp.cy, wp.flags)) ok = FALSE;
    delete d;
    return ok;
}

// ---- geometry --------------------------------------------------------------------------------

BOOL GetClientRect(HWND h, LPRECT rect) {
    if (!rect) return FALSE;
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::FindOrSetError(h);
    if (!w) {
        *rect = RECT{};
        return FALSE;
    }
    *rect = WindowManager::ClientRectOf(w);
    return TRUE;
}

BOOL GetWindowRect(HWND h, LPRECT rect) {
    if (!rect) return FALSE;
    // The remote rectangle is passed on as reported, while a local one is converted to screen
    // coordinates, which matters for a child stored relative to its parent.
    if (h && !WindowManager::IsLocalHandle(h)) {
        RemoteWindowInfo info;
        if (!RemoteWindows::Query(h, &info)) return FALSE;
        *rect = info.rect;
        return TRUE;
    }
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::FindOrSetError(h);
    if (!w) {
        *rect = RECT{};
        return FALSE;
    }
    *rect = WindowManager::WindowRectScreen(w);
    return TRUE;
}

BOOL ClientToScreen(HWND h, LPPOINT pt) {
    if (!pt) return FALSE;
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    if (!w) return FALSE;
    // With the client origin at 100,80 on the screen, client point 5,5 becomes 105,85.
    // ScreenToClient subtracts the same origin.
    POINT o = WindowManager::ClientOriginScreen(w);
    pt->x += o.x;
    pt->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND h, LPPOINT pt) {
    if (!pt) return FALSE;
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    if (!w) return FALSE;
    POINT o = WindowManager::ClientOriginScreen(w);
    pt->x -= o.x;
    pt->y -= o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count) {
    Guard g(WindowManager::Lock());
    POINT a{0, 0}, b{0, 0};
    if (from) {
        Window* w = WindowManager::Find(from);
        if (!w) return 0;
        a = WindowManager::ClientOriginScreen(w);
    }
    if (to) {
        Window* w = WindowManager::Find(to);
        if (!w) return 0;
        b = WindowManager::ClientOriginScreen(w);
    }
    // A null window means the screen, whose origin stays 0,0. Going from origin 100,50 to origin
    // 30,20 gives a shift of 70,30, so 5,5 becomes 75,35. The result packs this shift, and zero
    // can mean either no shift or an unknown window.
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
    // The task bar is the strip from y 0 down to its height. Only windows with WS_EX_TOPMOST are
    // hit there; any other window found under the point yields null.
    bool inTaskBar = d.TaskBarShown() && pt.y >= 0 && pt.y < d.Metrics().barHeight;
    for (Window* t : WindowManager::TopLevels()) {
        if (t->messageOnly || !(t->style & WS_VISIBLE) || t->minimized) continue;
        if (!PtInRect(&t->rect, pt)) continue;
        if (inTaskBar && !(t->exStyle & WS_EX_TOPMOST)) return nullptr;
        if (t->style & WS_DISABLED) return nullptr;  // a disabled window (owner of a modal dialog) takes no pen
        Window* cur = t;
        for (;;) {
            // Child rectangles are relative to the parent's client area, so the point is converted
            // anew at each level. A point on the frame stops the descent and belongs to cur
            // itself.
            POINT o = WindowManager::ClientOriginScreen(cur);
            RECT cl = WindowManager::ClientRectOf(cur);
            POINT local{pt.x - o.x, pt.y - o.y};
            if (!PtInRect(&cl, local)) break;
            Window* next = nullptr;
            for (Window* c : cur->children) {
                // Hidden and disabled children are passed over, so the point falls to a sibling
                // below or to the parent.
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
            // Top-level windows are returned without being asked. The limit of 64 skipped windows
            // keeps the loop finite even if every child answers HTTRANSPARENT.
            if (!w->parent || skip.size() >= 64) return h;
        }
        bool ok = false;
        LRESULT r = MessageQueue::Send(h, WM_NCHITTEST, 0, MAKELPARAM((WORD)(SHORT)pt.x, (WORD)(SHORT)pt.y),
                                       SMTO_ABORTIFHUNG, 1000, &ok);
        // A window that gives no answer within the second counts as hit. If child A over sibling B
        // answers HTTRANSPARENT, A joins skip and the next round finds B.
        if (!ok || r != HTTRANSPARENT) return h;
        skip.push_back(h);
    }
}
void ActivateWindow(HWND top, bool queued) { Activate(top, queued); }
}  // namespace vell::ui

HWND WindowFromPoint(POINT pt) { return HitTestScreen(pt); }

HWND ChildWindowFromPoint(HWND parent, POINT clientPt) {
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(parent);
    if (!w) return nullptr;
    RECT cl = WindowManager::ClientRectOf(w);
    if (!PtInRect(&cl, clientPt)) return nullptr;
    // Unlike HitTest, this looks one level deep and also finds hidden and disabled children. A
    // point in the client area but on no child gives the parent itself.
    for (Window* c : w->children)
        if (PtInRect(&c->rect, clientPt)) return c->Handle();
    return parent;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
    if (!rect) return FALSE;
    // A bare window that is never added to the tree carries the styles, so the frame is measured
    // by the same code as for real windows. With insets of 4, 24, 4 and 4, the rectangle
    // 0,0,300,200 grows to -4,-24,304,204.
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

// ---- activation, focus, capture ------------------------------------------------------------------

BOOL SetForegroundWindow(HWND h) {
    if (h && !WindowManager::IsLocalHandle(h)) return RemoteWindows::SetForeground(h) ? TRUE : FALSE;
    HWND top;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        if (!w) return FALSE;
        // Only top-level windows can be in the foreground, so a child's handle brings up the
        // window that contains it.
        w = WindowManager::TopLevelOf(w);
        if (w->messageOnly) return FALSE;
        top = w->Handle();
    }
    Activate(top, false);
    Display::Get().RaiseWindow();
    return TRUE;
}

HWND GetForegroundWindow() {
    Guard g(WindowManager::Lock());
    return WindowManager::Foreground();
}

HWND SetActiveWindow(HWND h) {
    // Read before activation changes it, since the earlier active window of this thread is the
    // result. A null handle clears the foreground.
    HWND old = GetActiveWindow();
    if (h && !IsWindow(h)) return nullptr;
    Activate(h ? GetAncestor(h, GA_ROOT) : nullptr, false);
    return old;
}

HWND GetActiveWindow() {
    auto q = WindowManager::CurrentQueue();
    Guard g(WindowManager::Lock());
    // The queue may still name a window that has since been destroyed, so the handle is checked
    // before it is given out.
    return WindowManager::Find(q->active) ? q->active : nullptr;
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
        old = WindowManager::Find(q->focus) ? q->focus : nullptr;
    }
    if (activate) {
        Activate(top, false);
        Guard g(WindowManager::Lock());
        // Read again because activation sends WM_ACTIVATE, whose default handling calls SetFocus
        // on the top-level window. With the earlier value, WM_KILLFOCUS would go to the wrong
        // window.
        old = WindowManager::Find(q->focus) ? q->focus : nullptr;
    }
    if (old == h) return old;
    {
        Guard g(WindowManager::Lock());
        // Stored before the messages go out, so a handler that calls GetFocus already sees the new
        // window.
        q->focus = h;
    }
    if (old) MessageQueue::CallWindow(old, WM_KILLFOCUS, (WPARAM)h, 0);
    // The WM_KILLFOCUS handler may have destroyed the new focus window, hence the second check.
    if (h && IsWindow(h)) MessageQueue::CallWindow(h, WM_SETFOCUS, (WPARAM)old, 0);
    return old;
}

HWND GetFocus() {
    auto q = WindowManager::CurrentQueue();
    Guard g(WindowManager::Lock());
    return WindowManager::Find(q->focus) ? q->focus : nullptr;
}

HWND SetCapture(HWND h) {
    HWND old;
    {
        Guard g(WindowManager::Lock());
        if (!WindowManager::Find(h)) return nullptr;
        old = WindowManager::Capture();
        // There is one capture for all threads of the process. The window that loses it is told
        // after the lock is released, and setting the same window again sends nothing.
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
        // Cleared before the notification, so a handler of WM_CAPTURECHANGED that asks for the
        // capture finds none.
        WindowManager::Capture() = nullptr;
    }
    if (old) MessageQueue::SendNotify(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    Guard g(WindowManager::Lock());
    return WindowManager::Find(WindowManager::Capture()) ? WindowManager::Capture() : nullptr;
}

// ---- finding windows ---------------------------------------------------------------------------

namespace {

// A null title matches every window, while an empty one matches only windows without text.
bool TitleMatches(const std::u16string& have, LPCWSTR want) { return !want || EqualNoCase(have, want); }

}  // namespace

HWND FindWindow(LPCWSTR className, LPCWSTR windowName) {
    {
        Guard g(WindowManager::Lock());
        // Local windows are tried first, from the top of the z-order, and their stored titles are
        // compared without sending messages. Other processes are asked only if none matches.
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
    // The callback may create or destroy windows and take its time, so it works from a copied list
    // without the lock. Windows destroyed since the copy was made are skipped.
    std::vector<HWND> local;
    {
        Guard g(WindowManager::Lock());
        for (Window* t : WindowManager::TopLevels())
            if (!t->messageOnly && !t->destroying) local.push_back(t->Handle());
    }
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
        // Lists each child ahead of its own children, at every depth. It is a std::function
        // because the lambda has to call itself by name.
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
    if (h && !WindowManager::IsLocalHandle(h)) {
        RemoteWindowInfo info;
        if (!RemoteWindows::Query(h, &info)) {
            // The process id is zeroed on failure, so the caller does not read an uninitialised
            // value.
            if (processId) *processId = 0;
            return 0;
        }
        if (processId) *processId = info.pid;
        return info.tid;
    }
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::FindOrSetError(h);
    if (!w) {
        if (processId) *processId = 0;
        return 0;
    }
    if (processId) *processId = (DWORD)getpid();
    return w->tid;
}

// ---- the layer's own ----------------------------------------------------------------------------

namespace vell {

// Applies to the calling thread only and stays until replaced; a null hook turns it off. The
// context must remain valid for as long as the hook is set.
void SetWindowCreateHook(WindowCreateHook hook, void* context) {
    t_createHook.hook = hook;
    t_createHook.context = context;
}

DWORD UiThreadId() { return GetCurrentThreadId(); }

std::u16string ProcessImagePath(DWORD processId) {
    if (!processId) return {};
    // On Linux this link in /proc points to the program file of the process. Reading it fails for
    // a process that has ended or may not be inspected, and the result is then empty.
    std::string link = "/proc/" + std::to_string(processId) + "/exe";
    char buf[4096];
    ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return {};
    // readlink writes no terminator, so the length it returned bounds the text. A path longer than
    // the 4095 bytes offered would be cut off.
    return FromUtf8(std::string_view(buf, size_t(n)));
}

}  // namespace vell
