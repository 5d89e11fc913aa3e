// PaintApi.cpp: update areas, WM_PAINT's BeginPaint/EndPaint, window DCs and
// the non-client frame (border, client edge, caption, scroll-bar strips).
#include <algorithm>

#include "user/Display.h"
#include "gdi/Gdi.h"
#include "user/MessageQueue.h"
#include "kernel/Thread.h"
#include "user/WindowManager.h"

using namespace vell::ui;
using vell::Surface;
using Guard = std::lock_guard<WindowLock>;

namespace {

// With WS_CLIPCHILDREN a window's DC leaves its visible children out; with
// WS_CLIPSIBLINGS a child's DC leaves out the siblings in front of it.
// Rectangles in w's client coordinates (lock held).
std::vector<RECT> ClippedOut(const Window* w, bool whole) {
    std::vector<RECT> out;
    RECT in = WindowManager::NonClientInsets(w);
    // Child rectangles are relative to the client corner of w. A whole-window DC has its origin at
    // the window corner instead, so they are moved in by the frame: with insets of 2 left and 22
    // top, a child at (10,10) is left out at (12,32).
    POINT base = whole ? POINT{in.left, in.top} : POINT{0, 0};
    if (w->style & WS_CLIPCHILDREN)
        for (const Window* c : w->children)
            if (c->style & WS_VISIBLE) {
                RECT r = c->rect;
                OffsetRect(&r, base.x, base.y);
                out.push_back(r);
            }
    if (w->IsChild() && (w->style & WS_CLIPSIBLINGS)) {
        for (const Window* s : w->parent->children) {
            if (s == w) break;  // the ones before it lie in front
            if (!(s->style & WS_VISIBLE)) continue;
            RECT r = s->rect;
            // A sibling's rectangle is in the parent's client coordinates, as is that of w.
            // Subtracting the corner of w makes it relative to the window, and subtracting the
            // insets as well makes it relative to the client area.
            OffsetRect(&r, -w->rect.left - (whole ? 0 : in.left), -w->rect.top - (whole ? 0 : in.top));
            out.push_back(r);
        }
    }
    return out;
}

void ExcludeAll(HDC dc, const std::vector<RECT>& rects) {
    for (const RECT& r : rects) ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
}

// Where a window's device context draws: the surface of its top-level
// window, the origin and the clip in it, and the areas kept out of it.
struct DrawPlace {
    Surface* surf = nullptr;
    POINT origin{};
    RECT clip{};
    // Relative to origin, not to the surface, because MakeDC excludes them through the finished
    // DC's own coordinates.
    std::vector<RECT> out;

    // Works only on the copied values, so the callers fill the struct under the window lock and
    // call this after releasing it. The caller owns the DC.
    HDC MakeDC() const {
        HDC dc = vell::CreateSurfaceDC(surf, origin, clip);
        ExcludeAll(dc, out);
        return dc;
    }
};

// Walks live window data, so the lock must be held.
POINT ClientOriginInTop(const Window* w) {
    POINT o = WindowManager::OffsetInTop(w);
    RECT in = WindowManager::NonClientInsets(w);
    return POINT{o.x + in.left, o.y + in.top};
}

// Paints in two passes: handles are gathered under the lock, parents before their children, and
// then WM_PAINT is sent without it. A window procedure may destroy or validate windows further
// down the list, so the list holds handles, not pointers, and each is looked up again before its
// turn.
void PaintTree(HWND h) {
    std::vector<HWND> order;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        if (!w) return;
        DWORD me = GetCurrentThreadId();
        std::function<void(Window*)> walk = [&](Window* x) {
            // A hidden window ends the walk for its whole subtree.
            if (!WindowManager::IsVisibleDeep(x)) return;
            // Windows of other threads paint when their own thread gets to it.
            if ((x->hasUpdate || x->internalPaint) && x->tid == me) order.push_back(x->Handle());
            for (Window* c : x->children) walk(c);
        };
        walk(w);
    }
    for (HWND x : order) {
        bool need;
        {
            Guard g(WindowManager::Lock());
            Window* w = WindowManager::Find(x);
            need = w && (w->hasUpdate || w->internalPaint);
            // Cleared here so that a procedure which never calls BeginPaint is not asked again for
            // the same internal paint. The update area is left for BeginPaint to take.
            if (w) w->internalPaint = false;
        }
        if (need) MessageQueue::CallWindow(x, WM_PAINT, 0, 0);
    }
}

}  // namespace

