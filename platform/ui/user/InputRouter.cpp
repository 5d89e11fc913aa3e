// InputRouter.cpp: pen and key routing, hot keys, key capture, synthesised
// input and the tap-and-hold recognition.
#include "user/InputRouter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <vector>

#include "kernel/Thread.h"
#include "user/Display.h"
#include "user/MessageQueue.h"
#include "user/ShellTray.h"
#include "user/UiClock.h"
#include "user/WinInput.h"
#include "user/WinNotify.h"
#include "user/WinShell.h"
#include "user/WindowManager.h"

namespace vell::ui {
namespace {

using Guard = std::lock_guard<WindowLock>;

// Turns pen and key events into messages on the queues of the windows they belong to. Each event
// first updates one shared InputState under the window lock, then may be used up by waking the
// device, by the shell tray or by a hot key, and only what is left is posted to a window. The
// platform calls at the end feed synthesised input into the same path or read its state.
// SHRecognizeGesture watches that state in a loop of its own while the pen is held.
struct HotKey {
    HWND hwnd;
    DWORD tid;
    int id;
    UINT mods;  // MOD_KEYUP included for key-up registrations
    UINT vk;
};

struct InputState {
    bool penDown = false;
    POINT penPos{0, 0};
    // The four lastDown fields describe the first tap of a possible double tap and mean something
    // only while lastDownValid is set.
    HWND lastDownWnd = nullptr;
    uint64_t lastDownTime = 0;
    POINT lastDownPt{0, 0};
    bool lastDownValid = false;
    // Indexed by virtual key: bit 0x80 is set while the key is down, and bit 0x01 flips on each
    // fresh press.
    std::array<BYTE, 256> keys{};
    std::vector<HotKey> hotKeys;
    std::map<DWORD, int> capture;  // threads that opened the key capture, and how often
    bool suspended = false;  // VK_OFF: the next key or pen down wakes the device and is used up
    // The pen went down to wake the device: that stroke, its moves and its
    // up included, reaches no window (nor the task bar's icons).
    bool wakeStroke = false;
};


// Callers hold the window lock while they use the result. The object is never deleted, so it stays
// usable for threads still running at exit.
InputState& I() {
    static InputState* s = new InputState();
    return *s;
}

// A key or pen down while the device sleeps only wakes it (lock held).
bool WakeFromSuspend() {
    if (!I().suspended) return false;
    I().suspended = false;
    Display::Get().SetPower(true);
    return true;
}

// The same, lock not held; waking fires the wake-up notifications.
bool WokeUp() {
    bool woke;
    {
        Guard g(WindowManager::Lock());
        woke = WakeFromSuspend();
    }
    if (woke) vell::FireEventNotifications(NOTIFICATION_EVENT_WAKEUP);
    return woke;
}

bool IsAppKey(UINT vk) { return vk >= 0xC1 && vk <= 0xCF; }

// The key capture holds while a thread that opened it owns the foreground
// window; behind another program its hot keys fire again (lock held).
bool CaptureInFront() {
    if (I().capture.empty()) return false;
    Window* fg = WindowManager::Find(WindowManager::Foreground());
    return fg && I().capture.count(fg->tid) > 0;
}

UINT CurrentMods(UINT vk) {
    const auto& k = I().keys;
    UINT m = 0;
    if (k[VK_SHIFT] & 0x80) m |= MOD_SHIFT;
    if (k[VK_CONTROL] & 0x80) m |= MOD_CONTROL;
    if (k[VK_MENU] & 0x80) m |= MOD_ALT;
    // Keys 0xC1 to 0xCF count as pressed with the Windows key, so a hot key registered for one
    // with MOD_WIN fires without that key being held.
    if ((k[VK_LWIN] & 0x80) || IsAppKey(vk)) m |= MOD_WIN;
    return m;
}

// Converts the screen point to the target's client coordinates and drops the event if the window
// has gone. The message carries both points.
void PostPen(HWND target, UINT msg, WPARAM wParam, POINT screenPt) {
    POINT cl = screenPt;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(target);
        if (!w) return;
        POINT o = WindowManager::ClientOriginScreen(w);
        cl.x -= o.x;
        cl.y -= o.y;
    }
    // Client coordinates can be negative while the pen is captured: screen x 10 with a client
    // origin at 15 gives -5, packed as 0xFFFB, which the receiver must read back as signed.
    MSG m{target, msg, wParam, MAKELPARAM((WORD)(SHORT)cl.x, (WORD)(SHORT)cl.y), (DWORD)UiClock::Now(), screenPt};
    MessageQueue::PostInput(target, m);
}

// The window that gets a pen event at pt: the capturing one, else the one under it.
HWND PenTarget(POINT pt) {
    {
        Guard g(WindowManager::Lock());
        HWND cap = WindowManager::Capture();
        if (WindowManager::Find(cap)) return cap;
    }
    return HitTestScreen(pt);
}

// Keys go to the focus window of the foreground window's queue. If that queue has no focus, or its
// focus handle no longer resolves, the foreground window itself gets them.
HWND KeyTarget() {
    Guard g(WindowManager::Lock());
    Window* fg = WindowManager::Find(WindowManager::Foreground());
    if (!fg) return nullptr;
    if (fg->queue) {
        Window* f = WindowManager::Find(fg->queue->focus);
        if (f) return f->Handle();
    }
    return fg->Handle();
}

}  // namespace

