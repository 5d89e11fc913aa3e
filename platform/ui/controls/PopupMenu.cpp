// PopupMenu.cpp: popup menus shown by TrackPopupMenu(Ex) (PopupMenu.h).
#include "controls/PopupMenu.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "controls/ControlSupport.h"
#include "controls/SubmenuPlacement.h"
#include "user/WinInput.h"
#include "user/WinShell.h"

using namespace vell::ctl;

namespace {

const char16_t* const kMenuClass = u"#32768";

struct ItemInfo {
    UINT state = 0;
    UINT id = 0;
    std::u16string text;
    bool separator = false;
    bool popup = false;
    bool enabled = true;
    HMENU sub = nullptr;
};

// A shown level draws and acts on the items as they were when it opened
// (after WM_INITMENUPOPUP): the program may rebuild the menu meanwhile.
// A level taller than the screen shows a strip with an arrow at its top and
// bottom and scrolls its items between them, as the device's menus do.
struct Level {
    HMENU menu = nullptr;
    HWND wnd = nullptr;
    int hot = -1;
    std::vector<ItemInfo> items;  // the snapshot
    std::vector<RECT> rects;      // every item, as if the whole menu were shown
    int arrowH = 0;               // height of each scroll strip; 0: the menu fits
    int top = 0;                  // first item shown while it scrolls
    int height = 0;               // the window's height
    std::vector<int> labelEnds;   // where each item's label ends (client x; 0 for a separator)
};

// Where the pen is on a level: an item, a scroll strip, or neither.
constexpr int kNoItem = -1;
constexpr int kScrollUp = -2;
constexpr int kScrollDown = -3;
// Scrolling on while the pen holds a strip.
constexpr UINT_PTR kMenuScrollTimer = 1;
constexpr UINT kMenuScrollFirstMs = 350;
constexpr UINT kMenuScrollNextMs = 90;

struct Tracker {
    HWND owner = nullptr;
    UINT flags = 0;
    std::vector<Level> levels;
    bool done = false;
    UINT result = 0;
    bool penDown = false;
    // The pen down just opened a submenu: until the pen moves, its up belongs
    // to the popup item (the submenu may lie under it on a narrow screen).
    size_t openedFrom = SIZE_MAX;
    // The scroll strip the pen holds (its level; kScrollUp or kScrollDown).
    size_t scrollLevel = SIZE_MAX;
    int scrollPart = kNoItem;
};

thread_local Tracker* t_tracker = nullptr;

ItemInfo ReadItem(HMENU m, int pos) {
    ItemInfo it;
    it.state = GetMenuState(m, (UINT)pos, MF_BYPOSITION);
    it.popup = (it.state & MF_POPUP) != 0;
    // A popup item's state holds its submenu's item count in the high byte.
    if (it.popup) it.state &= 0xFF;
    it.separator = (it.state & MF_SEPARATOR) != 0;
    it.enabled = !(it.state & (MF_GRAYED | MF_DISABLED));
    it.id = GetMenuItemID(m, pos);
    if (it.popup) it.sub = GetSubMenu(m, pos);
    int n = GetMenuString(m, (UINT)pos, nullptr, 0, MF_BYPOSITION);
    if (n > 0) {
        it.text.resize(size_t(n) + 1);
        GetMenuString(m, (UINT)pos, it.text.data(), n + 1, MF_BYPOSITION);
        it.text.resize(size_t(n));
    }
    return it;
}

// "&File\tCtrl+F" -> "File" and "Ctrl+F".
void SplitText(const std::u16string& in, std::u16string* label, std::u16string* accel) {
    std::u16string t;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == u'&') {
            if (i + 1 < in.size() && in[i + 1] == u'&') t += u'&', ++i;
            continue;
        }
        t += in[i];
    }
    size_t tab = t.find(u'\t');
    *label = t.substr(0, tab);
    *accel = tab == std::u16string::npos ? u"" : t.substr(tab + 1);
}

HFONT MenuFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

