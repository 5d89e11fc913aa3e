// ListBoxControl.cpp: the "LISTBOX" control and the dropped list of combo
// boxes (ListBoxControl.h).
#include "controls/ListBoxControl.h"

#include <algorithm>
#include <vector>

#include "controls/ControlSupport.h"
#include "controls/ScrollBarControl.h"
#include "controls/WinDialog.h"
#include "user/WinInput.h"

using namespace vell::ctl;

namespace {

// Keeps a list of text rows with selection, caret and scroll position, and serves both a plain
// list box and the dropped list of a combo box. Window messages reach ListBoxProc, which finds the
// window's ListState and changes it through helpers such as SelectSingle, UserSelect and SetTop.
// These end in Redraw, which invalidates the window and refreshes the bars, so painting later
// reads the same state. Row numbers held in the state must be shifted whenever rows are inserted
// or deleted. A combo list skips parent notifications and posts its choice or cancel to the combo
// box instead.
struct Item {
    std::u16string text;
    ULONG_PTR data = 0;
    bool sel = false;
};

struct ListState : ControlState {
    ListState() { strips = true; }
    void Paint(HWND h, HDC dc) override;

    std::vector<Item> items;
    int cur = -1;      // single selection: the selected row; multiple: the caret row
    // The fixed end of a Shift range, or -1 when there is none; UserSelect extends from it to the
    // clicked row.
    int anchor = -1;
    // First row shown. Code that changes the row count or the height clamps it again to 0..MaxTop.
    int top = 0;
    int itemHeight = 0;  // 0: from the font
    // Width in pixels that can be scrolled sideways. The program sets it with
    // LB_SETHORIZONTALEXTENT; it is not measured from the rows.
    int hExtent = 0;
    int hScroll = 0;
    std::vector<int> tabs;  // dialog units
    // True while a single-selection drag holds the capture, so that pen moves keep selecting rows.
    bool tracking = false;
    bool combo = false;  // the dropped list of a combo box
    bool comboDown = false;  // combo list: the pen went down inside
    HWND comboOwner = nullptr;  // combo list: the combo box it belongs to
};

DWORD Style(HWND h) { return (DWORD)GetWindowLong(h, GWL_STYLE); }
bool MultiSel(HWND h) { return (Style(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
int Count(const ListState* s) { return (int)s->items.size(); }
bool Valid(const ListState* s, int i) { return i >= 0 && i < Count(s); }

// A height set by LB_SETITEMHEIGHT wins; otherwise the height follows the font plus a scaled gap,
// so a font change alters every result derived from it.
int RowHeight(HWND h, ListState* s) {
    if (s->itemHeight > 0) return s->itemHeight;
    return FontPixels(h, s->font) + Scale(4);
}

// Counts whole rows: a client height of 110 with rows of 20 gives 5, and the partial sixth is not
// counted. The result is at least 1, even for a window too small for one row.
int VisibleRows(HWND h, ListState* s) {
    RECT r;
    GetClientRect(h, &r);
    return std::max(1, int(r.bottom - r.top) / std::max(1, RowHeight(h, s)));
}

// Highest top that still fills the window: 20 rows with 5 visible give 15. It is 0 when all rows
// fit.
int MaxTop(HWND h, ListState* s) { return std::max(0, Count(s) - VisibleRows(h, s)); }

void UpdateBars(HWND h, ListState* s) {
    DWORD st = Style(h);
    if (st & WS_VSCROLL) {
        ScrollData d = WindowScroll(h, SB_VERT);
        d.min = 0;
        // The range covers row numbers, not scroll positions: with 20 rows and a page of 5 it is
        // 0..19, while top itself stops at 15.
        d.max = std::max(0, Count(s) - 1);
        d.page = (UINT)VisibleRows(h, s);
        d.pos = s->top;
        d.disabled = Count(s) <= VisibleRows(h, s);
        SetWindowScroll(h, SB_VERT, d);
    }
    if (st & WS_HSCROLL) {
        RECT r;
        GetClientRect(h, &r);
        ScrollData d = WindowScroll(h, SB_HORZ);
        d.min = 0;
        d.max = std::max(0, s->hExtent - 1);
        d.page = (UINT)std::max<LONG>(1, r.right);
        d.pos = s->hScroll;
        d.disabled = s->hExtent <= r.right;
        SetWindowScroll(h, SB_HORZ, d);
    }
    DrawWindowScrollBars(h);
}

// LBS_NOREDRAW holds back the invalidation, but the scroll bars are still brought up to date.
void Redraw(HWND h, ListState* s) {
    if (!(Style(h) & LBS_NOREDRAW)) InvalidateRect(h, nullptr, FALSE);
    UpdateBars(h, s);
}

// Clamps before comparing, so any int may be passed and an unchanged position causes no repaint.
void SetTop(HWND h, ListState* s, int top) {
    top = std::clamp(top, 0, MaxTop(h, s));
    if (top != s->top) {
        s->top = top;
        Redraw(h, s);
    }
}

// Scrolls by the least amount needed. With top 0 and 5 visible rows, row 7 gives top 3, which
// shows rows 3 to 7; a row already in view changes nothing.
void EnsureVisible(HWND h, ListState* s, int i) {
    if (!Valid(s, i)) return;
    int vis = VisibleRows(h, s);
    if (i < s->top) SetTop(h, s, i);
    else if (i >= s->top + vis) SetTop(h, s, i - vis + 1);
}

// A combo list stays silent here because it talks to its combo box by posted messages; other lists
// notify the parent only with LBS_NOTIFY.
void Notify(HWND h, ListState* s, WORD code) {
    if (s->combo) return;
    if (Style(h) & LBS_NOTIFY) CommandToParent(h, code);
}

// A null text becomes an empty row. ItemInsertPos picks the final position, and a negative answer
// is returned as LB_ERR with the list unchanged.
int Insert(HWND h, ListState* s, int at, LPCWSTR text, bool sorted) {
    Item it;
    if (text) it.text = text;
    at = ItemInsertPos(s->items, at, it.text, sorted);
    if (at < 0) return LB_ERR;
    s->items.insert(s->items.begin() + at, it);
    // Keeps caret and anchor on the same items: with cur 3, an insert at 1 or at 3 moves it to 4.
    // A value of -1 stays, since at is not negative here.
    if (s->cur >= at) ++s->cur;
    if (s->anchor >= at) ++s->anchor;
    Redraw(h, s);
    return at;
}

// Single selection: selects i (or none) as the user or the program does.
void SelectSingle(HWND h, ListState* s, int i) {
    // Clearing just the old row is enough because a single-selection list has no other row marked.
    // Code that moves cur in such a list must keep that true.
    if (Valid(s, s->cur)) s->items[size_t(s->cur)].sel = false;
    s->cur = Valid(s, i) ? i : -1;
    if (Valid(s, s->cur)) s->items[size_t(s->cur)].sel = true;
    s->anchor = s->cur;
    Redraw(h, s);
}

int SelCount(ListState* s) {
    int n = 0;
    for (auto& it : s->items) n += it.sel ? 1 : 0;
    return n;
}

// Turns a client point into a row: with top 5 and rows of 20, y 47 gives row 7. The validity test
// comes before the clamp, so a point below the last row returns the last row with outside set. An
// empty list returns 0, also with outside set, so callers must check the flag before using the
// row.
int ItemAt(HWND h, ListState* s, POINT pt, bool* outside) {
    RECT r;
    GetClientRect(h, &r);
    int rh = std::max(1, RowHeight(h, s));
    int i = s->top + (pt.y >= 0 ? pt.y / rh : -1);
    *outside = !PtInRect(&r, pt) || !Valid(s, i);
    return std::clamp(i, 0, std::max(0, Count(s) - 1));
}

// Dialog units are quarters of the average character width: 32 units with a base width of 8 are 64
// pixels.
int TabPixels(HWND h, ListState* s, int units) {
    SIZE base = vell::FontBaseUnits(FontOr(s->font));
    return units * std::max<LONG>(1, base.cx) / 4;
}

// Draws the text piece by piece between tabs. Without LBS_USETABSTOPS the whole row is one piece
// and its tabs are drawn as spaces.
void DrawRowText(HDC dc, HWND h, ListState* s, const std::u16string& text, RECT r) {
    bool tabs = (Style(h) & LBS_USETABSTOPS) != 0;
    int x = r.left;
    size_t i = 0;
    int stopIndex = 0;
    // The test includes text.size() so that a tab as the last character leads to one more pass
    // with an empty piece, which then breaks out.
    while (i <= text.size()) {
        size_t tab = tabs ? text.find(u'\t', i) : std::u16string::npos;
        size_t end = tab == std::u16string::npos ? text.size() : tab;
        std::u16string part = text.substr(i, end - i);
        if (!tabs) {
            for (auto& c : part)
                if (c == u'\t') c = u' ';
        }
        if (!part.empty()) TextOut(dc, x, r.top, part.c_str(), (int)part.size());
        if (tab == std::u16string::npos) break;
        // Measured from the row's left edge, not from the window, so the stops move along with
        // horizontal scrolling.
        int after = x + TextWidth(dc, part) - r.left;
        // The next stop beyond the text so far.
        int next = 0;
        // With two or more stops each is a position of its own. stopIndex only moves forward, as
        // the text does, and past the last stop the default spacing of 32 units takes over.
        if (s->tabs.size() >= 2) {
            while (stopIndex < (int)s->tabs.size() && TabPixels(h, s, s->tabs[size_t(stopIndex)]) <= after) ++stopIndex;
            next = stopIndex < (int)s->tabs.size() ? TabPixels(h, s, s->tabs[size_t(stopIndex)])
                                                   : after + TabPixels(h, s, 32) - after % std::max(1, TabPixels(h, s, 32));
        } else {
            // A single stop, or the default, is a repeating interval. With an interval of 64 and
            // text ending at 70, the next piece starts at 128; text ending exactly at 64 also goes
            // on to 128.
            int every = TabPixels(h, s, s->tabs.size() == 1 ? s->tabs[0] : 32);
            every = std::max(1, every);
            next = (after / every + 1) * every;
        }
        x = r.left + next;
        i = end + 1;
    }
}

void PaintList(HWND h, ListState* s, HDC dc) {
    RECT cr;
    GetClientRect(h, &cr);
    HBRUSH br = ControlColors(h, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW);
    FillRect(dc, &cr, br);
    // Read after ControlColors, so that a text colour set on the DC while the colours were fetched
    // is used for unselected rows of an enabled list.
    COLORREF text = IsWindowEnabled(h) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    HGDIOBJ of = SelectObject(dc, FontOr(s->font));
    int rh = RowHeight(h, s);
    int fh = FontHeight(dc);
    SetBkMode(dc, TRANSPARENT);
    bool multi = MultiSel(h);
    // Runs until y passes the client bottom, so a partly visible last row is painted too.
    for (int i = s->top, y = 0; i < Count(s) && y < cr.bottom; ++i, y += rh) {
        const Item& it = s->items[size_t(i)];
        RECT row{0, y, cr.right, y + rh};
        if (it.sel) Fill(dc, row, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(dc, it.sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
        // Only the text is shifted by hScroll; the highlight and focus mark keep the full client
        // width.
        RECT tr{Scale(2) - s->hScroll, y + (rh - fh) / 2, cr.right, y + rh};
        DrawRowText(dc, h, s, it.text, tr);
        // In a multiple-selection list the caret can sit on any row, so it is marked whether
        // selected or not. In a single-selection list the highlight already shows the current row.
        if (s->focus && i == s->cur && (multi || !it.sel)) FocusMark(dc, row);
    }
    SelectObject(dc, of);
}

void ListState::Paint(HWND h, HDC dc) { PaintList(h, this, dc); }

// Applies a user's choice and notifies the parent, unlike SelectSingle, which is silent. Invalid
// rows and LBS_NOSEL lists are ignored.
void UserSelect(HWND h, ListState* s, int i, bool toggle, bool extend) {
    if (!Valid(s, i) || (Style(h) & LBS_NOSEL)) return;
    if (!MultiSel(h)) {
        // Choosing the current row again sends no LBN_SELCHANGE, so a drag within one row does not
        // flood the parent.
        if (s->cur == i) return;
        SelectSingle(h, s, i);
        EnsureVisible(h, s, i);
        Notify(h, s, LBN_SELCHANGE);
        return;
    }
    bool extended = (Style(h) & LBS_EXTENDEDSEL) != 0;
    // Ctrl toggles a row; in an LBS_MULTIPLESEL list a plain click does the same. The anchor moves
    // to that row.
    if (toggle || (!extended && !extend)) {
        s->items[size_t(i)].sel = !s->items[size_t(i)].sel;
        s->anchor = i;
    } else if (extend && Valid(s, s->anchor)) {
        // Rebuilds the selection as the span from anchor to i and leaves the anchor alone. With
        // anchor 2, Shift on row 5 selects 2 to 5, and Shift on row 1 next selects 1 to 2.
        for (auto& it : s->items) it.sel = false;
        for (int k = std::min(s->anchor, i); k <= std::max(s->anchor, i); ++k) s->items[size_t(k)].sel = true;
    } else {
        for (auto& it : s->items) it.sel = false;
        s->items[size_t(i)].sel = true;
        s->anchor = i;
    }
    s->cur = i;
    EnsureVisible(h, s, i);
    Redraw(h, s);
    Notify(h, s, LBN_SELCHANGE);
}

void KeyDown(HWND h, ListState* s, UINT vk) {
    if (Count(s) == 0) return;
    int c = Valid(s, s->cur) ? s->cur : -1;
    int vis = VisibleRows(h, s);
    int to = c;
    switch (vk) {
    case VK_UP: to = c < 0 ? 0 : c - 1; break;
    case VK_DOWN: to = c < 0 ? 0 : c + 1; break;
    // A page step is one row less than the visible count, so one row of the old page stays in view
    // as context.
    case VK_PRIOR: to = c < 0 ? 0 : c - (vis - 1); break;
    case VK_NEXT: to = c < 0 ? 0 : c + (vis - 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = Count(s) - 1; break;
    case VK_SPACE:
        if (MultiSel(h) && Valid(s, c)) UserSelect(h, s, c, true, false);
        return;
    default: return;
    }
    // Steps past either end stop at the first or last row. The early return for an empty list
    // keeps the upper bound from being -1, which clamp does not allow.
    to = std::clamp(to, 0, Count(s) - 1);
    // Keys in a dropped list move the highlight without notifying or closing it; the choice is
    // posted on pen release.
    if (s->combo) {
        SelectSingle(h, s, to);
        EnsureVisible(h, s, to);
        return;
    }
    if (MultiSel(h) && !(Style(h) & LBS_EXTENDEDSEL)) {
        // A multiple-selection list moves only its caret.
        s->cur = to;
        EnsureVisible(h, s, to);
        Redraw(h, s);
        return;
    }
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    UserSelect(h, s, to, false, shift);
}

void Scroll(HWND h, ListState* s, int bar, WPARAM wParam) {
    if (bar == SB_VERT) {
        int t;
        if (ScrollCodeTarget(wParam, s->top, 1, VisibleRows(h, s), MaxTop(h, s), &t)) SetTop(h, s, t);
        return;
    }
    RECT r;
    GetClientRect(h, &r);
    int x;
    // The target is clamped afterwards to the extent minus the client width: extent 300 in a
    // client of 200 allows hScroll 0 to 100.
    if (!ScrollCodeTarget(wParam, s->hScroll, Scale(8), r.right, s->hExtent, &x)) return;
    x = std::clamp(x, 0, std::max(0, s->hExtent - (int)r.right));
    if (x != s->hScroll) {
        s->hScroll = x;
        Redraw(h, s);
    }
}

LRESULT CALLBACK ListBoxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* s = ControlStateFor<ListState>(h, msg);
    if (!s) return DefWindowProc(h, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // Both classes share this procedure, so the class name decides the mode. It may be an atom
        // instead of a string, hence the IS_INTRESOURCE test before comparing. For a combo list
        // the create parameter carries the owning combo box.
        s->combo = cs && cs->lpszClass && !IS_INTRESOURCE(cs->lpszClass) && CompareNoCase(cs->lpszClass, kComboListClass) == 0;
        if (s->combo) s->comboOwner = static_cast<HWND>(cs->lpCreateParams);
        break;
    }
    case WM_CREATE: UpdateBars(h, s); return 0;
    // A taller window lowers MaxTop, so the present top is clamped again. The bars are updated
    // separately because SetTop does nothing when top stays the same.
    case WM_SIZE: SetTop(h, s, s->top); UpdateBars(h, s); return 0;
    case WM_SETFONT:
        // Must run before UpdateBars, since the bar's page depends on the row height and so on the
        // new font.
        DefControlProc(h, msg, wParam, lParam);
        UpdateBars(h, s);
        return 0;
    case WM_SETREDRAW: {
        LONG st = GetWindowLong(h, GWL_STYLE);
        // The redraw state lives in the LBS_NOREDRAW style bit that Redraw checks. Turning it back
        // on repaints once for all changes made meanwhile.
        SetWindowLong(h, GWL_STYLE, wParam ? (st & ~LBS_NOREDRAW) : (st | LBS_NOREDRAW));
        if (wParam) Redraw(h, s);
        return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        DefControlProc(h, msg, wParam, lParam);
        Notify(h, s, msg == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case WM_VSCROLL: Scroll(h, s, SB_VERT, wParam); return 0;
    case WM_HSCROLL: Scroll(h, s, SB_HORZ, wParam); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
        // The scroll bars get the first look at the pen; a press they take must not select a row.
        if (WindowScrollPen(h, msg, wParam, lParam)) return 0;
        bool outside = false;
        int i = ItemAt(h, s, pt, &outside);
        if (s->combo) {
            RECT r;
            GetClientRect(h, &r);
            if (!PtInRect(&r, pt)) {
                // A press outside the dropped list asks the combo box to cancel. It is posted, so
                // this handler has returned before the combo box acts on it.
                if (s->comboOwner) PostMessage(s->comboOwner, kComboListCancel, 0, 0);
                return 0;
            }
            // Set even when the press lands on the empty space below the rows, so that dragging
            // from there onto a row still selects it.
            s->comboDown = true;
            if (!outside) SelectSingle(h, s, i);
            return 0;
        }
        if (GetFocus() != h) SetFocus(h);
        if (outside) return 0;
        if (msg == WM_LBUTTONDBLCLK) {
            // A multiple-selection list skips this, because the first press of the pair already
            // toggled the row and a second toggle would undo it.
            if (!MultiSel(h)) UserSelect(h, s, i, false, false);
            Notify(h, s, LBN_DBLCLK);
            return 0;
        }
        UserSelect(h, s, i, (wParam & MK_CONTROL) != 0, (wParam & MK_SHIFT) != 0);
        if (!MultiSel(h)) {
            s->tracking = true;
            SetCapture(h);
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (WindowScrollPen(h, msg, wParam, lParam)) {
            if (s->combo) SetCapture(h);
            return 0;
        }
        POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
        bool outside = false;
        if (s->combo && s->comboDown) {
            int i = ItemAt(h, s, pt, &outside);
            if (!outside && i != s->cur) SelectSingle(h, s, i);
        } else if (s->tracking) {
            RECT r;
            GetClientRect(h, &r);
            // Pulls the pen back to the client's top or bottom edge, so a drag above or below the
            // list still picks the nearest row in view. x is left alone: beside the list nothing
            // changes.
            if (pt.y < 0) pt.y = 0;
            if (pt.y >= r.bottom) pt.y = r.bottom - 1;
            int i = ItemAt(h, s, pt, &outside);
            if (!outside) UserSelect(h, s, i, false, false);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        if (WindowScrollPen(h, msg, wParam, lParam)) {
            if (s->combo) SetCapture(h);
            return 0;
        }
        if (s->combo) {
            POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
            bool outside = false;
            int i = ItemAt(h, s, pt, &outside);
            // A choice needs both a press and a release inside, so a release whose press began
            // elsewhere does not pick a row.
            bool wasDown = s->comboDown;
            s->comboDown = false;
            if (wasDown && !outside)
                if (s->comboOwner) PostMessage(s->comboOwner, kComboListChoose, (WPARAM)i, 0);
            return 0;
        }
        if (s->tracking) {
            s->tracking = false;
            if (GetCapture() == h) ReleaseCapture();
        }
        return 0;
    }
    // Ends the drag when the capture goes away, even if no button-up arrives.
    case WM_CAPTURECHANGED: s->tracking = false; return 0;
    case WM_KEYDOWN: KeyDown(h, s, (UINT)wParam); return 0;
    case WM_CHAR: {
        // A letter moves to the next row that begins with it.
        if (wParam <= u' ' || MultiSel(h)) return 0;
        std::u16string t(1, (char16_t)wParam);
        // The search gets the current row as its start and asks for a prefix match, not an exact
        // one.
        int i = FindItemText(s->items, s->cur, t, false);
        if (i >= 0) {
            if (s->combo) {
                SelectSingle(h, s, i);
                EnsureVisible(h, s, i);
            } else {
                UserSelect(h, s, i, false, false);
            }
        }
        return 0;
    }

    // ---- the list's messages ----
    case LB_ADDSTRING: return Insert(h, s, -1, reinterpret_cast<LPCWSTR>(lParam), (Style(h) & LBS_SORT) != 0);
    // An explicit position is honoured even in an LBS_SORT list, because sorted is passed as
    // false.
    case LB_INSERTSTRING: return Insert(h, s, (int)wParam, reinterpret_cast<LPCWSTR>(lParam), false);
    case LB_DELETESTRING: {
        int i = (int)wParam;
        if (!Valid(s, i)) return LB_ERR;
        s->items.erase(s->items.begin() + i);
        // Deleting the current row leaves a single-selection list with none. A multiple-selection
        // list keeps its caret at the same number, or on the new last row; an emptied list gives
        // -1.
        if (s->cur == i) s->cur = MultiSel(h) ? std::min(i, Count(s) - 1) : -1;
        else if (s->cur > i) --s->cur;
        if (s->anchor == i) s->anchor = -1;
        else if (s->anchor > i) --s->anchor;
        // Fewer rows lower MaxTop: with 20 rows, 5 visible and top 15, one deletion brings top to
        // 14.
        s->top = std::clamp(s->top, 0, MaxTop(h, s));
        Redraw(h, s);
        return Count(s);
    }
    case LB_RESETCONTENT:
        s->items.clear();
        s->cur = s->anchor = -1;
        s->top = 0;
        s->hScroll = 0;
        Redraw(h, s);
        return 0;
    case LB_GETCOUNT: return Count(s);
    case LB_INITSTORAGE:
        // One call reserves room for at most 100000 more rows, whatever count the caller passes.
        s->items.reserve(s->items.size() + std::min<size_t>(size_t(wParam), 100000));
        return (LRESULT)s->items.capacity();
    case LB_GETTEXT: {
        if (!Valid(s, (int)wParam)) return LB_ERR;
        return CopyItemText(s->items[size_t(wParam)].text, lParam);
    }
    case LB_GETTEXTLEN: return Valid(s, (int)wParam) ? (LRESULT)s->items[size_t(wParam)].text.size() : LB_ERR;
    case LB_GETITEMDATA: return Valid(s, (int)wParam) ? (LRESULT)s->items[size_t(wParam)].data : LB_ERR;
    case LB_SETITEMDATA:
        if (!Valid(s, (int)wParam)) return LB_ERR;
        s->items[size_t(wParam)].data = (ULONG_PTR)lParam;
        return TRUE;
    case LB_SETCURSEL: {
        if (MultiSel(h)) return LB_ERR;
        int i = (int)wParam;
        // Runs before the validity check so that -1 clears the selection, although the call then
        // returns LB_ERR.
        SelectSingle(h, s, i);
        if (!Valid(s, i)) return LB_ERR;
        EnsureVisible(h, s, i);
        return i;
    }
    case LB_GETCURSEL:
        if (MultiSel(h)) return Valid(s, s->cur) ? s->cur : 0;  // the caret row, as LB_GETCARETINDEX
        return Valid(s, s->cur) ? s->cur : LB_ERR;
    case LB_SETSEL: {
        if (!MultiSel(h)) return LB_ERR;
        int i = (int)lParam;
        // Index -1 sets or clears every row and leaves caret and anchor where they are.
        if (i == -1) {
            for (auto& it : s->items) it.sel = wParam != 0;
        } else {
            if (!Valid(s, i)) return LB_ERR;
            s->items[size_t(i)].sel = wParam != 0;
            s->cur = s->anchor = i;
        }
        Redraw(h, s);
        return 0;
    }
    case LB_GETSEL: return Valid(s, (int)wParam) ? (s->items[size_t(wParam)].sel ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT: return MultiSel(h) ? SelCount(s) : LB_ERR;
    case LB_GETSELITEMS: {
        if (!MultiSel(h)) return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        // wParam is the capacity of the caller's array, so no more than that many indexes are
        // written. With a null array the rows are just counted, up to the same limit.
        for (int i = 0; i < Count(s) && n < (int)wParam; ++i)
            if (s->items[size_t(i)].sel) {
                if (out) out[n] = i;
                ++n;
            }
        return n;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
        if (!MultiSel(h)) return LB_ERR;
        int a, b;
        bool on;
        if (msg == LB_SELITEMRANGE) {
            a = LOWORD(lParam);
            b = HIWORD(lParam);
            on = wParam != 0;
        } else {
            a = (int)wParam;
            b = (int)lParam;
            // The order of the two ends carries the meaning: 2, 5 selects rows 2 to 5, while 5, 2
            // clears them.
            on = a <= b;
        }
        // Cuts the range to existing rows, so ends beyond the list are accepted.
        for (int i = std::max(0, std::min(a, b)); i <= std::min(Count(s) - 1, std::max(a, b)); ++i)
            s->items[size_t(i)].sel = on;
        Redraw(h, s);
        return 0;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        if (!lParam) return LB_ERR;
        return FindItemText(s->items, (int)wParam, reinterpret_cast<LPCWSTR>(lParam), msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        if (!lParam) return LB_ERR;
        int i = FindItemText(s->items, (int)wParam, reinterpret_cast<LPCWSTR>(lParam), false);
        if (i < 0) return LB_ERR;
        if (MultiSel(h)) {
            s->items[size_t(i)].sel = true;
            s->cur = i;
            Redraw(h, s);
        } else {
            SelectSingle(h, s, i);
        }
        EnsureVisible(h, s, i);
        return i;
    }
    case LB_GETTOPINDEX: return s->top;
    case LB_SETTOPINDEX:
        // Index 0 is accepted for an empty list, where no row is valid.
        if (!Valid(s, (int)wParam) && !(wParam == 0 && Count(s) == 0)) return LB_ERR;
        SetTop(h, s, (int)wParam);
        return 0;
    case LB_SETCARETINDEX:
        if (!Valid(s, (int)wParam)) return LB_ERR;
        // A single-selection list just scrolls to the row: moving cur without its sel flag would
        // break what SelectSingle relies on.
        if (MultiSel(h)) s->cur = (int)wParam;
        EnsureVisible(h, s, (int)wParam);
        Redraw(h, s);
        return 0;
    case LB_GETCARETINDEX: return Valid(s, s->cur) ? s->cur : 0;
    case LB_SETANCHORINDEX:
        if (!Valid(s, (int)wParam)) return LB_ERR;
        s->anchor = (int)wParam;
        return 0;
    case LB_GETANCHORINDEX: return s->anchor;
    case LB_SETTABSTOPS: {
        s->tabs.clear();
        auto* stops = reinterpret_cast<const int*>(lParam);
        // Copies the stops, so the caller's array is not needed later. A null array or a count of
        // 0 leaves the list empty, which brings back the default spacing.
        for (int i = 0; stops && i < (int)wParam && i < 256; ++i) s->tabs.push_back(stops[i]);
        InvalidateRect(h, nullptr, FALSE);
        return TRUE;
    }
    case LB_SETHORIZONTALEXTENT:
        s->hExtent = std::max(0, (int)wParam);
        {
            RECT r;
            GetClientRect(h, &r);
            // A smaller extent may leave the old offset beyond the end, so it is clamped again.
            s->hScroll = std::clamp(s->hScroll, 0, std::max(0, s->hExtent - (int)r.right));
        }
        Redraw(h, s);
        return 0;
    case LB_GETHORIZONTALEXTENT: return s->hExtent;
    case LB_SETITEMHEIGHT:
        if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
        s->itemHeight = LOWORD(lParam);
        Redraw(h, s);
        return 0;
    case LB_GETITEMHEIGHT: return RowHeight(h, s);
    case LB_GETITEMRECT: {
        if (!Valid(s, (int)wParam) || !lParam) return LB_ERR;
        RECT cr;
        GetClientRect(h, &cr);
        // Rows above the top get negative coordinates: with top 3 and rows of 20, row 1 spans -40
        // to -20.
        int rh = RowHeight(h, s);
        *reinterpret_cast<RECT*>(lParam) = RECT{0, ((int)wParam - s->top) * rh, cr.right, ((int)wParam - s->top + 1) * rh};
        return 0;
    }
    case LB_ITEMFROMPOINT: {
        POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
        bool outside = false;
        int i = ItemAt(h, s, pt, &outside);
        // Low word is the nearest row, high word is 1 when the point is not on a row.
        return MAKELONG(i, outside ? 1 : 0);
    }
    case LB_SETCOLUMNWIDTH:
    case LB_SETLOCALE: return 0;
    case LB_GETLOCALE: return 0x0409;
    case LB_DIR:
    case LB_ADDFILE:
    case LB_SETCOUNT: return LB_ERR;
    }
    return DefControlProc(h, msg, wParam, lParam);
}

// The global object registers both classes during static initialisation, so no explicit call is
// needed before such a window is created.
struct Registrar {
    Registrar() {
        RegisterControlClass(u"LISTBOX", ListBoxProc);
        RegisterControlClass(kComboListClass, ListBoxProc, CS_DBLCLKS | CS_SAVEBITS);
    }
} g_registrar;

}  // namespace

LPCWSTR vell::ListBoxClassName() { return u"LISTBOX"; }
