// ScreenKind.h: how the window of the screen shown stands on the display,
// as the skin's screen variant says (its size and AlwaysOnTop).
#pragma once

enum ScreenKind : int {
    ScreenFull = 0,      // the whole display, the window in full screen
    ScreenFloating = 1,  // a window of the screen's size among the others
    ScreenOnTop = 2,     // floating and above every other window (the display menu toggles 1 and 2)
};