int RowHeight(HDC dc) { return FontHeight(dc) + Scale(12); }
int SeparatorHeight() { return Scale(7); }
int CheckWidth() { return Scale(18); }
int ScrollStripHeight() { return Scale(14); }

// The items' band of a scrolling level: between the two strips.
int BandTop(const Level& lv) { return 1 + lv.arrowH; }
int BandBottom(const Level& lv) { return lv.height - 1 - lv.arrowH; }

// Item i in the level's client coordinates (outside the band when scrolled away).
RECT ItemRect(const Level& lv, int i) {
    RECT r = lv.rects[size_t(i)];
    if (lv.arrowH) OffsetRect(&r, 0, BandTop(lv) - lv.rects[size_t(lv.top)].top);
    return r;
}

// A scrolling level shows only the items wholly between its strips: a row
// cut by the strip would show half a label. What is left of the band below
// the last whole row stays the menu's plain face.
bool ItemInView(const Level& lv, int i) {
    const RECT r = ItemRect(lv, i);
    return !lv.arrowH || (r.top >= BandTop(lv) && r.bottom <= BandBottom(lv));
}

// The greatest first item that still fills the band.
int LastTop(const Level& lv) {
    int n = (int)lv.rects.size();
    int top = n - 1;
    while (top > 0 && lv.rects[size_t(n - 1)].bottom - lv.rects[size_t(top - 1)].top <= BandBottom(lv) - BandTop(lv))
        --top;
    return top;
}

bool CanScroll(const Level& lv, int dir) {
    return lv.arrowH && (dir < 0 ? lv.top > 0 : lv.top < LastTop(lv));
}

void ScrollTo(Level& lv, int top) {
    if (!lv.arrowH) return;
    top = std::clamp(top, 0, LastTop(lv));
    if (top == lv.top) return;
    lv.top = top;
    InvalidateRect(lv.wnd, nullptr, FALSE);
}

// Scrolls so that item i lies wholly in the band.
void EnsureVisible(Level& lv, int i) {
    if (!lv.arrowH || i < 0) return;
    if (i < lv.top) {
        ScrollTo(lv, i);
        return;
    }
    int top = lv.top;
    while (top < i && lv.rects[size_t(i)].bottom - lv.rects[size_t(top)].top > BandBottom(lv) - BandTop(lv)) ++top;
    ScrollTo(lv, top);
}

// Measures a menu; fills the item rectangles and returns the window size.
SIZE Measure(Level& lv) {
    MeasureDC m(nullptr, MenuFont());
    int n = std::max(0, GetMenuItemCount(lv.menu));
    int w = Scale(80), y = 1;
    int rowH = RowHeight(m.dc);
    lv.rects.clear();
    lv.items.clear();
    for (int i = 0; i < n; ++i) {
        lv.items.push_back(ReadItem(lv.menu, i));
        const ItemInfo& it = lv.items.back();
        int h = it.separator ? SeparatorHeight() : rowH;
        if (!it.separator) {
            std::u16string label, accel;
            SplitText(it.text, &label, &accel);
            int a = TextWidth(m.dc, label), b = TextWidth(m.dc, accel);
            w = std::max<int>(w, CheckWidth() + a + (b ? b + Scale(16) : 0) + CheckWidth() + Scale(4));
            lv.labelEnds.push_back(1 + CheckWidth() + a);
        } else {
            lv.labelEnds.push_back(0);
        }
        lv.rects.push_back(RECT{1, y, 0, y + h});
        y += h;
    }
    for (auto& r : lv.rects) r.right = w + 1;
    return SIZE{w + 2, y + 1};
}

