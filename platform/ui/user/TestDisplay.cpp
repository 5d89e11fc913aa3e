// TestDisplay.cpp: the test API over the display, the input router and the
// message clock.
#include "user/TestDisplay.h"

#include "user/Display.h"
#include "gdi/Gdi.h"
#include "user/InputRouter.h"
#include "user/MessageQueue.h"
#include "user/UiClock.h"
#include "user/WindowManager.h"

namespace vell::test {

using vell::ui::Display;
using vell::ui::InputRouter;
using vell::ui::UiClock;

// Gives tests a thin layer over the display, the input router, the window manager and the clock.
// Reads of the screen run inside ReadScreen, while WindowPixels copies one window's own surface
// under the window manager's lock. Pen and key calls go straight to the router, and RunUntilIdle
// then dispatches what they queued for the calling thread. Switching or advancing the clock wakes
// the waiting threads, so that they see the new time.
bool SaveScreen(const std::string& pngPath) {
    return Display::Get().ReadScreen([&](const Surface& s) { return SaveSurfacePng(s, pngPath.c_str()); });
}

COLORREF ScreenPixel(int x, int y) {
    return Display::Get().ReadScreen([&](const Surface& s) -> COLORREF {
        if (x < 0 || y < 0 || x >= s.Width() || y >= s.Height()) return CLR_INVALID;
        return PixelToColorRef(s.GetPixel(x, y));
    });
}

std::basic_string<uint32_t> ScreenPixels(int* width, int* height) {
    return Display::Get().ReadScreen([&](const Surface& s) {
        std::basic_string<uint32_t> out;
        out.resize(size_t(s.Width()) * size_t(s.Height()));
        // Rows are packed without padding: at a width of 240, row 2 starts at index 480.
        for (int y = 0; y < s.Height(); ++y) s.ReadSpan(0, y, s.Width(), &out[size_t(y) * size_t(s.Width())]);
        if (width) *width = s.Width();
        if (height) *height = s.Height();
        return out;
    });
}

std::basic_string<uint32_t> WindowPixels(HWND topLevel, int* width, int* height) {
    // Held until the copy is done, since the surface belongs to the window and is read through a
    // plain pointer.
    std::lock_guard<ui::WindowLock> g(ui::WindowManager::Lock());
    std::basic_string<uint32_t> out;
    ui::Window* w = ui::WindowManager::Find(topLevel);
    const Surface* s = w ? w->surface.get() : nullptr;
    // Set before the early return, so an unknown window or one without a surface reports 0 x 0
    // with the empty result.
    if (width) *width = s ? s->Width() : 0;
    if (height) *height = s ? s->Height() : 0;
    if (!s) return out;
    out.resize(size_t(s->Width()) * size_t(s->Height()));
    for (int y = 0; y < s->Height(); ++y) s->ReadSpan(0, y, s->Width(), &out[size_t(y) * size_t(s->Width())]);
    return out;
}

bool SetScreen(int width, int height, int dpi) {
    Display& d = Display::Get();
    // Must be read before the switch, because afterwards the display reports the new rectangles
    // and windows that filled the old ones could not be recognised.
    RECT oldScreen = d.ScreenRect(), oldWork = d.WorkArea();
    if (!d.SetScreen(width, height, dpi)) return false;
    ui::FollowScreenChange(oldScreen, oldWork);
    return true;
}

void PenDown(int x, int y) { InputRouter::PenDown(POINT{x, y}); }
void PenMove(int x, int y) { InputRouter::PenMove(POINT{x, y}); }
void PenUp(int x, int y) { InputRouter::PenUp(POINT{x, y}); }

void Tap(int x, int y) {
    PenDown(x, y);
    PenUp(x, y);
}

void KeyDown(UINT vk) { InputRouter::Key(vk, true, false); }
void KeyRepeat(UINT vk) { InputRouter::Key(vk, true, true); }
void KeyUp(UINT vk) { InputRouter::Key(vk, false, false); }

void KeyPress(UINT vk) {
    KeyDown(vk);
    KeyUp(vk);
}

void SetIdleHook(std::function<void()> hook) { ui::MessageQueue::SetIdleHook(std::move(hook)); }

void WakeUiThread() {
    std::lock_guard<ui::WindowLock> g(ui::WindowManager::Lock());
    // Does nothing while no UI thread is known or that thread has no queue.
    if (DWORD tid = Display::Get().UiThread())
        if (auto q = ui::WindowManager::QueueOf(tid)) ui::WindowManager::Wake(*q);
}

UINT DeviceKeyForDesktopKey(const std::string& name) { return ui::DeviceKeyForDesktopKey(name.c_str()); }

int RunUntilIdle(int maxMessages) {
    int n = 0;
    MSG m;
    // The limit ends the loop even when a handler keeps posting new messages.
    while (n < maxMessages) {
        // Looks without removing first, so that WM_QUIT stays queued for the program's own loop
        // and is not counted.
        if (!PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) break;
        if (m.message == WM_QUIT) break;
        if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) break;
        TranslateMessage(&m);
        DispatchMessage(&m);
        ++n;
    }
    return n;
}

void UseFakeClock(DWORD startMs) {
    UiClock::SetFake(true, startMs);
    ui::WindowManager::WakeAll();
}

void UseRealClock() {
    UiClock::SetFake(false, 0);
    ui::WindowManager::WakeAll();
}

void AdvanceClock(DWORD ms) {
    // The time moves before the threads wake, so they check their timers against the new value:
    // from 1000, an advance of 250 gives 1250.
    UiClock::AdvanceTo(UiClock::Now() + ms);
    ui::WindowManager::WakeAll();
}

void SetAutoAdvance(bool on) { UiClock::SetAutoAdvance(on); }

// Cut to 32 bits, so it wraps to 0 after about 49.7 days.
DWORD ClockNow() { return (DWORD)UiClock::Now(); }

}  // namespace vell::test