namespace vell::ui {

// The frame of a window as DefWindowProc draws it on WM_NCPAINT.
void DrawNonClient(HWND h) {
    // Copies what it needs under the lock and draws after releasing it, since GetWindowDC and
    // ReleaseDC look after themselves. From here r is the part of the window not yet covered: each
    // frame layer shrinks it, and the next one draws inside what remains.
    RECT wr, in;
    DWORD style, exStyle;
    std::u16string title;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        if (!w) return;
        in = WindowManager::NonClientInsets(w);
        if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return;
        wr = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
        style = w->style;
        exStyle = w->exStyle;
        title = w->text;
    }
    HDC dc = GetWindowDC(h);
    if (!dc) return;
    RECT r = wr;
    if (style & (WS_BORDER | WS_DLGFRAME)) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    if (exStyle & WS_EX_CLIENTEDGE) {
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    const ScreenMetrics& m = Display::Get().Metrics();
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so the whole mask is compared; a
    // plain border would pass a simple bit test.
    if ((style & WS_CAPTION) == WS_CAPTION && !(style & WS_CHILD)) {
        RECT cap{r.left, r.top, r.right, r.top + m.captionHeight};
        FillRect(dc, &cap, GetSysColorBrush(COLOR_ACTIVECAPTION));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
        RECT tr = cap;
        tr.left += m.captionHeight / 4;
        DrawText(dc, title.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        // The scroll-bar strips start below the caption.
        r.top = cap.bottom;
    }
    // The strips in the face colour (controls draw their bars over them); where
    // both meet, the corner keeps it.
    if (style & WS_VSCROLL) {
        RECT sb{r.right - m.scrollWidth, r.top, r.right, r.bottom};
        FillRect(dc, &sb, GetSysColorBrush(COLOR_BTNFACE));
    }
    if (style & WS_HSCROLL) {
        RECT sb{r.left, r.bottom - m.scrollWidth, r.right, r.bottom};
        FillRect(dc, &sb, GetSysColorBrush(COLOR_BTNFACE));
    }
    ReleaseDC(h, dc);
}

}  // namespace vell::ui

BOOL InvalidateRect(HWND h, const RECT* rect, BOOL erase) {
    Guard g(WindowManager::Lock());
    // Without a window, every top-level window is invalidated whole, frame included, and rect is
    // ignored.
    if (!h) {
        for (Window* t : WindowManager::TopLevels()) {
            t->ncDirty = true;
            WindowManager::Invalidate(t, nullptr, erase);
        }
        return TRUE;
    }
    Window* w = WindowManager::FindOrSetError(h);
    if (!w) return FALSE;
    WindowManager::Invalidate(w, rect, erase);
    return TRUE;
}

BOOL ValidateRect(HWND h, const RECT* rect) {
    Guard g(WindowManager::Lock());
    Window* w = WindowManager::Find(h);
    if (!w) return FALSE;
    WindowManager::Validate(w, rect);
    return TRUE;
}

// Reports the update area without consuming it; only BeginPaint or a validation does that.
BOOL GetUpdateRect(HWND h, LPRECT rect, BOOL erase) {
    bool sendErase = false;
    BOOL any;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::Find(h);
        if (!w) return FALSE;
        any = w->hasUpdate;
        if (rect) *rect = any ? w->update : RECT{0, 0, 0, 0};
        sendErase = any && erase && w->erase;
    }
    if (sendErase) {
        HDC dc = GetDC(h);
        // The erase mark goes only when the procedure reports that it erased; otherwise BeginPaint
        // sends the message again. The window is looked up anew because the procedure may have
        // destroyed it.
        if (MessageQueue::CallWindow(h, WM_ERASEBKGND, (WPARAM)dc, 0)) {
            Guard g(WindowManager::Lock());
            if (Window* w = WindowManager::Find(h)) w->erase = false;
        }
        ReleaseDC(h, dc);
    }
    return any;
}

BOOL UpdateWindow(HWND h) {
    if (!IsWindow(h)) return FALSE;
    PaintTree(h);
    return TRUE;
}

