// ScrollBarControl.cpp: the "SCROLLBAR" control and the scroll calls (ScrollBarControl.h).
#include "controls/ScrollBarControl.h"

#include <algorithm>

#include "controls/ControlSupport.h"
#include "controls/WinDialog.h"
#include "user/WinInput.h"

using namespace vell::ctl;

namespace {

// Runs a scroll bar that reports what the pen and the keys ask for but leaves moving the position
// to its parent. ScrollBarProc turns presses, timer ticks, drags and keys into scroll codes sent
// through Notify, and the stored position changes only when a message such as SBM_SETSCROLLINFO
// sets it. The pressed part and its start point and position span one press, from button down to
// button up or loss of capture. The scroll calls below send such messages to a control, or read,
// change and write back the ScrollData of a window's strip; both routes share Apply and Fill.
struct ScrollBarState : ControlState {
    void Paint(HWND h, HDC dc) override;

    ScrollData d;
    ScrollPart pressed = kPartNone;
    POINT start{};
    int startPos = 0;
};

// SBS_HORZ is 0 and cannot be tested for, so a bar without the SBS_VERT bit counts as horizontal.
bool Vertical(HWND h) { return (GetWindowLong(h, GWL_STYLE) & SBS_VERT) != 0; }

void ScrollBarState::Paint(HWND h, HDC dc) {
    RECT cr;
    GetClientRect(h, &cr);
    bool vert = Vertical(h);
    ControlColors(h, dc, WM_CTLCOLORSCROLLBAR, COLOR_SCROLLBAR);
    // Painting works on a copy, so that a disabled window looks disabled without d.disabled being
    // changed; enabling the window again brings the old look back.
    ScrollData shown = d;
    shown.disabled = shown.disabled || !IsWindowEnabled(h);
    DrawScrollBar(dc, cr, vert, shown, pressed);
    if (focus) {
        RECT th = ScrollThumb(cr, vert, shown);
        if (!IsRectEmpty(&th)) FocusMark(dc, th);
    }
}

void Notify(HWND h, int code, int pos = 0) { ScrollToParent(h, Vertical(h), code, pos); }

// The order matters: the page is limited by the new range, and the position by both. With range
// 0..100 and page 10, a position of 95 becomes 91 (100 - 10 + 1). The last clamp runs whatever the
// mask says, because a new range or page alone can push the old position out.
void Apply(ScrollData& d, const SCROLLINFO& si) {
    if (si.fMask & SIF_RANGE) {
        d.min = si.nMin;
        d.max = std::max(si.nMin, si.nMax);
    }
    if (si.fMask & SIF_PAGE) d.page = std::min<UINT>(si.nPage, UINT(d.max - d.min + 1));
    if (si.fMask & SIF_POS) d.pos = si.nPos;
    d.pos = std::clamp(d.pos, d.min, ScrollMaxPos(d));
}

void Fill(const ScrollData& d, SCROLLINFO* si) {
    // Fields not asked for in fMask stay as the caller set them; GetScrollPos and GetScrollRange
    // start theirs at 0 for that reason.
    if (si->fMask & SIF_RANGE) {
        si->nMin = d.min;
        si->nMax = d.max;
    }
    if (si->fMask & SIF_PAGE) si->nPage = d.page;
    if (si->fMask & SIF_POS) si->nPos = d.pos;
    if (si->fMask & SIF_TRACKPOS) si->nTrackPos = d.trackPos;
}

LRESULT CALLBACK ScrollBarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* s = ControlStateFor<ScrollBarState>(h, msg);
    if (!s) return DefWindowProc(h, msg, wParam, lParam);
    RECT cr;
    GetClientRect(h, &cr);
    bool vert = Vertical(h);
    switch (msg) {
    case SBM_SETPOS: {
        int old = s->d.pos;
        s->d.pos = std::clamp((int)wParam, s->d.min, ScrollMaxPos(s->d));
        if (lParam) InvalidateRect(h, nullptr, FALSE);
        return old;
    }
    case SBM_GETPOS: return s->d.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        int old = s->d.pos;
        s->d.min = (int)wParam;
        s->d.max = std::max((int)wParam, (int)lParam);
        // A shrinking range shrinks the page too: going from 0..100 with page 20 to 0..9 leaves
        // page 10, and the position can then only be 0.
        s->d.page = std::min<UINT>(s->d.page, UINT(s->d.max - s->d.min + 1));
        s->d.pos = std::clamp(s->d.pos, s->d.min, ScrollMaxPos(s->d));
        if (msg == SBM_SETRANGEREDRAW) InvalidateRect(h, nullptr, FALSE);
        return old;
    }
    case SBM_GETRANGE:
        if (wParam) *reinterpret_cast<LPINT>(wParam) = s->d.min;
        if (lParam) *reinterpret_cast<LPINT>(lParam) = s->d.max;
        return 0;
    case SBM_ENABLE_ARROWS:
        // Both arrows off is the whole control off, as the platform has it.
        s->d.disabled = wParam == ESB_DISABLE_BOTH;
        // Disabling a single arrow leaves the window's enabled state alone.
        if (wParam == ESB_DISABLE_BOTH || wParam == ESB_ENABLE_BOTH) EnableWindow(h, wParam == ESB_ENABLE_BOTH);
        InvalidateRect(h, nullptr, FALSE);
        return TRUE;
    case SBM_SETSCROLLINFO: {
        auto* si = reinterpret_cast<LPCSCROLLINFO>(lParam);
        if (!si) return s->d.pos;
        Apply(s->d, *si);
        if (wParam) InvalidateRect(h, nullptr, FALSE);
        return s->d.pos;
    }
    case SBM_GETSCROLLINFO: {
        auto* si = reinterpret_cast<LPSCROLLINFO>(lParam);
        if (!si) return FALSE;
        Fill(s->d, si);
        return TRUE;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
        ScrollPart part = ScrollHit(cr, vert, s->d, pt);
        if (part == kPartNone) return 0;
        // Only a bar that is a tab stop takes the focus; any other leaves it where the user was
        // working.
        if (GetWindowLong(h, GWL_STYLE) & WS_TABSTOP) SetFocus(h);
        s->pressed = part;
        s->start = pt;
        s->startPos = s->d.pos;
        // Starts the drag position at the current one, so a thumb released without moving reports
        // the position it already had.
        s->d.trackPos = s->d.pos;
        SetCapture(h);
        if (part != kThumb) {
            // The part is sent unchanged as the scroll code, so the values of ScrollPart for
            // arrows and track must stay equal to the SB_ codes. The first step goes out at once,
            // and the timer only adds the repeats.
            Notify(h, part);
            SetTimer(h, kScrollTimerId, 350, nullptr);
        }
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kScrollTimerId) {
            if (s->pressed == kPartNone || s->pressed == kThumb) {
                KillTimer(h, kScrollTimerId);
                return 0;
            }
            // Setting the same timer id again replaces the first 350 ms wait with the 80 ms
            // repeat.
            SetTimer(h, kScrollTimerId, 80, nullptr);
            // A page press stops once the thumb has reached the pen.
            POINT pt = s->start;
            // The test uses the point of the press, not where the pen is now. The timer keeps
            // running, so paging resumes if the thumb moves off that point again.
            if ((s->pressed == kPageUp || s->pressed == kPageDown) && ScrollHit(cr, vert, s->d, pt) != s->pressed)
                return 0;
            Notify(h, s->pressed);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (s->pressed == kThumb) {
            POINT pt{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
            // The distance is taken from the press and applied to startPos, so rounding does not
            // add up over many moves, and positions the parent sets during the drag do not disturb
            // it.
            int delta = vert ? pt.y - s->start.y : pt.x - s->start.x;
            s->d.trackPos = ScrollPosFromDrag(cr, vert, s->d, s->startPos, delta);
            Notify(h, SB_THUMBTRACK, s->d.trackPos);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
        if (s->pressed == kPartNone) return 0;
        ScrollPart was = s->pressed;
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back here at once; that
        // nested call then finds no pressed part and returns, so the parent gets one SB_ENDSCROLL
        // and not two.
        s->pressed = kPartNone;
        KillTimer(h, kScrollTimerId);
        if (msg == WM_LBUTTONUP && GetCapture() == h) ReleaseCapture();
        if (was == kThumb) Notify(h, SB_THUMBPOSITION, s->d.trackPos);
        Notify(h, SB_ENDSCROLL);
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    }
    case WM_KEYDOWN: {
        // The "no scroll key" mark has to be negative, because 0 is SB_LINEUP.
        int code = -1;
        switch (wParam) {
        case VK_UP: case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN: case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        }
        if (code < 0) return DefWindowProc(h, msg, wParam, lParam);
        Notify(h, code);
        Notify(h, SB_ENDSCROLL);
        return 0;
    }
    }
    return DefControlProc(h, msg, wParam, lParam);
}

// SB_CTL on a scroll-bar control goes to the control; a window's bars are kept here.
bool IsCtl(HWND h, int bar) { return bar == SB_CTL && IsClass(h, u"SCROLLBAR"); }

// The constructor of the global object registers the class while static objects are initialised.
struct Registrar {
    Registrar() { RegisterControlClass(u"SCROLLBAR", ScrollBarProc); }
} g_registrar;

}  // namespace

