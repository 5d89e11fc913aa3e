// UpDownControl.cpp: the up-down control (UpDownControl.h).
#include "controls/UpDownControl.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "controls/ControlSupport.h"
#include "controls/ScrollBarControl.h"
#include "user/UiClock.h"
#include "controls/WinDialog.h"
#include "user/WinInput.h"

using namespace vell::ctl;

namespace {

// One id serves both the first delay and the later repeats: calling SetTimer again with it
// replaces the 400 ms period by 100 ms instead of adding a second timer.
constexpr UINT_PTR kRepeatTimer = 0x5D01;

// State of one control window. lower may be greater than upper, so range checks go through Lo and
// Hi. The buddy is a plain handle the control does not own, and it can be destroyed at any time,
// which is why its users test IsWindow first.
struct UpDownState : ControlState {
    void Paint(HWND h, HDC dc) override;

    int lower = 100;  // platform default: 100 .. 0
    int upper = 0;
    int pos = 0;
    int base = 10;
    HWND buddy = nullptr;
    std::vector<UDACCEL> accel{{0, 1}, {2, 5}, {5, 20}};
    int pressed = 0;  // +1 the up (right) arrow, -1 the down (left) arrow
    DWORD pressTime = 0;
    // Entry of accel in force for the current press. It only moves forward while the press lasts;
    // Press sets it back to 0.
    size_t accelIndex = 0;
};

DWORD Style(HWND h) { return (DWORD)GetWindowLong(h, GWL_STYLE); }
bool Horz(HWND h) { return (Style(h) & UDS_HORZ) != 0; }

// Base 16 gives at least four digits, so 255 becomes 0x00FF, and a negative value shows its two's
// complement bits. Base 10 groups thousands unless UDS_NOTHOUSANDS is set.
std::u16string Format(HWND h, UpDownState* s, int v) {
    char buf[40];
    if (s->base == 16) {
        snprintf(buf, sizeof buf, "0x%04X", (unsigned)v);
    } else {
        snprintf(buf, sizeof buf, "%d", v);
        if (!(Style(h) & UDS_NOTHOUSANDS)) {
            std::string t = buf, out;
            bool neg = !t.empty() && t[0] == '-';
            // The sign is taken off before grouping; counted as a digit it would turn -123456 into
            // "-,123,456".
            if (neg) t.erase(0, 1);
            for (size_t i = 0; i < t.size(); ++i) {
                // A comma goes before a digit when the digits left, itself included, are a
                // multiple of three: 1234567 gets one at i = 1 (6 left) and i = 4 (3 left), giving
                // 1,234,567.
                if (i && (t.size() - i) % 3 == 0) out += ',';
                out += t[i];
            }
            snprintf(buf, sizeof buf, "%s%s", neg ? "-" : "", out.c_str());
        }
    }
    return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

// The buddy's number; false when its text is not one.
bool ReadBuddy(HWND h, UpDownState* s, int* out) {
    // On each false return *out stays untouched, so callers keep the position they had.
    if (!s->buddy || !(Style(h) & UDS_SETBUDDYINT) || !IsWindow(s->buddy)) return false;
    WCHAR buf[64];
    GetWindowText(s->buddy, buf, 64);
    std::string t;
    // Commas and spaces are dropped so that text written by Format reads back: "1,234" gives 1234.
    // A non-ASCII character becomes '?', which stops strtol and makes the text count as no number.
    for (WCHAR* p = buf; *p; ++p)
        if (*p != u',' && *p != u' ') t += (char)(*p < 0x80 ? *p : '?');
    if (t.empty()) return false;
    char* end = nullptr;
    // With base 16 strtol accepts the 0x prefix that Format writes. Characters left over after the
    // number, as in "12a", refuse the whole text.
    long v = strtol(t.c_str(), &end, s->base == 16 ? 16 : 10);
    if (!end || *end) return false;
    *out = (int)v;
    return true;
}

void WriteBuddy(HWND h, UpDownState* s) {
    if (s->buddy && (Style(h) & UDS_SETBUDDYINT) && IsWindow(s->buddy))
        SetWindowText(s->buddy, Format(h, s, s->pos).c_str());
}

// With the default range 100 .. 0 these give 0 and 100. std::clamp needs its bounds in this order.
int Lo(UpDownState* s) { return std::min(s->lower, s->upper); }
int Hi(UpDownState* s) { return std::max(s->lower, s->upper); }

// Starts from the number in the buddy, so a value typed there is what gets stepped. dir is +1 for
// up, and the sign of the delta follows the range: with 100 .. 0, up from 50 by 1 gives delta -1
// and position 49.
void Step(HWND h, UpDownState* s, int dir) {
    int v;
    if (ReadBuddy(h, s, &v)) s->pos = v;
    // The index is limited again because UDM_SETACCEL may install a shorter table during a press.
    int inc = s->accel.empty() ? 1 : (int)s->accel[std::min(s->accelIndex, s->accel.size() - 1)].nInc;
    if (inc <= 0) inc = 1;
    // Up moves towards the upper value.
    int delta = dir * inc * (s->upper >= s->lower ? 1 : -1);
    NMUPDOWN nm{};
    nm.iPos = s->pos;
    nm.iDelta = delta;
    if (NotifyParent(h, &nm.hdr, UDN_DELTAPOS)) return;
    // The parent's handler may have destroyed the control, so the state is not touched after that.
    if (!IsWindow(h)) return;
    // The parent may also have changed iDelta in its handler; the changed value is the one
    // applied.
    delta = nm.iDelta;
    long target = (long)s->pos + delta;
    if (target > Hi(s) || target < Lo(s)) {
        // Wrapping lands exactly on the opposite end and drops the excess: in 0 .. 100, 98 + 5
        // goes to 0, not 2.
        if (Style(h) & UDS_WRAP) target = target > Hi(s) ? Lo(s) : Hi(s);
        else target = std::clamp<long>(target, Lo(s), Hi(s));
    }
    // A step held at a range end changes nothing, so neither the buddy nor the scroll message
    // follows.
    if (target == s->pos) return;
    s->pos = (int)target;
    WriteBuddy(h, s);
    ScrollToParent(h, !Horz(h), SB_THUMBPOSITION, s->pos);
}

void Arrange(HWND h, UpDownState* s) {
    DWORD st = Style(h);
    if (!s->buddy || !(st & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT)) || !IsWindow(s->buddy)) return;
    HWND parent = GetParent(h);
    RECT br, mr;
    GetWindowRect(s->buddy, &br);
    GetWindowRect(h, &mr);
    // MoveWindow places a child in its parent's client coordinates, so the buddy's screen
    // rectangle is converted. mr needs no conversion, as only its width is used.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&br), 2);
    int w = mr.right - mr.left;
    if (w <= 0) w = Scale(16);
    // The control's width comes out of the buddy: 100 pixels with a 16-pixel control leave 84. A
    // buddy narrower than the control ends at width 0.
    int bw = std::max(0, int(br.right - br.left) - w);
    if (st & UDS_ALIGNRIGHT) {
        MoveWindow(s->buddy, br.left, br.top, bw, br.bottom - br.top, TRUE);
        MoveWindow(h, br.left + bw, br.top, w, br.bottom - br.top, TRUE);
    } else {
        MoveWindow(h, br.left, br.top, w, br.bottom - br.top, TRUE);
        MoveWindow(s->buddy, br.left + w, br.top, bw, br.bottom - br.top, TRUE);
    }
}

void PaintUpDown(HWND h, UpDownState* s, HDC dc) {
    RECT r;
    GetClientRect(h, &r);
    bool horz = Horz(h);
    RECT a = r, b = r;  // a: up/right, b: down/left
    if (horz) {
        // With an odd size the second half gets the extra pixel: 17 splits into 8 and 9. The hit
        // test in UpDownProc divides the same way, and the two must stay in step.
        b.right = r.left + (r.right - r.left) / 2;
        a.left = b.right;
    } else {
        a.bottom = r.top + (r.bottom - r.top) / 2;
        b.top = a.bottom;
    }
    bool enabled = IsWindowEnabled(h);
    ArrowBox(dc, a, horz ? 3 : 0, s->pressed == 1, enabled);
    ArrowBox(dc, b, horz ? 2 : 1, s->pressed == -1, enabled);
    if (s->focus) FocusMark(dc, r);
}

void UpDownState::Paint(HWND h, HDC dc) { PaintUpDown(h, this, dc); }

void Release(HWND h, UpDownState* s) {
    if (!s->pressed) return;
    // Cleared before anything is sent. ReleaseCapture in WM_LBUTTONUP brings WM_CAPTURECHANGED,
    // which also calls Release; the later call then finds no press, and the parent gets a single
    // SB_ENDSCROLL.
    s->pressed = 0;
    KillTimer(h, kRepeatTimer);
    InvalidateRect(h, nullptr, FALSE);
    ScrollToParent(h, !Horz(h), SB_ENDSCROLL, s->pos);
}

void Press(HWND h, UpDownState* s, int dir) {
    s->pressed = dir;
    s->pressTime = (DWORD)vell::ui::UiClock::Now();  // the message clock, which tests may drive
    s->accelIndex = 0;
    InvalidateRect(h, nullptr, FALSE);
    Step(h, s, dir);
    // The step runs parent code that may destroy the control or end the press; starting the timer
    // regardless would leave it running without a press.
    if (IsWindow(h) && s->pressed) SetTimer(h, kRepeatTimer, 400, nullptr);
}

LRESULT CALLBACK UpDownProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* s = ControlStateFor<UpDownState>(h, msg);
    if (!s) return DefWindowProc(h, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE:
        if (Style(h) & UDS_AUTOBUDDY) {
            // The previous sibling in z-order, so the buddy has to exist before this control is
            // created.
            s->buddy = GetWindow(h, GW_HWNDPREV);
            Arrange(h, s);
        }
        return 0;
    // A key press would miss its WM_KEYUP once the focus is elsewhere, so it ends here.
    case WM_KILLFOCUS: Release(h, s); break;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    // A fast second click arrives as a double click and must step like a single one.
    case WM_LBUTTONDBLCLK: {
        POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
        RECT r;
        GetClientRect(h, &r);
        int dir = Horz(h) ? (pt.x >= (r.right - r.left) / 2 ? 1 : -1) : (pt.y < (r.bottom - r.top) / 2 ? 1 : -1);
        SetCapture(h);
        Press(h, s, dir);
        return 0;
    }
    case WM_LBUTTONUP:
        if (GetCapture() == h) ReleaseCapture();
        Release(h, s);
        return 0;
    case WM_CAPTURECHANGED: Release(h, s); return 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer && s->pressed) {
            // Unsigned subtraction stays right when the clock wraps. With the default table, 5200
            // ms held moves the index to 2, a step of 20.
            DWORD held = (DWORD)vell::ui::UiClock::Now() - s->pressTime;
            while (s->accelIndex + 1 < s->accel.size() && held >= s->accel[s->accelIndex + 1].nSec * 1000u) ++s->accelIndex;
            // Set before Step, because Step can lead to Release, whose KillTimer must have the
            // last word.
            SetTimer(h, kRepeatTimer, 100, nullptr);
            Step(h, s, s->pressed);
        }
        return 0;
    case WM_KEYDOWN:
        if ((Style(h) & UDS_ARROWKEYS) && (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_RIGHT)) {
            int dir = (wParam == VK_UP || wParam == VK_RIGHT) ? 1 : -1;
            // Keyboard auto-repeat only steps; a new Press would restart pressTime and lose the
            // acceleration.
            if (s->pressed != dir) Press(h, s, dir);
            else Step(h, s, dir);
            return 0;
        }
        break;
    case WM_KEYUP:
        if (s->pressed && (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_RIGHT)) {
            Release(h, s);
            return 0;
        }
        break;
    case UDM_SETRANGE:
        // The words are sign-extended, so 0xFFFF is -1. The position is then pulled into the new
        // range, without rewriting the buddy.
        s->upper = (SHORT)LOWORD(lParam);
        s->lower = (SHORT)HIWORD(lParam);
        s->pos = std::clamp(s->pos, Lo(s), Hi(s));
        return 0;
    case UDM_GETRANGE: return MAKELONG((WORD)s->upper, (WORD)s->lower);
    case UDM_SETRANGE32:
        s->lower = (int)wParam;
        s->upper = (int)lParam;
        s->pos = std::clamp(s->pos, Lo(s), Hi(s));
        return 0;
    case UDM_GETRANGE32:
        if (wParam) *reinterpret_cast<int*>(wParam) = s->lower;
        if (lParam) *reinterpret_cast<int*>(lParam) = s->upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        int old = s->pos;
        int v = msg == UDM_SETPOS ? (SHORT)LOWORD(lParam) : (int)lParam;
        s->pos = std::clamp(v, Lo(s), Hi(s));
        WriteBuddy(h, s);
        return old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
        bool bad = false;
        if (s->buddy && (Style(h) & UDS_SETBUDDYINT)) {
            int v;
            // Reading also stores the buddy's number, clamped, as the position. If it cannot be
            // read, the last position is returned with the error mark.
            if (ReadBuddy(h, s, &v)) s->pos = std::clamp(v, Lo(s), Hi(s));
            else bad = true;
        }
        if (msg == UDM_GETPOS32) {
            if (lParam) *reinterpret_cast<BOOL*>(lParam) = bad;
            return s->pos;
        }
        return MAKELONG((WORD)s->pos, bad ? 1 : 0);
    }
    case UDM_SETBUDDY: {
        HWND old = s->buddy;
        s->buddy = reinterpret_cast<HWND>(wParam);
        Arrange(h, s);
        return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s->buddy);
    case UDM_SETACCEL: {
        auto* a = reinterpret_cast<const UDACCEL*>(lParam);
        if (!a || wParam == 0) return FALSE;
        // The entries are copied, at most 64 of them, so the caller's array need not outlive the
        // call.
        s->accel.assign(a, a + std::min<size_t>(wParam, 64));
        return TRUE;
    }
    case UDM_GETACCEL: {
        auto* a = reinterpret_cast<UDACCEL*>(lParam);
        size_t n = std::min<size_t>(wParam, s->accel.size());
        for (size_t i = 0; a && i < n; ++i) a[i] = s->accel[i];
        // The full count is returned however many entries were copied, so a null lParam can ask
        // for the size.
        return (LRESULT)s->accel.size();
    }
    case UDM_SETBASE: {
        int old = s->base;
        if (wParam != 10 && wParam != 16) return 0;
        s->base = (int)wParam;
        WriteBuddy(h, s);
        return old;
    }
    case UDM_GETBASE: return s->base;
    }
    return DefControlProc(h, msg, wParam, lParam);
}

struct Registrar {
    Registrar() { RegisterControlClass(UPDOWN_CLASS, UpDownProc); }
} g_registrar;

}  // namespace

HWND CreateUpDownControl(DWORD style, int x, int y, int cx, int cy, HWND parent, int id, HINSTANCE inst, HWND buddy,
                         int upper, int lower, int pos) {
    HWND h = CreateWindowEx(0, UPDOWN_CLASS, u"", style, x, y, cx, cy, parent, reinterpret_cast<HMENU>((intptr_t)id),
                            inst, nullptr);
    if (!h) return nullptr;
    // The range goes first, since the default 0 to 100 would cut a position of 250 to 100; the
    // buddy goes before the position so that it receives the text. All three numbers travel as
    // signed 16-bit words.
    SendMessage(h, UDM_SETRANGE, 0, MAKELONG((WORD)upper, (WORD)lower));
    if (buddy) SendMessage(h, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
    SendMessage(h, UDM_SETPOS, 0, MAKELONG((WORD)pos, 0));
    return h;
}