void PaintLevel(HWND h, HDC dc, const Level& lv) {
    RECT cr;
    GetClientRect(h, &cr);
    Fill(dc, cr, GetSysColor(COLOR_MENU));
    Frame(dc, cr, GetSysColor(COLOR_WINDOWFRAME));
    const int saved = SaveDC(dc);
    if (lv.arrowH) {
        for (int dir : {-1, 1}) {
            RECT strip = dir < 0 ? RECT{1, 1, cr.right - 1, BandTop(lv)} : RECT{1, BandBottom(lv), cr.right - 1, cr.bottom - 1};
            Arrow(dc, strip, dir < 0 ? 0 : 1, GetSysColor(CanScroll(lv, dir) ? COLOR_MENUTEXT : COLOR_GRAYTEXT));
        }
        IntersectClipRect(dc, 1, BandTop(lv), cr.right - 1, BandBottom(lv));
    }
    HGDIOBJ of = SelectObject(dc, MenuFont());
    SetBkMode(dc, TRANSPARENT);
    int n = (int)lv.items.size();
    for (int i = 0; i < n; ++i) {
        const ItemInfo& it = lv.items[size_t(i)];
        RECT r = ItemRect(lv, i);
        if (!ItemInView(lv, i)) continue;
        if (it.separator) {
            int my = (r.top + r.bottom) / 2;
            Fill(dc, RECT{r.left + Scale(4), my, r.right - Scale(4), my + 1}, GetSysColor(COLOR_BTNSHADOW));
            continue;
        }
        bool hot = i == lv.hot;
        if (hot) Fill(dc, r, GetSysColor(it.enabled ? COLOR_HIGHLIGHT : COLOR_3DLIGHT));
        COLORREF tc = !it.enabled ? GetSysColor(COLOR_GRAYTEXT)
                                  : hot ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_MENUTEXT);
        if (it.state & MF_CHECKED) {
            RECT c{r.left + Scale(3), r.top + (r.bottom - r.top - Scale(12)) / 2, r.left + Scale(3) + Scale(12),
                   r.top + (r.bottom - r.top - Scale(12)) / 2 + Scale(12)};
            CheckMark(dc, c, tc);
        }
        std::u16string label, accel;
        SplitText(it.text, &label, &accel);
        SetTextColor(dc, tc);
        RECT tr{r.left + CheckWidth(), r.top, r.right - CheckWidth(), r.bottom};
        DrawText(dc, label.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (!accel.empty()) DrawText(dc, accel.c_str(), -1, &tr, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (it.popup) {
            RECT ar{r.right - CheckWidth(), r.top, r.right - Scale(2), r.bottom};
            Arrow(dc, ar, 3, tc);
        }
    }
    SelectObject(dc, of);
    RestoreDC(dc, saved);
}

Level* LevelOf(HWND h) {
    if (!t_tracker) return nullptr;
    for (auto& lv : t_tracker->levels)
        if (lv.wnd == h) return &lv;
    return nullptr;
}

LRESULT CALLBACK MenuProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);

// The side of the excluded span [lo, hi) of a screen side of length len
// where a menu of length size goes: after it, before it, or, when it fits on
// neither, flush with the screen's edge on the side with more room, so it
// covers as little of the span as it can.
int BesideSpan(int lo, int hi, int size, int len) {
    if (hi + size <= len) return hi;
    if (lo - size >= 0) return lo - size;
    return len - hi >= lo ? len - size : 0;
}

// Places a menu of size sz for the point and flags, on the screen and off the excluded rectangle.
POINT Place(SIZE sz, int x, int y, UINT flags, const RECT* exclude) {
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    if (flags & TPM_RIGHTALIGN) x -= sz.cx;
    else if (flags & TPM_CENTERALIGN) x -= sz.cx / 2;
    if (flags & TPM_BOTTOMALIGN) y -= sz.cy;
    else if (flags & TPM_VCENTERALIGN) y -= sz.cy / 2;
    if (exclude && !IsRectEmpty(exclude)) {
        RECT m{x, y, x + sz.cx, y + sz.cy}, cut;
        if (IntersectRect(&cut, &m, exclude)) {
            if (flags & TPM_VERTICAL)
                y = BesideSpan(exclude->top, exclude->bottom, sz.cy, sh);
            else
                x = BesideSpan(exclude->left, exclude->right, sz.cx, sw);
        }
    }
    x = std::clamp(x, 0, std::max(0, sw - (int)sz.cx));
    y = std::clamp(y, 0, std::max(0, sh - (int)sz.cy));
    return POINT{x, y};
}