void InputRouter::PenDown(POINT pt) {
    if (WokeUp()) {
        Guard g(WindowManager::Lock());
        InputState& s = I();
        s.wakeStroke = true;
        s.penDown = true;
        s.penPos = pt;
        s.keys[VK_LBUTTON] |= 0x80;
        // The waking tap can't serve as the first half of a double tap.
        s.lastDownValid = false;
        return;
    }
    // A stroke the tray takes returns before penDown is set, so PenMove drops its moves unless a
    // window holds the capture.
    if (ShellTray::PenDown(pt)) return;
    HWND target = PenTarget(pt);
    HWND activate = nullptr;
    UINT msg = WM_LBUTTONDOWN;
    {
        Guard g(WindowManager::Lock());
        InputState& s = I();
        s.penDown = true;
        s.penPos = pt;
        s.keys[VK_LBUTTON] |= 0x80;
        Window* w = WindowManager::Find(target);
        // A press over no window still counts as pen down in the state, but breaks off a pending
        // double tap.
        if (!w) {
            s.lastDownValid = false;
            return;
        }
        Window* top = WindowManager::TopLevelOf(w);
        // A tap brings its top-level window to the front unless it is there already, refuses
        // activation, is message-only, or the target holds the capture.
        if (top->Handle() != WindowManager::Foreground() && !(top->exStyle & WS_EX_NOACTIVATE) && !top->messageOnly &&
            WindowManager::Capture() != target)
            activate = top->Handle();
        uint64_t now = UiClock::Now();
        int half = Display::Get().Metrics().doubleClickSize / 2;
        // The second tap must hit the same window, within the time limit and half the double-click
        // size on each axis. At 192 dpi that size is 16, so a tap 8 pixels away still pairs and
        // one 9 away does not. A class without CS_DBLCLKS gets a plain press, which starts a new
        // first tap.
        bool dbl = s.lastDownValid && s.lastDownWnd == target && now - s.lastDownTime <= GetDoubleClickTime() &&
                   std::abs(pt.x - s.lastDownPt.x) <= half && std::abs(pt.y - s.lastDownPt.y) <= half &&
                   (w->cls->wc.style & CS_DBLCLKS);
        if (dbl) {
            msg = WM_LBUTTONDBLCLK;
            s.lastDownValid = false;  // a third tap starts over
        } else {
            s.lastDownValid = true;
            s.lastDownWnd = target;
            s.lastDownTime = now;
            s.lastDownPt = pt;
        }
    }
    // Activation runs with the lock released, and before the press is posted, so the window is
    // activated before the press enters its queue.
    if (activate) ActivateWindow(activate, true);
    PostPen(target, msg, MK_LBUTTON, pt);
}

