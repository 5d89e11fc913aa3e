// MessageQueue.cpp: the platform's queue semantics: sent messages first,
// then posted ones, input, WM_QUIT, WM_PAINT and WM_TIMER. The thread
// sanitizer is told that a message's posting or sending comes before its
// handling, and a sent message's handling before its sender's return; the
// window lock orders nothing for it (WindowManager.h).
#include "user/MessageQueue.h"

#include <algorithm>
#include <chrono>

#include "user/Display.h"
#include "user/RemoteWindows.h"
#include "kernel/Sync.h"
#include "kernel/Thread.h"
#include "user/UiClock.h"

namespace vell::ui {
namespace {

// Post and PostThread refuse a message once this many stand in the target's posted list.
// QueuePosted does not check it.
constexpr size_t kMaxPosted = 100000;
#ifndef ERROR_NOT_ENOUGH_QUOTA
constexpr DWORD kErrorNotEnoughQuota = 1816;
#else
constexpr DWORD kErrorNotEnoughQuota = ERROR_NOT_ENOUGH_QUOTA;
#endif
constexpr DWORD kErrorInvalidThreadId = 1444;
// The longest an idle queue sleeps without a reason to wake. A wait in the
// desktop window's events loses no wake (each one stands in its queue), so
// it may sleep longer.
constexpr uint64_t kIdleSliceMs = 1000;
constexpr uint64_t kDesktopIdleSliceMs = 10000;

using Lock = std::unique_lock<WindowLock>;

// The test's idle hook and whether it runs now (UI thread only).
std::shared_ptr<const std::function<void()>> g_idleHook;
// Keeps the hook from starting itself again when it runs a message loop of its own and that loop
// falls idle.
bool g_inIdleHook = false;

// Send and MsgWait measure their timeouts with this clock and not with UiClock, which can be a
// fake one that stands still and would never let them expire.
uint64_t RealNow() {
    using namespace std::chrono;
    return (uint64_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Hands a message to another thread; it runs there in ServeSent. Lock held.
std::shared_ptr<SentMessage> QueueSent(ThreadQueue& target, SentMessage m) {
    // Sender and target share the record, so it outlives a sender that stops waiting while the
    // handler still runs.
    auto sm = std::make_shared<SentMessage>(std::move(m));
    SanitizerSync::Release(sm.get());
    target.sent.push_back(sm);
    WindowManager::Wake(target);
    return sm;
}

// A null filter takes everything, and -1 takes only messages without a window. Other filters take
// the window itself and its descendants. The window lookups need the lock held.
bool MatchesWindow(HWND filter, HWND h) {
    if (!filter) return true;
    if (filter == (HWND)(intptr_t)-1) return h == nullptr;
    if (h == filter) return true;
    Window* f = WindowManager::Find(filter);
    Window* w = WindowManager::Find(h);
    return f && w && WindowManager::IsDescendant(f, w);
}

// Two zeros mean no filter; otherwise both ends belong to the range. With 0x100 and 0x108, message
// 0x108 still matches and 0x109 does not.
bool MatchesRange(UINT min, UINT max, UINT msg) {
    if (min == 0 && max == 0) return true;
    return msg >= min && msg <= max;
}

bool NeedsPaint(const Window* w) {
    return (w->hasUpdate || w->internalPaint) && !w->noRedraw && !w->dead && WindowManager::IsVisibleDeep(w);
}

// The first window of thread tid that needs painting: parents before their
// children, so children paint over what their parent drew.
Window* FindPaint(Window* w, DWORD tid, HWND filter) {
    if (w->tid == tid && NeedsPaint(w) && MatchesWindow(filter, w->Handle())) return w;
    // A hidden window ends the descent into its children. A visible one that belongs to another
    // thread does not, because its children may belong to this thread.
    if (!(w->style & WS_VISIBLE)) return nullptr;
    for (Window* c : w->children)
        if (Window* p = FindPaint(c, tid, filter)) return p;
    return nullptr;
}

Window* FindPaintForThread(DWORD tid, HWND filter) {
    for (Window* t : WindowManager::TopLevels())
        if (Window* p = FindPaint(t, tid, filter)) return p;
    return nullptr;
}

void StampMessage(ThreadQueue& q, MSG& m) {
    q.lastTime = m.time;
    q.lastPos = m.pt;
}

// GetKeyState follows the input the thread has taken from its queue.
void TrackKeys(ThreadQueue& q, const MSG& m) {
    UINT vk = 0;
    bool down = false;
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
        vk = (UINT)m.wParam & 0xFF;
        down = true;
    } else if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) {
        vk = (UINT)m.wParam & 0xFF;
    } else if (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONDBLCLK) {
        // The left button has the virtual key code 1. The second press of a double tap arrives as
        // WM_LBUTTONDBLCLK and must count as a press too, or the button would read as up while it
        // is held.
        vk = 0x01;
        down = true;
    } else if (m.message == WM_LBUTTONUP) {
        vk = 0x01;
    } else {
        return;
    }
    if (down) {
        // Bit 0x80 is "held", bit 0x01 is "toggled". The toggle flips only when the key was up, so
        // auto-repeat leaves it alone. Starting at 0x00, a press gives 0x81, a repeat keeps 0x81,
        // the release gives 0x01 and the next press 0x80.
        if (!(q.keys[vk] & 0x80)) q.keys[vk] ^= 0x01;
        q.keys[vk] |= 0x80;
    } else {
        q.keys[vk] &= ~0x80;
    }
}

// One look at the queue; the lock is held (ServeSent drops it while calling).
bool RetrieveOnce(ThreadQueue& q, Lock& lk, MSG* out, HWND filter, UINT min, UINT max, UINT flags) {
    // Sent messages run even if nothing else is found. This must come before any look at the
    // lists: the lock is dropped during the handlers, which may post, remove input or destroy
    // windows, so iterators taken earlier could be stale.
    MessageQueue::ServeSent(q, lk);
    bool remove = flags & PM_REMOVE;
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (MatchesWindow(filter, it->hwnd) && MatchesRange(min, max, it->message)) {
            *out = *it;
            // The slot is the one QueuePosted released for this message. It is read through the
            // iterator, so this has to precede the erase.
            SanitizerSync::Acquire(&q.postSync[it->syncSlot]);
            if (remove) q.posted.erase(it);
            StampMessage(q, *out);
            return true;
        }
    }
    for (auto it = q.input.begin(); it != q.input.end(); ++it) {
        if (MatchesWindow(filter, it->hwnd) && MatchesRange(min, max, it->message)) {
            *out = *it;
            SanitizerSync::Acquire(&q.input);
            // A message that is only peeked at does not change the key state, otherwise a peek
            // followed by the real retrieval would track the same key twice.
            if (remove) {
                q.input.erase(it);
                TrackKeys(q, *out);
            }
            StampMessage(q, *out);
            return true;
        }
    }
    // The message range applies to WM_QUIT, but the window filter does not. Taking it clears the
    // flag, so each PostQuitMessage ends one loop.
    if (q.quit && MatchesRange(min, max, WM_QUIT)) {
        *out = MSG{nullptr, WM_QUIT, (WPARAM)q.quitCode, 0, (DWORD)UiClock::Now(), q.lastPos};
        if (remove) q.quit = false;
        return true;
    }
    if (MatchesRange(min, max, WM_PAINT)) {
        if (Window* w = FindPaintForThread(q.tid, filter)) {
            // WM_PAINT is made up on demand. Taking it clears internalPaint but leaves hasUpdate,
            // so a window whose update is not cleared elsewhere is reported again at the next
            // retrieval.
            if (remove) w->internalPaint = false;
            *out = MSG{w->Handle(), WM_PAINT, 0, 0, (DWORD)UiClock::Now(), q.lastPos};
            return true;
        }
    }
    if (MatchesRange(min, max, WM_TIMER)) {
        uint64_t now = UiClock::Now();
        Timer* best = nullptr;
        // Of the timers that are due, the one that has waited longest goes first, so a fast timer
        // cannot starve a slow one.
        for (Timer& t : q.timers)
            if (t.due <= now && MatchesWindow(filter, t.hwnd) && (!best || t.due < best->due)) best = &t;
        if (best) {
            *out = MSG{best->hwnd, WM_TIMER, (WPARAM)best->id, reinterpret_cast<LPARAM>(best->proc), (DWORD)now, q.lastPos};
            // Counted from now and not from the old due time, so missed ticks merge into one. A
            // 100 ms timer due at 1000 and taken at 1350 is next due at 1450, with one message
            // instead of four.
            if (remove) best->due = now + std::max<UINT>(best->period, 1);
            return true;
        }
    }
    return false;
}

// A display that must be polled (no thread of its own brings its events):
// shows what changed and takes its events, the lock let go meanwhile.
// False, and nothing done, for one that need not be.
bool PollDisplay(Display& d, Lock& lk) {
    if (!d.MustPoll()) return false;
    lk.unlock();
    d.PresentIfDirty();
    d.PumpEvents();
    lk.lock();
    return true;
}

}  // namespace

