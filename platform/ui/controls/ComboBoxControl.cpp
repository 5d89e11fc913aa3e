// ComboBoxControl.cpp: the "COMBOBOX" control (ComboBoxControl.h).
#include "controls/ComboBoxControl.h"

#include <algorithm>
#include <vector>

#include "controls/ControlSupport.h"
#include "controls/EditControl.h"
#include "controls/ListBoxControl.h"
#include "controls/WinDialog.h"
#include "user/WinInput.h"
#include "user/WinShell.h"

using namespace vell::ctl;

namespace {

// Implements the "COMBOBOX" window class: a field, an optional edit child, and a popup list that
// exists only while dropped. ComboState holds the items and the current index. DropDown copies the
// item texts into a new list window, and items added or removed while it is open are passed on so
// that row numbers agree. A choice or a cancel ends in CloseUp, which destroys the list, takes the
// choice over and notifies the parent. Keys reach Key from ComboProc or, when an edit has the
// focus, from ComboEditProc, which is set in front of the edit's own procedure.
constexpr int kEditId = 1001;

struct ComboItem {
    std::u16string text;
    ULONG_PTR data = 0;
};

struct ComboState : ControlState {
    void Paint(HWND h, HDC dc) override;

    std::vector<ComboItem> items;
    // Index into items, -1 for no selection. Inserting and deleting items shifts it so that it
    // stays on the same item.
    int cur = -1;
    HWND list = nullptr;  // the dropped list while dropped
    HWND edit = nullptr;  // CBS_DROPDOWN
    // The edit's own window procedure, to which ComboEditProc passes what it does not take.
    WNDPROC editProc = nullptr;
    // Height of field and list together, as the template or a later resize gave it; DropDown
    // subtracts the field to get the room for the list.
    int dropHeight = 0;
    int droppedWidth = 0;
    int itemHeight = 0;
    int hExtent = 0;
    // True while ShowSelection writes to the edit, so that WM_COMMAND does not report that text to
    // the parent as typing.
    bool settingText = false;
};

DWORD Style(HWND h) { return (DWORD)GetWindowLong(h, GWL_STYLE); }
// The low two bits hold the combo type as a number, not as flags, so they are masked and compared
// whole.
bool HasEdit(HWND h) { return (Style(h) & 3) == CBS_DROPDOWN || (Style(h) & 3) == CBS_SIMPLE; }
int Count(ComboState* s) { return (int)s->items.size(); }
bool Valid(ComboState* s, int i) { return i >= 0 && i < Count(s); }

int FieldHeight(HWND h, ComboState* s) { return FontPixels(h, s->font) + Scale(8); }
int ButtonWidth(HWND h) {
    RECT r;
    GetClientRect(h, &r);
    // At least 20 scaled pixels and as wide as the box is high, but at most half its width: a box
    // 200 by 30 gets 30 at a scale of 1, and one 40 by 30 gets 20.
    return std::min<int>(std::max(Scale(20), (int)r.bottom), r.right / 2);
}

void Notify(HWND h, WORD code) { CommandToParent(h, code); }

void ShowSelection(HWND h, ComboState* s) {
    if (s->edit) {
        s->settingText = true;
        SetWindowText(s->edit, Valid(s, s->cur) ? s->items[size_t(s->cur)].text.c_str() : u"");
        s->settingText = false;
    }
    InvalidateRect(h, nullptr, FALSE);
}

// Common end for choosing and cancelling; does nothing when no list is open. With ok and chosen =
// -1 the parent still hears CBN_SELENDOK, but the selection stays.
void CloseUp(HWND h, ComboState* s, int chosen, bool ok) {
    if (!s->list) return;
    HWND l = s->list;
    // Cleared before the capture is released and the window destroyed, because both can send
    // messages back here; a nested CloseUp then returns at once.
    s->list = nullptr;
    if (GetCapture() == l) ReleaseCapture();
    DestroyWindow(l);
    bool changed = ok && chosen >= 0 && chosen != s->cur && Valid(s, chosen);
    if (changed) {
        // Set before the notifications, so a parent that asks CB_GETCURSEL in its handler reads
        // the new index.
        s->cur = chosen;
        ShowSelection(h, s);
    }
    Notify(h, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
    Notify(h, CBN_CLOSEUP);
    if (changed) Notify(h, CBN_SELCHANGE);
    InvalidateRect(h, nullptr, FALSE);
}

void DropDown(HWND h, ComboState* s) {
    if (s->list || (Style(h) & 3) == CBS_SIMPLE) return;
    // Sent before the items are copied, so a parent may fill the box in its handler and the list
    // shows the result.
    Notify(h, CBN_DROPDOWN);
    // The parent's handler may have destroyed the box.
    if (!IsWindow(h)) return;
    RECT wr;
    GetWindowRect(h, &wr);
    int rowH = s->itemHeight > 0 ? s->itemHeight : FontPixels(h, s->font) + Scale(4);
    // An empty box still gets one row; the 2 covers the top and bottom border.
    int wanted = std::max(1, Count(s)) * rowH + 2;
    int room = s->dropHeight > 0 ? s->dropHeight - (wr.bottom - wr.top) : rowH * 6;
    // Takes what the items need, up to the room, which counts as three rows at least. With rows of
    // 20, ten items, a dropHeight of 150 and a field of 28: wanted is 202, room is 122, and the
    // list is 122 high with a scroll bar.
    int height = std::min(wanted, std::max(room, rowH * 3 + 2));
    int width = std::max<int>(s->droppedWidth, wr.right - wr.left);
    int screenH = GetSystemMetrics(SM_CYSCREEN);
    int y = wr.bottom;
    // Opens upward only when the list would pass the bottom of the screen and fits above;
    // otherwise it stays below.
    if (y + height > screenH && wr.top - height >= 0) y = wr.top - height;
    DWORD style = WS_POPUP | WS_BORDER | (wanted > height ? WS_VSCROLL : 0);
    HWND l = CreateWindowEx(WS_EX_TOPMOST, kComboListClass, u"", style, wr.left, y, width, height, h, nullptr,
                            nullptr, h);
    if (!l) return;
    s->list = l;
    SendMessage(l, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), FALSE);
    if (s->itemHeight > 0) SendMessage(l, LB_SETITEMHEIGHT, 0, s->itemHeight);
    for (auto& it : s->items) SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(it.text.c_str()));
    if (s->hExtent) SendMessage(l, LB_SETHORIZONTALEXTENT, (WPARAM)s->hExtent, 0);
    SendMessage(l, LB_SETCURSEL, (WPARAM)s->cur, 0);
    // Shown without activation, so the focus stays on the box or its edit and keys go on arriving
    // at Key.
    ShowWindow(l, SW_SHOWNA);
    SetCapture(l);
    InvalidateRect(h, nullptr, FALSE);
}