void InputRouter::PenMove(POINT pt) {
    bool down;
    {
        Guard g(WindowManager::Lock());
        // The position is recorded even for moves that are then dropped, so PenPos stays current.
        I().penPos = pt;
        down = I().penDown;
        if (I().wakeStroke) return;
        if (!down && !WindowManager::Find(WindowManager::Capture())) return;  // a pen does not hover
    }
    HWND target = PenTarget(pt);
    if (target) PostPen(target, WM_MOUSEMOVE, down ? MK_LBUTTON : 0, pt);
}

void InputRouter::PenUp(POINT pt) {
    {
        Guard g(WindowManager::Lock());
        InputState& s = I();
        // The pen state is cleared ahead of the early returns below, so that a wake stroke or one
        // the tray takes can't leave the pen stuck down. Clearing 0x80 alone keeps the toggle bit.
        s.penDown = false;
        s.penPos = pt;
        s.keys[VK_LBUTTON] &= ~0x80;
        // The end of a wake stroke: no window saw its pen down.
        const bool wake = s.wakeStroke;
        s.wakeStroke = false;
        if (wake) return;
    }
    if (ShellTray::PenUp(pt)) return;
    HWND target = PenTarget(pt);
    if (target) PostPen(target, WM_LBUTTONUP, 0, pt);
}

void InputRouter::Key(UINT vk, bool down, bool repeat, bool textFollows) {
    // Keeps the index inside the 256-entry key table.
    vk &= 0xFF;
    // The press that wakes the device is used up before it is recorded. VK_OFF is exempt, as it is
    // the key that suspends.
    if (down && vk != VK_OFF && WokeUp()) return;
    HotKey hit{};
    bool hot = false;
    bool prevDown;
    {
        Guard g(WindowManager::Lock());
        InputState& s = I();
        prevDown = (s.keys[vk] & 0x80) != 0;
        // A repeat counts as already down whatever the table says, so holding a key doesn't flip
        // its toggle bit again.
        if (repeat && down) prevDown = true;
        if (down) {
            if (!prevDown) s.keys[vk] ^= 0x01;
            s.keys[vk] |= 0x80;
        } else {
            s.keys[vk] &= ~0x80;
        }
        // The power key never reaches hot keys or windows; its release changes nothing but the key
        // table.
        if (vk == VK_OFF) {
            if (down) {
                s.suspended = true;
                Display::Get().SetPower(false);
            }
            return;
        }
        if (!CaptureInFront()) {
            // The table already holds this event, so pressing Shift itself counts as MOD_SHIFT and
            // releasing it doesn't.
            UINT mods = CurrentMods(vk);
            for (const HotKey& h : s.hotKeys) {
                if (h.vk != vk) continue;
                // A MOD_KEYUP registration answers only to the release, others only to the press.
                // The remaining modifiers must match exactly: with Shift also held, a hot key for
                // Ctrl and a key doesn't fire.
                bool upReg = (h.mods & MOD_KEYUP) != 0;
                if (upReg != !down) continue;
                if ((h.mods & ~MOD_KEYUP) != mods) continue;
                hit = h;
                hot = true;
                break;
            }
        }
    }
    // An event that fires a hot key is not delivered as a key message. The WM_HOTKEY parameter has
    // the modifiers in its low word and the key in its high word, and goes to the thread when no
    // window was registered.
    if (hot) {
        UINT mods = CurrentMods(vk) | (down ? 0 : MOD_KEYUP);
        LPARAM lp = MAKELPARAM(mods, vk);
        if (hit.hwnd)
            MessageQueue::Post(hit.hwnd, WM_HOTKEY, (WPARAM)hit.id, lp);
        else
            MessageQueue::PostThread(hit.tid, WM_HOTKEY, (WPARAM)hit.id, lp);
        return;
    }
    HWND target = KeyTarget();
    if (!target) return;
    // Starts with a repeat count of 1; bit 30 says the key was down before, bit 31 that this is a
    // release. An ordinary release thus gives 0xC0000001, plus the text flag if set.
    LPARAM lp = 1;
    if (prevDown) lp |= (LPARAM)1 << 30;
    if (textFollows) lp |= kKeyTextFollows;
    if (!down) lp |= (LPARAM)1 << 31;
    lp = (LPARAM)(DWORD)lp;
    // The lock covers the read of penPos for the message.
    Guard g(WindowManager::Lock());
    MSG m{target, (UINT)(down ? WM_KEYDOWN : WM_KEYUP), (WPARAM)vk, lp, (DWORD)UiClock::Now(), I().penPos};
    MessageQueue::PostInput(target, m);
}