// ---- calling ----------------------------------------------------------------------------

LRESULT MessageQueue::CallWindow(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The procedure is read under the lock but called without it, so the handler can call window
    // functions and other threads can go on. A window that is gone gives 0, and one without a
    // procedure gets DefWindowProc.
    WNDPROC proc;
    {
        std::lock_guard<WindowLock> g(WindowManager::Lock());
        Window* w = WindowManager::FindOrSetError(h);
        if (!w) return 0;
        proc = w->proc;
    }
    return proc ? proc(h, msg, wParam, lParam) : DefWindowProc(h, msg, wParam, lParam);
}

void MessageQueue::ServeSent(ThreadQueue& q, Lock& lk) {
    while (!q.sent.empty()) {
        auto sm = q.sent.front();
        // Removed before the call: the handler may itself wait or retrieve, which enters ServeSent
        // again and would otherwise run the same message twice. The loop then reads the list
        // afresh after each call.
        q.sent.pop_front();
        SanitizerSync::Acquire(sm.get());
        lk.unlock();
        LRESULT r;
        ++q.inSend;
        // With this number and no window, lParam points to a function in the frame of RunOnOwner,
        // which stays valid because that method waits without a timeout.
        if (sm->msg == kMsgRunOnOwner && !sm->hwnd)
            r = (*reinterpret_cast<const std::function<LRESULT()>*>(sm->lParam))();
        else
            r = CallWindow(sm->hwnd, sm->msg, sm->wParam, sm->lParam);
        --q.inSend;
        lk.lock();
        SanitizerSync::Release(&sm->result);
        // Result, done flag and wake-up all happen under the lock, so a waiting sender that sees
        // done also sees the result. There is no sender for SendNotify or after a timeout.
        sm->result = r;
        sm->done = true;
        if (sm->sender) WindowManager::Wake(*sm->sender);
    }
}