// For changes made by the user: unlike CB_SETCURSEL it sends CBN_SELCHANGE. Callers make sure
// there are items, because std::clamp needs its upper bound not below the lower one.
void UserPick(HWND h, ComboState* s, int i) {
    i = std::clamp(i, 0, Count(s) - 1);
    // At either end the clamped index equals cur, so Up on the first item sends no notification.
    if (!Valid(s, i) || i == s->cur) return;
    s->cur = i;
    ShowSelection(h, s);
    Notify(h, CBN_SELCHANGE);
}

// Keys of the box (or of its edit); true when taken.
bool Key(HWND h, ComboState* s, UINT vk) {
    if (s->list) {
        switch (vk) {
        case VK_RETURN: CloseUp(h, s, (int)SendMessage(s->list, LB_GETCURSEL, 0, 0), true); return true;
        case VK_ESCAPE: CloseUp(h, s, -1, false); return true;
        case VK_F4: CloseUp(h, s, (int)SendMessage(s->list, LB_GETCURSEL, 0, 0), true); return true;
        case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
            // While dropped, the arrows move only the list's own selection; cur follows when
            // CloseUp accepts it.
            SendMessage(s->list, WM_KEYDOWN, vk, 0);
            return true;
        }
        return false;
    }
    switch (vk) {
    case VK_F4: DropDown(h, s); return true;
    // With nothing selected, Up and Down both pick item 0.
    case VK_UP: if (Count(s)) UserPick(h, s, s->cur < 0 ? 0 : s->cur - 1); return true;
    case VK_DOWN: if (Count(s)) UserPick(h, s, s->cur < 0 ? 0 : s->cur + 1); return true;
    // With an edit, Home and End are reported as not taken, so they move its caret.
    case VK_HOME: if (!s->edit && Count(s)) UserPick(h, s, 0); return !s->edit;
    case VK_END: if (!s->edit && Count(s)) UserPick(h, s, Count(s) - 1); return !s->edit;
    }
    return false;
}

