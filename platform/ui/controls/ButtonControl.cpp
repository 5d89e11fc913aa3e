// ButtonControl.cpp: the "BUTTON" control (ButtonControl.h).
#include "controls/ButtonControl.h"

#include <algorithm>
#include <vector>

#include "controls/ControlSupport.h"
#include "gdi/Icons.h"
#include "afx/Resources.h"
#include "controls/StaticControl.h"
#include "controls/WinDialog.h"
#include "user/WinInput.h"

using namespace vell::ctl;

namespace {

// Implements the "BUTTON" window class: push buttons, check boxes, radio buttons and group boxes,
// told apart by the type bits of the window style, which ButtonProc reads again for each message.
// Pen and Space messages move the state through pushed, tracking and spaceDown, and a completed
// press ends in Click, which updates check for the automatic types and tells the parent. Drawing
// enters through the Paint override and reads the same fields, so code that changes them has to
// get the window repainted. Radio buttons share no state: Click finds the group among the siblings
// and sends them messages.
struct ButtonState : ControlState {
    ~ButtonState() override { image.Drop(); }
    void Paint(HWND h, HDC dc) override;

    // Stays within 0 to 2: BM_SETCHECK narrows what it is given, and Click cycles inside that
    // range.
    UINT check = BST_UNCHECKED;
    bool pushed = false;    // shown pressed
    bool tracking = false;  // pen held since a press inside
    // Lets a key-up click only when the key went down here; losing the focus clears it.
    bool spaceDown = false;
    ControlImage image;
};

DWORD TypeOf(HWND h) { return (DWORD)GetWindowLong(h, GWL_STYLE) & BS_TYPEMASK; }
bool IsCheck(DWORD t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }
bool IsRadio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
// Owner-drawn and user buttons count as push buttons, so PaintButton draws them with the ordinary
// face.
bool IsPush(DWORD t) { return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_OWNERDRAW || t == BS_USERBUTTON; }

// The radio buttons of h's group: siblings from the WS_GROUP mark before h up to the next mark.
std::vector<HWND> RadioGroup(HWND h) {
    std::vector<HWND> out;
    HWND parent = GetParent(h);
    if (!parent) return out;
    std::vector<HWND> all;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) all.push_back(c);
    auto it = std::find(all.begin(), all.end(), h);
    if (it == all.end()) return out;
    size_t i = size_t(it - all.begin());
    // Walks back to the nearest sibling with WS_GROUP, h itself included, or to the first child
    // when none has it. With marks on children 1 and 4 and h at 2, start becomes 1 and the loop
    // below covers 1 to 3.
    size_t start = i;
    while (start > 0 && !(GetWindowLong(all[start], GWL_STYLE) & WS_GROUP)) --start;
    for (size_t k = start; k < all.size(); ++k) {
        // The mark on start opens this group; a mark further on opens the next one.
        if (k != start && (GetWindowLong(all[k], GWL_STYLE) & WS_GROUP)) break;
        // A group may also hold labels or other controls, which are passed over.
        if (IsClass(all[k], u"BUTTON") && IsRadio(TypeOf(all[k]))) out.push_back(all[k]);
    }
    return out;
}

// Shared end of a pen press, a Space press and BM_CLICK. Types without AUTO keep their check
// state, and the parent is expected to set it with BM_SETCHECK.
void Click(HWND h, ButtonState* s) {
    DWORD t = TypeOf(h);
    if (t == BS_AUTOCHECKBOX) {
        s->check = s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        InvalidateRect(h, nullptr, FALSE);
    } else if (t == BS_AUTO3STATE) {
        // Cycles unchecked, checked, indeterminate: 0, 1, 2, then (2 + 1) % 3 = 0.
        s->check = (s->check + 1) % 3;
        InvalidateRect(h, nullptr, FALSE);
    } else if (t == BS_AUTORADIOBUTTON) {
        // Goes through messages because each button holds its own state, and BM_SETCHECK also
        // moves WS_TABSTOP. The others are cleared before h is set, so two are not ticked at once.
        for (HWND o : RadioGroup(h))
            if (o != h && SendMessage(o, BM_GETCHECK, 0, 0) != BST_UNCHECKED) SendMessage(o, BM_SETCHECK, BST_UNCHECKED, 0);
        SendMessage(h, BM_SETCHECK, BST_CHECKED, 0);
    }
    // Comes after the state change, so a parent that asks BM_GETCHECK on BN_CLICKED reads the new
    // value.
    CommandToParent(h, BN_CLICKED);
}

