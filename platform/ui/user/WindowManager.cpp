// WindowManager.cpp: the window table, classes, thread queues, geometry,
// z-order and update areas.
#include "user/WindowManager.h"

#include <algorithm>
#include <map>
#include <unistd.h>

#include "user/Display.h"
#include "gdi/Gdi.h"
#include "kernel/Sync.h"
#include "kernel/Thread.h"
#include "user/WindowSlots.h"

namespace vell::ui {
namespace {

// Holds the process's windows, classes and thread queues in one shared state and answers questions
// about the window tree from it. The table owns the windows; parent, owner, children and top-level
// lists hold plain pointers into it, so a window has to leave through Remove, which unlinks it
// before deleting it. Geometry is built upwards from NonClientInsets, and the z-order and
// update-area functions change the same lists and rectangles. Except for CurrentQueue, WakeAll and
// the thread-end cleanup, which lock for themselves, functions that touch this state rely on the
// caller holding the lock.
struct State {
    WindowLock lock;
    std::map<uint64_t, std::unique_ptr<Window>> windows;
    std::vector<Window*> topLevels;
    std::vector<std::shared_ptr<WindowClass>> classes;
    std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    uint64_t nextCounter = 1;
    WindowManager::DirtyFlag dirty;
    HWND foreground = nullptr;
    HWND capture = nullptr;
};

State& S() {
    static State* s = new State();  // lives until exit: threads may still end after main
    return *s;
}

// Folds ASCII letters only, so names that differ in the case of an accented letter count as
// different.
char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// The queue of the calling thread lives as long as the thread; at its end the
// windows of the thread are removed and waiting senders released.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> q;
    ~QueueHolder() {
        if (!q) return;
        std::lock_guard<WindowLock> g(S().lock);
        q->alive = false;
        for (auto& sm : q->sent) {
            // A sender still waiting sees its message done, with the result as it stands, instead
            // of waiting on a thread that has ended.
            sm->done = true;
            if (sm->sender) WindowManager::Wake(*sm->sender);
        }
        q->sent.clear();
        // Collected first because Remove erases from the map walked here. Windows with a parent
        // are left out, as Remove takes a whole subtree along with its root.
        std::vector<Window*> mine;
        for (auto& [id, w] : S().windows)
            if (w->tid == q->tid && !w->parent) mine.push_back(w.get());
        for (Window* w : mine) WindowManager::Remove(w);
        S().queues.erase(q->tid);
    }
};
thread_local QueueHolder t_queue;

// Marks w and its descendants dead and clears their children lists, but deletes nothing. The
// parent links stay, and Remove finds the subtree by them.
void RemoveTree(Window* w) {
    auto kids = w->children;
    for (Window* c : kids) RemoveTree(c);
    w->children.clear();
    w->dead = true;
}

}  // namespace

// b must be a null-terminated string. The loop stops where b ends first, and the last test rejects
// a longer b: "Edit" matches "EDIT", but against "EditX" b[4] is X and the result is false.
bool EqualNoCase(const std::u16string& a, const char16_t* b) {
    size_t i = 0;
    for (; i < a.size(); ++i) {
        if (!b[i] || Lower(a[i]) != Lower(b[i])) return false;
    }
    return b[i] == 0;
}

WindowLock& WindowManager::Lock() { return S().lock; }
WindowManager::DirtyFlag& WindowManager::ScreenDirty() { return S().dirty; }

WindowManager::DirtyFlag& WindowManager::DirtyFlag::operator=(bool dirty) {
    {
        SanitizerSync::Hidden hidden;
        v_ = dirty;
    }
    // The mark is stored before the wake, so the UI thread finds it set when it looks.
    Display& d = Display::Get();
    if (dirty && !d.IsUiThread()) d.WakeUiThread(d.UiThread());
    return *this;
}

HWND& WindowManager::Foreground() { return S().foreground; }
HWND& WindowManager::Capture() { return S().capture; }

bool WindowManager::IsLocalHandle(HWND h) {
    uint64_t v = HandleValue(h);
    DWORD slot = WindowSlots::Own();
    // The top 8 of the 32 bits are the slot: in slot 3 the handles run from 0x03000001 to
    // 0x03FFFFFF. Without the test for slot 0, a process with no slot would take small values such
    // as the desktop handle 0x10010 for its own.
    return slot && v <= 0xFFFFFFFFu && (v >> 24) == slot;
}

