// ShellApi.cpp: system metrics, the work area, rotation, full-screen calls,
// the input panel and the display power escape.
#include <algorithm>
#include <cstring>

#include "user/Display.h"
#include "gdi/Gdi.h"
#include "gdi/Icons.h"
#include "kernel/Thread.h"
#include "user/MessageQueue.h"
#include "user/WinShell.h"
#include "user/WindowManager.h"

using namespace vell::ui;
using Guard = std::lock_guard<WindowLock>;

// Answers from the current ScreenMetrics, so the values follow a rotation and should not be cached
// across one. An index not listed returns 0, which a caller cannot tell from a real 0.
int GetSystemMetrics(int index) {
    const ScreenMetrics& m = Display::Get().Metrics();
    // Whole multiples of 96 dpi only, and at least 1: 192 dpi gives 2 and 64-pixel icons, 131 dpi
    // gives 1 and 32-pixel icons.
    int unit = std::max(1, m.dpi / 96);
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN: return m.width;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return m.height;
    // One bar height comes off twice, for a bar at the top and one at the bottom: 640 high with
    // 26-pixel bars leaves 588.
    case SM_CYFULLSCREEN: return m.height - 2 * m.barHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return m.scrollWidth;
    case SM_CYCAPTION:
    case SM_CYMENU: return m.captionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 1;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON: return 32 * unit;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16 * unit;
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 48 * unit;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return m.doubleClickSize;
    case SM_CMONITORS: return 1;
    case SM_DEBUG: return 0;
    default: return 0;
    }
}

