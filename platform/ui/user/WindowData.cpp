// WindowData.cpp: a window's extra data, styles, procedure and text.
#include <cstring>

#include "kernel/Thread.h"
#include "user/MessageQueue.h"
#include "user/RemoteWindows.h"
#include "user/WindowInternal.h"

using namespace vell::ui;
using Guard = std::lock_guard<WindowLock>;

namespace {
// Reads and writes the values a window carries: styles, procedure, ids, owner, extra bytes and
// text. The exported long functions share two cores that take the slot size, which matters only
// for the extra bytes. Most values are exchanged under the window lock, but style changes and text
// calls also send messages, and those go out with the lock released. Titles of other processes'
// windows come from RemoteWindows.
constexpr DWORD kErrorInvalidIndex = 1413;
}  // namespace

namespace {

// The sign is tested first, since a negative index would wrap as size_t: -1 plus 4 becomes 3 and
// would seem to fit. With 8 extra bytes and size 4, index 4 fits and index 5 does not.
bool ExtraSlot(Window* w, int index, size_t size) {
    return index >= 0 && size_t(index) + size <= w->extra.size();
}

LONG_PTR GetLongCore(HWND h, int index, size_t size) {
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::FindOrSetError(h);
    if (!w) return 0;
    switch (index) {
    // The cast to LONG keeps the sign, so a style with its top bit set, such as WS_POPUP, comes
    // back negative.
    case GWL_STYLE: return (LONG)w->style;
    case GWL_EXSTYLE: return (LONG)w->exStyle;
    case GWL_WNDPROC: return (LONG_PTR)w->proc;
    case GWL_USERDATA: return w->userData;
    case GWL_ID: return w->ctrlId;
    case GWL_HINSTANCE: return (LONG_PTR)w->instance;
    // A child reports its parent; any other window reports its owner, or null if it has none.
    case GWL_HWNDPARENT: return (LONG_PTR)(w->IsChild() ? w->parent->Handle() : (w->owner ? w->owner->Handle() : nullptr));
    default:
        if (!ExtraSlot(w, index, size)) {
            SetLastError(kErrorInvalidIndex);
            return 0;
        }
        // Copied with memcpy because the index need not be aligned for the type.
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
    // A style change takes three steps: read the old value, let the window see the change, then
    // store it. The lock is dropped for each message, so the window is looked up again before the
    // store.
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
            // The value stored is the one in ss, not the argument, because a WM_STYLECHANGING
            // handler receives a pointer to ss and may alter styleNew.
            if (index == GWL_STYLE)
                w->style = ss.styleNew;
            else
                w->exStyle = ss.styleNew;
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
        // A child's parent is not changed through this index; the call returns 0 and leaves the
        // child as it was.
        if (w->IsChild()) return 0;
        old = (LONG_PTR)(w->owner ? w->owner->Handle() : nullptr);
        w->owner = WindowManager::Find((HWND)value);
        return old;
    default:
        if (!ExtraSlot(w, index, size)) {
            SetLastError(kErrorInvalidIndex);
            return 0;
        }
        if (size == 4) {
            // Only four bytes are replaced, so neighbouring extra data stays intact, and the old
            // value is read before it is overwritten.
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

// The LONG forms cut pointer values to 32 bits, so procedures and other pointers need the LONG_PTR
// forms where pointers are wider.
LONG GetWindowLong(HWND h, int index) { return (LONG)GetLongCore(h, index, 4); }
LONG SetWindowLong(HWND h, int index, LONG value) { return (LONG)SetLongCore(h, index, value, 4); }
LONG_PTR GetWindowLongPtr(HWND h, int index) { return GetLongCore(h, index, sizeof(LONG_PTR)); }
LONG_PTR SetWindowLongPtr(HWND h, int index, LONG_PTR value) { return SetLongCore(h, index, value, sizeof(LONG_PTR)); }

BOOL SetWindowText(HWND h, LPCWSTR text) {
    if (!IsWindow(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Null text is sent as an empty string. The change goes through WM_SETTEXT, so the window's
    // procedure takes part in it.
    return (BOOL)SendMessage(h, WM_SETTEXT, 0, (LPARAM)(text ? text : u""));
}

int GetWindowText(HWND h, LPWSTR text, int maxCount) {
    // Emptied first, so the caller has a terminated string even when the lookup fails.
    if (text && maxCount > 0) text[0] = 0;
    if (h && !WindowManager::IsLocalHandle(h)) {
        RemoteWindowInfo info;
        if (!RemoteWindows::Query(h, &info)) return 0;
        return CopyWindowString(info.title, text, maxCount);
    }
    bool own;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::FindOrSetError(h);
        if (!w) return 0;
        own = w->tid == GetCurrentThreadId();
        if (!own) return CopyWindowString(w->text, text, maxCount);  // no waiting on another thread for its title
    }
    // On its own thread the window is asked by message, so its procedure may supply the text. The
    // call is made after the lock is released.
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
        // As in GetWindowText, a window of another thread is measured by its stored text instead
        // of being sent a message.
        if (w->tid != GetCurrentThreadId()) return (int)w->text.size();
    }
    return (int)MessageQueue::CallWindow(h, WM_GETTEXTLENGTH, 0, 0);
}