LRESULT CALLBACK ComboEditProc(HWND e, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND h = GetParent(e);
    auto* s = h ? StateOf<ComboState>(h) : nullptr;
    WNDPROC base = s ? s->editProc : nullptr;
    // Without the box's state there is no procedure to pass the message on to.
    if (!base) return DefWindowProc(e, msg, wParam, lParam);
    if (msg == WM_KEYDOWN && Key(h, s, (UINT)wParam)) return 0;
    if (msg == WM_GETDLGCODE) {
        LRESULT c = CallWindowProc(base, e, msg, wParam, lParam);
        // While the list is open, this keeps the dialog from taking Enter and Escape, which Key
        // needs to accept or cancel.
        return s->list ? c | DLGC_WANTALLKEYS : c;
    }
    if (msg == WM_SETFOCUS) {
        // The edit holds the real focus, so the parent's focus notifications are sent from here;
        // ComboProc sends them only for a box without an edit.
        s->focus = true;
        Notify(h, CBN_SETFOCUS);
    } else if (msg == WM_KILLFOCUS) {
        s->focus = false;
        Notify(h, CBN_KILLFOCUS);
    }
    return CallWindowProc(base, e, msg, wParam, lParam);
}

void PaintCombo(HWND h, ComboState* s, HDC dc) {
    RECT r;
    GetClientRect(h, &r);
    bool enabled = IsWindowEnabled(h);
    HBRUSH br = ControlColors(h, dc, WM_CTLCOLOREDIT, COLOR_WINDOW);
    FillRect(dc, &r, br);
    int bw = (Style(h) & 3) == CBS_SIMPLE ? 0 : ButtonWidth(h);
    RECT btn{r.right - bw, r.top, r.right, r.bottom};
    if (bw) {
        Fill(dc, btn, s->list ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE));
        Arrow(dc, btn, 1, s->list ? GetSysColor(COLOR_HIGHLIGHTTEXT) : enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
        Fill(dc, RECT{btn.left, r.top, btn.left + 1, r.bottom}, GetSysColor(COLOR_BTNSHADOW));
    }
    // With an edit, the child window shows the text and only the background, button and frame are
    // drawn here.
    if (!s->edit) {
        RECT field{r.left + Scale(2), r.top + Scale(2), btn.left - Scale(2), r.bottom - Scale(2)};
        COLORREF text = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
        // The field loses its highlight while the list is open.
        if (s->focus && !s->list) {
            Fill(dc, field, GetSysColor(COLOR_HIGHLIGHT));
            text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
        if (Valid(s, s->cur)) {
            HGDIOBJ of = SelectObject(dc, FontOr(s->font));
            SetTextColor(dc, text);
            SetBkMode(dc, TRANSPARENT);
            RECT tr = field;
            tr.left += Scale(2);
            DrawText(dc, s->items[size_t(s->cur)].text.c_str(), -1, &tr,
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            SelectObject(dc, of);
        }
    }
    Frame(dc, r, GetSysColor(enabled ? COLOR_WINDOWFRAME : COLOR_GRAYTEXT));
}

void ComboState::Paint(HWND h, HDC dc) { PaintCombo(h, this, dc); }

// Shared by CB_ADDSTRING, which passes -1 for at, and CB_INSERTSTRING; ItemInsertPos settles the
// final position. Returns that index or CB_ERR.
int Insert(HWND h, ComboState* s, int at, LPCWSTR text, bool sorted) {
    ComboItem it;
    if (text) it.text = text;
    at = ItemInsertPos(s->items, at, it.text, sorted);
    if (at < 0) return CB_ERR;
    s->items.insert(s->items.begin() + at, it);
    // Keeps the same item selected: with cur = 2, an insert at 1 or 2 makes it 3. With no
    // selection, -1 is below any position and stays.
    if (s->cur >= at) ++s->cur;
    // Uses the position already worked out, so the open list gets the row at the same index.
    if (s->list) SendMessage(s->list, LB_INSERTSTRING, (WPARAM)at, reinterpret_cast<LPARAM>(text ? text : u""));
    return at;
}

LRESULT CALLBACK ComboProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* s = ControlStateFor<ComboState>(h, msg);
    if (!s) return DefWindowProc(h, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // The full template height has to be kept before SetWindowPos below shrinks the box to its
        // field.
        s->dropHeight = cs->cy;
        // The scroll bars a template gives a combo box are its dropped list's,
        // which has them as it needs them: the box itself has no strip.
        SetWindowLong(h, GWL_STYLE, GetWindowLong(h, GWL_STYLE) & ~(WS_VSCROLL | WS_HSCROLL));
        if (HasEdit(h)) {
            DWORD es = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
            if (cs->style & CBS_UPPERCASE) es |= ES_UPPERCASE;
            if (cs->style & CBS_LOWERCASE) es |= ES_LOWERCASE;
            // Created at 1 by 1; WM_SIZE gives it its place beside the button.
            s->edit = CreateWindowEx(0, u"EDIT", u"", es, 0, 0, 1, 1, h, reinterpret_cast<HMENU>((intptr_t)kEditId),
                                     cs->hInstance, nullptr);
            if (s->edit)
                s->editProc = reinterpret_cast<WNDPROC>(
                    SetWindowLongPtr(s->edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(ComboEditProc)));
        }
        // The box keeps the field's height; the template's height is the dropped list's.
        SetWindowPos(h, nullptr, 0, 0, cs->cx, cs->cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_WINDOWPOSCHANGING: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        if (wp && !(wp->flags & SWP_NOSIZE) && (Style(h) & 3) != CBS_SIMPLE) {
            int field = FieldHeight(h, s);
            // A taller request is read as the dropped size: 120 with a field of 24 stores 120 and
            // leaves the window 24 high. A request no taller than the field leaves dropHeight as
            // it was.
            if (wp->cy > field) s->dropHeight = wp->cy;
            wp->cy = field;
        }
        return DefWindowProc(h, msg, wParam, lParam);
    }
    case WM_SIZE:
        if (s->edit) {
            RECT r;
            GetClientRect(h, &r);
            int bw = (Style(h) & 3) == CBS_SIMPLE ? 0 : ButtonWidth(h);
            MoveWindow(s->edit, Scale(1), Scale(1), std::max(1, int(r.right - bw - Scale(2))), std::max(1, int(r.bottom - Scale(2))), TRUE);
        }
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    case WM_SETFONT:
        DefControlProc(h, msg, wParam, lParam);
        // The edit gets the font as well, since the field's height below is worked out from the
        // same font.
        if (s->edit) SendMessage(s->edit, WM_SETFONT, wParam, lParam);
        SetWindowPos(h, nullptr, 0, 0, [&] { RECT r; GetWindowRect(h, &r); return int(r.right - r.left); }(),
                     FieldHeight(h, s), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    case WM_SETTEXT: {
        DefWindowProc(h, msg, wParam, lParam);
        LPCWSTR t = reinterpret_cast<LPCWSTR>(lParam);
        if (s->edit) {
            SetWindowText(s->edit, t ? t : u"");
            return TRUE;
        }
        // Without an edit, the text can only select an item that matches it exactly; with no match
        // the selection stays and CB_ERR is returned.
        int i = t ? FindItemText(s->items, -1, t, true) : -1;
        if (i < 0) return CB_ERR;
        s->cur = i;
        InvalidateRect(h, nullptr, FALSE);
        return TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        std::u16string t;
        if (s->edit) t = WindowText(s->edit);
        else if (Valid(s, s->cur)) t = s->items[size_t(s->cur)].text;
        if (msg == WM_GETTEXTLENGTH) return (LRESULT)t.size();
        return (LRESULT)CopyTextBounded(t, reinterpret_cast<LPWSTR>(lParam), wParam);
    }
    case WM_ENABLE:
        if (s->edit) EnableWindow(s->edit, (BOOL)wParam);
        break;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->list ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
        if (s->edit) {
            // An edit takes the focus over, with its text selected. The WM_KILLFOCUS this brings
            // to the box returns early below, as ComboEditProc does the notifying.
            SetFocus(s->edit);
            SendMessage(s->edit, EM_SETSEL, 0, -1);
            return 0;
        }
        DefControlProc(h, msg, wParam, lParam);
        Notify(h, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (s->list) CloseUp(h, s, -1, false);
        if (s->edit) return 0;
        DefControlProc(h, msg, wParam, lParam);
        Notify(h, CBN_KILLFOCUS);
        return 0;
    case WM_COMMAND:
        if (s->edit && reinterpret_cast<HWND>(lParam) == s->edit && !s->settingText) {
            if (HIWORD(wParam) == EN_UPDATE) Notify(h, CBN_EDITUPDATE);
            else if (HIWORD(wParam) == EN_CHANGE) Notify(h, CBN_EDITCHANGE);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (s->list) {
            CloseUp(h, s, -1, false);
            return 0;
        }
        if (!s->edit && GetFocus() != h) SetFocus(h);
        POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
        RECT r;
        GetClientRect(h, &r);
        // A box without an edit opens from a press anywhere; with one, only from the button at the
        // right.
        if (!s->edit || pt.x >= r.right - ButtonWidth(h)) DropDown(h, s);
        return 0;
    }
    case WM_KEYDOWN:
        if (Key(h, s, (UINT)wParam)) return 0;
        break;
    case WM_CHAR:
        if (!s->edit && wParam > u' ') {
            // Looks for an item that begins with the typed character, giving the current item as
            // the starting point.
            int i = FindItemText(s->items, s->cur, std::u16string(1, (char16_t)wParam), false);
            if (i >= 0) {
                // With the list open only its selection moves, and the parent hears nothing until
                // the list closes.
                if (s->list) SendMessage(s->list, LB_SETCURSEL, (WPARAM)i, 0);
                else UserPick(h, s, i);
            }
        }
        return 0;
    case kComboListChoose: CloseUp(h, s, (int)wParam, true); return 0;
    case kComboListCancel: CloseUp(h, s, -1, false); return 0;

    // ---- the box's messages ----
    case CB_ADDSTRING: return Insert(h, s, -1, reinterpret_cast<LPCWSTR>(lParam), (Style(h) & CBS_SORT) != 0);
    case CB_INSERTSTRING: return Insert(h, s, (int)wParam, reinterpret_cast<LPCWSTR>(lParam), false);
    case CB_DELETESTRING: {
        int i = (int)wParam;
        if (!Valid(s, i)) return CB_ERR;
        s->items.erase(s->items.begin() + i);
        // Deleting the selected item leaves no selection. Deleting one before it moves the index
        // down: cur = 3 with item 1 deleted becomes 2.
        if (s->cur == i) {
            s->cur = -1;
            ShowSelection(h, s);
        } else if (s->cur > i) {
            --s->cur;
        }
        if (s->list) SendMessage(s->list, LB_DELETESTRING, (WPARAM)i, 0);
        InvalidateRect(h, nullptr, FALSE);
        return Count(s);
    }
    case CB_RESETCONTENT:
        s->items.clear();
        s->cur = -1;
        if (s->list) SendMessage(s->list, LB_RESETCONTENT, 0, 0);
        ShowSelection(h, s);
        return CB_OKAY;
    case CB_GETCOUNT: return Count(s);
    // The reserve is limited to 100000 more items, so a huge count cannot force a huge allocation.
    // Returns the capacity reached.
    case CB_INITSTORAGE: s->items.reserve(s->items.size() + std::min<size_t>(wParam, 100000)); return (LRESULT)s->items.capacity();
    case CB_GETCURSEL: return Valid(s, s->cur) ? s->cur : CB_ERR;
    case CB_SETCURSEL: {
        int i = (int)wParam;
        // An index out of range, -1 included, clears the selection, and the answer is then CB_ERR.
        // No CBN_SELCHANGE is sent, as the program made the change itself.
        s->cur = Valid(s, i) ? i : -1;
        if (s->list) SendMessage(s->list, LB_SETCURSEL, (WPARAM)s->cur, 0);
        ShowSelection(h, s);
        return Valid(s, i) ? i : CB_ERR;
    }
    case CB_GETLBTEXT: {
        if (!Valid(s, (int)wParam)) return CB_ERR;
        return CopyItemText(s->items[size_t(wParam)].text, lParam);
    }
    case CB_GETLBTEXTLEN: return Valid(s, (int)wParam) ? (LRESULT)s->items[size_t(wParam)].text.size() : CB_ERR;
    case CB_GETITEMDATA: return Valid(s, (int)wParam) ? (LRESULT)s->items[size_t(wParam)].data : CB_ERR;
    case CB_SETITEMDATA:
        if (!Valid(s, (int)wParam)) return CB_ERR;
        s->items[size_t(wParam)].data = (ULONG_PTR)lParam;
        return TRUE;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        if (!lParam) return CB_ERR;
        return FindItemText(s->items, (int)wParam, reinterpret_cast<LPCWSTR>(lParam), msg == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
        if (!lParam) return CB_ERR;
        int i = FindItemText(s->items, (int)wParam, reinterpret_cast<LPCWSTR>(lParam), false);
        if (i < 0) return CB_ERR;
        s->cur = i;
        if (s->list) SendMessage(s->list, LB_SETCURSEL, (WPARAM)i, 0);
        ShowSelection(h, s);
        return i;
    }
    case CB_SHOWDROPDOWN:
        if (wParam) DropDown(h, s);
        else CloseUp(h, s, -1, false);
        return TRUE;
    case CB_GETDROPPEDSTATE: return s->list != nullptr;
    case CB_GETDROPPEDCONTROLRECT: {
        if (!lParam) return CB_ERR;
        RECT wr;
        GetWindowRect(h, &wr);
        // The rectangle covers field and list together, since dropHeight includes the field.
        wr.bottom = wr.top + std::max<int>(s->dropHeight, wr.bottom - wr.top);
        *reinterpret_cast<RECT*>(lParam) = wr;
        return TRUE;
    }
    case CB_SETITEMHEIGHT:
        if ((int)wParam == -1) return CB_OKAY;  // the field keeps its height
        // One height serves all rows, whatever index was given. It is used the next time the list
        // is dropped.
        if (lParam <= 0 || lParam > 255) return CB_ERR;
        s->itemHeight = (int)lParam;
        return CB_OKAY;
    case CB_GETITEMHEIGHT: return s->itemHeight > 0 ? s->itemHeight : FontPixels(h, s->font) + Scale(4);
    case CB_SETDROPPEDWIDTH: s->droppedWidth = std::max(0, (int)wParam); return s->droppedWidth;
    case CB_GETDROPPEDWIDTH: {
        RECT wr;
        GetWindowRect(h, &wr);
        return std::max<int>(s->droppedWidth, wr.right - wr.left);
    }
    case CB_SETHORIZONTALEXTENT: s->hExtent = std::max(0, (int)wParam); return 0;
    case CB_GETHORIZONTALEXTENT: return s->hExtent;
    case CB_LIMITTEXT:
        if (s->edit) SendMessage(s->edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_GETEDITSEL:
        return s->edit ? SendMessage(s->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
        if (!s->edit) return CB_ERR;
        // The casts keep the sign: an end of 0xFFFF becomes -1, which EM_SETSEL takes as the end
        // of the text.
        SendMessage(s->edit, EM_SETSEL, (WPARAM)(int)(SHORT)LOWORD(lParam), (LPARAM)(int)(SHORT)HIWORD(lParam));
        return TRUE;
    // The scroll position belongs to the list window, so a closed box answers 0.
    case CB_GETTOPINDEX: return s->list ? SendMessage(s->list, LB_GETTOPINDEX, 0, 0) : 0;
    case CB_SETTOPINDEX: return s->list ? SendMessage(s->list, LB_SETTOPINDEX, wParam, 0) : CB_OKAY;
    case CB_SETEXTENDEDUI:
    case CB_GETEXTENDEDUI:
    case CB_SETLOCALE: return 0;
    case CB_GETLOCALE: return 0x0409;
    case CB_DIR: return CB_ERR;
    }
    return DefControlProc(h, msg, wParam, lParam);
}

struct Registrar {
    // Registration is a side effect of constructing g_registrar during static initialization.
    Registrar() { RegisterControlClass(u"COMBOBOX", ComboProc); }
} g_registrar;

}  // namespace

LPCWSTR vell::ComboBoxClassName() { return u"COMBOBOX"; }