// Takes one UTF-16 unit, so a character outside the basic plane needs two calls. Hot keys and the
// key table are not consulted.
void InputRouter::Char(char16_t ch) {
    HWND target = KeyTarget();
    if (!target) return;
    MSG m{target, WM_CHAR, (WPARAM)ch, 1, (DWORD)UiClock::Now(), {}};
    MessageQueue::PostInput(target, m);
}

bool InputRouter::PenIsDown() {
    Guard g(WindowManager::Lock());
    return I().penDown;
}

POINT InputRouter::PenPos() {
    Guard g(WindowManager::Lock());
    return I().penPos;
}

SHORT InputRouter::KeyState(int vk) {
    Guard g(WindowManager::Lock());
    BYTE k = I().keys[vk & 0xFF];
    // The high bit means down and the low bit toggled: both together give 0x8001, which is
    // negative as a SHORT.
    return (SHORT)(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

bool InputRouter::RegisterHotKey(HWND h, int id, UINT mods, UINT vk) {
    Guard g(WindowManager::Lock());
    if (h && !WindowManager::FindOrSetError(h)) return false;
    // A window's hot key belongs to the thread that owns the window, a hot key without a window to
    // the calling thread.
    DWORD tid = h ? WindowManager::Find(h)->tid : WindowManager::CurrentQueue()->tid;
    auto& hk = I().hotKeys;
    bool up = mods & MOD_KEYUP;
    // The modifiers are compared with MOD_KEYUP included, so press and release of one combination
    // can be registered apart. Testing for a clash before anything is erased leaves the previous
    // registration in place when this one is refused.
    for (const HotKey& k : hk)
        if (k.vk == (vk & 0xFF) && k.mods == mods && !(k.hwnd == h && k.id == id)) {
            SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
            return false;
        }
    // Registering the same window and id again replaces the old combination, but only for the same
    // direction: one id can hold both a press and a release entry.
    hk.erase(std::remove_if(hk.begin(), hk.end(),
                            [&](const HotKey& k) { return k.hwnd == h && k.id == id && ((k.mods & MOD_KEYUP) != 0) == up; }),
             hk.end());
    hk.push_back(HotKey{h, tid, id, mods, vk & 0xFF});
    return true;
}

bool InputRouter::UnregisterHotKey(HWND h, int id) {
    Guard g(WindowManager::Lock());
    auto& hk = I().hotKeys;
    size_t before = hk.size();
    // Removes the press and the release entry of this id together.
    hk.erase(std::remove_if(hk.begin(), hk.end(), [&](const HotKey& k) { return k.hwnd == h && k.id == id; }),
             hk.end());
    if (hk.size() == before) {
        SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
        return false;
    }
    return true;
}

void InputRouter::OpenCapture() {
    Guard g(WindowManager::Lock());
    // Opens are counted per thread, so two opens need two closes.
    ++I().capture[GetCurrentThreadId()];
}

void InputRouter::CloseCapture() {
    Guard g(WindowManager::Lock());
    auto it = I().capture.find(GetCurrentThreadId());
    // A close without an open is ignored. The entry is erased at zero because CaptureInFront tests
    // only whether the thread is present.
    if (it != I().capture.end() && --it->second <= 0) I().capture.erase(it);
}

// Drops what still refers to the window: its hot keys, and a pending first tap, which could
// otherwise pair with a tap on a later window that has the same handle value.
void InputRouter::ForgetWindow(HWND h) {
    Guard g(WindowManager::Lock());
    auto& hk = I().hotKeys;
    hk.erase(std::remove_if(hk.begin(), hk.end(), [&](const HotKey& k) { return k.hwnd == h; }), hk.end());
    if (I().lastDownWnd == h) I().lastDownValid = false;
}

}  // namespace vell::ui

using vell::ui::InputRouter;

// ---- the platform's input calls -------------------------------------------------------------

SHORT GetKeyState(int vk) {
    auto q = vell::ui::WindowManager::CurrentQueue();
    std::lock_guard<vell::ui::WindowLock> g(vell::ui::WindowManager::Lock());
    // Reads the key table of the calling thread's own queue, whereas GetAsyncKeyState reads the
    // router's table.
    BYTE k = q->keys[vk & 0xFF];
    return (SHORT)(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}
SHORT GetAsyncKeyState(int vk) { return InputRouter::KeyState(vk); }

void keybd_event(BYTE vk, BYTE, DWORD flags, ULONG_PTR) {
    bool down = !(flags & KEYEVENTF_KEYUP);
    InputRouter::Key(vk, down, false);
}

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD, ULONG_PTR) {
    POINT pt;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        const auto& m = vell::ui::Display::Get().Metrics();
        // Absolute coordinates spread 0..65535 over the screen: on a width of 480, 32768 gives 240
        // and 65535 gives 479, the last column. The 64-bit product can't overflow.
        pt.x = (LONG)((uint64_t)std::min<DWORD>(dx, 65535) * (uint64_t)m.width / 65536);
        pt.y = (LONG)((uint64_t)std::min<DWORD>(dy, 65535) * (uint64_t)m.height / 65536);
    } else {
        pt = InputRouter::PenPos();
        pt.x += (LONG)(int32_t)dx;
        // Relative steps arrive unsigned but are signed: 0xFFFFFFFF moves by -1.
        pt.y += (LONG)(int32_t)dy;
    }
    // The order lets one call with several flags move, press and then release, which makes a tap
    // at the new place.
    if (flags & MOUSEEVENTF_MOVE) InputRouter::PenMove(pt);
    if (flags & MOUSEEVENTF_LEFTDOWN) InputRouter::PenDown(pt);
    if (flags & MOUSEEVENTF_LEFTUP) InputRouter::PenUp(pt);
}