int SetScrollInfo(HWND h, int bar, LPCSCROLLINFO si, BOOL redraw) {
    if (!si || !IsWindow(h)) return 0;
    if (IsCtl(h, bar)) return (int)SendMessage(h, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(si));
    if (bar != SB_VERT && bar != SB_HORZ) return 0;
    ScrollData d = WindowScroll(h, bar);
    // Works on a copy of the strip's data, which takes effect only when SetWindowScroll writes it
    // back.
    Apply(d, *si);
    SetWindowScroll(h, bar, d);
    if (redraw) DrawWindowScrollBars(h);
    return d.pos;
}

BOOL GetScrollInfo(HWND h, int bar, LPSCROLLINFO si) {
    if (!si || !IsWindow(h)) return FALSE;
    if (IsCtl(h, bar)) return (BOOL)SendMessage(h, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(si));
    if (bar != SB_VERT && bar != SB_HORZ) return FALSE;
    // A bar the window does not have has nothing to tell.
    if (!(GetWindowLong(h, GWL_STYLE) & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) return FALSE;
    Fill(WindowScroll(h, bar), si);
    return TRUE;
}

int SetScrollPos(HWND h, int bar, int pos, BOOL redraw) {
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    // The old position must be read before SetScrollInfo overwrites it, as that call returns the
    // new one.
    int old = GetScrollPos(h, bar);
    si.nPos = pos;
    SetScrollInfo(h, bar, &si, redraw);
    return old;
}

int GetScrollPos(HWND h, int bar) {
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(h, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND h, int bar, int minPos, int maxPos, BOOL redraw) {
    SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
    if (!IsWindow(h)) return FALSE;
    SetScrollInfo(h, bar, &si, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND h, int bar, LPINT minPos, LPINT maxPos) {
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!IsWindow(h)) return FALSE;
    GetScrollInfo(h, bar, &si);  // a bar the window does not have: 0..0
    if (minPos) *minPos = si.nMin;
    if (maxPos) *maxPos = si.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND h, int bar, BOOL show) {
    if (!IsWindow(h)) return FALSE;
    if (IsCtl(h, bar)) return ShowWindow(h, show ? SW_SHOW : SW_HIDE), TRUE;
    // The loop index doubles as the bar id: 0 is SB_HORZ and 1 is SB_VERT, and SB_BOTH takes both
    // turns.
    for (int b = 0; b < 2; ++b) {
        if (bar != SB_BOTH && bar != b) continue;
        ScrollData d = WindowScroll(h, b);
        d.hidden = !show;
        SetWindowScroll(h, b, d);
    }
    DrawWindowScrollBars(h);
    return TRUE;
}

BOOL EnableScrollBar(HWND h, UINT bar, UINT arrows) {
    if (!IsWindow(h)) return FALSE;
    if (IsCtl(h, (int)bar)) return (BOOL)SendMessage(h, SBM_ENABLE_ARROWS, arrows, 0);
    for (int b = 0; b < 2; ++b) {
        if (bar != SB_BOTH && (int)bar != b) continue;
        ScrollData d = WindowScroll(h, b);
        d.disabled = arrows == ESB_DISABLE_BOTH;
        SetWindowScroll(h, b, d);
    }
    DrawWindowScrollBars(h);
    return TRUE;
}

LPCWSTR vell::ScrollBarClassName() { return u"SCROLLBAR"; }
