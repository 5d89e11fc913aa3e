// Display.cpp: screen facts from VELL_SCREEN, the shell strip, power,
// composition of the top-level windows and the choice of backend.
#include "user/Display.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gdi/Gdi.h"
#include "gdi/ScreenSetting.h"
#include "kernel/Module.h"
#include "kernel/Thread.h"
#include "user/ShellTray.h"
#include "user/WinShell.h"
#include "user/WindowManager.h"

namespace vell::ui {
namespace {

// The shell strip's colours: a dark bar as the device's shell draws it.
constexpr uint32_t kDesktop = 0x00FFFFFF;
constexpr uint32_t kBar = 0x00203A6A;
constexpr uint32_t kBarLine = 0x00102040;
constexpr uint32_t kSipButton = 0x00D0D8E8;

void FillRows(Surface& s, const RECT& r, uint32_t px) { s.Fill(r, px); }

void Blit(Surface& dst, const Surface& src, int x, int y) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(dst.Width(), x + src.Width()), y1 = std::min(dst.Height(), y + src.Height());
    if (x0 >= x1 || y0 >= y1) return;
    for (int yy = y0; yy < y1; ++yy)
        std::memcpy(dst.Row32(yy) + x0, src.Row32(yy - y) + (x0 - x), size_t(x1 - x0) * 4);
}

// Gives the pages of a surface's pixels back to the system: the next drawing
// takes fresh ones, and until then what the pixels read is undefined. Only
// whole pages inside the block: the partial ones at its ends may hold the
// allocator's data.
void GiveBackPixels(Surface& s) {
    if (s.Empty() || s.Stride() <= 0) return;
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t start = uintptr_t(s.Row(0)), end = start + size_t(s.Stride()) * size_t(s.Height());
    const uintptr_t first = (start + page - 1) & ~(page - 1), last = end & ~(page - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace

std::string DesktopWindowTitle() {
    const std::string exe = ExecutablePathUtf8();
    return exe.substr(exe.rfind('/') + 1);
}

Display& Display::Get() {
    static Display* d = new Display();  // lives until exit
    return *d;
}

Display::Display() {
    const ScreenSetting screen = ParseScreenSetting(std::getenv("VELL_SCREEN"));
    naturalW_ = screen.width;
    naturalH_ = screen.height;
    ApplyDpi(screen.dpi);
    const char* disp = std::getenv("VELL_DISPLAY");
    wantSdl_ = !disp || std::strcmp(disp, "headless") != 0;
    // Made without screenLock_: nobody sees the display yet, and its first
    // caller may hold the window lock, which is taken after the screen's.
    SizeScreen();
    screen_ = std::make_unique<Surface>(m_.width, m_.height);
}

void Display::ApplyDpi(int dpi) {
    m_.dpi = dpi;
    m_.barHeight = int(dpi / 96.0 * 26 + 0.5);
    m_.captionHeight = m_.barHeight;
    m_.scrollWidth = std::max(8, 13 * dpi / 96);
    m_.doubleClickSize = std::max(4, 8 * dpi / 96);
}

void Display::SizeScreen() {
    bool swap = m_.orientation == DMDO_90 || m_.orientation == DMDO_270;
    m_.width = swap ? naturalH_ : naturalW_;
    m_.height = swap ? naturalW_ : naturalH_;
    SetGdiScreenInfo(m_.width, m_.height, m_.dpi);
}

void Display::ApplyOrientation() {
    SizeScreen();
    std::lock_guard<std::mutex> g(screenLock_);
    screen_->Resize(m_.width, m_.height);
}

RECT Display::WorkArea() const { return RECT{0, m_.barHeight, m_.width, m_.height - m_.barHeight}; }

void Display::ShowTaskBar(bool on) {
    taskBar_ = on;
    WindowManager::ScreenDirty() = true;
}

RECT Display::SipButtonPlace() const {
    const int bar = m_.barHeight, bw = bar, bh = bar * 2 / 3, margin = bar / 8;
    const int y = m_.height - bar + (bar - bh) / 2;
    return RECT{m_.width - margin - bw, y, m_.width - margin, y + bh};
}

RECT Display::SipButtonRect() const {
    return sipButton_ && !desktopKeyboard_ ? SipButtonPlace() : RECT{0, 0, 0, 0};
}

void Display::ShowSipButton(bool on) {
    if (sipButton_.exchange(on) == on || desktopKeyboard_) return;
    // What lies in the menu bar is drawn anew: command bars leave out the
    // buttons that would reach the input-panel button only while it shows.
    const RECT strip{0, m_.height - m_.barHeight, m_.width, m_.height};
    std::lock_guard<WindowLock> g(WindowManager::Lock());
    for (Window* w : WindowManager::TopLevels()) {
        RECT cut, r = strip;
        if (!IntersectRect(&cut, &w->rect, &strip)) continue;
        const RECT in = WindowManager::NonClientInsets(w);
        OffsetRect(&r, -w->rect.left - in.left, -w->rect.top - in.top);
        WindowManager::Invalidate(w, &r, false);
    }
    WindowManager::ScreenDirty() = true;
}

void Display::SetPower(bool on) {
    power_ = on;
    WindowManager::ScreenDirty() = true;
}

void Display::Reshape() {
    ApplyOrientation();
    if (backend_ && IsUiThread())
        backend_->Resized(m_.width, m_.height);
    else
        resizePending_ = true;
    WindowManager::ScreenDirty() = true;
}

bool Display::SetOrientation(int dmdo) {
    if (dmdo != DMDO_0 && dmdo != DMDO_90 && dmdo != DMDO_180 && dmdo != DMDO_270) return false;
    m_.orientation = dmdo;
    Reshape();
    return true;
}

bool Display::SetScreen(int width, int height, int dpi) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192 || dpi <= 0 || dpi > 1000) return false;
    naturalW_ = width;
    naturalH_ = height;
    ApplyDpi(dpi);
    Reshape();
    return true;
}

void Display::AttachUiThread() {
    DWORD me = GetCurrentThreadId();
    DWORD none = 0;
    if (!uiThread_.compare_exchange_strong(none, me)) return;
    if (wantSdl_) {
        backend_ = CreateSdlBackend(m_.width, m_.height);
        if (!backend_) std::fprintf(stderr, "vell: no desktop display available, running headless\n");
        desktopKeyboard_ = backend_ != nullptr;
    }
}

bool Display::IsUiThread() const { return uiThread_.load() == GetCurrentThreadId(); }

bool Display::MustPoll() const { return backend_ && IsUiThread(); }

bool Display::PumpEvents() {
    if (!backend_ || !IsUiThread()) return false;
    return backend_->Pump();
}

bool Display::WaitEvents(uint64_t ms) {
    if (!backend_ || !IsUiThread()) return false;
    return backend_->Wait(ms);
}

void Display::PresentIfDirty() {
    if (!backend_ || !IsUiThread()) return;
    if (resizePending_.exchange(false)) backend_->Resized(m_.width, m_.height);
    if (!WindowManager::ScreenDirty().exchange(false)) return;
    std::lock_guard<std::mutex> g(screenLock_);
    backend_->Present(Compose());
}

HDC Display::OpenScreenDC() {
    std::lock_guard<std::mutex> g(screenLock_);
    Surface& s = Compose();
    HDC dc = CreateSurfaceDC(&s, POINT{0, 0}, RECT{0, 0, s.Width(), s.Height()});
    if (dc) ++screenDCs_;
    return dc;
}

bool Display::CloseScreenDC(HDC dc) {
    // The screen surface lives as long as the display (a rotation resizes it in place).
    if (!dc || SurfaceOfDC(dc) != screen_.get()) return false;
    std::lock_guard<std::mutex> g(screenLock_);
    DeleteDC(dc);
    if (screenDCs_ > 0) --screenDCs_;
    LetGoOfScreen();
    return true;
}

void Display::LetGoOfScreen() {
    if (screenDCs_ == 0 && !desktopKeyboard_) GiveBackPixels(*screen_);
}

void Display::WakeUiThread(DWORD tid) {
    if (backend_ && tid == uiThread_.load()) backend_->Wake();
}

void Display::SetHoldIndicator(POINT center, int dots) {
    {
        std::lock_guard<WindowLock> g(WindowManager::Lock());
        holdCenter_ = center;
    }
    if (holdDots_.exchange(dots) != dots) WindowManager::ScreenDirty() = true;
}

void Display::RaiseWindow() {
    if (backend_ && IsUiThread()) backend_->Raise();
}

Surface& Display::Compose() {
    Surface& s = *screen_;
    RECT all{0, 0, s.Width(), s.Height()};
    if (!power_) {
        FillRows(s, all, 0);
        return s;
    }
    std::lock_guard<WindowLock> g(WindowManager::Lock());
    FillRows(s, all, kDesktop);
    int bar = m_.barHeight;
    RECT menu{0, s.Height() - bar, s.Width(), s.Height()};
    FillRows(s, menu, kBar);
    FillRows(s, RECT{0, menu.top, s.Width(), menu.top + 1}, kBarLine);
    auto& tl = WindowManager::TopLevels();
    auto draw = [&](Window* w) {
        if (!(w->style & WS_VISIBLE) || w->minimized || w->messageOnly || !w->surface) return;
        Blit(s, *w->surface, w->rect.left, w->rect.top);
    };
    // Back to front: normal windows, the shell strip's upper parts, then topmost windows.
    for (auto it = tl.rbegin(); it != tl.rend(); ++it)
        if (!((*it)->exStyle & WS_EX_TOPMOST)) draw(*it);
    if (taskBar_) {
        RECT tb{0, 0, s.Width(), bar};
        FillRows(s, tb, kBar);
        FillRows(s, RECT{0, bar - 1, s.Width(), bar}, kBarLine);
        // The task bar shows the title of the program in front, as the device's shell does.
        Window* fg = WindowManager::Find(WindowManager::Foreground());
        if (fg && !fg->text.empty()) {
            HDC dc = CreateSurfaceDC(&s, POINT{0, 0}, tb);
            if (dc) {
                SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, RGB(255, 255, 255));
                RECT tr{bar / 2, 0, s.Width() - bar / 2, bar - 1};
                DrawText(dc, fg->text.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
                DeleteDC(dc);
            }
        }
        ShellTray::Draw(s, tb);
    }
    const RECT sip = SipButtonRect();
    if (!IsRectEmpty(&sip)) FillRows(s, sip, kSipButton);
    for (auto it = tl.rbegin(); it != tl.rend(); ++it)
        if ((*it)->exStyle & WS_EX_TOPMOST) draw(*it);
    int dots = holdDots_.load();
    if (dots >= 0) {
        // Eight dots on a circle; the ones the hold has reached are filled.
        static const int kDir[8][2] = {{0, -100}, {71, -71}, {100, 0}, {71, 71}, {0, 100}, {-71, 71}, {-100, 0}, {-71, -71}};
        int radius = 14 * m_.dpi / 96, half = std::max(2, 3 * m_.dpi / 96);
        for (int i = 0; i < 8; ++i) {
            int x = holdCenter_.x + kDir[i][0] * radius / 100, y = holdCenter_.y + kDir[i][1] * radius / 100;
            RECT dot{x - half, y - half, x + half, y + half};
            FillRows(s, dot, i < dots ? 0x00FF0000u : 0x00000000u);
        }
    }
    return s;
}

}  // namespace vell::ui
