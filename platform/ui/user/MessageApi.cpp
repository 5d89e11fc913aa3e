// MessageApi.cpp: the platform's message and timer calls, and the hooks
// through which the core's PostMessage/SendMessage/IsWindow reach them.
#include <algorithm>

#include "user/InputRouter.h"
#include "user/MessageQueue.h"
#include "user/RemoteWindows.h"
#include "kernel/Thread.h"
#include "user/UiClock.h"
#include "user/WinInput.h"
#include "user/WindowManager.h"

using namespace vell::ui;
using Guard = std::lock_guard<WindowLock>;

namespace {

BOOL HookPost(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    return MessageQueue::Post(h, msg, wParam, lParam) ? TRUE : FALSE;
}

// For HWND_BROADCAST the handles are copied under the lock and the messages sent after its
// release: Send waits for window procedures on other threads, and those need the lock themselves.
// The single results are dropped and the broadcast returns 0.
LRESULT HookSend(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (h == HWND_BROADCAST) {
        std::vector<HWND> tops;
        {
            Guard g(WindowManager::Lock());
            for (Window* t : WindowManager::TopLevels())
                if (!t->messageOnly) tops.push_back(t->Handle());
        }
        for (HWND t : tops) MessageQueue::Send(t, msg, wParam, lParam, SMTO_NORMAL, INFINITE, nullptr);
        return 0;
    }
    if (h && !WindowManager::IsLocalHandle(h)) return RemoteWindows::Send(h, msg, wParam, lParam, INFINITE, nullptr);
    return MessageQueue::Send(h, msg, wParam, lParam, SMTO_NORMAL, INFINITE, nullptr);
}

// The lock is taken only for handles of this process; RemoteWindows is asked without it. The
// answer can be out of date as soon as it is returned, since the lock is no longer held then.
BOOL HookIsWindow(HWND h) {
    if (!h) return FALSE;
    if (h == DesktopHandle()) return TRUE;
    if (!WindowManager::IsLocalHandle(h)) return RemoteWindows::Query(h, nullptr) ? TRUE : FALSE;
    Guard g(WindowManager::Lock());
    return WindowManager::Find(h) ? TRUE : FALSE;
}

const vell::MessageHooks kHooks{HookPost, HookSend, HookIsWindow};

// The core forwards to the window system as soon as this library is loaded.
__attribute__((constructor)) void InstallHooks() { vell::SetMessageHooks(&kHooks); }

// The character a key makes with the shift state, or 0.
char16_t CharOfKey(UINT vk, bool shift, bool caps) {
    // Letter key codes equal the capital letters, and adding 32 gives the small ones. Shift and
    // Caps Lock cancel each other: 'A' (65) with both on gives 97, 'a'.
    if (vk >= 'A' && vk <= 'Z') return (shift != caps) ? char16_t(vk) : char16_t(vk + 32);
    if (vk >= '0' && vk <= '9') {
        // Indexed by the digit itself, so the string starts with the character over 0: Shift+2
        // takes shifted[2], '@'. Caps Lock has no effect on digits.
        static const char16_t shifted[] = u")!@#$%^&*(";
        return shift ? shifted[vk - '0'] : char16_t(vk);
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return char16_t('0' + vk - VK_NUMPAD0);
    switch (vk) {
    case VK_SPACE: return u' ';
    case VK_RETURN: return u'\r';
    // Backspace, Tab, Escape and Return give codes below 0x20. TranslateMessage relies on that: it
    // still makes these characters when the key message carries kKeyTextFollows.
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_ESCAPE: return 27;
    case VK_OEM_PERIOD: return shift ? u'>' : u'.';
    case VK_OEM_COMMA: return shift ? u'<' : u',';
    case VK_OEM_MINUS: return shift ? u'_' : u'-';
    case VK_OEM_PLUS: return shift ? u'+' : u'=';
    case VK_OEM_1: return shift ? u':' : u';';
    case VK_OEM_2: return shift ? u'?' : u'/';
    case VK_OEM_7: return shift ? u'"' : u'\'';
    case VK_MULTIPLY: return u'*';
    case VK_ADD: return u'+';
    case VK_SUBTRACT: return u'-';
    case VK_DECIMAL: return u'.';
    case VK_DIVIDE: return u'/';
    default: return 0;
    }
}

}  // namespace

// ---- retrieving and dispatching -------------------------------------------------------------

BOOL GetMessage(LPMSG msg, HWND h, UINT filterMin, UINT filterMax) {
    return MessageQueue::Get(msg, h, filterMin, filterMax);
}

BOOL PeekMessage(LPMSG msg, HWND h, UINT filterMin, UINT filterMax, UINT removeMsg) {
    return MessageQueue::Peek(msg, h, filterMin, filterMax, removeMsg);
}

// Turns a key press into a WM_CHAR for the same window and returns TRUE only if one was queued.
// WM_SYSKEYDOWN makes none, nor does a key pressed while Control is held.
BOOL TranslateMessage(const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    // In a key state the sign bit means the key is held and the low bit that it is toggled on,
    // hence the two different tests for Shift and Caps Lock.
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool caps = GetKeyState(VK_CAPITAL) & 1;
    char16_t ch = CharOfKey((UINT)msg->wParam, shift, caps);
    if (!ch || GetKeyState(VK_CONTROL) < 0) return FALSE;
    // The desktop keyboard's layout gives printable characters as text input.
    if ((msg->lParam & kKeyTextFollows) && ch >= 0x20) return FALSE;
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(msg->hwnd);
    if (!w || !w->queue) return FALSE;
    // The character goes to the posted messages, which are retrieved before input, so it arrives
    // ahead of the key's release and of later keys. It keeps the time and position of the key
    // press, where Post would stamp a new time.
    MessageQueue::QueuePosted(*w->queue, MSG{msg->hwnd, WM_CHAR, (WPARAM)ch, msg->lParam, msg->time, msg->pt});
    WindowManager::Wake(*w->queue);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    // RetrieveOnce puts a timer's callback into lParam. This case stands before the test for a
    // null window because thread timers have no window and still need their callback run.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, (UINT_PTR)msg->wParam, (DWORD)UiClock::Now());
        return 0;
    }
    if (!msg->hwnd) return 0;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(msg->hwnd);
        // A window procedure runs on the thread that owns the window, so a message for another
        // thread's window is refused. The lock ends with this block, because CallWindow takes it
        // again and calls the procedure without it.
        if (!w || w->tid != GetCurrentThreadId()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
    }
    return MessageQueue::CallWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WaitMessage() {
    // MsgWait looks at the queue before it sleeps, so this returns at once if something is already
    // waiting there, even if an earlier call has seen it.
    MessageQueue::MsgWait(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
    return TRUE;
}

DWORD GetQueueStatus(UINT flags) {
    auto q = WindowManager::CurrentQueue();
    Guard g(WindowManager::Lock());
    DWORD kinds = 0;
    if (!q->sent.empty()) kinds |= QS_SENDMESSAGE;
    if (!q->posted.empty()) kinds |= QS_POSTMESSAGE;
    for (const MSG& m : q->input) {
        if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) kinds |= QS_KEY;
        else if (m.message == WM_MOUSEMOVE) kinds |= QS_MOUSEMOVE;
        else kinds |= QS_MOUSEBUTTON;
    }
    uint64_t now = UiClock::Now();
    for (const Timer& t : q->timers)
        if (t.due <= now) kinds |= QS_TIMER;
    for (Window* w : WindowManager::AllWindows())
        if (w->tid == q->tid && w->hasUpdate && WindowManager::IsVisibleDeep(w)) kinds |= QS_PAINT;
    kinds &= flags;
    // Both halves hold the same bits, as no record is kept of what is new since the last call.
    // With just one posted message waiting and QS_ALLINPUT asked for, the result is 0x00080008.
    return (kinds << 16) | kinds;
}

DWORD GetMessagePos() {
    auto q = WindowManager::CurrentQueue();
    Guard g(WindowManager::Lock());
    // The casts keep negative coordinates within 16 bits: x = -5 becomes 0xFFFB in the low word,
    // and reads as -5 again when taken as a signed short.
    return (DWORD)MAKELONG((WORD)(SHORT)q->lastPos.x, (WORD)(SHORT)q->lastPos.y);
}

LONG GetMessageTime() {
    auto q = WindowManager::CurrentQueue();
    Guard g(WindowManager::Lock());
    return (LONG)q->lastTime;
}

BOOL InSendMessage() {
    auto q = WindowManager::CurrentQueue();
    // ServeSent raises this count around each message it runs for another thread. A message sent
    // within one thread calls the procedure directly and does not count.
    return q->inSend > 0;
}

// ---- posting and sending ---------------------------------------------------------------------

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    return MessageQueue::PostThread(threadId, msg, wParam, lParam) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode) {
    auto q = WindowManager::CurrentQueue();
    Guard g(WindowManager::Lock());
    // Quitting is a flag and not a queued message, so RetrieveOnce can hand out posted messages
    // and input first. A second call before WM_QUIT is taken just replaces the exit code.
    q->quit = true;
    q->quitCode = exitCode;
    WindowManager::Wake(*q);
}

