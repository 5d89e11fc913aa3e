// WindowManager.h: the window table, window classes, thread queues and the
// window tree with its z-order (internal to the UI library).
//
// All of it is guarded by one recursive lock. Window procedures are never
// called with the lock held: callers copy what they need, unlock, then call.
// The thread sanitizer sees neither the lock nor what it guards: a message
// posted or sent tells it what it orders (MessageQueue.cpp), and no other
// use of a window orders two threads.
// Window handles are never reused and carry the process id in their upper
// bits, so a handle tells which process owns the window.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gdi/Surface.h"
#include "kernel/SanitizerSync.h"
#include "user/WinUser.h"

namespace vell::ui {

// The window table's lock (hidden from the thread sanitizer).
using WindowLock = SanitizerSync::HiddenLock<std::recursive_mutex>;

struct ThreadQueue;

struct WindowClass {
    std::u16string name;
    std::u16string menuName;
    WNDCLASSW wc{};
};

struct Window {
    uint64_t id = 0;
    DWORD tid = 0;
    std::shared_ptr<ThreadQueue> queue;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    Window* parent = nullptr;            // a child's parent
    Window* owner = nullptr;             // a top-level window's owner
    std::vector<Window*> children;       // front to back
    RECT rect{};                         // parent's client coordinates; screen for top-level
    std::u16string text;
    LONG_PTR userData = 0;
    LONG_PTR ctrlId = 0;
    HINSTANCE instance = nullptr;
    std::vector<uint8_t> extra;
    RECT update{};                       // client coordinates, valid when hasUpdate
    bool hasUpdate = false;
    bool erase = false;
    bool ncDirty = false;
    bool internalPaint = false;
    bool noRedraw = false;
    bool minimized = false;
    bool hiddenWithOwner = false;        // hidden when its owner was minimised; shown again on restore
    bool messageOnly = false;
    bool destroying = false;
    bool dead = false;
    std::unique_ptr<Surface> surface;    // top-level windows: their pixels

    HWND Handle() const { return reinterpret_cast<HWND>(static_cast<uintptr_t>(id)); }
    bool IsChild() const { return (style & WS_CHILD) && parent; }
};

// A message sent to another thread, waiting for its result.
struct SentMessage {
    HWND hwnd = nullptr;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<ThreadQueue> sender; // null: nobody waits for the result
    // WM_COPYDATA sent with a time-out: what the handler sees, owned by the
    // message, so it outlives a sender that stopped waiting.
    COPYDATASTRUCT ownedCopy{};
    std::vector<uint8_t> ownedBytes;
};

// A posted message and the byte of its queue's sync slots (ThreadQueue)
// through which its posting comes before its retrieval for the thread
// sanitizer.
struct PostedMessage : MSG {
    PostedMessage(const MSG& m, uint8_t slot) : MSG(m), syncSlot(slot) {}
    uint8_t syncSlot;
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT period = 0;
    uint64_t due = 0;
    TIMERPROC proc = nullptr;
};

struct ThreadQueue {
    DWORD tid = 0;
    bool alive = true;
    std::deque<PostedMessage> posted;
    std::deque<MSG> input;
    // What the thread sanitizer is told (SanitizerSync.h): a posted message
    // releases the slot it gets in turn and its retrieval acquires it (a
    // slot serves again after 256 posts: at worst one more ordering); input
    // releases the queue's input as a whole.
    char postSync[256] = {};
    uint8_t nextPostSync = 0;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<Timer> timers;
    bool quit = false;
    int quitCode = 0;
    HWND focus = nullptr;
    HWND active = nullptr;
    DWORD lastTime = 0;
    POINT lastPos{};
    int inSend = 0;                      // handling a message sent from another thread
    BYTE keys[256] = {};                 // key state as of the input retrieved (GetKeyState)
    std::condition_variable_any cv;      // notified only under the window lock or hidden
    std::atomic<bool> signaled{false};   // something arrived since the last check (waits); hidden
};

class WindowManager {
public:
    static WindowLock& Lock();

    // ---- handles and lookup (lock held) ----
    static Window* Find(HWND h);             // live local window or null
    // Find, setting ERROR_INVALID_WINDOW_HANDLE when there is no such window.
    static Window* FindOrSetError(HWND h);
    static Window* FindAny(HWND h);          // also while being destroyed
    static bool IsLocalHandle(HWND h);       // carries this process's id
    static uint64_t NewId();
    static void Add(std::unique_ptr<Window> w);
    static void Remove(Window* w);           // unlinks and deletes
    static std::vector<Window*>& TopLevels(); // front to back (topmost ones first)
    static std::vector<Window*> AllWindows();

