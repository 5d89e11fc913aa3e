// ControlState.h: the state every standard control keeps behind its window
// (internal to the UI library), and the default control procedure that does
// for every control what they all do alike: painting through the state,
// fonts, text, enabling, focus and the scroll-bar strips of WS_VSCROLL /
// WS_HSCROLL. A control's procedure handles its own messages and passes the
// rest (and the common part of those it extends) to DefControlProc.
#pragma once

#include "user/WinUser.h"

namespace vell::ctl {

struct ControlState {
    virtual ~ControlState() = default;
    // Draws the client area (WM_PAINT, WM_PRINTCLIENT); it covers all of it,
    // so the control never erases its background separately.
    virtual void Paint(HWND h, HDC dc) = 0;

    HFONT font = nullptr;  // WM_SETFONT; null: the GUI font (FontOr)
    bool focus = false;    // between WM_SETFOCUS and WM_KILLFOCUS
    bool strips = false;   // draws and tracks the window's scroll-bar strips
};

// Every control keeps a pointer to its state in the first extra bytes.
constexpr int kStateBytes = sizeof(void*);
template <class T>
T* StateOf(HWND h) {
    return static_cast<T*>(reinterpret_cast<ControlState*>(GetWindowLongPtr(h, 0)));
}
inline void SetStateOf(HWND h, ControlState* s) { SetWindowLongPtr(h, 0, reinterpret_cast<LONG_PTR>(s)); }

// What a control's procedure starts with: the state of h, made on
// WM_NCCREATE; null before it and after WM_NCDESTROY (DefControlProc frees
// it there).
template <class T>
T* ControlStateFor(HWND h, UINT msg) {
    if (msg == WM_NCCREATE && !GetWindowLongPtr(h, 0)) SetStateOf(h, new T);
    return StateOf<T>(h);
}

// The default control procedure: WM_NCDESTROY frees the state;
// WM_ERASEBKGND is answered (Paint covers the client area); WM_PAINT and
// WM_PRINTCLIENT call Paint; WM_SETFONT / WM_GETFONT keep the font
// (repainting when asked); WM_SETTEXT and WM_ENABLE repaint; WM_SETFOCUS /
// WM_KILLFOCUS set focus and repaint; with strips, WM_NCPAINT and WM_PAINT
// draw the strips and the pen and the repeat timer on them scroll the window.
// Everything else goes to DefWindowProc.
LRESULT DefControlProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace vell::ctl