LRESULT SendMessageTimeout(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                           PDWORD_PTR result) {
    bool ok = false;
    LRESULT r;
    if (h && !WindowManager::IsLocalHandle(h))
        r = RemoteWindows::Send(h, msg, wParam, lParam, timeoutMs, &ok);
    else
        r = MessageQueue::Send(h, msg, wParam, lParam, flags, timeoutMs, &ok);
    // Success is told by ok and not by r, since a handler may well return 0. On failure the
    // caller's result is set to 0.
    if (result) *result = ok ? (DWORD_PTR)r : 0;
    return ok ? 1 : 0;
}

BOOL SendNotifyMessage(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (h && !WindowManager::IsLocalHandle(h)) return RemoteWindows::Post(h, msg, wParam, lParam);
    return MessageQueue::SendNotify(h, msg, wParam, lParam) ? TRUE : FALSE;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs, DWORD wakeMask) {
    return MessageQueue::MsgWait(count, handles, waitAll, timeoutMs, wakeMask);
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD timeoutMs, DWORD wakeMask, DWORD flags) {
    return MessageQueue::MsgWait(count, handles, (flags & MWMO_WAITALL) ? TRUE : FALSE, timeoutMs, wakeMask);
}

// ---- timers ------------------------------------------------------------------------------------