    // ---- classes ----
    static std::shared_ptr<WindowClass> FindClass(const char16_t* name);
    static bool AddClass(std::shared_ptr<WindowClass> c);
    static bool RemoveClass(const char16_t* name);

    // ---- thread queues ----
    static std::shared_ptr<ThreadQueue> CurrentQueue();     // created on first use
    static std::shared_ptr<ThreadQueue> QueueOf(DWORD tid); // null when the thread has none
    static void Wake(ThreadQueue& q);                      // something arrived (lock held or not)
    static void WakeAll();

    // ---- geometry (lock held) ----
    static RECT NonClientInsets(const Window* w);          // left, top, right, bottom widths
    static RECT ClientRectOf(const Window* w);             // (0, 0, cx, cy)
    static RECT WindowRectScreen(const Window* w);
    static POINT ClientOriginScreen(const Window* w);
    static Window* TopLevelOf(Window* w);
    static bool IsVisibleDeep(const Window* w);
    // The window's origin (window rect top-left) in its top-level window's surface.
    static POINT OffsetInTop(const Window* w);
    // The part of the window's client area not cut off by its ancestors, in
    // its top-level window's surface coordinates.
    static RECT VisibleClientInTop(const Window* w);
    static RECT VisibleWindowInTop(const Window* w);
    static bool IsDescendant(const Window* ancestor, const Window* w);

    // ---- z-order (lock held) ----
    static std::vector<Window*>& SiblingList(Window* w);
    static void PlaceInZOrder(Window* w, HWND insertAfter);

    // ---- painting state (lock held) ----
    // Adds r (client coordinates; null = all) to the update area of w and of
    // its visible children under it.
    static void Invalidate(Window* w, const RECT* r, bool erase);
    static void Validate(Window* w, const RECT* r);
    // The area a child window covered in its parent is exposed (hide, move).
    static void ExposeInParent(Window* w, const RECT& rectInParent);
    // Where drawing on w goes: its top-level window's surface, made or
    // resized to the window's size. A top-level window gets its surface when
    // it is first drawn on while shown: until then (a dialog whose controls
    // measure text while it is built hidden) drawing goes to an empty surface
    // that takes nothing, as drawing on a hidden window shows nothing.
    static Surface* SurfaceFor(Window* w);

    // Set when a window's pixels or the window stack changed; the display
    // presents and clears it. Set on another thread, it wakes the UI thread,
    // whose wait would otherwise last until its next message.
    // Hidden from the thread sanitizer: a drawing thread's mark orders nothing.
    class DirtyFlag {
    public:
        DirtyFlag& operator=(bool dirty);
        bool exchange(bool v) {
            SanitizerSync::Hidden hidden;
            return v_.exchange(v);
        }
        bool load() const {
            SanitizerSync::Hidden hidden;
            return v_.load();
        }

    private:
        std::atomic<bool> v_{true};
    };
    static DirtyFlag& ScreenDirty();

    // ---- device-wide state (lock held) ----
    static HWND& Foreground();
    static HWND& Capture();
};

// Handles <-> numbers.
inline uint64_t HandleValue(HWND h) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(h)); }
inline HWND HandleOf(uint64_t v) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(v)); }
// The process that owns a window handle (0 for special values and handles
// of no live process); handles are 32 bits (WindowSlots.h).
DWORD HandleProcess(HWND h);

// The desktop window (GetDesktopWindow): the screen, parent of the top-level
// windows as far as GetAncestor and the geometry calls go. It is not in the
// window table, so nothing destroys, moves, hides or renames it, and its
// handle names no process, so no call of another process ever reaches it.
inline HWND DesktopHandle() { return HandleOf(0x10010); }
// h is the desktop window, or null: no window (the screen for the geometry calls).
inline bool IsDesktopOrNull(HWND h) { return !h || h == DesktopHandle(); }

bool EqualNoCase(const std::u16string& a, const char16_t* b);

// The deepest enabled, visible window under a screen point (WindowApi.cpp).
HWND HitTestScreen(POINT pt);
// Makes a top-level window the foreground window (null: none). queued:
// WM_ACTIVATE goes through the queues even to the calling thread.
void ActivateWindow(HWND top, bool queued);
// DefWindowProc's WM_NCPAINT: border, client edge, caption, scroll-bar strips (PaintApi.cpp).
void DrawNonClient(HWND h);

}  // namespace vell::ui