// room: for a submenu, what it must leave in view of its parent (its size,
// least height and place beside are filled in here).
bool OpenLevel(HMENU menu, int x, int y, UINT flags, const RECT* exclude, int indexInParent,
               SubmenuRoom* room = nullptr) {
    Tracker* t = t_tracker;
    if (!(t->flags & TPM_NONOTIFY) && IsWindow(t->owner))
        SendMessage(t->owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(indexInParent, FALSE));
    if (!t_tracker || t->done || GetMenuItemCount(menu) <= 0) return false;
    Level lv;
    lv.menu = menu;
    SIZE sz = Measure(lv);
    // Taller than the screen: as tall as the screen, scrolling its items.
    const int sh = GetSystemMetrics(SM_CYSCREEN);
    if (sz.cy > sh && !lv.rects.empty()) {
        sz.cy = sh;
        lv.arrowH = ScrollStripHeight();
    }
    POINT p = Place(sz, x, y, flags, exclude);
    if (room) {
        room->screen = SIZE{GetSystemMetrics(SM_CXSCREEN), sh};
        room->size = sz;
        room->beside = p;
        // Scrolling, it still shows an item between its strips.
        MeasureDC m(nullptr, MenuFont());
        room->minHeight = 2 + 2 * ScrollStripHeight() + RowHeight(m.dc);
        room->ownStart = 1 + (sz.cx - 2) / 4;
        for (const ItemInfo& it : lv.items) {
            if (!it.popup || !it.sub || !IsMenu(it.sub)) continue;
            Level child;
            child.menu = it.sub;
            room->childWidth = std::max<int>(room->childWidth, Measure(child).cx);
        }
        RECT r = PlaceSubmenu(*room);
        p = POINT{r.left, r.top};
        if (r.bottom - r.top < sz.cy) {
            sz.cy = r.bottom - r.top;
            lv.arrowH = ScrollStripHeight();
        }
    }
    lv.height = sz.cy;
    HWND w = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kMenuClass, u"", WS_POPUP, p.x, p.y, sz.cx, sz.cy,
                            nullptr, nullptr, nullptr, nullptr);
    if (!w) return false;
    lv.wnd = w;
    t->levels.push_back(lv);
    ShowWindow(w, SW_SHOWNA);
    UpdateWindow(w);
    return true;
}

void CloseLevelsAbove(size_t keep) {
    Tracker* t = t_tracker;
    while (t->levels.size() > keep) {
        HWND w = t->levels.back().wnd;
        t->levels.pop_back();
        if (IsWindow(w)) DestroyWindow(w);
    }
}

void SetHot(size_t level, int item) {
    Tracker* t = t_tracker;
    if (level >= t->levels.size()) return;
    Level& lv = t->levels[level];
    if (lv.hot != item) {
        lv.hot = item;
        InvalidateRect(lv.wnd, nullptr, FALSE);
        if (item >= 0 && !(t->flags & TPM_NONOTIFY) && IsWindow(t->owner)) {
            const ItemInfo& it = lv.items[size_t(item)];
            UINT f = (it.state & 0xFF) | MF_HILITE | (it.popup ? MF_POPUP : 0);
            SendMessage(t->owner, WM_MENUSELECT, MAKEWPARAM(it.popup ? (UINT)item : it.id, f),
                        reinterpret_cast<LPARAM>(lv.menu));
        }
    }
}

