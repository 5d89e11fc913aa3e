// WmpButtonWnd.h: the hidden media-player window through which headset
// buttons reach the player, and the dummy media-player core handed to the
// media-player UI plug-ins.
#pragma once

#include "afx/Wnd.h"
#include "com/Com.h"

class CWmpButtonWnd : public CWnd {
public:
    // For now no window is made: the headset buttons do nothing.
    BOOL Create() { return TRUE; }
};

// The hidden window; it exists from the frame's start-up to its shut-down.
extern CWmpButtonWnd* g_wmpButtonWnd;

// A new dummy media-player core (its core interface, one reference); null
// while the player offers none.
IUnknown* CreateWmpCore();