UINT GetDoubleClickTime() { return 500; }

BOOL RegisterHotKey(HWND h, int id, UINT modifiers, UINT vk) {
    return InputRouter::RegisterHotKey(h, id, modifiers, vk) ? TRUE : FALSE;
}

BOOL UnregisterHotKey(HWND h, int id) { return InputRouter::UnregisterHotKey(h, id) ? TRUE : FALSE; }

extern "C" BOOL UnregisterFunc1(UINT, UINT) { return TRUE; }

int GXOpenInput() {
    InputRouter::OpenCapture();
    return 1;
}

int GXCloseInput() {
    InputRouter::CloseCapture();
    return 1;
}

namespace vell {

DWORD HoldTime() { return 500; }

}  // namespace vell

// Blocks its caller until the pen lifts, strays or has been held long enough, and returns 0 for
// anything but a full hold. Sent messages, painting and timers are served meanwhile.
DWORD SHRecognizeGesture(SHRGINFO* info) {
    using namespace vell::ui;
    if (!info || !IsWindow(info->hwndClient)) return 0;
    POINT down = info->ptDown;
    if (!ClientToScreen(info->hwndClient, &down)) return 0;
    if (!InputRouter::PenIsDown()) return 0;
    uint64_t hold = vell::HoldTime();
    if (info->dwFlags & SHRG_LONGDELAY) hold *= 2;
    uint64_t deadline = UiClock::Now() + hold;
    // The whole double-click size is allowed each way, so at 192 dpi the pen may drift 16 pixels
    // on either axis.
    int radius = Display::Get().Metrics().doubleClickSize;
    auto q = WindowManager::CurrentQueue();
    bool held = false;
    bool animate = !(info->dwFlags & SHRG_NOANIMATION);
    uint64_t start = UiClock::Now();
    for (;;) {
        if (animate) {
            uint64_t el = UiClock::Now() - start;
            // The dots grow with the elapsed share of the hold: 250 of 500 ms shows 4 of 8.
            Display::Get().SetHoldIndicator(down, (int)std::min<uint64_t>(8, el * 8 / std::max<uint64_t>(hold, 1)));
        }
        {
            std::unique_lock<WindowLock> lk(WindowManager::Lock());
            MessageQueue::ServeSent(*q, lk);
        }
        // The lift and the drift are tested before the deadline, so a pen already up when time
        // runs out doesn't count as a hold.
        if (!InputRouter::PenIsDown()) break;
        POINT p = InputRouter::PenPos();
        if (std::abs(p.x - down.x) > radius || std::abs(p.y - down.y) > radius) break;
        if (UiClock::Now() >= deadline) {
            held = true;
            break;
        }
        // Paint and timers go on while the pen is held.
        MSG m;
        // Only paint and timer messages are asked for, which leaves pen and key messages queued
        // for the caller's own loop.
        if (PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE) ||
            PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            DispatchMessage(&m);
            continue;
        }
        std::unique_lock<WindowLock> lk(WindowManager::Lock());
        // Sleeps until the earliest of the deadline, the next timer and the next dot; a timer time
        // of 0 means none is due.
        uint64_t wake = deadline;
        uint64_t t = MessageQueue::NextTimerDue(*q);
        if (t && t < wake) wake = t;
        // The ring fills in eight steps.
        if (animate && !UiClock::IsFake()) {
            uint64_t step = std::max<uint64_t>(hold / 8, 1);
            // Rounds up to the next step boundary: with a hold of 500 a step is 62, so at 130 ms
            // the wait ends at 186.
            uint64_t next = start + ((UiClock::Now() - start) / step + 1) * step;
            if (next < wake) wake = next;
        }
        MessageQueue::WaitOnQueue(*q, lk, wake);
    }
    // Each way out of the loop passes here, so the ring can't stay on the screen.
    if (animate) Display::Get().SetHoldIndicator(down, -1);
    if (!held) return 0;
    // This flag wins over SHRG_NOTIFYPARENT: the caller gets the command and no notification is
    // sent.
    if (info->dwFlags & SHRG_RETURNCMD) return GN_CONTEXTMENU;
    if (info->dwFlags & SHRG_NOTIFYPARENT) {
        HWND parent = GetParent(info->hwndClient);
        NMRGINFO nm{};
        nm.hdr.hwndFrom = info->hwndClient;
        nm.hdr.idFrom = (UINT_PTR)GetDlgCtrlID(info->hwndClient);
        nm.hdr.code = GN_CONTEXTMENU;
        // This point is in screen coordinates, as it was converted at the start.
        nm.ptAction = down;
        // SendMessage returns only after the parent has handled the notification, so the structure
        // can live on the stack. Without a parent nothing is sent, yet the hold is still reported.
        if (parent) SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
    }
    return 1;
}