BOOL RedrawWindow(HWND h, const RECT* rect, HRGN region, UINT flags) {
    RECT box;
    const RECT* area = rect;
    // A region takes precedence over rect but counts only as its bounding box.
    if (region && GetRgnBox(region, &box) != ERROR) area = &box;
    {
        Guard g(WindowManager::Lock());
        std::vector<Window*> targets;
        if (h) {
            Window* w = WindowManager::Find(h);
            if (!w) return FALSE;
            targets.push_back(w);
        } else {
            targets = WindowManager::TopLevels();
        }
        for (Window* w : targets) {
            // The order decides when flags conflict: validation follows invalidation, and
            // RDW_NOINTERNALPAINT follows RDW_INTERNALPAINT, so the later one wins.
            if (flags & RDW_FRAME) w->ncDirty = true;
            if (flags & RDW_INVALIDATE) WindowManager::Invalidate(w, area, (flags & RDW_ERASE) != 0);
            if (flags & RDW_INTERNALPAINT) {
                w->internalPaint = true;
                // An internal paint adds no update area, so the owning thread is woken explicitly
                // to notice it.
                if (w->queue) WindowManager::Wake(*w->queue);
            }
            if (flags & RDW_VALIDATE) WindowManager::Validate(w, area);
            if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
        }
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        if (h)
            PaintTree(h);
        else
            for (HWND t : [] {
                     // Only handles leave the lock, as painting one window may destroy another.
                     Guard g(WindowManager::Lock());
                     std::vector<HWND> v;
                     for (Window* w : WindowManager::TopLevels()) v.push_back(w->Handle());
                     return v;
                 }())
                PaintTree(t);
    }
    return TRUE;
}

HDC BeginPaint(HWND h, LPPAINTSTRUCT ps) {
    if (!ps) return nullptr;
    *ps = PAINTSTRUCT{};
    bool erase, nc;
    DrawPlace place;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::FindOrSetError(h);
        if (!w) return nullptr;
        place.surf = WindowManager::SurfaceFor(w);
        RECT upd = w->hasUpdate ? w->update : RECT{0, 0, 0, 0};
        erase = w->hasUpdate && w->erase;
        // The pending state is taken before any message is sent, so an invalidation made while
        // handling WM_NCPAINT or WM_ERASEBKGND stays for the next paint.
        w->hasUpdate = false;
        w->erase = false;
        w->internalPaint = false;
        nc = w->ncDirty;
        w->ncDirty = false;
        place.origin = ClientOriginInTop(w);
        RECT vis = WindowManager::VisibleClientInTop(w);
        RECT u = upd;
        // The update area moves from client to surface coordinates: with the client origin at
        // (2,22), (10,10,50,40) becomes (12,32,52,62). It is then cut to the visible part, while
        // rcPaint keeps the uncut client rectangle. With no update pending the clip is empty.
        OffsetRect(&u, place.origin.x, place.origin.y);
        IntersectRect(&place.clip, &vis, &u);
        ps->rcPaint = upd;
        place.out = ClippedOut(w, false);
    }
    // Sent with the lock released, and before the paint DC exists; the frame is drawn through a
    // window DC of its own.
    if (nc) MessageQueue::CallWindow(h, WM_NCPAINT, 1, 0);
    HDC dc = place.MakeDC();
    ps->hdc = dc;
    ps->fErase = TRUE;
    if (erase) ps->fErase = MessageQueue::CallWindow(h, WM_ERASEBKGND, (WPARAM)dc, 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
    if (ps && ps->hdc) DeleteDC(ps->hdc);
    WindowManager::ScreenDirty() = true;
    return TRUE;
}

namespace {

// Unlike BeginPaint, clips to the visible area alone and leaves the update state untouched. For a
// window, each call makes a new DC, which ReleaseDC must delete.
HDC WindowDC(HWND h, bool whole) {
    if (!h) return Display::Get().OpenScreenDC();
    DrawPlace place;
    {
        Guard g(WindowManager::Lock());
        Window* w = WindowManager::FindOrSetError(h);
        if (!w) return nullptr;
        place.out = ClippedOut(w, whole);
        place.surf = WindowManager::SurfaceFor(w);
        if (whole) {
            place.origin = WindowManager::OffsetInTop(w);
            place.clip = WindowManager::VisibleWindowInTop(w);
        } else {
            place.origin = ClientOriginInTop(w);
            place.clip = WindowManager::VisibleClientInTop(w);
        }
    }
    return place.MakeDC();
}

}  // namespace

HDC GetDC(HWND h) { return WindowDC(h, false); }
HDC GetWindowDC(HWND h) { return WindowDC(h, true); }

int ReleaseDC(HWND, HDC hdc) {
    if (!hdc) return 0;
    // A DC from GetDC(nullptr) belongs to the display and is closed there; one that it does not
    // take is a surface DC and is deleted.
    if (!Display::Get().CloseScreenDC(hdc)) DeleteDC(hdc);
    WindowManager::ScreenDirty() = true;
    return 1;
}
