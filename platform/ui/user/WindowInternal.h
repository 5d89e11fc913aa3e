// WindowInternal.h: what the sources of the window calls share (internal to
// platform/ui/user): the moving, showing and activation steps that several
// calls go through.
#pragma once

#include <string>

#include "user/WindowManager.h"

namespace vell::ui {

// The lParams of WM_SIZE (client size) and WM_MOVE (client origin) for w.
LPARAM SizeParam(const Window* w);
LPARAM MoveParam(const Window* w);

// Sends WM_SIZE and WM_MOVE for the window's current rectangle.
void SendSizeAndMove(HWND h);

// The next top-level window to activate when gone goes away or hides.
HWND NextToActivate(Window* gone);

// SetWindowPos's work: WM_WINDOWPOSCHANGING, the new rectangle, z-order and
// visibility, invalidation, WM_WINDOWPOSCHANGED, then activation changes.
bool SetWindowPosCore(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags);

// Copies s into out as a string of at most maxCount - 1 characters; returns
// the characters copied.
int CopyWindowString(const std::u16string& s, LPWSTR out, int maxCount);

}  // namespace vell::ui