BOOL SystemParametersInfo(UINT action, UINT uiParam, PVOID pvParam, UINT) {
    switch (action) {
    case SPI_GETWORKAREA:
        if (!pvParam) return FALSE;
        *static_cast<RECT*>(pvParam) = Display::Get().WorkArea();
        return TRUE;
    case SPI_GETPLATFORMTYPE: {
        static const char16_t kType[] = u"PocketPC";
        // uiParam counts bytes and must leave room for the terminator: 8 characters and the null
        // make 18. A smaller buffer is left untouched.
        if (!pvParam || uiParam < sizeof(kType)) return FALSE;
        std::memcpy(pvParam, kType, sizeof(kType));
        return TRUE;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

LONG ChangeDisplaySettingsEx(LPCWSTR device, LPDEVMODEW mode, HWND, DWORD flags, LPVOID) {
    if (device || !mode) return DISP_CHANGE_BADPARAM;
    Display& d = Display::Get();
    // A query is answered before anything else and changes nothing: the mask of rotations replaces
    // the caller's dmDisplayOrientation.
    if (mode->dmFields & DM_DISPLAYQUERYORIENTATION) {
        mode->dmDisplayOrientation = DMDO_90 | DMDO_180 | DMDO_270;
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (!(mode->dmFields & DM_DISPLAYORIENTATION)) return DISP_CHANGE_BADMODE;
    // With CDS_TEST the requested value is not examined; the current orientation is written over
    // it.
    if (flags & CDS_TEST) {
        mode->dmDisplayOrientation = (DWORD)d.Metrics().orientation;
        return DISP_CHANGE_SUCCESSFUL;
    }
    int want = (int)mode->dmDisplayOrientation;
    if (want != DMDO_0 && want != DMDO_90 && want != DMDO_180 && want != DMDO_270) return DISP_CHANGE_BADMODE;
    // Returning here spares every window a WM_SIZE and WM_SETTINGCHANGE when nothing turns.
    if (want == d.Metrics().orientation) return DISP_CHANGE_SUCCESSFUL;

    // Both rectangles must be read before SetOrientation: FollowScreenChange recognises
    // full-screen and work-area windows by comparing them with the old ones.
    RECT oldScreen = d.ScreenRect(), oldWork = d.WorkArea();
    d.SetOrientation(want);
    FollowScreenChange(oldScreen, oldWork);
    return DISP_CHANGE_SUCCESSFUL;
}

namespace vell::ui {

// Works in two passes: the new rectangles are computed under the window lock, then applied with it
// released, because SetWindowPos and SendMessage run window procedures. Display must already hold
// the new metrics.
void FollowScreenChange(const RECT& oldScreen, const RECT& oldWork) {
    Display& d = Display::Get();
    RECT newScreen = d.ScreenRect(), newWork = d.WorkArea();

    // Windows that covered the screen or the work area follow it; every
    // top-level window learns of the change (its own thread handles it).
    struct Change {
        // A handle, not a Window pointer: the window may be destroyed between the passes, so the
        // second looks it up again.
        HWND h;
        bool resize;
        RECT to;
    };
    std::vector<Change> changes;
    {
        Guard g(WindowManager::Lock());
        for (Window* t : WindowManager::TopLevels()) {
            if (t->messageOnly) continue;
            Change c{t->Handle(), false, t->rect};
            // Only an exact match counts as covering the screen. After a turn from 480x640 to
            // 640x480, a window at 0,0,480,640 becomes 0,0,640,480.
            if (EqualRect(&t->rect, &oldScreen)) {
                c.resize = true;
                c.to = newScreen;
            } else if (EqualRect(&t->rect, &oldWork)) {
                c.resize = true;
                c.to = newWork;
            } else {
                // Keep it on the screen.
                RECT r = t->rect;
                int w = r.right - r.left, h = r.bottom - r.top;
                // Moves left just enough to fit, but never past the left edge; the next line does
                // the same vertically. With a new height of 480, a window from 500 to 600 moves by
                // max(-500, -120) = -120 to 380..480. One from 100 to 700 is too tall and moves by
                // max(-100, -220) = -100, so its top stays visible at 0.
                if (r.right > newScreen.right) OffsetRect(&r, std::max(-r.left, newScreen.right - r.right), 0);
                if (r.bottom > newScreen.bottom) OffsetRect(&r, 0, std::max(-r.top, newScreen.bottom - r.bottom));
                (void)w;
                (void)h;
                // True for a mere move too, as the size stays the same in this branch.
                c.resize = !EqualRect(&r, &t->rect);
                c.to = r;
            }
            changes.push_back(c);
        }
    }
    for (const Change& c : changes) {
        HWND h = c.h;
        RECT to = c.to;
        bool resize = c.resize;
        auto work = [h, to, resize]() -> LRESULT {
            if (resize)
                SetWindowPos(h, nullptr, to.left, to.top, to.right - to.left, to.bottom - to.top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
            RECT cr;
            GetClientRect(h, &cr);
            // Sent even if the rectangle did not change, with the client size read after any
            // resize.
            SendMessage(h, WM_SIZE, IsIconic(h) ? SIZE_MINIMIZED : SIZE_RESTORED, MAKELPARAM(cr.right, cr.bottom));
            SendMessage(h, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
            return 0;
        };
        bool mine;
        {
            Guard g(WindowManager::Lock());
            Window* w = WindowManager::Find(h);
            // A window that has gone gives false, and the other branch then finds nothing and
            // skips it.
            mine = w && w->tid == GetCurrentThreadId();
        }
        if (mine) {
            work();
        } else {
            // Another thread's window: resized and told through its own queue, without waiting.
            if (resize) {
                Guard g(WindowManager::Lock());
                if (Window* w = WindowManager::Find(h)) {
                    // The rectangle is stored directly, so this thread never waits for the owner;
                    // the frame and client area are marked for repainting instead.
                    w->rect = to;
                    w->ncDirty = true;
                    WindowManager::Invalidate(w, nullptr, true);
                }
            }
            LPARAM sz;
            {
                Guard g(WindowManager::Lock());
                Window* w = WindowManager::Find(h);
                if (!w) continue;
                // Read after the new rectangle is stored, so WM_SIZE carries the new client size.
                RECT cr = WindowManager::ClientRectOf(w);
                sz = MAKELPARAM(cr.right, cr.bottom);
            }
            MessageQueue::SendNotify(h, WM_SIZE, SIZE_RESTORED, sz);
            MessageQueue::SendNotify(h, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
        }
    }
}

}  // namespace vell::ui

// The window is only checked for existence; the bars belong to the one shared Display. Hiding is
// applied before showing, so show wins if both flags are given.
BOOL SHFullScreen(HWND h, DWORD state) {
    if (!IsWindow(h)) return FALSE;
    Display& d = Display::Get();
    if (state & SHFS_HIDETASKBAR) d.ShowTaskBar(false);
    if (state & SHFS_SHOWTASKBAR) d.ShowTaskBar(true);
    if (state & SHFS_HIDESIPBUTTON) d.ShowSipButton(false);
    if (state & SHFS_SHOWSIPBUTTON) d.ShowSipButton(true);
    return TRUE;
}

BOOL SHSipPreference(HWND, SIPSTATE) { return TRUE; }

// Returns 1 when the escape was handled, 0 for an unknown one or a missing or short buffer.
// Structures are copied with memcpy because the char buffers promise no alignment.
int ExtEscape(HDC, int escape, int inSize, LPCSTR in, int outSize, LPSTR out) {
    Display& d = Display::Get();
    switch (escape) {
    case QUERYESCSUPPORT: {
        if (!in || inSize < (int)sizeof(DWORD)) return 0;
        DWORD which;
        std::memcpy(&which, in, sizeof which);
        return (which == SETPOWERMANAGEMENT || which == GETPOWERMANAGEMENT || which == QUERYESCSUPPORT) ? 1 : 0;
    }
    case SETPOWERMANAGEMENT: {
        if (!in || inSize < (int)sizeof(VIDEO_POWER_MANAGEMENT)) return 0;
        VIDEO_POWER_MANAGEMENT vpm;
        std::memcpy(&vpm, in, sizeof vpm);
        // Any state other than VideoPowerOn, such as suspend, counts as off.
        d.SetPower(vpm.PowerState == VideoPowerOn);
        return 1;
    }
    case GETPOWERMANAGEMENT: {
        if (!out || outSize < (int)sizeof(VIDEO_POWER_MANAGEMENT)) return 0;
        VIDEO_POWER_MANAGEMENT vpm{sizeof(VIDEO_POWER_MANAGEMENT), 1, d.PowerOn() ? (ULONG)VideoPowerOn : (ULONG)VideoPowerOff};
        std::memcpy(out, &vpm, sizeof vpm);
        return 1;
    }
    default: return 0;
    }
}

namespace vell {

ScreenFacts ScreenInfo() {
    Display& d = Display::Get();
    const ScreenMetrics& m = d.Metrics();
    // Filled by position, so the order must match the fields of ScreenFacts; one bar height serves
    // for two of them.
    return ScreenFacts{m.width,     m.height,         m.dpi,
                       m.orientation, m.barHeight,  m.barHeight,
                       d.TaskBarShown(), d.SipButtonShown(), d.PowerOn(),
                       d.SipButtonRect()};
}

}  // namespace vell

HBITMAP SHLoadImageFile(LPCTSTR pszFileName) {
    if (!pszFileName || !*pszFileName) return nullptr;
    // Zero width and height without LR_DEFAULTSIZE keep the image's own size.
    return static_cast<HBITMAP>(LoadImage(nullptr, pszFileName, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

void SystemIdleTimerReset() {}