void MessageQueue::WaitOnQueue(ThreadQueue& q, Lock& lk, uint64_t deadline) {
    using namespace std::chrono;
    Display& d = Display::Get();
    if (PollDisplay(d, lk)) {
        // PollDisplay let the lock go, so messages may have arrived or the screen changed since
        // the caller looked. Returning lets the caller look again before it sleeps.
        if (q.signaled.exchange(false) || WindowManager::ScreenDirty().load()) return;
        // A deadline on the fake clock says nothing about real time, so the wait is a short real
        // one and the display is polled again soon.
        if (UiClock::IsFake()) {
            q.cv.wait_for(lk, milliseconds(10));
            return;
        }
        // Until desktop input, a message (every Wake reaches the backend) or
        // the next timer; the slice only guards against surprises.
        uint64_t wait = kDesktopIdleSliceMs;
        // A deadline of 0 means none. Otherwise the sleep ends at the deadline: at 5000 with a
        // deadline of 5200 it is 200 ms, and with one already past it is 0.
        if (deadline) {
            uint64_t now = UiClock::Now();
            wait = deadline > now ? std::min<uint64_t>(wait, deadline - now) : 0;
        }
        if (!wait) return;
        lk.unlock();
        const bool waited = d.WaitEvents(wait);
        lk.lock();
        // When WaitEvents reports that it did not wait, this short sleep keeps the loop from
        // spinning; the 10 ms limit brings the display's next poll soon.
        if (!waited) q.cv.wait_for(lk, milliseconds(std::min<uint64_t>(wait, 10)));
        return;
    }
    if (q.signaled.exchange(false)) return;
    if (UiClock::IsFake()) {
        // Instead of sleeping, the fake clock jumps to the next timer, so its message is found on
        // the caller's next round without any real time passing.
        if (deadline && UiClock::AutoAdvance()) {
            UiClock::AdvanceTo(deadline);
            return;
        }
        // The fake clock wakes every queue when it moves; the slice only guards against surprises.
        q.cv.wait_for(lk, milliseconds(50));
        return;
    }
    uint64_t now = UiClock::Now();
    uint64_t wait = kIdleSliceMs;
    if (deadline) wait = deadline > now ? std::min<uint64_t>(wait, deadline - now) : 0;
    if (wait) q.cv.wait_for(lk, milliseconds(wait));
}

