// WindowExtras.cpp: class data, registered messages, scrolling a window's
// pixels, region forms of invalidation, the cursor calls and beeps.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "gdi/Gdi.h"
#include "user/InputRouter.h"
#include "user/WindowManager.h"

using namespace vell::ui;
using vell::Surface;
using Guard = std::lock_guard<WindowLock>;

namespace {

// Gives access to class values, derives message numbers from names, scrolls window pixels and
// keeps the cursor state. Class values live in the WindowClass that windows share, and are read
// and changed under the window lock. Scrolling moves pixels within the top-level window's surface,
// works out the area to repaint, and moves child windows after releasing the lock. The region
// calls reduce a region to its bounding box, while the cursor handle and count are atomics that
// need no lock.
ULONG_PTR ClassValue(const WindowClass& c, int index) {
    switch (index) {
    case GCL_HBRBACKGROUND: return (ULONG_PTR)c.wc.hbrBackground;
    case GCL_HCURSOR: return (ULONG_PTR)c.wc.hCursor;
    case GCL_HICON: return (ULONG_PTR)c.wc.hIcon;
    case GCL_CBWNDEXTRA: return (ULONG_PTR)c.wc.cbWndExtra;
    case GCL_WNDPROC: return (ULONG_PTR)c.wc.lpfnWndProc;
    case GCL_STYLE: return c.wc.style;
    case GCL_MENUNAME: return (ULONG_PTR)c.wc.lpszMenuName;
    default: return 0;
    }
}

// The change reaches the class that all its windows share. A new GCL_WNDPROC affects only windows
// created later, because CreateWindowEx copies the procedure into each window.
ULONG_PTR SetClassValue(HWND h, int index, LONG_PTR value) {
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::FindOrSetError(h);
    if (!w) return 0;
    WindowClass& c = *w->cls;
    ULONG_PTR old = ClassValue(c, index);
    switch (index) {
    case GCL_HBRBACKGROUND: c.wc.hbrBackground = (HBRUSH)value; break;
    case GCL_HCURSOR: c.wc.hCursor = (HCURSOR)value; break;
    case GCL_HICON: c.wc.hIcon = (HICON)value; break;
    case GCL_WNDPROC: c.wc.lpfnWndProc = (WNDPROC)value; break;
    case GCL_STYLE: c.wc.style = (UINT)value; break;
    // GCL_CBWNDEXTRA and GCL_MENUNAME can be read through ClassValue but end up here when written,
    // so they stay unchanged.
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
    return old;
}

std::atomic<HCURSOR> g_cursor{nullptr};
std::atomic<int> g_cursorCount{0};

}  // namespace

DWORD GetClassLong(HWND h, int index) { return (DWORD)GetClassLongPtr(h, index); }
DWORD SetClassLong(HWND h, int index, LONG value) { return (DWORD)SetClassValue(h, index, value); }

ULONG_PTR GetClassLongPtr(HWND h, int index) {
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::FindOrSetError(h);
    if (!w) return 0;
    return ClassValue(*w->cls, index);
}

ULONG_PTR SetClassLongPtr(HWND h, int index, LONG_PTR value) { return SetClassValue(h, index, value); }

UINT RegisterWindowMessage(LPCWSTR name) {
    if (!name || !name[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The number depends on the name alone, so every process gets the same one without a shared
    // table. Only A to Z are folded: "Ping" and "ping" match, while other letters keep their case.
    uint32_t hash = 2166136261u;  // FNV-1a over the lower-cased name
    for (const char16_t* p = name; *p; ++p) {
        char16_t c = (*p >= u'A' && *p <= u'Z') ? char16_t(*p + 32) : *p;
        // Each 16-bit unit is fed in low byte first, whatever the byte order of the machine.
        hash = (hash ^ (c & 0xFF)) * 16777619u;
        hash = (hash ^ (c >> 8)) * 16777619u;
    }
    // The remainder runs from 0 to 0x3FFE, so results lie between 0xC000 and 0xFFFE and zero is
    // left to mean failure.
    return 0xC000u + (hash % 0x3FFFu);
}

int ScrollWindowEx(HWND h, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN, LPRECT update, UINT flags) {
    std::vector<HWND> kids;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        if (!w) return 0;
        RECT cl = WindowManager::ClientRectOf(w);
        RECT area = scroll ? *scroll : cl;
        IntersectRect(&area, &area, &cl);
        RECT lim = clip ? *clip : cl;
        IntersectRect(&lim, &lim, &cl);
        // Pixels move from area to area + (dx, dy), inside lim.
        RECT dst = area;
        OffsetRect(&dst, dx, dy);
        IntersectRect(&dst, &dst, &lim);
        Window* top = WindowManager::TopLevelOf(w);
        if (top->surface && !IsRectEmpty(&dst)) {
            Surface& s = *top->surface;
            POINT o = WindowManager::OffsetInTop(w);
            RECT in = WindowManager::NonClientInsets(w);
            // Adding the insets to the window's offset gives its client origin in surface
            // coordinates, which is where the rows are copied.
            int ox = o.x + in.left, oy = o.y + in.top;
            RECT vis = WindowManager::VisibleClientInTop(w);
            auto copyRow = [&](int y) {
                // The row is named by its destination: with dy = -10, client row 0 is filled from
                // row 10.
                int sy = y - dy;
                int ty = y + oy, fy = sy + oy;
                // Skips a row whose destination is not visible or whose source lies outside the
                // surface.
                if (ty < vis.top || ty >= vis.bottom || fy < 0 || fy >= s.Height()) return;
                int x0 = std::max<int>(dst.left + ox, vis.left), x1 = std::min<int>(dst.right + ox, vis.right);
                // Keeps the source columns inside the surface as well. With dx = 5 the copy starts
                // at column 5 or later, so it reads from 0 up; with dx = -5 it ends five columns
                // before the right edge.
                x0 = std::max(x0, std::max(0, dx));
                x1 = std::min(x1, s.Width() + std::min(0, dx));
                if (x0 >= x1) return;
                // Source and destination share a row when dy is 0 and may overlap, which memmove
                // allows and memcpy does not.
                std::memmove(s.Row32(ty) + x0, s.Row32(fy) + (x0 - dx), size_t(x1 - x0) * 4);
            };
            // Moving down copies the lowest row first, so each source row is read before it is
            // overwritten: with dy = 10, row 30 takes row 20 before row 20 takes row 10.
            if (dy > 0)
                for (int y = dst.bottom - 1; y >= dst.top; --y) copyRow(y);
            else
                for (int y = dst.top; y < dst.bottom; ++y) copyRow(y);
        }
        // What the moved pixels do not cover must be painted again.
        RECT moved = area;
        OffsetRect(&moved, dx, dy);
        IntersectRect(&moved, &moved, &lim);
        RECT upd = lim;
        // A scroll along one axis leaves a strip: in a client area 100 high, dy = -10 leaves moved
        // at 0 to 90 and upd at 90 to 100. A diagonal scroll, or one that moves everything out of
        // view, repaints all of lim.
        if (!IsRectEmpty(&moved) && (dx == 0 || dy == 0)) {
            if (dy > 0) upd.bottom = moved.top;
            else if (dy < 0) upd.top = moved.bottom;
            else if (dx > 0) upd.right = moved.left;
            else if (dx < 0) upd.left = moved.right;
            else SetRectEmpty(&upd);
        }
        if (update) *update = upd;
        if (flags & SW_INVALIDATE) WindowManager::Invalidate(w, &upd, (flags & SW_ERASE) != 0);
        if (flags & SW_SCROLLCHILDREN)
            for (Window* c : w->children) kids.push_back(c->Handle());
        WindowManager::ScreenDirty() = true;
    }
    // Moved only now because SetWindowPos is called without the lock. Each child's screen position
    // is turned into client coordinates of h before the shift is added.
    for (HWND c : kids) {
        RECT r;
        GetWindowRect(c, &r);
        POINT p{r.left, r.top};
        ScreenToClient(h, &p);
        SetWindowPos(c, nullptr, p.x + dx, p.y + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return SIMPLEREGION;
}

BOOL ScrollWindow(HWND h, int dx, int dy, const RECT* scroll, const RECT* clip) {
    // ScrollWindowEx returns 0 only when h names no window, so that is the one case reported as
    // FALSE.
    return ScrollWindowEx(h, dx, dy, scroll, clip, nullptr, nullptr, SW_INVALIDATE | SW_ERASE) != 0;
}

BOOL InvalidateRgn(HWND h, HRGN region, BOOL erase) {
    RECT box;
    // The bounding box may cover more than the region itself. A null region, or one whose box
    // cannot be read, invalidates the whole client area.
    if (region && GetRgnBox(region, &box) != ERROR) return InvalidateRect(h, &box, erase);
    return InvalidateRect(h, nullptr, erase);
}

BOOL ValidateRgn(HWND h, HRGN region) {
    RECT box;
    if (region && GetRgnBox(region, &box) != ERROR) return ValidateRect(h, &box);
    return ValidateRect(h, nullptr);
}

BOOL IsZoomed(HWND) { return FALSE; }

// The exchange stores the new cursor and returns the previous one in a single atomic step.
HCURSOR SetCursor(HCURSOR cursor) { return g_cursor.exchange(cursor); }
HCURSOR GetCursor() { return g_cursor.load(); }
// Returns the count after the change, so a first call with FALSE gives -1.
int ShowCursor(BOOL show) { return show ? ++g_cursorCount : --g_cursorCount; }

BOOL GetCursorPos(LPPOINT pt) {
    if (!pt) return FALSE;
    *pt = InputRouter::PenPos();
    return TRUE;
}

BOOL MessageBeep(UINT) { return TRUE; }
