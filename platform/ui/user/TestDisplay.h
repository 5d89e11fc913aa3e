// TestDisplay.h: what tests (and the demo) use to drive the simulated device:
// look at and save the screen, feed the pen and the keys, run the message
// loop until nothing is left, and replace the message clock.
//
// Input fed here takes the same path as the desktop window's input: hit
// testing, capture, double-tap synthesis, hot keys and key capture apply.
// The screen is composed from the windows' contents when it is read.
#pragma once

#include <functional>
#include <string>

#include "kernel/WinTypes.h"

namespace vell::test {

// ---- the screen --------------------------------------------------------------
// Composes the screen and saves it as PNG; false when it cannot be written.
VELL_API bool SaveScreen(const std::string& pngPath);
// One pixel of the composed screen as COLORREF (CLR_INVALID outside).
VELL_API COLORREF ScreenPixel(int x, int y);
// Composes the screen now and returns its pixels (0x00RRGGBB, rows top-down,
// width pixels each) for the caller to keep.
VELL_API std::basic_string<uint32_t> ScreenPixels(int* width, int* height);

// The pixels of a top-level window as it drew them, whatever covers it on
// the screen (same form as ScreenPixels); empty when it has drawn nothing.
VELL_API std::basic_string<uint32_t> WindowPixels(HWND topLevel, int* width, int* height);

// Switches the simulated screen to another natural size and dpi at run time
// (VELL_SCREEN only sets them at start). As on a rotation, windows that
// covered the screen or the work area follow it and every top-level window
// gets WM_SIZE and WM_SETTINGCHANGE. False (nothing changes) for a size
// outside 1..8192 or a dpi outside 1..1000.
VELL_API bool SetScreen(int width, int height, int dpi);

// ---- input ---------------------------------------------------------------------
// Screen coordinates. The messages land in the queue of the target window's
// thread; nothing is dispatched here.
VELL_API void PenDown(int x, int y);
VELL_API void PenMove(int x, int y);
VELL_API void PenUp(int x, int y);
// PenDown and PenUp at one point.
VELL_API void Tap(int x, int y);
VELL_API void KeyDown(UINT vk);
// A key down while the key is down already: the auto-repeat form (lParam bit 30).
VELL_API void KeyRepeat(UINT vk);
VELL_API void KeyUp(UINT vk);
VELL_API void KeyPress(UINT vk);  // KeyDown and KeyUp

// The device key code that a key of the desktop keyboard (by its SDL name:
// "F1", "Return", "Left", "Escape", "AudioPlay" ...) becomes; 0 for none.
VELL_API UINT DeviceKeyForDesktopKey(const std::string& name);

// ---- the loop ---------------------------------------------------------------------
// Dispatches the calling thread's messages (posted, input, sent, WM_PAINT,
// due WM_TIMERs) until none is left or maxMessages were handled; returns
// how many were dispatched. WM_QUIT is left in the queue. Never advances the clock.
VELL_API int RunUntilIdle(int maxMessages = 100000);

// ---- a test beside a running program ----------------------------------------------
// A test that runs a program as its main does (the program's loop on the UI
// thread, the test on a thread of its own) looks and acts from here: the hook
// runs on the UI thread each time its loop (the program's own, a dialog's, a
// menu's) has nothing left to handle and is about to wait, so what it reads
// is settled and what it queues is handled next. It is not entered again
// while it runs; null removes it.
VELL_API void SetIdleHook(std::function<void()> hook);
// Ends the UI thread's wait, so that an idle loop runs the hook at once.
VELL_API void WakeUiThread();

// ---- the message clock ----------------------------------------------------------
// With the fake clock, timers, double-tap times, the hold time,
// GetMessageTime and GetTickCount follow only AdvanceClock. It starts at startMs.
VELL_API void UseFakeClock(DWORD startMs = 1000);
VELL_API void UseRealClock();
// Moves the fake clock on and wakes every waiting thread (timers may be due).
VELL_API void AdvanceClock(DWORD ms);
// With auto-advance, a thread that would wait for nothing but a deadline (a
// timer or the hold time) jumps the fake clock to that deadline instead.
VELL_API void SetAutoAdvance(bool on);
VELL_API DWORD ClockNow();

}  // namespace vell::test
