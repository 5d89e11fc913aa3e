// OpenButtonSettings.h: what the Open buttons do on a tap and on a hold
// (Settings\OpenCommand and OpenTnhCommand), which the menus read
// (CPlayerMenus takes a copy at each load). A part of the player's settings
// record (PlayerSettings), whose loader fills it.
#pragma once

#include "kernel/WinTypes.h"

struct OpenButtonSettings {
    BYTE m_openCommand = 0;
    BYTE m_openTnhCommand = 3;
};