void DrawImageOrText(HDC dc, HWND h, ButtonState* s, RECT r, UINT align) {
    DWORD style = (DWORD)GetWindowLong(h, GWL_STYLE);
    // An image style with no image set falls through to the caption.
    if ((style & (BS_ICON | BS_BITMAP)) && s->image.handle) {
        SIZE sz = s->image.Size();
        s->image.Draw(dc, r.left + (r.right - r.left - sz.cx) / 2, r.top + (r.bottom - r.top - sz.cy) / 2);
        return;
    }
    std::u16string text = WindowText(h);
    UINT fmt = align | DT_NOPREFIX;
    if (style & BS_MULTILINE) fmt |= DT_WORDBREAK;
    else fmt |= DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    // BS_CENTER is the BS_LEFT and BS_RIGHT bits together, so it serves as the mask. With neither
    // bit set, the caller's align stands; BS_RIGHT on a push button swaps DT_CENTER for DT_RIGHT.
    if ((style & BS_CENTER) == BS_LEFT) fmt = (fmt & ~(DT_CENTER | DT_RIGHT)) | DT_LEFT;
    else if ((style & BS_CENTER) == BS_RIGHT) fmt = (fmt & ~(DT_CENTER | DT_LEFT)) | DT_RIGHT;
    else if ((style & BS_CENTER) == BS_CENTER) fmt = (fmt & ~DT_RIGHT) | DT_CENTER;
    int old = SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text.c_str(), -1, &r, fmt);
    SetBkMode(dc, old);
}

