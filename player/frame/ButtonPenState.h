// ButtonPenState.h: the on-screen buttons, pen and display power of the frame
// (a base of CMainFrame): the repeated command with its timer, the skin
// buttons' hold, the display state with its screen-off timer, the on-top
// mode, and how many application keys the device has. The hardware keys'
// own state is theirs (keys/HardwareKeys.h).
#pragma once

#include <atomic>

#include "ScreenKind.h"
#include "kernel/WinTypes.h"

struct ButtonPenState {
    UINT m_repeatCommand = 0;
    int m_longPressDone = 0;
    // Written by the UI thread; the monitor and the wait window's worker read it.
    std::atomic<int> m_displayState{0};
    ScreenKind m_onTopMode = ScreenFull;
    int m_appKeyCount = 0;
    int m_screenTimer = -1;
    int m_repeatTimer = -1;
    int m_longPressTimer = -1;
};