void OpenSubmenu(size_t level, int item) {
    Tracker* t = t_tracker;
    Level& lv = t->levels[level];
    HMENU sub = lv.items[size_t(item)].sub;
    if (!sub || !IsMenu(sub)) return;
    CloseLevelsAbove(level + 1);
    RECT wr;
    GetWindowRect(lv.wnd, &wr);
    RECT ir = ItemRect(lv, item);
    RECT ex{wr.left, wr.top, wr.right, wr.bottom};
    // What the user reads to choose stays in view: the starts of the labels
    // of the shown levels (each row's first quarter: its check-mark column
    // and first letters), the parent's labels whole where it can, and the
    // item that opened it.
    SubmenuRoom room;
    for (size_t i = 0; i <= level; ++i) {
        const Level& shown = t->levels[i];
        RECT sr;
        GetWindowRect(shown.wnd, &sr);
        const RECT band{sr.left, sr.top + BandTop(shown), sr.right,
                        sr.top + (shown.arrowH ? BandBottom(shown) : shown.height)};
        for (size_t k = 0; k < shown.items.size() && k < shown.labelEnds.size(); ++k) {
            if (!shown.labelEnds[k]) continue;
            RECT row = ItemRect(shown, (int)k), cut;
            OffsetRect(&row, sr.left, sr.top);
            // Scrolled out of view: nothing to keep.
            if (!IntersectRect(&cut, &row, &band)) continue;
            RECT start = cut, label = cut;
            start.right = start.left + (row.right - row.left) / 4;
            label.right = sr.left + shown.labelEnds[k];
            (i == level ? room.starts : room.lowerStarts).push_back(start);
            if (i == level) room.labels.push_back(label);
        }
    }
    room.parent = wr;
    room.opener = ir;
    OffsetRect(&room.opener, wr.left, wr.top);
    OpenLevel(sub, wr.right - 1, wr.top + ir.top - 1, TPM_LEFTALIGN | TPM_TOPALIGN, &ex, item, &room);
}

void Choose(size_t level, int item) {
    Tracker* t = t_tracker;
    const ItemInfo it = t->levels[level].items[size_t(item)];
    if (it.separator || !it.enabled) return;
    if (it.popup) {
        // Already open (the pen went down on it): keep it as it is.
        if (t->levels.size() > level + 1 && t->levels[level + 1].menu == it.sub) return;
        OpenSubmenu(level, item);
        if (t->levels.size() > level + 1) SetHot(level + 1, -1);
        return;
    }
    t->result = it.id;
    t->done = true;
}

// The level and item (or scroll strip) under a screen point.
bool HitTest(POINT screen, size_t* level, int* item) {
    Tracker* t = t_tracker;
    for (size_t k = t->levels.size(); k-- > 0;) {
        const Level& lv = t->levels[k];
        RECT wr;
        GetWindowRect(lv.wnd, &wr);
        if (!PtInRect(&wr, screen)) continue;
        POINT c = screen;
        ScreenToClient(lv.wnd, &c);
        *level = k;
        *item = kNoItem;
        if (lv.arrowH && c.y < BandTop(lv)) *item = kScrollUp;
        else if (lv.arrowH && c.y >= BandBottom(lv)) *item = kScrollDown;
        else
            for (size_t i = 0; i < lv.rects.size(); ++i) {
                RECT r = ItemRect(lv, (int)i);
                if (PtInRect(&r, c) && ItemInView(lv, (int)i)) *item = (int)i;
            }
        return true;
    }
    return false;
}

// One step of the strip the pen holds; the submenus of the level close, as
// their items move away.
void ScrollStep(size_t level, int part) {
    Tracker* t = t_tracker;
    if (level >= t->levels.size()) return;
    CloseLevelsAbove(level + 1);
    Level& lv = t->levels[level];
    ScrollTo(lv, lv.top + (part == kScrollUp ? -1 : 1));
}

void StopScrolling() {
    Tracker* t = t_tracker;
    if (t->scrollLevel < t->levels.size()) KillTimer(t->levels[t->scrollLevel].wnd, kMenuScrollTimer);
    t->scrollLevel = SIZE_MAX;
    t->scrollPart = kNoItem;
}