// Draws one of three forms: a push face, a group box, or a box with text beside it. Each path puts
// the old font back before it returns, since the DC belongs to the caller.
void PaintButton(HWND h, ButtonState* s, HDC dc) {
    RECT r;
    GetClientRect(h, &r);
    DWORD style = (DWORD)GetWindowLong(h, GWL_STYLE);
    DWORD t = style & BS_TYPEMASK;
    bool enabled = IsWindowEnabled(h);
    HGDIOBJ of = SelectObject(dc, FontOr(s->font));
    bool pushLike = IsPush(t) || ((style & BS_PUSHLIKE) && (IsCheck(t) || IsRadio(t)));
    if (pushLike) {
        // The face and the text take the brush and colour the parent answers
        // WM_CTLCOLORBTN with (the button face and text when it does not).
        HBRUSH face = ControlColors(h, dc, WM_CTLCOLORBTN, COLOR_BTNFACE);
        // Taken now, because ControlColors has just let the parent set it and SetTextColor below
        // replaces it.
        const COLORREF faceText = GetTextColor(dc);
        // A push-like check box or radio button stays down while checked; the indeterminate state
        // does not hold it down.
        bool down = s->pushed || (!IsPush(t) && s->check == BST_CHECKED);
        // The flat look: the face, a 1-pixel frame (2 for the default button), pressed = highlight.
        if (down) Fill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
        else FillControlBack(h, dc, r, face);
        Frame(dc, r, GetSysColor(enabled ? COLOR_WINDOWFRAME : COLOR_GRAYTEXT), t == BS_DEFPUSHBUTTON ? Scale(2) : 1);
        if (s->focus && !down) {
            RECT f = r;
            InflateRect(&f, -Scale(3), -Scale(3));
            FocusMark(dc, f);
        }
        // Disabled is tested first, so a disabled button that is down still gets grey text.
        SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT) : down ? GetSysColor(COLOR_HIGHLIGHTTEXT) : faceText);
        RECT tr = r;
        InflateRect(&tr, -Scale(4), -Scale(2));
        DrawImageOrText(dc, h, s, tr, DT_CENTER);
        SelectObject(dc, of);
        return;
    }
    HBRUSH br = ControlColors(h, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    // A parent that answers WM_CTLCOLORSTATIC with a transparent background mode keeps the group
    // box from filling its inside.
    bool transparent = GetBkMode(dc) == TRANSPARENT;
    COLORREF text = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    if (t == BS_GROUPBOX) {
        if (!transparent) FillRect(dc, &r, br);
        int fh = FontHeight(dc);
        // The top line runs through the middle of the caption: with a font height of 16 the frame
        // starts 8 below the top.
        RECT box{r.left, r.top + fh / 2, r.right, r.bottom};
        Frame(dc, box, GetSysColor(COLOR_BTNSHADOW));
        std::u16string cap = WindowText(h);
        if (!cap.empty()) {
            // Leaves room for the text plus a margin of 2 on each side. At a scale of 1 a caption
            // 50 wide gets 6 to 60, and the InflateRect below brings that back to 50.
            RECT tr{r.left + Scale(6), r.top, r.left + Scale(10) + TextWidth(dc, cap), r.top + fh};
            if (tr.right > r.right) tr.right = r.right;
            // Wipes the frame line behind the caption, and is done even when the rest of the box
            // is left transparent.
            FillRect(dc, &tr, br);
            SetTextColor(dc, text);
            InflateRect(&tr, -Scale(2), 0);
            int old = SetBkMode(dc, TRANSPARENT);
            DrawText(dc, cap.c_str(), -1, &tr, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
            SetBkMode(dc, old);
        }
        SelectObject(dc, of);
        return;
    }
    // Check box or radio button: a box (round for radio) and the text beside it.
    FillControlBack(h, dc, r, br);
    int fh = FontHeight(dc);
    // Grows with the font but never beyond the control's height: a font height of 16 gives max(13,
    // 12) = 13, and 24 gives 18, at a scale of 1.
    int box = std::min<int>(std::max(Scale(13), fh * 3 / 4), r.bottom - r.top);
    bool leftText = (style & BS_LEFTTEXT) != 0;
    int bx = leftText ? r.right - box : r.left;
    int by = r.top + (r.bottom - r.top - box) / 2;
    RECT b{bx, by, bx + box, by + box};
    COLORREF frame = GetSysColor(enabled ? COLOR_WINDOWFRAME : COLOR_GRAYTEXT);
    COLORREF inner = s->pushed ? GetSysColor(COLOR_3DLIGHT) : GetSysColor(COLOR_WINDOW);
    if (IsRadio(t)) {
        HBRUSH ib = CreateSolidBrush(inner);
        HPEN pen = CreatePen(PS_SOLID, 1, frame);
        HGDIOBJ ob = SelectObject(dc, ib), op = SelectObject(dc, pen);
        Ellipse(dc, b.left, b.top, b.right, b.bottom);
        // The brush and pen must be out of the DC before they are deleted.
        SelectObject(dc, ob);
        SelectObject(dc, op);
        DeleteObject(ib);
        DeleteObject(pen);
        if (s->check == BST_CHECKED) {
            RECT d = b;
            // A box of 13 is inset by 13 / 4 = 3 on each side, which leaves a dot of 7.
            InflateRect(&d, -box / 4, -box / 4);
            HBRUSH db = CreateSolidBrush(enabled ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_GRAYTEXT));
            HGDIOBJ ob2 = SelectObject(dc, db), op2 = SelectObject(dc, GetStockObject(NULL_PEN));
            Ellipse(dc, d.left, d.top, d.right, d.bottom);
            SelectObject(dc, ob2);
            SelectObject(dc, op2);
            DeleteObject(db);
        }
    } else {
        Fill(dc, b, inner);
        Frame(dc, b, frame);
        RECT in = b;
        InflateRect(&in, -Scale(2), -Scale(2));
        if (s->check == BST_CHECKED) CheckMark(dc, in, enabled ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_GRAYTEXT));
        else if (s->check == BST_INDETERMINATE) Fill(dc, in, GetSysColor(COLOR_BTNSHADOW));
    }
    RECT tr = r;
    if (leftText) tr.right = b.left - Scale(4);
    else tr.left = b.right + Scale(4);
    SetTextColor(dc, text);
    DrawImageOrText(dc, h, s, tr, leftText ? DT_RIGHT : DT_LEFT);
    if (s->focus) {
        RECT f = tr;
        f.left -= Scale(2);
        FocusMark(dc, f);
    }
    SelectObject(dc, of);
}

