// ShellTray.cpp: Shell_NotifyIcon and the icons of the task bar.
#include "user/ShellTray.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "gdi/Gdi.h"
#include "gdi/Icons.h"
#include "user/Display.h"
#include "user/WinShell.h"
#include "user/WindowManager.h"

namespace vell::ui {
namespace {

// Keeps one list of notification icons, oldest first, which Shell_NotifyIcon edits, Draw paints
// and the pen functions hit-test. IconRect turns a place in the bar into a rectangle for both
// drawing and hit testing, so the two agree. PenDown keeps a copy of the icon it hit and PenUp
// uses that copy up, so the owner gets both messages even if the pen moved away or the icon was
// deleted in between. Draw enters with the window manager's lock held and then takes g_trayLock,
// so the two must not be taken in the opposite order.
struct TrayIcon {
    HWND hwnd;
    UINT id;
    UINT callbackMessage;
    HICON icon;
};

std::mutex g_trayLock;
std::vector<TrayIcon>& Icons() {
    static std::vector<TrayIcon> icons;
    return icons;
}
// The icon the pen went down on, so that its pen up goes there too.
bool g_penOnIcon = false;
TrayIcon g_penIcon{};

// The rectangle of icon i (0 = newest), squares of the bar's height from the right end.
RECT IconRect(size_t i) {
    const ScreenMetrics& m = Display::Get().Metrics();
    int size = m.barHeight;
    // On a screen 240 wide with a bar 26 high, icon 0 spans x 214 to 240 and icon 1 spans 188 to
    // 214.
    int right = m.width - int(i) * size;
    return RECT{right - size, 0, right, size};
}

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The icon under a screen point when the task bar shows and no window covers it there.
bool IconAt(POINT pt, TrayIcon* out) {
    if (!Display::Get().TaskBarShown()) return false;
    HWND over = HitTestScreen(pt);
    {
        std::lock_guard<WindowLock> g(WindowManager::Lock());
        if (WindowManager::Find(WindowManager::Capture())) return false;  // the capturing window gets the pen
        Window* w = WindowManager::Find(over);
        // The flag is read from the top-level window, so a child under the pen counts as topmost
        // with its parent. A window without the flag does not keep the pen from the icon.
        if (w && (WindowManager::TopLevelOf(w)->exStyle & WS_EX_TOPMOST)) return false;
    }
    std::lock_guard<std::mutex> g(g_trayLock);
    const auto& icons = Icons();
    // The newest icon is last in the list but has place 0: with three icons, i = 2 gives place 0
    // and i = 0 gives place 2.
    for (size_t i = 0; i < icons.size(); ++i)
        if (Inside(IconRect(icons.size() - 1 - i), pt)) {
            *out = icons[i];
            return true;
        }
    return false;
}

}  // namespace

void ShellTray::Draw(Surface& screen, const RECT& bar) {
    std::lock_guard<std::mutex> g(g_trayLock);
    const auto& icons = Icons();
    if (icons.empty()) return;
    HDC dc = CreateSurfaceDC(&screen, POINT{0, 0}, bar);
    if (!dc) return;
    int small = GetSystemMetrics(SM_CXSMICON);
    for (size_t i = 0; i < icons.size(); ++i) {
        // An icon without an image still has its square, which stays blank but takes the pen.
        if (!icons[i].icon) continue;
        RECT r = IconRect(icons.size() - 1 - i);
        DrawIconEx(dc, r.left + (r.right - r.left - small) / 2, r.top + (r.bottom - r.top - small) / 2, icons[i].icon,
                   small, small, 0, nullptr, DI_NORMAL);
    }
    DeleteDC(dc);
}

bool ShellTray::PenDown(POINT pt) {
    TrayIcon hit{};
    if (!IconAt(pt, &hit)) return false;
    {
        std::lock_guard<std::mutex> g(g_trayLock);
        g_penOnIcon = true;
        g_penIcon = hit;
    }
    // Posted after g_trayLock is released. An icon without a callback message takes the pen too,
    // silently.
    if (hit.callbackMessage) PostMessage(hit.hwnd, hit.callbackMessage, hit.id, WM_LBUTTONDOWN);
    return true;
}

bool ShellTray::PenUp(POINT) {
    TrayIcon icon{};
    {
        std::lock_guard<std::mutex> g(g_trayLock);
        if (!g_penOnIcon) return false;
        g_penOnIcon = false;
        icon = g_penIcon;
    }
    if (icon.callbackMessage) PostMessage(icon.hwnd, icon.callbackMessage, icon.id, WM_LBUTTONUP);
    return true;
}

}  // namespace vell::ui

using vell::ui::Icons;

BOOL Shell_NotifyIcon(DWORD dwMessage, PNOTIFYICONDATA lpdata) {
    if (!lpdata || !IsWindow(lpdata->hWnd)) return FALSE;
    {
        std::lock_guard<std::mutex> g(vell::ui::g_trayLock);
        auto& icons = Icons();
        auto it = std::find_if(icons.begin(), icons.end(), [&](const vell::ui::TrayIcon& t) {
            return t.hwnd == lpdata->hWnd && t.id == lpdata->uID;
        });
        switch (dwMessage) {
        case NIM_ADD:
            // Window and id together identify an icon, so adding the pair twice fails and leaves
            // the first entry as it was.
            if (it != icons.end()) return FALSE;
            icons.push_back({lpdata->hWnd, lpdata->uID, (lpdata->uFlags & NIF_MESSAGE) ? lpdata->uCallbackMessage : 0,
                             (lpdata->uFlags & NIF_ICON) ? lpdata->hIcon : nullptr});
            break;
        case NIM_MODIFY:
            if (it == icons.end()) return FALSE;
            if (lpdata->uFlags & NIF_MESSAGE) it->callbackMessage = lpdata->uCallbackMessage;
            if (lpdata->uFlags & NIF_ICON) it->icon = lpdata->hIcon;
            break;
        case NIM_DELETE:
            if (it == icons.end()) return FALSE;
            icons.erase(it);
            break;
        default: return FALSE;
        }
    }
    // Reached only when the list or an entry was handled successfully; every failure has returned
    // before.
    vell::ui::WindowManager::ScreenDirty() = true;
    return TRUE;
}