Window* WindowManager::FindAny(HWND h) {
    if (!IsLocalHandle(h)) return nullptr;
    auto it = S().windows.find(HandleValue(h));
    return it == S().windows.end() ? nullptr : it->second.get();
}

Window* WindowManager::Find(HWND h) {
    Window* w = FindAny(h);
    return (w && !w->dead) ? w : nullptr;
}

Window* WindowManager::FindOrSetError(HWND h) {
    Window* w = Find(h);
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

// Puts the slot above a 24-bit counter: slot 2 and counter 5 give 0x02000005. Returns 0 when the
// process has no slot, so callers have to check for it.
uint64_t WindowManager::NewId() {
    uint64_t slot = WindowSlots::Own();
    if (!slot) return 0;
    uint64_t counter = S().nextCounter++ & 0xFFFFFF;
    if (!counter) counter = S().nextCounter++ & 0xFFFFFF;  // 0 is no window
    return (slot << 24) | counter;
}

DWORD HandleProcess(HWND h) {
    uint64_t v = HandleValue(h);
    return v <= 0xFFFFFFFFu ? WindowSlots::ProcessOf(DWORD(v >> 24)) : 0;
}

// Takes ownership. id, parent and exStyle must be set before the call, as they decide the key, the
// list and the place in it.
void WindowManager::Add(std::unique_ptr<Window> w) {
    Window* p = w.get();
    S().windows[w->id] = std::move(w);
    if (p->parent) {
        // A new child goes to the bottom of its siblings: the first child
        // created stays first (dialog controls keep their tab order).
        p->parent->children.push_back(p);
    } else {
        // New top-level windows go in front of their group (topmost or not).
        auto& tl = S().topLevels;
        auto it = tl.begin();
        // Steps past the topmost windows: with T1, T2, A in the list, a new N goes in at index 2,
        // giving T1, T2, N, A.
        if (!(p->exStyle & WS_EX_TOPMOST))
            while (it != tl.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
        tl.insert(it, p);
    }
}

// Deletes w and its descendants, so pointers to them are invalid afterwards. The whole subtree is
// collected before anything is erased, because the search follows parent pointers through windows
// that are about to go.
void WindowManager::Remove(Window* w) {
    RemoveTree(w);
    // RemoveTree cleared the children lists already; collect by parent links.
    std::vector<Window*> gone;
    for (auto& [id, x] : S().windows) {
        for (Window* p = x.get(); p; p = p->parent)
            if (p == w) {
                gone.push_back(x.get());
                break;
            }
    }
    if (w->parent) {
        auto& sib = w->parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
    } else {
        auto& tl = S().topLevels;
        tl.erase(std::remove(tl.begin(), tl.end(), w), tl.end());
    }
    // A surviving window may be owned by one that goes; its owner is cleared here so that it does
    // not point at freed memory.
    for (auto& [id, x] : S().windows)
        if (x->owner && std::find(gone.begin(), gone.end(), x->owner) != gone.end()) x->owner = nullptr;
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    for (Window* x : gone) S().windows.erase(x->id);
    S().dirty = true;
}

std::vector<Window*>& WindowManager::TopLevels() { return S().topLevels; }

// The order is that of the ids, not the z-order, and children are included.
std::vector<Window*> WindowManager::AllWindows() {
    std::vector<Window*> out;
    for (auto& [id, w] : S().windows)
        if (!w->dead) out.push_back(w.get());
    return out;
}

std::shared_ptr<WindowClass> WindowManager::FindClass(const char16_t* name) {
    if (!name) return nullptr;
    for (auto& c : S().classes)
        if (EqualNoCase(c->name, name)) return c;
    return nullptr;
}

// Returns false and keeps nothing when the name is taken, compared without regard to ASCII case.
bool WindowManager::AddClass(std::shared_ptr<WindowClass> c) {
    if (FindClass(c->name.c_str())) return false;
    S().classes.push_back(std::move(c));
    return true;
}

// Takes the class out of the list only. Windows hold it through their own shared pointer, so it
// lives on until the last of them is gone.
bool WindowManager::RemoveClass(const char16_t* name) {
    auto& cl = S().classes;
    for (auto it = cl.begin(); it != cl.end(); ++it)
        if (EqualNoCase((*it)->name, name)) {
            cl.erase(it);
            return true;
        }
    return false;
}

std::shared_ptr<ThreadQueue> WindowManager::CurrentQueue() {
    // After the first call the thread finds its queue here without taking the lock.
    if (t_queue.q) return t_queue.q;
    auto q = std::make_shared<ThreadQueue>();
    q->tid = GetCurrentThreadId();
    {
        std::lock_guard<WindowLock> g(S().lock);
        S().queues[q->tid] = q;
    }
    // Storing the queue in the thread-local holder is what ties the cleanup to the end of the
    // thread.
    t_queue.q = q;
    return q;
}

std::shared_ptr<ThreadQueue> WindowManager::QueueOf(DWORD tid) {
    auto it = S().queues.find(tid);
    return it == S().queues.end() ? nullptr : it->second;
}

// A wake is no promise to the thread sanitizer (what arrived tells it).
void WindowManager::Wake(ThreadQueue& q) {
    SanitizerSync::Hidden hidden;
    // Set before the notifications go out, so a thread that wakes and checks finds it true.
    q.signaled = true;
    q.cv.notify_all();
    vell::WakeWaiters();
    Display::Get().WakeUiThread(q.tid);
}

void WindowManager::WakeAll() {
    std::lock_guard<WindowLock> g(S().lock);
    for (auto& [tid, q] : S().queues) Wake(*q);
}

// ---- geometry ----------------------------------------------------------------------

RECT WindowManager::NonClientInsets(const Window* w) {
    // Example: a child with WS_BORDER, WS_EX_CLIENTEDGE and WS_VSCROLL gets 1 + 2 = 3 on the left,
    // top and bottom, and 3 plus scrollWidth on the right.
    RECT r{0, 0, 0, 0};
    int edge = 0;
    if (w->style & (WS_BORDER | WS_DLGFRAME)) edge += 1;
    if (w->exStyle & WS_EX_CLIENTEDGE) edge += 2;
    r.left = r.top = r.right = r.bottom = edge;
    const ScreenMetrics& m = Display::Get().Metrics();
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the whole mask is compared; a plain
    // border would otherwise count as a caption.
    if ((w->style & WS_CAPTION) == WS_CAPTION && !(w->style & WS_CHILD)) r.top += m.captionHeight;
    if (w->style & WS_VSCROLL) r.right += m.scrollWidth;
    if (w->style & WS_HSCROLL) r.bottom += m.scrollWidth;
    return r;
}

RECT WindowManager::ClientRectOf(const Window* w) {
    RECT in = NonClientInsets(w);
    int cx = (w->rect.right - w->rect.left) - in.left - in.right;
    int cy = (w->rect.bottom - w->rect.top) - in.top - in.bottom;
    // A window smaller than its frame has an empty client area, not a negative one: width 4 with
    // edges of 3 gives -2, which becomes 0.
    return RECT{0, 0, std::max(cx, 0), std::max(cy, 0)};
}

// A child's rect is relative to its parent's client area, so the origins add up along the chain. A
// top-level window at (100, 50) with insets of 1 and a frameless child at (10, 20) give (111, 71).
POINT WindowManager::ClientOriginScreen(const Window* w) {
    RECT in = NonClientInsets(w);
    POINT p{w->rect.left + in.left, w->rect.top + in.top};
    if (w->IsChild()) {
        POINT po = ClientOriginScreen(w->parent);
        p.x += po.x;
        p.y += po.y;
    }
    return p;
}

RECT WindowManager::WindowRectScreen(const Window* w) {
    RECT r = w->rect;
    if (w->IsChild()) {
        POINT po = ClientOriginScreen(w->parent);
        OffsetRect(&r, po.x, po.y);
    }
    return r;
}

Window* WindowManager::TopLevelOf(Window* w) {
    while (w && w->IsChild()) w = w->parent;
    return w;
}

// Needs WS_VISIBLE on w and on every ancestor up to the top-level window, which must not be
// minimized either.
bool WindowManager::IsVisibleDeep(const Window* w) {
    for (; w; w = w->IsChild() ? w->parent : nullptr) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (!w->IsChild()) return !w->minimized;
    }
    return true;
}

// Strict: a window is not its own descendant, and a null w gives false. Owners are not followed.
bool WindowManager::IsDescendant(const Window* ancestor, const Window* w) {
    for (const Window* p = w ? w->parent : nullptr; p; p = p->parent)
        if (p == ancestor) return true;
    return false;
}

// The surface covers the whole top-level window, frame included, so offsets count from the corner
// of its window rect and its own offset is (0, 0).
POINT WindowManager::OffsetInTop(const Window* w) {
    if (!w->IsChild()) return POINT{0, 0};
    RECT top = WindowRectScreen(const_cast<Window*>(w)->IsChild() ? TopLevelOf(const_cast<Window*>(w)) : w);
    RECT me = WindowRectScreen(w);
    return POINT{me.left - top.left, me.top - top.top};
}

RECT WindowManager::VisibleWindowInTop(const Window* w) {
    POINT o = OffsetInTop(w);
    RECT r{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
    // Each ancestor's client area cuts the rectangle further, and once empty it stays empty.
    // Siblings lying in front are not subtracted.
    for (const Window* p = w; p->IsChild(); p = p->parent) {
        const Window* par = p->parent;
        POINT po = OffsetInTop(par);
        RECT in = NonClientInsets(par);
        RECT cl = ClientRectOf(par);
        OffsetRect(&cl, po.x + in.left, po.y + in.top);
        IntersectRect(&r, &r, &cl);
    }
    return r;
}

RECT WindowManager::VisibleClientInTop(const Window* w) {
    POINT o = OffsetInTop(w);
    RECT in = NonClientInsets(w);
    RECT cl = ClientRectOf(w);
    OffsetRect(&cl, o.x + in.left, o.y + in.top);
    RECT vis = VisibleWindowInTop(w);
    IntersectRect(&cl, &cl, &vis);
    return cl;
}

// ---- z-order -----------------------------------------------------------------------------

std::vector<Window*>& WindowManager::SiblingList(Window* w) {
    return w->IsChild() ? w->parent->children : S().topLevels;
}

// Owned top-level windows stay right above their owner (in their own order)
// wherever the owner goes; a topmost owned window is above anyway.
static void KeepOwnedAbove(std::vector<Window*>& list, Window* w, int depth) {
    if (depth > 16) return;  // an owner loop made with GWL_HWNDPARENT
    std::vector<Window*> owned;
    for (Window* x : list)
        if (x->owner == w && x != w && (x->exStyle & WS_EX_TOPMOST) == (w->exStyle & WS_EX_TOPMOST))
            owned.push_back(x);
    if (owned.empty()) return;
    // All owned windows come out before the position of w is looked up, as erasing shifts it. The
    // list runs front to back, so inserting before w puts them above it: A, w, o1, o2 becomes A,
    // o1, o2, w.
    for (Window* o : owned) list.erase(std::remove(list.begin(), list.end(), o), list.end());
    list.insert(std::find(list.begin(), list.end(), w), owned.begin(), owned.end());
    // Windows owned by an owned window follow in the same way, so a chain of dialogs stays
    // stacked.
    for (Window* o : owned) KeepOwnedAbove(list, o, depth + 1);
}

// Windows owned by w join w's band (topmost or not) when w changes it, so
// that they stay above it.
static void ShareBandWithOwned(const std::vector<Window*>& list, Window* w, int depth) {
    if (depth > 16) return;  // an owner loop made with GWL_HWNDPARENT
    for (Window* x : list)
        if (x->owner == w && x != w) {
            x->exStyle = (x->exStyle & ~WS_EX_TOPMOST) | (w->exStyle & WS_EX_TOPMOST);
            ShareBandWithOwned(list, x, depth + 1);
        }
}

void WindowManager::PlaceInZOrder(Window* w, HWND after) {
    auto& list = SiblingList(w);
    // w is out of the list while its new place is sought. If after names w itself, the search
    // below fails and w goes to the front of its band.
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    bool top = !w->IsChild();
    if (top) {
        if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
        if (after == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
        if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) ShareBandWithOwned(list, w, 0);
    }
    // The first place w may take: the list's front for a child or a topmost window, otherwise just
    // behind the last topmost one.
    auto groupBegin = [&]() {
        auto it = list.begin();
        if (top && !(w->exStyle & WS_EX_TOPMOST))
            while (it != list.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
        return it;
    };
    auto groupEnd = [&]() {
        if (top && (w->exStyle & WS_EX_TOPMOST)) {
            auto it = list.begin();
            while (it != list.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
            return it;
        }
        return list.end();
    };
    // HWND_TOP is the null handle, so a null after also means the front of the band.
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        list.insert(groupBegin(), w);
    } else if (after == HWND_BOTTOM) {
        // The topmost bit goes before groupEnd runs, so the window lands at the end of the whole
        // list and not at the end of the topmost band.
        if (top) w->exStyle &= ~WS_EX_TOPMOST;
        list.insert(groupEnd(), w);
    } else {
        Window* a = Find(after);
        auto it = std::find(list.begin(), list.end(), a);
        if (!a || it == list.end()) {
            list.insert(groupBegin(), w);
        } else {
            // w joins the band of the window it is placed behind; otherwise a topmost and a normal
            // window could end up mixed in the list.
            if (top) w->exStyle = (w->exStyle & ~WS_EX_TOPMOST) | (a->exStyle & WS_EX_TOPMOST);
            list.insert(it + 1, w);
        }
    }
    if (top) KeepOwnedAbove(list, w, 0);
    S().dirty = true;
}

// ---- update areas ----------------------------------------------------------------------

void WindowManager::Invalidate(Window* w, const RECT* r, bool erase) {
    RECT cl = ClientRectOf(w);
    RECT area = cl;
    if (r) IntersectRect(&area, r, &cl);
    if (IsRectEmpty(&area)) return;
    // The update area is a single bounding rectangle: (0, 0, 10, 10) joined with (50, 50, 60, 60)
    // becomes (0, 0, 60, 60), including the part between them.
    if (w->hasUpdate)
        UnionRect(&w->update, &w->update, &area);
    else
        w->update = area;
    w->hasUpdate = true;
    if (erase) w->erase = true;
    // Children under the area are painted over by their parent, so they paint again after it.
    for (Window* c : w->children) {
        if (!(c->style & WS_VISIBLE)) continue;
        RECT inChild;
        if (!IntersectRect(&inChild, &area, &c->rect)) continue;
        RECT in = NonClientInsets(c);
        // From the parent's client coordinates to the child's own. A part over the child's frame
        // falls outside its client area and is clipped by the recursive call.
        OffsetRect(&inChild, -(c->rect.left + in.left), -(c->rect.top + in.top));
        c->ncDirty = true;
        Invalidate(c, &inChild, erase);
    }
    if (w->queue) Wake(*w->queue);
}

void WindowManager::Validate(Window* w, const RECT* r) {
    if (!w->hasUpdate) return;
    if (!r) {
        w->hasUpdate = false;
        w->erase = false;
        return;
    }
    // The update area is one rectangle: a validated band at one side shrinks
    // it; anything else leaves it as it is unless it covers it all.
    RECT u = w->update;
    // Example: with an update area of (0, 0, 100, 100), validating (0, 0, 100, 30) leaves (0, 30,
    // 100, 100), while a band from 40 to 60 changes nothing.
    if (r->left <= u.left && r->right >= u.right) {
        if (r->top <= u.top && r->bottom >= u.bottom) {
            w->hasUpdate = false;
            w->erase = false;
            return;
        }
        if (r->top <= u.top && r->bottom > u.top) u.top = r->bottom;
        else if (r->bottom >= u.bottom && r->top < u.bottom) u.bottom = r->top;
    } else if (r->top <= u.top && r->bottom >= u.bottom) {
        if (r->left <= u.left && r->right > u.left) u.left = r->right;
        else if (r->right >= u.right && r->left < u.right) u.right = r->left;
    }
    w->update = u;
    if (IsRectEmpty(&u)) {
        w->hasUpdate = false;
        w->erase = false;
    }
}

void WindowManager::ExposeInParent(Window* w, const RECT& rectInParent) {
    if (!w->IsChild()) {
        // Top-level windows have surfaces of their own, so nothing beneath has to paint again;
        // presenting the screen anew is enough.
        S().dirty = true;
        return;
    }
    Window* p = w->parent;
    RECT in = NonClientInsets(p);
    (void)in;
    // Erasing lets the parent's background cover what the child left, and Invalidate passes the
    // area on to visible siblings there.
    Invalidate(p, &rectInParent, true);
}

Surface* WindowManager::SurfaceFor(Window* w) {
    Window* top = TopLevelOf(w);
    // Only a missing surface leads to the empty one: a window drawn on before keeps its surface
    // while hidden.
    if (!top->surface && !IsVisibleDeep(w)) {
        static Surface* none = new Surface(0, 0);  // lives until exit: DCs may outlive their window
        return none;
    }
    // The clamped size is also what the comparison below uses, so a window 10000 wide keeps a
    // surface of 8192 and is not resized on every call.
    int cx = std::clamp<int>(top->rect.right - top->rect.left, 0, 8192);
    int cy = std::clamp<int>(top->rect.bottom - top->rect.top, 0, 8192);
    if (!top->surface) {
        top->surface = std::make_unique<Surface>(cx, cy);
    } else if (top->surface->Width() != cx || top->surface->Height() != cy) {
        top->surface->Resize(cx, cy);
    }
    return top->surface.get();
}

}  // namespace vell::ui
