// ButtonPenState.h: the hardware buttons, pen and display power of the frame
// (a base of CMainFrame): keys held, repeated and long-pressed, the keys
// grabbed as hot keys, the display state with its screen-off timer, and the
// on-top mode. Its code is in FrameButtons.cpp.
#pragma once

#include "kernel/Collections.h"
#include "ScreenKind.h"

struct ButtonPenState {
    UINT m_repeatCommand = 0;
    int m_longPressDone = 0;
    int m_displayState = 0;
    ScreenKind m_onTopMode = ScreenFull;
    int m_appKeyCount = 0;
    UINT m_heldKey = 0;
    int m_keyDown = 0;
    int m_hotkeyState = 0;      // 0, 1 key capture open, 2 application keys grabbed as hot keys
    BYTE m_pressedKeys[256]{};  // keys seen going down (1) and not yet up
    CDWordArray m_keyBuffer;    // key downs held back from the default processing
    int m_screenTimer = -1;
    int m_repeatTimer = -1;
    int m_longPressTimer = -1;

    // Every application key becomes a hot key of the window (the lock
    // window's, while another program is in front).
    void GrabAppKeysFor(HWND window);
};
