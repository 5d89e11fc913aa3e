// ControlState.cpp: the default control procedure (ControlState.h).
#include "controls/ControlState.h"

#include "controls/ControlSupport.h"

namespace vell::ctl {

// Runs the behaviour shared by the controls on top of the ControlState stored in the window. Each
// message first fetches that state, and without one it goes straight to DefWindowProc. Painting
// calls the virtual Paint, while font and focus changes update fields that Paint can read. Windows
// with strips also pass pen and timer messages to WindowScrollPen, and what it declines reaches
// DefWindowProc.
LRESULT DefControlProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* s = StateOf<ControlState>(h);
    if (!s) return DefWindowProc(h, msg, wParam, lParam);
    switch (msg) {
    case WM_NCDESTROY:
        // Cleared before the delete, so a message arriving during teardown finds no state instead
        // of a freed one.
        SetStateOf(h, nullptr);
        if (s->strips) ForgetWindowScroll(h);
        delete s;
        break;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        s->Paint(h, dc);
        EndPaint(h, &ps);
        if (s->strips) DrawWindowScrollBars(h);
        return 0;
    }
    case WM_PRINTCLIENT: s->Paint(h, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_NCPAINT: {
        LRESULT r = DefWindowProc(h, msg, wParam, lParam);
        // After DefWindowProc, so the frame it paints does not cover the strips.
        if (s->strips) DrawWindowScrollBars(h);
        return r;
    }
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(h, msg, wParam, lParam);
        InvalidateRect(h, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focus = msg == WM_SETFOCUS;
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    case WM_TIMER:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        if (s->strips && WindowScrollPen(h, msg, wParam, lParam)) return 0;
        break;
    }
    return DefWindowProc(h, msg, wParam, lParam);
}

}  // namespace vell::ctl
