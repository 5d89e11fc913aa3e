// Display.h: the simulated device screen (internal to the UI library).
//
// One per process. It knows the screen's size, dpi and orientation, the
// shell strip (task bar and menu bar), the display's power, composes the
// screen from the top-level windows' surfaces and hands it to a backend:
// headless (memory only) or an SDL desktop window. The backend belongs to the
// UI thread, the first thread that creates a top-level window: only it
// presents and reads desktop input.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "gdi/Surface.h"
#include "kernel/WinTypes.h"

namespace vell::ui {

struct ScreenMetrics {
    int width = 480;
    int height = 640;
    int dpi = 192;
    int orientation = 0;   // DMDO_0, DMDO_90, DMDO_180, DMDO_270
    int barHeight = 52;    // task bar and menu bar
    int captionHeight = 52;
    int scrollWidth = 26;
    int doubleClickSize = 16;
};

// What a display backend does; all calls come from the UI thread.
class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    // Shows the composed screen.
    virtual void Present(const Surface& screen) = 0;
    // Reads pending desktop events and feeds them as input; false when the
    // backend has none (headless).
    virtual bool Pump() = 0;
    // The screen size changed (rotation).
    virtual void Resized(int width, int height) = 0;
    // Another thread queued something for the UI thread: wake its wait.
    virtual void Wake() = 0;
    // Sleeps until desktop events arrive, Wake is called or ms pass; false
    // when the backend cannot wait (the caller then polls).
    virtual bool Wait(uint64_t ms) = 0;
    // Brings the desktop window to the front.
    virtual void Raise() = 0;
};

std::unique_ptr<DisplayBackend> CreateSdlBackend(int width, int height);
// The desktop window's title: the running program's file name ("VellPlayer",
// "VellSetup"), so that the player and the editor can be told apart.
VELL_API std::string DesktopWindowTitle();
// The device key code a desktop key (by its SDL name, "F1", "Return") becomes; 0 for none.
UINT DeviceKeyForDesktopKey(const char* name);

class Display {
public:
    static Display& Get();

    const ScreenMetrics& Metrics() const { return m_; }
    RECT WorkArea() const;
    RECT ScreenRect() const { return RECT{0, 0, m_.width, m_.height}; }

    bool TaskBarShown() const { return taskBar_; }
    bool SipButtonShown() const { return sipButton_; }
    // Where the input-panel button is drawn: at the right end of the menu
    // bar, as on the device, where command bars leave their buttons out.
    // Empty while it is hidden, and with a desktop window, which has a real
    // keyboard.
    RECT SipButtonRect() const;
    void ShowTaskBar(bool on);
    void ShowSipButton(bool on);
    bool PowerOn() const { return power_; }
    void SetPower(bool on);

    // Rotates to a DMDO_ value; returns false for a bad value. Window
    // messages are the caller's (ShellApi).
    bool SetOrientation(int dmdo);
    // Another screen: its natural (unrotated) size and dpi, as VELL_SCREEN
    // gives them at start; the orientation stays. Returns false for sizes
    // outside 1..8192 or a dpi outside 1..1000. Window messages are the
    // caller's (FollowScreenChange).
    bool SetScreen(int width, int height, int dpi);

    // The calling thread becomes the UI thread if there is none yet; the SDL
    // backend is created then.
    void AttachUiThread();
    bool IsUiThread() const;
    DWORD UiThread() const { return uiThread_; }
    // Whether waits of the calling thread must poll the backend.
    bool MustPoll() const;
    // Backend events (UI thread only); false without a backend.
    bool PumpEvents();
    // Sleeps until backend events or a wake of the UI thread arrive, or ms
    // pass (UI thread only); false when it cannot, and the caller polls.
    bool WaitEvents(uint64_t ms);
    // Composes and presents when something changed (UI thread only).
    void PresentIfDirty();
    void WakeUiThread(DWORD tid);
    // The shell's tap-and-hold indication: a ring of dots around the pen,
    // filled up to dots of 8; dots < 0 removes it.
    void SetHoldIndicator(POINT center, int dots);
    void RaiseWindow();

    // The screen as the windows compose it now, handed to read under the
    // screen lock.
    template <class Read>
    auto ReadScreen(Read&& read) {
        std::lock_guard<std::mutex> g(screenLock_);
        struct LetGo {
            Display* d;
            ~LetGo() { d->LetGoOfScreen(); }
        } letGo{this};
        return read(static_cast<const Surface&>(Compose()));
    }
    // A DC over the whole screen as composed now (GetDC of no window).
    HDC OpenScreenDC();
    // Releases a DC that OpenScreenDC gave and returns true; false (and
    // nothing done) for any other DC.
    bool CloseScreenDC(HDC dc);

private:
    Display();
    // Composes the screen from the windows into the screen surface (lock held).
    Surface& Compose();
    // Without a desktop window the screen is composed only when it is read,
    // and drawn whole each time: its pixels are given back once nothing reads
    // them (lock held).
    void LetGoOfScreen();
    void ApplyDpi(int dpi);
    // Where the input-panel button goes, shown or not.
    RECT SipButtonPlace() const;
    // The size of the screen from the orientation, told to the drawing layer.
    void SizeScreen();
    // SizeScreen, and the screen surface resized to it.
    void ApplyOrientation();
    // The screen surface and the backend take the current size.
    void Reshape();

    ScreenMetrics m_;
    int naturalW_ = 480;
    int naturalH_ = 640;
    std::atomic<bool> taskBar_{true};
    std::atomic<bool> sipButton_{true};
    std::atomic<bool> power_{true};
    bool wantSdl_ = false;
    std::atomic<bool> desktopKeyboard_{false};  // the desktop window is open
    std::atomic<bool> resizePending_{false};  // rotated on another thread: the backend learns it on the UI thread
    std::atomic<DWORD> uiThread_{0};
    std::unique_ptr<DisplayBackend> backend_;
    std::mutex screenLock_;
    std::unique_ptr<Surface> screen_;
    int screenDCs_ = 0;  // DCs of OpenScreenDC not yet closed (screen lock)
    POINT holdCenter_{0, 0};
    std::atomic<int> holdDots_{-1};
};

// After the screen changed size (rotation, another screen): windows that
// covered the old screen or work area are fitted to the new one, others are
// kept on it, and every top-level window gets WM_SIZE and WM_SETTINGCHANGE
// (another thread's window through its own queue, without waiting).
void FollowScreenChange(const RECT& oldScreen, const RECT& oldWork);

}  // namespace vell::ui
