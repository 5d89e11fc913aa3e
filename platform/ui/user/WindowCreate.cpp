// WindowCreate.cpp: creating and destroying windows, and the creation hook.
#include <algorithm>

#include "kernel/Thread.h"
#include "user/Display.h"
#include "user/InputRouter.h"
#include "user/MessageQueue.h"
#include "user/RemoteWindows.h"
#include "user/WindowInternal.h"

using namespace vell::ui;
using Guard = std::lock_guard<WindowLock>;

namespace {

// Builds windows and takes them down in short steps, changing shared state under the window lock
// and sending messages with the lock released. Since a message handler can destroy windows, code
// that runs after a message looks the window up again by handle instead of keeping a pointer.
// Creation adds the window first, then runs the thread's hook, WM_NCCREATE and WM_CREATE, and
// shows the window last. Destruction runs on the owning thread: owned windows go first, then the
// window and its children, and finally the foreground passes on.
constexpr DWORD kErrorTlwWithChild = 1406;

struct CreateHook {
    vell::WindowCreateHook hook = nullptr;
    void* context = nullptr;
};
// Kept per thread, so a hook sees only windows created on the thread that set it.
thread_local CreateHook t_createHook;

void DestroyTree(HWND h);

// Copies the child handles under the lock and destroys them after releasing it, because the
// handlers that run may change the children list. A child that has gone in the meantime is skipped
// by the lookup in DestroyTree.
void DestroyChildren(HWND h) {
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
        // Set before WM_DESTROY is sent, so a handler that calls DestroyWindow on the same window
        // returns at once instead of starting a second teardown.
        w->destroying = true;
    }
    MessageQueue::CallWindow(h, WM_DESTROY, 0, 0);
    DestroyChildren(h);
    MessageQueue::CallWindow(h, WM_NCDESTROY, 0, 0);
    InputRouter::ForgetWindow(h);
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    if (!w) return;
    MessageQueue::ForgetWindow(w);
    if (WindowManager::Capture() == h) WindowManager::Capture() = nullptr;
    // The window is only marked here. DestroyWindow removes the object once the whole tree has had
    // its messages.
    w->dead = true;
}

}  // namespace

HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, HINSTANCE hInstance, LPVOID param) {
    auto queue = WindowManager::CurrentQueue();
    if (parent == DesktopHandle()) parent = nullptr;  // a top-level window with no owner
    bool topLevel = !(style & WS_CHILD) && parent != HWND_MESSAGE;
    // Other programs must be able to reach a top-level window; one they could
    // not even see is refused here, with the reason, rather than made silently.
    if (topLevel) {
        if (DWORD err = RemoteWindows::StartListener()) {
            SetLastError(err);
            return nullptr;
        }
    }
    auto w = std::make_unique<Window>();
    HWND h;
    {
        // The lock is held from the class lookup until the window is added, so the class and
        // parent found here cannot change in between. On an early return the unique_ptr frees the
        // unfinished window.
        Guard g(WindowManager::Lock());
        auto cls = WindowManager::FindClass(className);
        if (!cls) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        Window* par = nullptr;
        bool messageOnly = parent == HWND_MESSAGE;
        if (parent && !messageOnly) {
            par = WindowManager::FindOrSetError(parent);
            if (!par) return nullptr;
        }
        // A null parent, the desktop and HWND_MESSAGE all leave par null, so WS_CHILD is refused
        // with each of them.
        if ((style & WS_CHILD) && !par) {
            SetLastError(kErrorTlwWithChild);
            return nullptr;
        }
        w->id = WindowManager::NewId();
        if (!w->id) {
            // Every handle slot of the user's processes is taken.
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        w->tid = queue->tid;
        w->queue = queue;
        w->cls = cls;
        w->proc = cls->wc.lpfnWndProc;
        // WS_VISIBLE is held back until the creation messages have been answered; the end of this
        // function then shows the window.
        w->style = style & ~WS_VISIBLE;
        w->exStyle = exStyle;
        w->messageOnly = messageOnly;
        w->instance = hInstance;
        w->extra.assign(size_t(cls->wc.cbWndExtra), 0);
        if (style & WS_CHILD) {
            w->parent = par;
            // For a child this argument is its control id, which GWL_ID reads back. For other
            // windows it is only passed on in the CREATESTRUCTW.
            w->ctrlId = (LONG_PTR)(uintptr_t)menuOrId;
        } else if (par) {
            // The owner is the top-level window around the given one, so naming a button as parent
            // makes its dialog the owner.
            w->owner = WindowManager::TopLevelOf(par);
            // A window owned by a topmost one is topmost too: it shows above its owner.
            if (w->owner && (w->owner->exStyle & WS_EX_TOPMOST)) w->exStyle |= WS_EX_TOPMOST;
        }
        if (!(style & WS_CHILD)) {
            RECT work = Display::Get().WorkArea();
            // The default in x decides for both coordinates, and the y passed in is then ignored.
            // Width governs height in the same way: a work area from (0, 40) to (800, 600) gives a
            // window of 800 by 560.
            if (x == CW_USEDEFAULT) {
                x = work.left;
                y = work.top;
            }
            if (width == CW_USEDEFAULT) {
                width = work.right - work.left;
                height = work.bottom - work.top;
            }
        } else {
            if (x == CW_USEDEFAULT) x = y = 0;
            if (width == CW_USEDEFAULT) width = height = 0;
        }
        // A negative size counts as zero, so x 50 with width -10 gives left and right both 50.
        w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
        if (windowName) w->text = windowName;
        // The handle is read before the move, which leaves w empty.
        h = w->Handle();
        WindowManager::Add(std::move(w));
    }
    if (topLevel) Display::Get().AttachUiThread();

    // The fields are filled by position, with height before width and y before x. The sizes are
    // those left after the defaults were resolved.
    CREATESTRUCTW cs{param, hInstance, menuOrId, parent, height, width, y, x, (LONG)style, windowName, className,
                     exStyle};
    // The window can already be found by its handle here, but its procedure has not yet received a
    // creation message.
    if (t_createHook.hook) t_createHook.hook(h, &cs, t_createHook.context);
    // Creation is cancelled by a zero answer to WM_NCCREATE or by exactly -1 from WM_CREATE.
    // Either way the window already exists and needs a full DestroyWindow.
    if (!MessageQueue::CallWindow(h, WM_NCCREATE, 0, (LPARAM)&cs)) {
        DestroyWindow(h);
        return nullptr;
    }
    if (MessageQueue::CallWindow(h, WM_CREATE, 0, (LPARAM)&cs) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    // A handler may have destroyed the window while answering successfully. The final return
    // checks again, because showing the window runs handlers too.
    if (!IsWindow(h)) return nullptr;
    SendSizeAndMove(h);
    if (style & WS_VISIBLE) {
        if (style & WS_CHILD) {
            // A child shown by its style hears of it as ShowWindow would tell it.
            MessageQueue::CallWindow(h, WM_SHOWWINDOW, TRUE, 0);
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
        if (w->destroying) return TRUE;
        if (w->tid != GetCurrentThreadId()) {
            // Windows are destroyed on their own thread.
        }
    }
    // Only the handle is captured, and the checks are repeated inside, since the window may have
    // gone before the owning thread runs this.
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
            for (Window* t : WindowManager::TopLevels())
                if (t->owner == w && t != w) owned.push_back(t->Handle());
        }
        // Owned windows hold a plain pointer to their owner, so they are destroyed while it still
        // exists. The full DestroyWindow is used because each may belong to a different thread.
        for (HWND o : owned) DestroyWindow(o);
        {
            Guard g(WindowManager::Lock());
            Window* w = WindowManager::Find(h);
            if (!w) return TRUE;
            // These facts are saved now, because the visible style is cleared just below and the
            // window itself is gone by the time they are used.
            wasForeground = WindowManager::Foreground() == h;
            if (w->IsChild() && (w->style & WS_VISIBLE)) {
                wasVisibleChild = true;
                parentOf = w->parent->Handle();
                oldRect = w->rect;
            }
            w->style &= ~WS_VISIBLE;
            WindowManager::ScreenDirty() = true;
        }
        HWND cap;
        {
            Guard g(WindowManager::Lock());
            cap = WindowManager::Capture();
            Window* cw = WindowManager::Find(cap);
            Window* w = WindowManager::Find(h);
            // Keeps the capture handle only if this window or one of its descendants holds it;
            // capture held elsewhere is left alone.
            if (!(cw && w && (cw == w || WindowManager::IsDescendant(w, cw)))) cap = nullptr;
        }
        if (cap) ReleaseCapture();
        DestroyTree(h);
        {
            Guard g(WindowManager::Lock());
            Window* w = WindowManager::FindAny(h);
            if (w) WindowManager::Remove(w);
            // The parent is looked up again because it may have gone, and the area the child
            // covered is then repainted.
            if (wasVisibleChild)
                if (Window* p = WindowManager::Find(parentOf)) WindowManager::Invalidate(p, &oldRect, true);
        }
        if (wasForeground) {
            HWND next = nullptr;
            {
                Guard g(WindowManager::Lock());
                WindowManager::Foreground() = nullptr;
                // Picks the first window in top-level order that could take activation. If there
                // is none, the foreground stays null.
                for (Window* t : WindowManager::TopLevels()) {
                    if (t->messageOnly || !(t->style & WS_VISIBLE) || t->minimized ||
                        (t->exStyle & WS_EX_NOACTIVATE) || (t->style & WS_DISABLED))
                        continue;
                    next = t->Handle();
                    break;
                }
            }
            if (next) ActivateWindow(next, false);
        }
        return TRUE;
    });
}

namespace vell {

// Replaces the calling thread's earlier hook; passing null turns the hook off.
void SetWindowCreateHook(WindowCreateHook hook, void* context) {
    t_createHook.hook = hook;
    t_createHook.context = context;
}

}  // namespace vell