// Returns 0 when there are no timers. SetTimer adds at least 1 to the current time, so a real due
// time does not collide with that.
uint64_t MessageQueue::NextTimerDue(const ThreadQueue& q) {
    uint64_t best = 0;
    for (const Timer& t : q.timers)
        if (!best || t.due < best) best = t.due;
    return best;
}

// Works on the queue without taking the lock, so the caller must hold it. Sent messages are left
// in place: ServeSent still completes them, with 0 once the window cannot be found, and so their
// senders are released.
void MessageQueue::ForgetWindow(Window* w) {
    ThreadQueue* q = w->queue.get();
    if (!q) return;
    HWND h = w->Handle();
    auto drop = [h](auto& d) {
        d.erase(std::remove_if(d.begin(), d.end(), [h](const MSG& m) { return m.hwnd == h; }), d.end());
    };
    drop(q->posted);
    drop(q->input);
    q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(), [h](const Timer& t) { return t.hwnd == h; }),
                    q->timers.end());
    if (q->focus == h) q->focus = nullptr;
    if (q->active == h) q->active = nullptr;
}

// ---- sending ------------------------------------------------------------------------------

LRESULT MessageQueue::Send(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeoutMs, bool* ok) {
    if (ok) *ok = false;
    auto me = WindowManager::CurrentQueue();
    Lock lk(WindowManager::Lock());
    Window* w = WindowManager::FindOrSetError(h);
    if (!w) return 0;
    // Within one thread the procedure is called directly, without the queue. Waiting for a reply
    // would hang, as the thread that has to answer is the one waiting.
    if (w->tid == me->tid) {
        lk.unlock();
        if (ok) *ok = true;
        return CallWindow(h, msg, wParam, lParam);
    }
    auto target = w->queue;
    if (!target || !target->alive) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    SentMessage m{.hwnd = h, .msg = msg, .wParam = wParam, .lParam = lParam, .sender = me};
    if (msg == WM_COPYDATA && timeoutMs != INFINITE && lParam) {
        // The sender may stop waiting while the handler still reads the data.
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        const auto* p = static_cast<const uint8_t*>(cds->lpData);
        if (p) m.ownedBytes.assign(p, p + cds->cbData);
        // The extra bytes are not counted in cbData: a 6-byte text gets 8 bytes here, and the
        // handler is still told 6. They also keep the buffer from being empty even for empty data,
        // which the test after QueueSent relies on.
        m.ownedBytes.resize(size_t(cds->cbData) + 2, 0);  // a text read up to its NUL stays inside
        m.ownedCopy = COPYDATASTRUCT{cds->dwData, cds->cbData, p ? m.ownedBytes.data() : nullptr};
    }
    auto sm = QueueSent(*target, std::move(m));
    // Set only now because the copy has reached its final address in the shared record; earlier it
    // would have pointed into the local one. The lock has been held since queuing, so the target
    // cannot have read the old pointer.
    if (!sm->ownedBytes.empty()) sm->lParam = reinterpret_cast<LPARAM>(&sm->ownedCopy);
    uint64_t start = RealNow();
    while (!sm->done) {
        // Serving its own sent messages while it waits keeps two threads that send to each other
        // from blocking for good. SMTO_BLOCK turns this off.
        if (!(flags & SMTO_BLOCK) && !me->sent.empty()) {
            ServeSent(*me, lk);
            continue;
        }
        if (timeoutMs != INFINITE) {
            uint64_t now = RealNow();
            if (now - start >= timeoutMs) {
                // Not handled yet: withdrawn, so it never runs after the sender
                // and its data are gone. Being handled: the result goes nowhere.
                auto it = std::find(target->sent.begin(), target->sent.end(), sm);
                if (it != target->sent.end()) target->sent.erase(it);
                sm->sender = nullptr;
                SetLastError(ERROR_TIMEOUT);
                return 0;
            }
        }
        // The lock was dropped for polling, so the reply or a message for this thread may have
        // come meanwhile. Checking here avoids sleeping on a wake that has already passed.
        if (PollDisplay(Display::Get(), lk) && (sm->done || !me->sent.empty())) continue;
        me->cv.wait_for(lk, std::chrono::milliseconds(10));
    }
    SanitizerSync::Acquire(&sm->result);
    if (!target->alive && !sm->result) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    if (ok) *ok = true;
    return sm->result;
}

