// ToolBarControl.cpp: the toolbar control and the window procedure of the
// command bar (ToolBarControl.h, CommandBar.h).
#include "controls/ToolBarControl.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "controls/CommandBar.h"
#include "controls/ControlSupport.h"
#include "controls/PopupMenu.h"
#include "afx/Resources.h"
#include "controls/WinDialog.h"
#include "user/WinShell.h"

using namespace vell::ctl;

namespace {

// Keeps a row of buttons for two window classes, the toolbar and the command bar, with one
// procedure that tells them apart by the commandBar flag set at WM_NCCREATE. Messages edit the
// button list; Layout computes the rectangles from it each time, for painting, hit tests and
// queries alike, so no stored geometry can go stale. A tap goes from HitButton either to DropDown
// at once or, through a tracked press, to Click on release, which sends WM_COMMAND. Strings have
// to be added before the buttons that refer to them by index, since InsertButton resolves the text
// once.
struct Button {
    TBBUTTON tb{};
    std::u16string text;
    HMENU menu = nullptr;
    int cx = 0;  // TB_SETBUTTONINFO size, 0: own size
};

struct ToolBarState : ControlState {
    ~ToolBarState() override;
    void Paint(HWND h, HDC dc) override;

    std::vector<Button> buttons;
    std::vector<std::u16string> strings;
    // Built by AddBitmap from the caller's bitmaps and destroyed with the state, unlike ext, which
    // came in through TB_SETIMAGELIST and stays the caller's.
    HIMAGELIST own = nullptr;
    HIMAGELIST ext = nullptr;
    SIZE bitmap{16, 15};
    // Acts as a minimum, not a fixed size: Layout and BarHeight only grow to it, and 0 asks for
    // nothing.
    SIZE buttonSize{0, 0};
    DWORD exStyle = 0;
    // Receives the commands and notifications: the creation parent at first, later whatever
    // TB_SETPARENT names.
    HWND notify = nullptr;
    int indent = 0;
    int pressed = -1;    // index shown pressed
    bool tracking = false;
    bool inside = true;  // the pen is still on the pressed button
    bool commandBar = false;
    int id = 0;  // the control id notifications carry (a command bar has no child id)
    std::vector<HMENU> ownedMenus;
};

ToolBarState::~ToolBarState() {
    if (own) ImageList_Destroy(own);
    // A menu on this list may already have been destroyed elsewhere, hence the IsMenu test.
    for (HMENU m : ownedMenus)
        if (IsMenu(m)) DestroyMenu(m);
}

ToolBarState* Get(HWND h) { return StateOf<ToolBarState>(h); }
// The state of h when it is a toolbar or a command bar, else null.
ToolBarState* ToolBarOf(HWND h) {
    // The class is tested before the state is read as a ToolBarState, because other controls keep
    // state of other types.
    return IsClass(h, kCommandBarClass) || IsClass(h, TOOLBARCLASSNAME) ? Get(h) : nullptr;
}
// A list set from outside takes precedence over the bar's own pictures; setting it back to null
// makes the own ones show again.
HIMAGELIST Images(ToolBarState* s) { return s->ext ? s->ext : s->own; }
bool IsSep(const Button& b) { return (b.tb.fsStyle & TBSTYLE_SEP) != 0; }
bool Hidden(const Button& b) { return (b.tb.fsState & TBSTATE_HIDDEN) != 0; }
bool Enabled(const Button& b) { return (b.tb.fsState & TBSTATE_ENABLED) != 0; }
// True when a tap anywhere on the button opens its drop-down. A TBSTYLE_DROPDOWN button counts as
// such until the bar has TBSTYLE_EX_DRAWDDARROWS; with that style it becomes a split button
// (SplitDrop), so the two tests are never both true.
bool WholeDrop(ToolBarState* s, const Button& b) {
    if (b.tb.fsStyle & BTNS_WHOLEDROPDOWN) return true;
    return (b.tb.fsStyle & TBSTYLE_DROPDOWN) && !(s->exStyle & TBSTYLE_EX_DRAWDDARROWS);
}
bool SplitDrop(ToolBarState* s, const Button& b) {
    return (b.tb.fsStyle & TBSTYLE_DROPDOWN) && (s->exStyle & TBSTYLE_EX_DRAWDDARROWS) && !(b.tb.fsStyle & BTNS_WHOLEDROPDOWN);
}

// Looks up by command id and skips separators, so a separator's id can never be mistaken for a
// button's. The first match wins when ids repeat.
int IndexOf(ToolBarState* s, int id) {
    for (size_t i = 0; i < s->buttons.size(); ++i)
        if (s->buttons[i].tb.idCommand == id && !IsSep(s->buttons[i])) return (int)i;
    return -1;
}

std::u16string ResolveText(ToolBarState* s, INT_PTR iString) {
    // Has to come first: -1 is no resource-sized number, so it would otherwise reach the last line
    // and be read as a text pointer.
    if (iString == -1) return u"";
    // A small number is an index into the strings added so far, and one past their end gives an
    // empty text; a larger value is a pointer to the text itself.
    if (IS_INTRESOURCE(iString)) {
        if (iString >= 0 && (size_t)iString < s->strings.size()) return s->strings[size_t(iString)];
        return u"";
    }
    return reinterpret_cast<LPCWSTR>(iString);
}

int BarHeight(HWND h, ToolBarState* s) {
    if (s->commandBar) return vell::ScreenInfo().menuBarHeight;
    int fh = FontPixels(h, s->font);
    int cy = 0;
    if (HIMAGELIST l = Images(s)) ImageList_GetIconSize(l, nullptr, &cy);
    else cy = s->bitmap.cy;
    // The taller of font and picture plus 8 pixels at 96 dpi: a 15-pixel picture beside a font
    // height of 13 gives 23.
    int hgt = std::max(fh, cy) + Scale(8);
    if (s->buttonSize.cy > hgt) hgt = s->buttonSize.cy;
    return hgt;
}

int DropArrowWidth() { return Scale(12); }

// The rectangles of the buttons (empty for hidden ones), in client coordinates.
// A command bar's buttons end before the input-panel button while the shell
// shows it at the menu bar's end: those that would reach it are left out.
std::vector<RECT> Layout(HWND h, ToolBarState* s) {
    // Gets exactly one entry per button, hidden ones included, because callers use the same index
    // for both lists.
    std::vector<RECT> out;
    RECT cr;
    GetClientRect(h, &cr);
    int height = s->commandBar ? cr.bottom : std::max<int>(cr.bottom, 1);
    int end = INT_MAX;
    if (s->commandBar) {
        const RECT sip = vell::ScreenInfo().sipButton;
        if (!IsRectEmpty(&sip)) {
            POINT at{sip.left, sip.top};
            // The input-panel button is known in screen coordinates, while the buttons are laid
            // out in client ones.
            ScreenToClient(h, &at);
            end = at.x;
        }
    }
    MeasureDC m(h, s->font);
    int x = s->indent + Scale(2);
    int icx = 0;
    if (HIMAGELIST l = Images(s)) ImageList_GetIconSize(l, &icx, nullptr);
    for (const Button& b : s->buttons) {
        if (Hidden(b)) {
            out.push_back(RECT{0, 0, 0, 0});
            // A hidden button does not advance x, so the ones after it close the gap.
            continue;
        }
        int w;
        if (IsSep(b)) {
            // For a separator iBitmap is a width in pixels, not a picture index.
            w = b.tb.iBitmap > 0 ? b.tb.iBitmap : Scale(6);
        } else if (b.cx > 0) {
            // A size set through TB_SETBUTTONINFO is taken as it is, without the minimum widths
            // applied below.
            w = b.cx;
        } else {
            bool image = b.tb.iBitmap >= 0 && Images(s);
            int tw = TextWidth(m.dc, b.text);
            // A picture alone gets the platform's button: the picture and 8 pixels at 96 dpi
            // (24 for 16-pixel pictures), so the menu bar's seven tools fit a 240-pixel screen.
            w = image && !tw ? icx + Scale(8) : Scale(10) + (image ? icx : 0) + (image && tw ? Scale(4) : 0) + tw;
            if (WholeDrop(s, b) || SplitDrop(s, b)) w += DropArrowWidth();
            // With a 16-pixel picture and 30 pixels of text the width is 10 + 16 + 4 + 30 = 60 at
            // 96 dpi, or 72 with a drop arrow; buttonSize can only widen that.
            if (s->buttonSize.cx > 0 && !(b.tb.fsStyle & TBSTYLE_AUTOSIZE)) w = std::max<int>(w, s->buttonSize.cx);
            w = std::max(w, Scale(24));
        }
        out.push_back(x + w <= end ? RECT{x, 0, x + w, height} : RECT{0, 0, 0, 0});
        // x advances even past a button that did not fit, so those after it are left out too and a
        // narrow one cannot slip into the gap out of order.
        x += w;
    }
    return out;
}

void AlignToParent(HWND h, ToolBarState* s) {
    if (s->commandBar) {
        PlaceCommandBar(h);
        return;
    }
    DWORD st = (DWORD)GetWindowLong(h, GWL_STYLE);
    if (!(st & WS_CHILD) || (st & (CCS_NORESIZE | CCS_NOPARENTALIGN)) == CCS_NORESIZE) return;
    HWND p = GetParent(h);
    if (!p) return;
    RECT pr;
    GetClientRect(p, &pr);
    int hgt = BarHeight(h, s);
    // Here the bar keeps its place and width and only its height is set. The rectangle is mapped
    // to the parent because SetWindowPos takes a child's position in the parent's client
    // coordinates.
    if (st & CCS_NOPARENTALIGN) {
        RECT wr;
        GetWindowRect(h, &wr);
        MapWindowPoints(nullptr, p, reinterpret_cast<POINT*>(&wr), 2);
        SetWindowPos(h, nullptr, wr.left, wr.top, wr.right - wr.left, hgt, SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // CCS_BOTTOM consists of two bits, one of them shared with CCS_TOP, so the whole value has to
    // be compared.
    bool bottom = (st & CCS_BOTTOM) == CCS_BOTTOM;
    SetWindowPos(h, nullptr, 0, bottom ? pr.bottom - hgt : 0, pr.right, hgt, SWP_NOZORDER | SWP_NOACTIVATE);
}

void PaintToolBar(HWND h, ToolBarState* s, HDC dc) {
    RECT cr;
    GetClientRect(h, &cr);
    Fill(dc, cr, GetSysColor(COLOR_BTNFACE));
    if (s->commandBar) Fill(dc, RECT{0, 0, cr.right, 1}, GetSysColor(COLOR_BTNSHADOW));
    else if (!((DWORD)GetWindowLong(h, GWL_STYLE) & CCS_NODIVIDER))
        Fill(dc, RECT{0, cr.bottom - 1, cr.right, cr.bottom}, GetSysColor(COLOR_BTNSHADOW));
    std::vector<RECT> rects = Layout(h, s);
    HGDIOBJ of = SelectObject(dc, FontOr(s->font));
    SetBkMode(dc, TRANSPARENT);
    HIMAGELIST l = Images(s);
    int icx = 0, icy = 0;
    if (l) ImageList_GetIconSize(l, &icx, &icy);
    for (size_t i = 0; i < s->buttons.size(); ++i) {
        const Button& b = s->buttons[i];
        RECT r = rects[i];
        // Covers both hidden buttons and those Layout left out for lack of room.
        if (IsRectEmpty(&r)) continue;
        if (IsSep(b)) {
            int mx = (r.left + r.right) / 2;
            Fill(dc, RECT{mx, r.top + Scale(4), mx + 1, r.bottom - Scale(4)}, GetSysColor(COLOR_BTNSHADOW));
            continue;
        }
        // Three things draw a button as down: the pressed or checked bit in its state, or the pen
        // holding it. The last lives in s->pressed and leaves fsState alone.
        bool down = (b.tb.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED)) || ((int)i == s->pressed && s->inside);
        bool enabled = Enabled(b) && IsWindowEnabled(h);
        RECT face = r;
        InflateRect(&face, -Scale(1), -Scale(2));
        if (down) Fill(dc, face, GetSysColor(COLOR_HIGHLIGHT));
        COLORREF tc = !enabled ? GetSysColor(COLOR_GRAYTEXT) : down ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_BTNTEXT);
        int x = r.left + Scale(5);
        int right = r.right - ((WholeDrop(s, b) || SplitDrop(s, b)) ? DropArrowWidth() : 0) - Scale(5);
        bool image = b.tb.iBitmap >= 0 && l;
        if (image) {
            ImageList_Draw(l, b.tb.iBitmap, dc, x, r.top + (r.bottom - r.top - icy) / 2,
                           ILD_TRANSPARENT | (enabled ? 0 : ILD_BLEND50));
            x += icx + Scale(4);
        }
        if (!b.text.empty()) {
            SetTextColor(dc, tc);
            // The max keeps the rectangle from turning inside out when a fixed width leaves no
            // room for the text.
            RECT tr{x, r.top, std::max<int>(x, right), r.bottom};
            DrawText(dc, b.text.c_str(), -1, &tr, (image ? DT_LEFT : DT_CENTER) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        if (WholeDrop(s, b) || SplitDrop(s, b)) {
            RECT ar{r.right - DropArrowWidth() - Scale(2), r.top, r.right - Scale(2), r.bottom};
            Arrow(dc, ar, s->commandBar ? 0 : 1, tc);
            if (SplitDrop(s, b)) Fill(dc, RECT{ar.left, r.top + Scale(4), ar.left + 1, r.bottom - Scale(4)}, GetSysColor(COLOR_BTNSHADOW));
        }
    }
    SelectObject(dc, of);
}

void ToolBarState::Paint(HWND h, HDC dc) { PaintToolBar(h, this, dc); }

void SendCommand(HWND h, ToolBarState* s, int id) {
    HWND target = s->notify ? s->notify : GetParent(h);
    if (target) SendMessage(target, WM_COMMAND, MAKEWPARAM(id, 0 /* BN_CLICKED */), reinterpret_cast<LPARAM>(h));
}

// Updates the check state first and sends the command last, so the handler already sees the new
// state when it asks for it.
void Click(HWND h, ToolBarState* s, int index) {
    Button& b = s->buttons[size_t(index)];
    // TBSTYLE_CHECKGROUP combines the check and group bits, so both must be present; a button with
    // only one of them is no member and ends the run.
    if ((b.tb.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) {
        // The check group: the adjacent check-group buttons.
        int a = index, z = index;
        while (a > 0 && (s->buttons[size_t(a - 1)].tb.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) --a;
        while (z + 1 < (int)s->buttons.size() && (s->buttons[size_t(z + 1)].tb.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) ++z;
        // Clears the whole run before setting the tapped button, which therefore stays checked
        // when tapped again. If buttons 2 to 4 form a group, a tap on 3 clears 2, 3 and 4 and then
        // checks 3.
        for (int k = a; k <= z; ++k) s->buttons[size_t(k)].tb.fsState &= ~TBSTATE_CHECKED;
        b.tb.fsState |= TBSTATE_CHECKED;
    } else if (b.tb.fsStyle & TBSTYLE_CHECK) {
        b.tb.fsState ^= TBSTATE_CHECKED;
    }
    InvalidateRect(h, nullptr, FALSE);
    SendCommand(h, s, b.tb.idCommand);
}

void DropDown(HWND h, ToolBarState* s, int index, const RECT& r) {
    // A copy, not a reference: the target's code runs while the menu or notification is open and
    // may insert or delete buttons, which would leave a reference dangling.
    Button b = s->buttons[size_t(index)];
    s->pressed = index;
    s->inside = true;
    InvalidateRect(h, nullptr, FALSE);
    // Paints the pressed look now, because TrackPopupMenuEx returns only once the menu is closed.
    UpdateWindow(h);
    HWND target = s->notify ? s->notify : GetParent(h);
    if (b.menu && IsMenu(b.menu)) {
        RECT sr = r;
        MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&sr), 2);
        // The button's rectangle is passed as the area the menu should not cover.
        TPMPARAMS p{sizeof p, sr};
        UINT flags = TPM_LEFTALIGN | TPM_VERTICAL | (s->commandBar ? TPM_BOTTOMALIGN : TPM_TOPALIGN);
        // A command bar's menu opens upwards, its bottom at the button's top edge; a toolbar's
        // hangs from the bottom edge.
        TrackPopupMenuEx(b.menu, flags, sr.left, s->commandBar ? sr.top : sr.bottom, target, &p);
    } else {
        NMTOOLBARW nm{};
        nm.iItem = b.tb.idCommand;
        nm.tbButton = b.tb;
        nm.rcButton = r;
        nm.hdr.hwndFrom = h;
        nm.hdr.idFrom = (UINT_PTR)s->id;
        nm.hdr.code = TBN_DROPDOWN;
        LRESULT ret = target ? SendMessage(target, WM_NOTIFY, (WPARAM)s->id, reinterpret_cast<LPARAM>(&nm)) : 0;
        if (ret == TBDDRET_TREATPRESSED && IsWindow(h)) {
            // Searches by command id again, since the handler may have shifted the buttons; if the
            // button is gone, no click follows.
            int i = IndexOf(s, b.tb.idCommand);
            if (i >= 0) Click(h, s, i);
        }
    }
    // The menu's command or the notification may have destroyed the bar, so the window is tested
    // and its state fetched anew before the press is cleared.
    if (IsWindow(h)) {
        if (ToolBarState* now = Get(h)) {
            now->pressed = -1;
            InvalidateRect(h, nullptr, FALSE);
        }
    }
}

// Separators and buttons with empty rectangles cannot be hit. rect is written only on a hit and
// may be null.
int HitButton(HWND h, ToolBarState* s, POINT pt, RECT* rect) {
    std::vector<RECT> rects = Layout(h, s);
    for (size_t i = 0; i < rects.size(); ++i)
        if (PtInRect(&rects[i], pt) && !IsSep(s->buttons[i])) {
            if (rect) *rect = rects[i];
            return (int)i;
        }
    return -1;
}

int AddBitmap(HWND h, ToolBarState* s, int count, const TBADDBITMAP* ab) {
    if (!ab) return -1;
    HBITMAP bmp = nullptr;
    bool owned = false;
    if (ab->hInst == HINST_COMMCTRL) return -1;  // the platform's stock pictures are not provided
    if (!ab->hInst) {
        // Without a module, nID is itself a bitmap handle. It stays the caller's, so only a bitmap
        // loaded here is deleted at the end.
        bmp = reinterpret_cast<HBITMAP>(ab->nID);
    } else {
        bmp = LoadBitmap(ab->hInst, MAKEINTRESOURCE(ab->nID));
        owned = true;
    }
    if (!bmp) return -1;
    if (!s->own) s->own = ImageList_Create(s->bitmap.cx, s->bitmap.cy, ILC_MASK | ILC_COLOR32, std::max(count, 4), 4);
    int first = -1;
    if (s->own) {
        COLORREF key = CLR_NONE;
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, bmp);
        // The colour of the strip's top-left pixel becomes the transparent one for all its
        // pictures.
        key = GetPixel(mem, 0, 0);
        // The bitmap is taken out of the DC before the image list works with it, since a bitmap
        // can be selected into only one DC at a time.
        SelectObject(mem, old);
        DeleteDC(mem);
        int before = ImageList_GetImageCount(s->own);
        first = ImageList_AddMasked(s->own, bmp, key);
        // Keep exactly the number of pictures the caller said the strip holds.
        if (first >= 0 && count > 0) ImageList_SetImageCount(s->own, (UINT)(before + count));
    }
    if (owned) DeleteObject(bmp);
    // A new picture size can change the bar's height, so the bar is placed again.
    AlignToParent(h, s);
    InvalidateRect(h, nullptr, FALSE);
    return first;
}

int AddStrings(ToolBarState* s, HINSTANCE inst, LPARAM lParam) {
    int first = (int)s->strings.size();
    if (inst) {
        LPCWSTR text = nullptr;
        // With a buffer size of 0, LoadString hands back a pointer into the resource instead of
        // copying. That text need not end in NUL, which is why the string is built from the length
        // n.
        int n = LoadString(inst, (UINT)lParam, reinterpret_cast<LPWSTR>(&text), 0);
        if (n <= 0 || !text) return -1;
        s->strings.emplace_back(text, size_t(n));
        return first;
    }
    auto* p = reinterpret_cast<LPCWSTR>(lParam);
    if (!p) return -1;
    // A list of texts, each ended by NUL, the list by an empty one (bounded).
    for (int k = 0; *p && k < 4096; ++k) {
        std::u16string t(p);
        s->strings.push_back(t);
        p += t.size() + 1;
    }
    return first;
}

bool InsertButton(HWND h, ToolBarState* s, int at, const TBBUTTON* tb) {
    if (!tb) return false;
    Button b;
    b.tb = *tb;
    b.text = (tb->fsStyle & TBSTYLE_SEP) ? u"" : ResolveText(s, tb->iString);
    // Any index outside the list appends; TB_ADDBUTTONS passes -1 to get this.
    if (at < 0 || at > (int)s->buttons.size()) at = (int)s->buttons.size();
    s->buttons.insert(s->buttons.begin() + at, b);
    (void)h;
    return true;
}

LRESULT CALLBACK ToolBarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* s = ControlStateFor<ToolBarState>(h, msg);
    if (!s) return DefWindowProc(h, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        s->notify = cs ? cs->hwndParent : nullptr;
        // A class may be given as an atom instead of a name, so that case is excluded before the
        // text is compared.
        s->commandBar = cs && cs->lpszClass && !IS_INTRESOURCE(cs->lpszClass) && CompareNoCase(cs->lpszClass, kCommandBarClass) == 0;
        if (cs) s->id = s->commandBar ? (int)(intptr_t)cs->lpCreateParams : (int)(intptr_t)cs->hMenu;
        // Leaves the answer to DefControlProc, because returning 0 to WM_NCCREATE would abort the
        // creation of the window.
        break;
    }
    case WM_CREATE: AlignToParent(h, s); return 0;
    // A tap on the command bar must not take activation away from the window the user works in.
    case WM_MOUSEACTIVATE: return s->commandBar ? MA_NOACTIVATE : DefWindowProc(h, msg, wParam, lParam);
    case WM_ENABLE: InvalidateRect(h, nullptr, FALSE); break;  // the buttons show greyed while disabled
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
        if (s->commandBar) PlaceCommandBar(h);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
        RECT r{};
        int i = HitButton(h, s, pt, &r);
        if (i < 0 || !Enabled(s->buttons[size_t(i)])) return 0;
        const Button& b = s->buttons[size_t(i)];
        // Uses the same left edge as the arrow drawn in PaintToolBar: for a button ending at 100
        // the arrow part starts at 86 at 96 dpi. A tap left of it is an ordinary press.
        bool onArrow = SplitDrop(s, b) && pt.x >= r.right - DropArrowWidth() - Scale(2);
        if (WholeDrop(s, b) || onArrow) {
            // Drop-downs open on pen down and take no capture here, so the matching button up
            // finds tracking off and does nothing.
            DropDown(h, s, i, r);
            return 0;
        }
        s->pressed = i;
        s->tracking = true;
        s->inside = true;
        SetCapture(h);
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s->tracking) {
            // The button shows pressed only while the pen stays on it.
            POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
            std::vector<RECT> rects = Layout(h, s);
            int i = s->pressed;
            bool inside = i >= 0 && i < (int)rects.size() && PtInRect(&rects[size_t(i)], pt);
            if (inside != s->inside) {
                s->inside = inside;
                InvalidateRect(h, nullptr, FALSE);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (s->tracking) {
            POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
            int i = s->pressed;
            // Tracking ends before ReleaseCapture, whose WM_CAPTURECHANGED then has nothing to
            // cancel. The index was saved above because pressed is reset as well.
            s->tracking = false;
            s->pressed = -1;
            if (GetCapture() == h) ReleaseCapture();
            InvalidateRect(h, nullptr, FALSE);
            std::vector<RECT> rects = Layout(h, s);
            // Position and enabled state are checked again on release: sliding off the button
            // cancels the tap, and the button may have been disabled or removed while held.
            if (i >= 0 && i < (int)rects.size() && PtInRect(&rects[size_t(i)], pt) && Enabled(s->buttons[size_t(i)]))
                Click(h, s, i);
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (s->tracking) {
            // Capture taken away by something else cancels the press without sending a command.
            s->tracking = false;
            s->pressed = -1;
            InvalidateRect(h, nullptr, FALSE);
        }
        return 0;

    // ---- the toolbar's messages ----
    case TB_BUTTONSTRUCTSIZE: return 0;
    case TB_SETBITMAPSIZE: {
        int cx = LOWORD(lParam), cy = HIWORD(lParam);
        if (cx <= 0 || cy <= 0) return FALSE;
        // The size is fixed once pictures exist, because changing an image list's icon size
        // removes its images.
        if (s->own && ImageList_GetImageCount(s->own) > 0) return FALSE;  // pictures exist already
        s->bitmap = SIZE{cx, cy};
        if (s->own) ImageList_SetIconSize(s->own, cx, cy);
        return TRUE;
    }
    case TB_SETBUTTONSIZE:
        s->buttonSize = SIZE{LOWORD(lParam), HIWORD(lParam)};
        AlignToParent(h, s);
        InvalidateRect(h, nullptr, FALSE);
        return TRUE;
    case TB_GETBUTTONSIZE: {
        std::vector<RECT> rects = Layout(h, s);
        int w = 0;
        for (size_t i = 0; i < rects.size(); ++i)
            if (!IsSep(s->buttons[i])) w = std::max<int>(w, rects[i].right - rects[i].left);
        // Width in the low word, height in the high word. The width is that of the widest button,
        // or 24 at 96 dpi when there is none to measure.
        return MAKELONG(w ? w : Scale(24), BarHeight(h, s));
    }
    case TB_ADDBITMAP: return AddBitmap(h, s, (int)wParam, reinterpret_cast<const TBADDBITMAP*>(lParam));
    case TB_ADDSTRING: return AddStrings(s, reinterpret_cast<HINSTANCE>(wParam), lParam);
    case TB_ADDBUTTONS: {
        auto* tb = reinterpret_cast<const TBBUTTON*>(lParam);
        if (!tb) return FALSE;
        // Takes at most 1024 buttons per call, and places the bar once after the last instead of
        // after each.
        for (UINT i = 0; i < (UINT)wParam && i < 1024; ++i) InsertButton(h, s, -1, &tb[i]);
        AlignToParent(h, s);
        InvalidateRect(h, nullptr, FALSE);
        return TRUE;
    }
    case TB_INSERTBUTTON: {
        bool ok = InsertButton(h, s, (int)wParam, reinterpret_cast<const TBBUTTON*>(lParam));
        InvalidateRect(h, nullptr, FALSE);
        return ok;
    }
    case TB_DELETEBUTTON: {
        int i = (int)wParam;
        if (i < 0 || i >= (int)s->buttons.size()) return FALSE;
        s->buttons.erase(s->buttons.begin() + i);
        InvalidateRect(h, nullptr, FALSE);
        return TRUE;
    }
    case TB_BUTTONCOUNT: return (LRESULT)s->buttons.size();
    case TB_GETBUTTON: {
        int i = (int)wParam;
        if (i < 0 || i >= (int)s->buttons.size() || !lParam) return FALSE;
        *reinterpret_cast<TBBUTTON*>(lParam) = s->buttons[size_t(i)].tb;
        return TRUE;
    }
    case TB_COMMANDTOINDEX: return IndexOf(s, (int)wParam);
    case TB_GETITEMRECT: {
        std::vector<RECT> rects = Layout(h, s);
        int i = (int)wParam;
        // This message takes an index, while TB_GETRECT below takes a command id.
        if (i < 0 || i >= (int)rects.size() || !lParam || Hidden(s->buttons[size_t(i)])) return FALSE;
        *reinterpret_cast<RECT*>(lParam) = rects[size_t(i)];
        return TRUE;
    }
    case TB_GETRECT: {
        int i = IndexOf(s, (int)wParam);
        std::vector<RECT> rects = Layout(h, s);
        if (i < 0 || !lParam) return FALSE;
        *reinterpret_cast<RECT*>(lParam) = rects[size_t(i)];
        return TRUE;
    }
    case TB_ENABLEBUTTON:
    case TB_CHECKBUTTON:
    case TB_PRESSBUTTON:
    case TB_HIDEBUTTON:
    case TB_INDETERMINATE:
    case TB_MARKBUTTON: {
        int i = IndexOf(s, (int)wParam);
        if (i < 0) return FALSE;
        BYTE bit = msg == TB_ENABLEBUTTON ? TBSTATE_ENABLED
                   : msg == TB_CHECKBUTTON ? TBSTATE_CHECKED
                   : msg == TB_PRESSBUTTON ? TBSTATE_PRESSED
                   : msg == TB_HIDEBUTTON ? TBSTATE_HIDDEN
                   : msg == TB_INDETERMINATE ? TBSTATE_INDETERMINATE : TBSTATE_MARKED;
        BYTE& st = s->buttons[size_t(i)].tb.fsState;
        // Changes a single bit and leaves the rest of the state as it was; TB_SETSTATE replaces
        // the whole byte.
        st = LOWORD(lParam) ? (st | bit) : (st & ~bit);
        InvalidateRect(h, nullptr, FALSE);
        return TRUE;
    }
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN:
    case TB_ISBUTTONINDETERMINATE: {
        int i = IndexOf(s, (int)wParam);
        // -1 tells an unknown id apart from a bit that is merely off.
        if (i < 0) return -1;
        BYTE bit = msg == TB_ISBUTTONENABLED ? TBSTATE_ENABLED
                   : msg == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                   : msg == TB_ISBUTTONPRESSED ? TBSTATE_PRESSED
                   : msg == TB_ISBUTTONHIDDEN ? TBSTATE_HIDDEN : TBSTATE_INDETERMINATE;
        return (s->buttons[size_t(i)].tb.fsState & bit) ? 1 : 0;
    }
    case TB_GETSTATE: {
        int i = IndexOf(s, (int)wParam);
        return i < 0 ? -1 : s->buttons[size_t(i)].tb.fsState;
    }
    case TB_SETSTATE: {
        int i = IndexOf(s, (int)wParam);
        if (i < 0) return FALSE;
        s->buttons[size_t(i)].tb.fsState = (BYTE)LOWORD(lParam);
        InvalidateRect(h, nullptr, FALSE);
        return TRUE;
    }
    case TB_SETCMDID: {
        // wParam is an index here, not a command id, so a button can be given an id whatever its
        // present one is.
        int i = (int)wParam;
        if (i < 0 || i >= (int)s->buttons.size()) return FALSE;
        s->buttons[size_t(i)].tb.idCommand = (int)lParam;
        return TRUE;
    }
    case TB_CHANGEBITMAP: {
        int i = IndexOf(s, (int)wParam);
        if (i < 0) return FALSE;
        s->buttons[size_t(i)].tb.iBitmap = (int)lParam;
        InvalidateRect(h, nullptr, FALSE);
        return TRUE;
    }
    case TB_GETBITMAP: {
        int i = IndexOf(s, (int)wParam);
        return i < 0 ? -1 : s->buttons[size_t(i)].tb.iBitmap;
    }
    case TB_GETBUTTONTEXT: {
        int i = IndexOf(s, (int)wParam);
        if (i < 0) return -1;
        return CopyItemText(s->buttons[size_t(i)].text, lParam);
    }
    case TB_GETBUTTONINFO:
    case TB_SETBUTTONINFO: {
        auto* bi = reinterpret_cast<TBBUTTONINFOW*>(lParam);
        if (!bi) return -1;
        int i = (bi->dwMask & TBIF_BYINDEX) ? (int)wParam : IndexOf(s, (int)wParam);
        // IndexOf returns -1 or a valid index, so the upper bound matters for indices that come
        // straight from the caller.
        if (i < 0 || i >= (int)s->buttons.size()) return -1;
        Button& b = s->buttons[size_t(i)];
        // Only the fields named in dwMask are copied, in either direction. Reading returns the
        // button's index, so 0 means the first button and failure is -1; writing returns TRUE.
        if (msg == TB_GETBUTTONINFO) {
            if (bi->dwMask & TBIF_COMMAND) bi->idCommand = b.tb.idCommand;
            if (bi->dwMask & TBIF_IMAGE) bi->iImage = b.tb.iBitmap;
            if (bi->dwMask & TBIF_STATE) bi->fsState = b.tb.fsState;
            if (bi->dwMask & TBIF_STYLE) bi->fsStyle = b.tb.fsStyle;
            if (bi->dwMask & TBIF_LPARAM) bi->lParam = b.tb.dwData;
            if (bi->dwMask & TBIF_SIZE) bi->cx = (WORD)b.cx;
            if (bi->dwMask & TBIF_TEXT) CopyTextBounded(b.text, bi->pszText, size_t(std::max(0, bi->cchText)));
            return i;
        }
        if (bi->dwMask & TBIF_COMMAND) b.tb.idCommand = bi->idCommand;
        if (bi->dwMask & TBIF_IMAGE) b.tb.iBitmap = bi->iImage;
        if (bi->dwMask & TBIF_STATE) b.tb.fsState = bi->fsState;
        if (bi->dwMask & TBIF_STYLE) b.tb.fsStyle = bi->fsStyle;
        if (bi->dwMask & TBIF_LPARAM) b.tb.dwData = bi->lParam;
        // Setting 0 returns the button to the width Layout works out for it.
        if (bi->dwMask & TBIF_SIZE) b.cx = bi->cx;
        if ((bi->dwMask & TBIF_TEXT) && bi->pszText) b.text = bi->pszText;
        InvalidateRect(h, nullptr, FALSE);
        return TRUE;
    }
    case TB_AUTOSIZE: AlignToParent(h, s); InvalidateRect(h, nullptr, FALSE); return 0;
    case TB_SETPARENT: {
        HWND old = s->notify;
        // Redirects notifications only; the window keeps its real parent. With null, commands fall
        // back to GetParent.
        s->notify = reinterpret_cast<HWND>(wParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case TB_SETIMAGELIST: {
        HIMAGELIST old = s->ext;
        // The previous list goes back to the caller, and the bar destroys neither.
        s->ext = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(h, nullptr, FALSE);
        return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETIMAGELIST: return reinterpret_cast<LRESULT>(Images(s));
    case TB_SETEXTENDEDSTYLE: {
        DWORD old = s->exStyle;
        s->exStyle = (DWORD)lParam;
        InvalidateRect(h, nullptr, FALSE);
        return old;
    }
    case TB_GETEXTENDEDSTYLE: return s->exStyle;
    case TB_SETSTYLE: SetWindowLong(h, GWL_STYLE, (LONG)lParam); InvalidateRect(h, nullptr, FALSE); return 0;
    case TB_GETSTYLE: return GetWindowLong(h, GWL_STYLE);
    case TB_SETINDENT: s->indent = (int)wParam; InvalidateRect(h, nullptr, FALSE); return TRUE;
    case TB_GETTEXTROWS: return 1;
    case TB_GETROWS: return 1;
    case TB_GETHOTITEM: return -1;
    case TB_LOADIMAGES: return 0;
    // The messages from here to TB_REPLACEBITMAP are answered with 0 and change nothing.
    case TB_SETMAXTEXTROWS:
    case TB_SETBUTTONWIDTH:
    case TB_SETROWS:
    case TB_SETDRAWTEXTFLAGS:
    case TB_SETPADDING:
    case TB_GETPADDING:
    case TB_SAVERESTORE:
    case TB_CUSTOMIZE:
    case TB_SETTOOLTIPS:
    case TB_SETHOTIMAGELIST:
    case TB_SETDISABLEDIMAGELIST:
    case TB_REPLACEBITMAP: return 0;
    case TB_GETTOOLTIPS: return 0;
    }
    return DefControlProc(h, msg, wParam, lParam);
}

// Registers both classes with the same procedure during static initialisation; WM_NCCREATE later
// finds out which one a window belongs to.
struct Registrar {
    Registrar() {
        RegisterControlClass(TOOLBARCLASSNAME, ToolBarProc);
        RegisterControlClass(kCommandBarClass, ToolBarProc);
    }
} g_registrar;

}  // namespace

namespace vell::ctl {

bool IsCommandBar(HWND h) { return IsClass(h, kCommandBarClass); }

// Hands the menu to the bar, which destroys it together with its state. If the window is neither a
// toolbar nor a command bar nothing is taken over, and the menu remains the caller's to destroy.
void ToolBarOwnMenu(HWND toolbar, HMENU menu) {
    if (ToolBarState* s = ToolBarOf(toolbar)) s->ownedMenus.push_back(menu);
}

}  // namespace vell::ctl

// Attaches the menu that DropDown then shows in place of sending TBN_DROPDOWN; null brings the
// notification back. The button needs a drop-down style for it to open. Ownership does not pass
// here: only ToolBarOwnMenu makes the bar destroy a menu. Returns FALSE for a window of another
// class or an unknown id.
BOOL vell::SetToolBarButtonMenu(HWND h, int id, HMENU menu) {
    ToolBarState* s = ToolBarOf(h);
    int i = s ? IndexOf(s, id) : -1;
    if (i < 0) return FALSE;
    s->buttons[size_t(i)].menu = menu;
    return TRUE;
}
