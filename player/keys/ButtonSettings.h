// ButtonSettings.h: the Buttons settings the hardware keys read
// (CHardwareKeys takes a copy): whether the player takes the application
// keys, the action bound to each slot and to each of the user's own keys,
// and the lock key. A part of the player's settings record (PlayerSettings),
// whose loader fills it.
#pragma once

#include "kernel/Collections.h"
#include "kernel/WinTypes.h"

struct ButtonSettings {
    int m_useAppButtons = 0;
    int m_appButtonsBg = 0;
    // ButtonAction per slot: Up, Down, Left, Right, Select, the four swipes,
    // then application buttons 1, 2, ...
    CByteArray m_buttonActions;
    BOOL m_switchSkipButton = FALSE;  // a slot from 4 on switches file/list skip (action 10)
    CByteArray m_userButtonCodes;
    CStringArray m_userButtonLabels;
    CByteArray m_userButtonActions;
    BYTE m_lockKey = 0;
    int m_lockTap = 1;

    // The key bound to the screen toggle (action 9), or 0: Return for the
    // Select slot, else the first application button, else the last user button.
    UINT GetScreenToggleKey() const;
};