UINT_PTR SetTimer(HWND h, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    // A window's timer lives in the queue of the thread that owns the window, whichever thread
    // sets it; a timer without a window lives in the caller's queue.
    std::shared_ptr<ThreadQueue> q;
    if (!h) q = WindowManager::CurrentQueue();
    Guard g(WindowManager::Lock());
    if (h) {
        Window* w = WindowManager::FindOrSetError(h);
        if (!w) return 0;
        q = w->queue;
    }
    if (!q || !q->alive) return 0;
    UINT period = std::max<UINT>(elapseMs, 1);
    if (!h) {
        // Thread timers get ids of their own; an id that names a thread timer replaces it.
        bool known = false;
        for (const Timer& t : q->timers)
            if (!t.hwnd && t.id == id) known = true;
        if (!known) {
            // One counter serves all threads, guarded by the window lock held here. The first id
            // handed out is 0x7F01; the id the caller passed is dropped when it names no thread
            // timer.
            static UINT_PTR next = 0x7F00;
            id = ++next;
        }
    }
    uint64_t due = UiClock::Now() + period;
    for (Timer& t : q->timers)
        if (t.hwnd == h && t.id == id) {
            t.period = period;
            t.due = due;
            t.proc = proc;
            WindowManager::Wake(*q);
            // Zero means failure, so a window timer with id 0 reports 1. It is still stored under
            // 0: WM_TIMER carries 0, and KillTimer must be given 0.
            return h ? (id ? id : 1) : id;
        }
    q->timers.push_back(Timer{h, id, period, due, proc});
    // The owning thread may be asleep until a later deadline, or with none; waking it makes it
    // work out the next due time again.
    WindowManager::Wake(*q);
    return h ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND h, UINT_PTR id) {
    std::shared_ptr<ThreadQueue> q;
    if (!h) q = WindowManager::CurrentQueue();
    Guard g(WindowManager::Lock());
    if (h) {
        Window* w = WindowManager::Find(h);
        if (!w) return FALSE;
        q = w->queue;
    }
    if (!q) return FALSE;
    auto& ts = q->timers;
    auto it = std::find_if(ts.begin(), ts.end(), [&](const Timer& t) { return t.hwnd == h && t.id == id; });
    if (it == ts.end()) return FALSE;
    // WM_TIMER is made from this list at retrieval and never stands in the queue, so there is no
    // pending message to remove. A thread that wakes for the old deadline finds nothing due and
    // sleeps again.
    ts.erase(it);
    return TRUE;
}