// The result says whether the message was handed over, not what the handler returned. On the
// window's own thread the call is direct, unless queueAlways asks for it to run later from
// ServeSent.
bool MessageQueue::SendNotify(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, bool queueAlways) {
    DWORD me = GetCurrentThreadId();
    Lock lk(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    if (!w) return false;
    if (w->tid == me && !queueAlways) {
        lk.unlock();
        CallWindow(h, msg, wParam, lParam);
        return true;
    }
    auto target = w->queue;
    if (!target || !target->alive) return false;
    QueueSent(*target, {.hwnd = h, .msg = msg, .wParam = wParam, .lParam = lParam});  // nobody waits
    return true;
}

// Runs fn on the thread that owns the window, without the lock, and waits for it. There is no
// timeout, because the target uses fn by address. If the window or its queue is gone, fn does not
// run and the result is 0, which fn may also return.
LRESULT MessageQueue::RunOnOwner(HWND h, const std::function<LRESULT()>& fn) {
    auto me = WindowManager::CurrentQueue();
    Lock lk(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    if (!w) return 0;
    if (w->tid == me->tid) {
        lk.unlock();
        return fn();
    }
    auto target = w->queue;
    if (!target || !target->alive) return 0;
    auto sm = QueueSent(*target, {.msg = kMsgRunOnOwner, .lParam = (LPARAM)(const void*)&fn, .sender = me});
    while (!sm->done) {
        if (!me->sent.empty()) {
            ServeSent(*me, lk);
            continue;
        }
        me->cv.wait_for(lk, std::chrono::milliseconds(10));
    }
    SanitizerSync::Acquire(&sm->result);
    return sm->result;
}

// ---- posting -------------------------------------------------------------------------------

void MessageQueue::QueuePosted(ThreadQueue& q, const MSG& m) {
    // The slot travels with the message so that RetrieveOnce acquires the same one. Numbers come
    // round again after 256 posts. The caller holds the lock and wakes the queue itself.
    const uint8_t slot = q.nextPostSync++;
    SanitizerSync::Release(&q.postSync[slot]);
    q.posted.emplace_back(m, slot);
}

bool MessageQueue::Post(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!h) return PostThread(GetCurrentThreadId(), msg, wParam, lParam);
    if (h == HWND_BROADCAST) {
        // Every top-level window means those of other processes too: a
        // message that cannot reach them (one that carries a pointer) is
        // refused as a whole rather than answered with a success.
        if (!RemoteWindows::CarriesOnlyNumbers(msg)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        {
            std::lock_guard<WindowLock> g(WindowManager::Lock());
            for (Window* w : WindowManager::TopLevels()) {
                if (w->messageOnly || !w->queue || !w->queue->alive) continue;
                QueuePosted(*w->queue, MSG{w->Handle(), msg, wParam, lParam, (DWORD)UiClock::Now(), {}});
                WindowManager::Wake(*w->queue);
            }
        }
        RemoteWindows::PostBroadcast(msg, wParam, lParam);
        return true;
    }
    if (!WindowManager::IsLocalHandle(h)) return RemoteWindows::Post(h, msg, wParam, lParam);
    std::lock_guard<WindowLock> g(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    if (!w || !w->queue || !w->queue->alive) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (w->queue->posted.size() >= kMaxPosted) {
        SetLastError(kErrorNotEnoughQuota);
        return false;
    }
    QueuePosted(*w->queue, MSG{h, msg, wParam, lParam, (DWORD)UiClock::Now(), {}});
    WindowManager::Wake(*w->queue);
    return true;
}

bool MessageQueue::PostThread(DWORD tid, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Asks for the caller's own queue first, so that the lookup by thread id finds it even if this
    // thread has not used messages before.
    if (tid == GetCurrentThreadId()) WindowManager::CurrentQueue();
    std::lock_guard<WindowLock> g(WindowManager::Lock());
    auto q = WindowManager::QueueOf(tid);
    if (!q || !q->alive) {
        SetLastError(kErrorInvalidThreadId);
        return false;
    }
    if (q->posted.size() >= kMaxPosted) {
        SetLastError(kErrorNotEnoughQuota);
        return false;
    }
    QueuePosted(*q, MSG{nullptr, msg, wParam, lParam, (DWORD)UiClock::Now(), {}});
    WindowManager::Wake(*q);
    return true;
}

void MessageQueue::PostInput(HWND h, const MSG& m) {
    std::lock_guard<WindowLock> g(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    if (!w || !w->queue || !w->queue->alive) return;
    auto& in = w->queue->input;
    SanitizerSync::Release(&in);
    // Successive moves merge into the newest, so a slow thread does not work through stale
    // positions. Only the last entry is looked at: move, button up, move stays three messages, and
    // the order of presses and moves is kept.
    if (m.message == WM_MOUSEMOVE && !in.empty() && in.back().message == WM_MOUSEMOVE && in.back().hwnd == m.hwnd &&
        in.back().wParam == m.wParam) {
        in.back() = m;
    } else {
        in.push_back(m);
    }
    WindowManager::Wake(*w->queue);
}

// ---- retrieving ------------------------------------------------------------------------------

BOOL MessageQueue::Peek(MSG* out, HWND filter, UINT min, UINT max, UINT flags) {
    if (!out) return FALSE;
    auto q = WindowManager::CurrentQueue();
    Display& d = Display::Get();
    if (d.MustPoll()) d.PumpEvents();
    Lock lk(WindowManager::Lock());
    // Cleared before the queue is searched, so a wake that comes after the search stays visible to
    // a later WaitOnQueue, which then does not sleep.
    q->signaled = false;
    if (RetrieveOnce(*q, lk, out, filter, min, max, flags)) return TRUE;
    // A loop that only peeks still shows what it drew.
    lk.unlock();
    if (d.MustPoll()) d.PresentIfDirty();
    return FALSE;
}

BOOL MessageQueue::Get(MSG* out, HWND filter, UINT min, UINT max) {
    if (!out) return -1;
    auto q = WindowManager::CurrentQueue();
    Lock lk(WindowManager::Lock());
    // A filter window that does not exist gives -1 at once, where waiting for its messages could
    // last forever. Callers must tell -1 apart from 1, since both are nonzero.
    if (filter && filter != (HWND)(intptr_t)-1 && !WindowManager::FindOrSetError(filter)) return -1;
    for (;;) {
        if (RetrieveOnce(*q, lk, out, filter, min, max, PM_REMOVE)) return out->message == WM_QUIT ? 0 : 1;
        // Nothing to handle: the test's hook looks and acts; what it queued is taken at once.
        if (RunIdleHook(lk) && RetrieveOnce(*q, lk, out, filter, min, max, PM_REMOVE))
            return out->message == WM_QUIT ? 0 : 1;
        // The deadline is worked out anew each round, as handlers and other threads can add or
        // remove timers. Waking too early does no harm, because the loop just searches again.
        WaitOnQueue(*q, lk, NextTimerDue(*q));
    }
}

void MessageQueue::SetIdleHook(std::function<void()> hook) {
    std::lock_guard<WindowLock> g(WindowManager::Lock());
    g_idleHook = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
}

bool MessageQueue::RunIdleHook(Lock& lk) {
    if (!g_idleHook || g_inIdleHook || !Display::Get().IsUiThread()) return false;
    // This reference keeps the function alive while it runs without the lock, even if it calls
    // SetIdleHook to replace itself.
    auto hook = g_idleHook;
    g_inIdleHook = true;
    lk.unlock();
    (*hook)();
    lk.lock();
    g_inIdleHook = false;
    return true;
}

namespace {

bool HasInput(ThreadQueue& q, DWORD mask) {
    if ((mask & QS_SENDMESSAGE) && !q.sent.empty()) return true;
    // A pending quit counts as a posted message here, so that a loop waiting for posted messages
    // wakes up and finds WM_QUIT.
    if ((mask & QS_POSTMESSAGE) && (!q.posted.empty() || q.quit)) return true;
    if (mask & QS_HOTKEY)
        for (const MSG& m : q.posted)
            if (m.message == WM_HOTKEY) return true;
    if (mask & (QS_KEY | QS_MOUSEMOVE | QS_MOUSEBUTTON)) {
        for (const MSG& m : q.input) {
            bool key = m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST;
            bool move = m.message == WM_MOUSEMOVE;
            if ((key && (mask & QS_KEY)) || (move && (mask & QS_MOUSEMOVE)) ||
                (!key && !move && (mask & QS_MOUSEBUTTON)))
                return true;
        }
    }
    if ((mask & QS_PAINT) && FindPaintForThread(q.tid, nullptr)) return true;
    if (mask & QS_TIMER) {
        uint64_t now = UiClock::Now();
        for (const Timer& t : q.timers)
            if (t.due <= now) return true;
    }
    return false;
}

}  // namespace

DWORD MessageQueue::MsgWait(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs, DWORD wakeMask) {
    auto q = WindowManager::CurrentQueue();
    Display& d = Display::Get();
    uint64_t start = RealNow();
    for (;;) {
        {
            SanitizerSync::Hidden hidden;
            // Must happen before the queue is examined. A wake that arrives between the check and
            // the sleep then leaves the flag set and ends the wait at once; clearing it afterwards
            // would lose that wake.
            q->signaled = false;
        }
        uint64_t nextDue;
        {
            Lock lk(WindowManager::Lock());
            if (HasInput(*q, wakeMask)) return WAIT_OBJECT_0 + count;
            // The hook runs only if nothing of any kind is waiting, not merely nothing the mask
            // asks for. What it queued is then checked against the mask.
            if (!HasInput(*q, QS_ALLINPUT) && RunIdleHook(lk) && HasInput(*q, wakeMask)) return WAIT_OBJECT_0 + count;
            nextDue = (wakeMask & QS_TIMER) ? NextTimerDue(*q) : 0;
        }
        if (d.MustPoll()) {
            d.PresentIfDirty();
            d.PumpEvents();
        }
        uint64_t slice = INFINITE;
        if (timeoutMs != INFINITE) {
            uint64_t el = RealNow() - start;
            // What is left of the caller's timeout: with 100 ms asked for and 30 gone, 70 remain.
            // It stays at 0 once the time is up, as the unsigned subtraction would wrap.
            slice = el >= timeoutMs ? 0 : timeoutMs - el;
        }
        if (nextDue) {
            if (UiClock::IsFake()) {
                if (UiClock::AutoAdvance()) {
                    UiClock::AdvanceTo(nextDue);
                    continue;
                }
            } else {
                uint64_t now = UiClock::Now();
                slice = std::min<uint64_t>(slice, nextDue > now ? nextDue - now : 0);
            }
        }
        // A polled display brings no wake-up for its events, so the wait is cut to 10 ms and the
        // loop comes back to pump them.
        if (d.MustPoll()) slice = std::min<uint64_t>(slice, 10);
        DWORD r = vell::WaitForObjects(count, handles, waitAll, (DWORD)std::min<uint64_t>(slice, INFINITE),
                                       [&q]() { return q->signaled.load(); });
        if (r == WAIT_TIMEOUT) {
            // The wait may have ended for a timer or a display poll and not for the caller's
            // timeout, so the real time decides. The last look at the queue lets input that came
            // at the final moment win over WAIT_TIMEOUT.
            if (timeoutMs != INFINITE && RealNow() - start >= timeoutMs) {
                Lock lk(WindowManager::Lock());
                return HasInput(*q, wakeMask) ? WAIT_OBJECT_0 + count : WAIT_TIMEOUT;
            }
            continue;
        }
        if (r == WAIT_OBJECT_0 + count) continue;  // re-check what arrived against the mask
        return r;
    }
}

}  // namespace vell::ui
