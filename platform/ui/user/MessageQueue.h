// MessageQueue.h: posting, sending, retrieving and waiting on the per-thread
// message queues (internal to the UI library).
#pragma once

#include <functional>
#include <mutex>

#include "user/WindowManager.h"

namespace vell::ui {

// A message number of the layer's own, sent to run a function on the thread
// that owns a window; never seen by window procedures.
constexpr UINT kMsgRunOnOwner = 0x03E0;

class MessageQueue {
public:
    // Calls the window's procedure on the calling thread (the caller owns it).
    static LRESULT CallWindow(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
    // SendMessage within the process (any thread). timeoutMs INFINITE waits
    // for ever; ok (may be null) is false on time-out or a vanished window.
    static LRESULT Send(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeoutMs, bool* ok);
    // Sent without waiting: a direct call on the owner's thread, queued as a
    // sent message for another thread. queueAlways queues it on the own thread too.
    static bool SendNotify(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, bool queueAlways = false);
    // Runs fn on the thread that owns w (directly when that is the caller) and waits.
    static LRESULT RunOnOwner(HWND h, const std::function<LRESULT()>& fn);
    static bool Post(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
    // Queues a posted message for q's thread (lock held); the caller wakes q.
    static void QueuePosted(ThreadQueue& q, const MSG& m);
    static bool PostThread(DWORD tid, UINT msg, WPARAM wParam, LPARAM lParam);
    // Pen and key messages for a window (lock held or not). A pen move
    // replaces a pen move that is still last in the queue.
    static void PostInput(HWND h, const MSG& m);

    static BOOL Get(MSG* out, HWND filter, UINT min, UINT max);
    static BOOL Peek(MSG* out, HWND filter, UINT min, UINT max, UINT flags);
    static DWORD MsgWait(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs, DWORD wakeMask);

    // Handles every message sent to the thread of q; lk holds the window lock.
    static void ServeSent(ThreadQueue& q, std::unique_lock<WindowLock>& lk);
    // Waits for something to arrive in q or for deadline (message clock; 0 = none).
    static void WaitOnQueue(ThreadQueue& q, std::unique_lock<WindowLock>& lk, uint64_t deadline);
    // Earliest due time of the thread's timers (0 when none), lock held.
    static uint64_t NextTimerDue(const ThreadQueue& q);
    // Drops everything queued for a window (it is being destroyed), lock held.
    static void ForgetWindow(Window* w);

    // The test's idle hook (TestDisplay.h): run on the UI thread when its
    // loop has nothing to handle, never inside itself. lk is held on entry
    // and on return; true when the hook ran.
    static void SetIdleHook(std::function<void()> hook);
    static bool RunIdleHook(std::unique_lock<WindowLock>& lk);
};

}  // namespace vell::ui