void Pen(HWND h, UINT msg, LPARAM lParam) {
    Tracker* t = t_tracker;
    if (!t) return;
    POINT p{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
    ClientToScreen(h, &p);
    size_t level = 0;
    int item = -1;
    bool inside = HitTest(p, &level, &item);
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
        if (!inside) {
            t->done = true;
            t->result = 0;
            return;
        }
        t->penDown = true;
        t->openedFrom = SIZE_MAX;
        if (item == kScrollUp || item == kScrollDown) {
            // Scrolls one item now and on while the pen holds the strip.
            ScrollStep(level, item);
            t->scrollLevel = level;
            t->scrollPart = item;
            SetTimer(t->levels[level].wnd, kMenuScrollTimer, kMenuScrollFirstMs, nullptr);
            return;
        }
        SetHot(level, item);
        if (item >= 0 && t->levels[level].items[size_t(item)].popup) {
            OpenSubmenu(level, item);
            if (t->levels.size() > level + 1) t->openedFrom = level;
        } else {
            CloseLevelsAbove(level + 1);
        }
        return;
    }
    if (!t->penDown) return;
    if (t->scrollLevel != SIZE_MAX) {
        // The pen on a strip scrolls while it stays there; nothing is chosen.
        if (msg == WM_LBUTTONUP || !inside || level != t->scrollLevel || item != t->scrollPart) StopScrolling();
        if (msg == WM_LBUTTONUP) t->penDown = false;
        return;
    }
    if (msg == WM_MOUSEMOVE) {
        if (t->openedFrom != SIZE_MAX && !(inside && level == t->openedFrom)) t->openedFrom = SIZE_MAX;
        if (inside) {
            if (item >= 0 && level + 1 < t->levels.size() && t->levels[level].hot != item) CloseLevelsAbove(level + 1);
            SetHot(level, std::max(item, kNoItem));
        }
        return;
    }
    if (msg == WM_LBUTTONUP) {
        t->penDown = false;
        const size_t from = t->openedFrom;
        t->openedFrom = SIZE_MAX;
        if (from != SIZE_MAX && inside && level > from) return;  // the tap that opened the submenu
        if (inside && item >= 0) Choose(level, item);
    }
}

int NextItem(const Level& lv, int from, int dir) {
    int n = (int)lv.rects.size();
    for (int k = 1; k <= n; ++k) {
        int i = ((from < 0 ? (dir > 0 ? -1 : 0) : from) + dir * k % n + n * 2) % n;
        if (!lv.items[size_t(i)].separator) return i;
    }
    return -1;
}

void Key(UINT vk) {
    Tracker* t = t_tracker;
    if (t->levels.empty()) return;
    size_t level = t->levels.size() - 1;
    Level& lv = t->levels[level];
    switch (vk) {
    case VK_UP:
    case VK_DOWN:
        SetHot(level, NextItem(lv, lv.hot, vk == VK_UP ? -1 : +1));
        EnsureVisible(lv, lv.hot);
        break;
    case VK_RIGHT:
        if (lv.hot >= 0 && lv.items[size_t(lv.hot)].popup) {
            OpenSubmenu(level, lv.hot);
            if (t->levels.size() > level + 1) SetHot(level + 1, NextItem(t->levels[level + 1], -1, +1));
        }
        break;
    case VK_RETURN:
        if (lv.hot >= 0) {
            Choose(level, lv.hot);
            if (!t->done && t->levels.size() > level + 1) SetHot(level + 1, NextItem(t->levels[level + 1], -1, +1));
        }
        break;
    case VK_LEFT:
        if (level > 0) CloseLevelsAbove(level);
        break;
    case VK_ESCAPE:
        if (level > 0) CloseLevelsAbove(level);
        else t->done = true;
        break;
    }
}

LRESULT CALLBACK MenuProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case MN_GETHMENU: {
        Level* lv = LevelOf(h);
        return lv ? reinterpret_cast<LRESULT>(lv->menu) : 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (Level* lv = LevelOf(h)) PaintLevel(h, dc, *lv);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: Pen(h, msg, lParam); return 0;
    case WM_TIMER:
        if (wParam == kMenuScrollTimer && t_tracker && t_tracker->scrollLevel < t_tracker->levels.size() &&
            t_tracker->levels[t_tracker->scrollLevel].wnd == h) {
            ScrollStep(t_tracker->scrollLevel, t_tracker->scrollPart);
            SetTimer(h, kMenuScrollTimer, kMenuScrollNextMs, nullptr);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the pen to another window ends the menu (a modal dialog took over).
        if (t_tracker && !t_tracker->levels.empty() && t_tracker->levels[0].wnd == h && !t_tracker->done &&
            reinterpret_cast<HWND>(lParam) != h)
            t_tracker->done = true;
        return 0;
    }
    return DefWindowProc(h, msg, wParam, lParam);
}