void ButtonState::Paint(HWND h, HDC dc) { PaintButton(h, this, dc); }

// A group box lies over the controls it frames; the pen goes through it to
// the sibling underneath, as the platform's hit testing lets it.
bool PassPenThrough(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND parent = GetParent(h);
    if (!parent) return false;
    // The casts keep the sign, since coordinates left of or above the client area are negative.
    POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
    ClientToScreen(h, &pt);
    // GW_CHILD starts at the top of the Z order, so the first match is the topmost sibling under
    // the pen.
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (c == h || !IsWindowVisible(c) || !IsWindowEnabled(c)) continue;
        RECT r;
        GetWindowRect(c, &r);
        if (!PtInRect(&r, pt)) continue;
        // Other group boxes are skipped too; two overlapping ones would otherwise hand the message
        // back and forth without end.
        if (IsClass(c, u"BUTTON") && (GetWindowLong(c, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX) continue;
        POINT cp = pt;
        ScreenToClient(c, &cp);
        // The position is converted to the receiver's client area: a pen at screen (130, 140)
        // reaches a control at (120, 130) as (10, 10).
        SendMessage(c, msg, wParam, MAKELPARAM((WORD)(SHORT)cp.x, (WORD)(SHORT)cp.y));
        return true;
    }
    return false;
}

bool InsideClient(HWND h, LPARAM lParam) {
    RECT r;
    GetClientRect(h, &r);
    POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
    // PtInRect leaves out the right and bottom edges: in a client area 100 wide, x = 99 is inside
    // and x = 100 is not.
    return PtInRect(&r, pt) != 0;
}

LRESULT CALLBACK ButtonProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* s = ControlStateFor<ButtonState>(h, msg);
    if (!s) return DefWindowProc(h, msg, wParam, lParam);
    DWORD t = TypeOf(h);
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        s->image.LoadFromTemplate(cs, (cs->style & BS_ICON) ? IMAGE_ICON : IMAGE_BITMAP);
        return 0;
    }
    case WM_GETDLGCODE:
        if (t == BS_GROUPBOX) return DLGC_STATIC;
        if (IsRadio(t)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (IsPush(t)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
    case BM_GETCHECK: return (IsCheck(t) || IsRadio(t)) ? s->check : BST_UNCHECKED;
    // Changes this button alone; clearing the rest of a radio group is done in Click.
    case BM_SETCHECK: {
        if (!IsCheck(t) && !IsRadio(t)) return 0;
        UINT v = (UINT)wParam;
        // Only the three-state types take 2. A plain check box given 2 stores 1, and so does a
        // three-state one given 7.
        if (v > BST_INDETERMINATE || (v == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE))
            v = v ? BST_CHECKED : BST_UNCHECKED;
        if (v != s->check) {
            s->check = v;
            InvalidateRect(h, nullptr, FALSE);
        }
        // A checked radio button becomes the group's tab stop, as the dialog manager expects.
        if (t == BS_AUTORADIOBUTTON && v == BST_CHECKED) {
            LONG st = GetWindowLong(h, GWL_STYLE);
            if (!(st & WS_TABSTOP)) SetWindowLong(h, GWL_STYLE, st | WS_TABSTOP);
        } else if (t == BS_AUTORADIOBUTTON) {
            LONG st = GetWindowLong(h, GWL_STYLE);
            if (st & WS_TABSTOP) SetWindowLong(h, GWL_STYLE, st & ~WS_TABSTOP);
        }
        return 0;
    }
    case BM_GETSTATE:
        // The check value fills the low two bits, with pushed as 4 and focus as 8: a checked,
        // pushed and focused button returns 13.
        return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focus ? BST_FOCUS : 0);
    case BM_SETSTATE:
        if (s->pushed != (wParam != 0)) {
            s->pushed = wParam != 0;
            InvalidateRect(h, nullptr, FALSE);
        }
        return 0;
    case BM_SETSTYLE: {
        LONG st = GetWindowLong(h, GWL_STYLE);
        // Replaces just the low 16 bits, where the BS_ styles are; WS_TABSTOP, WS_GROUP and other
        // window styles above them survive.
        SetWindowLong(h, GWL_STYLE, (st & ~0xFFFF) | (LONG)(wParam & 0xFFFF));
        if (LOWORD(lParam)) InvalidateRect(h, nullptr, FALSE);
        return 0;
    }
    case BM_CLICK:
        if (!IsWindowEnabled(h)) return 0;
        Click(h, s);
        return 0;
    case BM_SETIMAGE:
    case STM_SETIMAGE: {
        if (wParam != IMAGE_ICON && wParam != IMAGE_BITMAP) return 0;
        HANDLE old = s->image.Replace(reinterpret_cast<HANDLE>(lParam), (UINT)wParam);
        InvalidateRect(h, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(s->image.Get((UINT)wParam));
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Ends a Space press that is still held, so the later key-up does not click.
        if (msg == WM_KILLFOCUS) s->pushed = s->spaceDown = false;
        DefControlProc(h, msg, wParam, lParam);
        if (GetWindowLong(h, GWL_STYLE) & BS_NOTIFY) CommandToParent(h, msg == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (t == BS_GROUPBOX) return PassPenThrough(h, msg, wParam, lParam), 0;
        // The notice is extra: the second press then falls through and is handled as an ordinary
        // one, so a double tap also gives a second click.
        if (IsRadio(t) || (GetWindowLong(h, GWL_STYLE) & BS_NOTIFY)) CommandToParent(h, BN_DBLCLK);
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (t == BS_GROUPBOX) return PassPenThrough(h, msg, wParam, lParam), 0;
        // The tapped button takes the focus, tab stop or not: a radio button
        // that is not ticked has none (the ticked one is its group's).
        SetFocus(h);
        s->tracking = true;
        s->pushed = true;
        // Capture keeps moves and the release coming here while the pen is outside the button.
        SetCapture(h);
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    case WM_MOUSEMOVE:
        if (t == BS_GROUPBOX) return PassPenThrough(h, msg, wParam, lParam), 0;
        if (s->tracking) {
            bool in = InsideClient(h, lParam);
            // Sliding out shows the button raised and sliding back shows it pressed, while
            // tracking stays on; it redraws only on a change.
            if (in != s->pushed) {
                s->pushed = in;
                InvalidateRect(h, nullptr, FALSE);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (t == BS_GROUPBOX) return PassPenThrough(h, msg, wParam, lParam), 0;
        if (s->tracking) {
            bool in = InsideClient(h, lParam);
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED straight away; that
            // case then finds no press to cancel.
            s->tracking = false;
            s->pushed = false;
            if (GetCapture() == h) ReleaseCapture();
            InvalidateRect(h, nullptr, FALSE);
            if (in) Click(h, s);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Capture taken by another window cancels the press without a click.
        if (s->tracking) {
            s->tracking = false;
            s->pushed = false;
            InvalidateRect(h, nullptr, FALSE);
        }
        return 0;
    case WM_KEYDOWN:
        // Auto-repeat just sets the same flags again; the click waits for the key-up.
        if (wParam == VK_SPACE && t != BS_GROUPBOX) {
            s->spaceDown = true;
            s->pushed = true;
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        }
        break;
    case WM_KEYUP:
        if (wParam == VK_SPACE && s->spaceDown) {
            s->spaceDown = false;
            s->pushed = false;
            InvalidateRect(h, nullptr, FALSE);
            Click(h, s);
            return 0;
        }
        break;
    case WM_CHAR:
        // Space was dealt with as a key, so its character is swallowed here.
        if (wParam == u' ') return 0;
        break;
    }
    return DefControlProc(h, msg, wParam, lParam);
}

struct Registrar {
    Registrar() { RegisterControlClass(u"BUTTON", ButtonProc); }
} g_registrar;

}  // namespace

LPCWSTR vell::ButtonClassName() { return u"BUTTON"; }
