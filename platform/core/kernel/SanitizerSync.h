// SanitizerSync.h: what the thread sanitizer is told about the layer's own
// synchronisation. Internal to platform/.
//
// The layer keeps its books under a few locks of its own: the lock of all
// waitable objects, the handle table, the window table with the message
// queues. Seen by the sanitizer, each of them would order every two threads
// that ever waited, looked up a handle or posted a message, and hide the
// races between them. So their holds are hidden: within one, the sanitizer
// sees neither the lock's ordering nor the memory accesses it guards. What the
// platform really promises is stated instead, by the object that gives it: a
// Release by the thread that signals (an event set, a mutex released, a thread
// ended, a message posted), an Acquire by the thread whose wait or retrieval
// that signal satisfied. Outside a thread-sanitizer build all of it is nothing.
#pragma once

#include "kernel/WinTypes.h"

#if defined(__SANITIZE_THREAD__)
#define VELL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELL_TSAN 1
#endif
#endif

namespace vell {

class VELL_API SanitizerSync {
public:
#ifdef VELL_TSAN
    // Everything the calling thread did so far happens before whatever a later
    // Acquire(addr) is followed by. addr is any byte of a live object that
    // stands for the signal; the object's own address for its one signal.
    static void Release(const void* addr);
    static void Acquire(const void* addr);
    // Hidden holds nest; Release and Acquire take effect inside them too.
    static void BeginHidden();
    static void EndHidden();
#else
    static void Release(const void*) {}
    static void Acquire(const void*) {}
    static void BeginHidden() {}
    static void EndHidden() {}
#endif

    // A hidden stretch of code, as long as the scope.
    class Hidden {
    public:
        Hidden() { BeginHidden(); }
        ~Hidden() { EndHidden(); }
        Hidden(const Hidden&) = delete;
        Hidden& operator=(const Hidden&) = delete;
    };

    // A lock of the layer's books whose every hold is hidden (a lockable for
    // lock_guard, unique_lock and condition_variable_any; whoever notifies a
    // condition_variable_any waiting on it does so while holding it).
    template <class Mutex>
    class HiddenLock {
    public:
        void lock() {
            BeginHidden();
            m_.lock();
        }
        bool try_lock() {
            BeginHidden();
            if (m_.try_lock()) return true;
            EndHidden();
            return false;
        }
        void unlock() {
            m_.unlock();
            EndHidden();
        }

    private:
        Mutex m_;
    };
};

}  // namespace vell