struct Registrar {
    Registrar() { RegisterControlClass(kMenuClass, MenuProc, CS_SAVEBITS | CS_DBLCLKS); }
} g_registrar;

}  // namespace

BOOL TrackPopupMenuEx(HMENU hMenu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS tpm) {
    if (!IsMenu(hMenu)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!owner || !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (t_tracker) return FALSE;  // one menu at a time per thread
    Tracker tracker;
    tracker.owner = owner;
    tracker.flags = flags;
    t_tracker = &tracker;
    if (!(flags & TPM_NONOTIFY)) SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
    bool shown = OpenLevel(hMenu, x, y, flags, tpm ? &tpm->rcExclude : nullptr, 0);
    bool quit = false;
    int quitCode = 0;
    if (shown) {
        HWND cap = tracker.levels[0].wnd;
        SetCapture(cap);
        while (!tracker.done) {
            if (!IsWindow(owner) || tracker.levels.empty() || !IsWindow(tracker.levels[0].wnd)) break;
            if (GetCapture() != cap && IsWindow(cap)) SetCapture(cap);
            MSG m;
            BOOL r = GetMessage(&m, nullptr, 0, 0);
            if (r == 0) {
                quit = true;
                quitCode = (int)m.wParam;
                break;
            }
            if (r < 0) break;
            if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
                Key((UINT)m.wParam);
                continue;
            }
            if (m.message == WM_KEYUP || m.message == WM_CHAR || m.message == WM_SYSKEYUP || m.message == WM_SYSCHAR)
                continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        if (GetCapture() == cap) ReleaseCapture();
    }
    t_tracker = nullptr;
    for (auto it = tracker.levels.rbegin(); it != tracker.levels.rend(); ++it)
        if (IsWindow(it->wnd)) DestroyWindow(it->wnd);
    if (!(flags & TPM_NONOTIFY) && IsWindow(owner)) SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
    if (quit) PostQuitMessage(quitCode);
    UINT chosen = tracker.done ? tracker.result : 0;
    if (flags & TPM_RETURNCMD) return (BOOL)chosen;
    if (chosen && IsWindow(owner)) PostMessage(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return chosen != 0;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT flags, int x, int y, int, HWND owner, const RECT* rect) {
    TPMPARAMS p{sizeof p, RECT{}};
    if (rect) p.rcExclude = *rect;
    return TrackPopupMenuEx(hMenu, flags, x, y, owner, rect ? &p : nullptr);
}

BOOL GetMenuItemRect(HWND, HMENU hMenu, UINT uItem, LPRECT out) {
    if (!t_tracker || !out) return FALSE;
    for (auto& lv : t_tracker->levels) {
        if (lv.menu != hMenu || uItem >= lv.rects.size()) continue;
        RECT r = ItemRect(lv, (int)uItem);
        // Between the scroll strips, or scrolled (partly) out of view.
        if (!ItemInView(lv, (int)uItem)) return FALSE;
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        ClientToScreen(lv.wnd, &a);
        ClientToScreen(lv.wnd, &b);
        *out = RECT{a.x, a.y, b.x, b.y};
        return TRUE;
    }
    return FALSE;
}

BOOL EndMenu() {
    if (!t_tracker) return FALSE;
    t_tracker->done = true;
    t_tracker->result = 0;
    PostMessage(nullptr, WM_NULL, 0, 0);
    return TRUE;
}

LPCWSTR vell::PopupMenuClassName() { return kMenuClass; }
