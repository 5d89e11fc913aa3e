// ShellTray.h: the notification-area icons of the task bar (internal to the
// UI library). Shell_NotifyIcon keeps them here; the display draws them at
// the right end of the task bar, newest leftmost, and a pen down and up on
// one post the owner's callback message (wParam the icon id, lParam
// WM_LBUTTONDOWN or WM_LBUTTONUP) instead of reaching any window.
#pragma once

#include "gdi/Surface.h"
#include "kernel/WinTypes.h"

namespace vell::ui {

class ShellTray {
public:
    // Draws the icons into the task bar rectangle of the screen. Called with
    // the window manager's lock held.
    static void Draw(Surface& screen, const RECT& bar);
    // Pen events at a screen point; true when an icon took them.
    static bool PenDown(POINT pt);
    static bool PenUp(POINT pt);
};

}  // namespace vell::ui
