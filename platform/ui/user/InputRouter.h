// InputRouter.h: turns pen and key events of the device into window
// messages (internal to the UI library).
//
// Desktop input (SDL), the test API, keybd_event and mouse_event all come
// here. Pen events are hit-tested (capture first), activate the top-level
// window they land on, and become pen messages in client coordinates, with
// double-tap synthesis. Key events go through the hot keys (unless a program
// holds the key capture) to the focus window. Nothing is dispatched here:
// messages are queued for the target window's thread.
#pragma once

#include <cstdint>

#include "user/WinUser.h"

namespace vell::ui {

// A reserved bit of a key message's lParam: the character of the key comes
// as WM_CHAR from the window system's text input, not from TranslateMessage.
constexpr LPARAM kKeyTextFollows = LPARAM(1) << 25;

class InputRouter {
public:
    static void PenDown(POINT screenPt);
    static void PenMove(POINT screenPt);
    static void PenUp(POINT screenPt);
    // repeat: the key was down already (auto-repeat). textFollows: the window
    // system delivers the key's character itself (Char), so TranslateMessage
    // makes none of it; the key message carries kKeyTextFollows.
    static void Key(UINT vk, bool down, bool repeat, bool textFollows = false);
    // A character typed on the desktop keyboard, as its layout gives it.
    static void Char(char16_t ch);

    static bool PenIsDown();
    static POINT PenPos();
    static SHORT KeyState(int vk);

    static bool RegisterHotKey(HWND h, int id, UINT mods, UINT vk);
    static bool UnregisterHotKey(HWND h, int id);
    static void OpenCapture();
    static void CloseCapture();
    // The window is going away: its hot keys with it.
    static void ForgetWindow(HWND h);
};

}  // namespace vell::ui
