// HeadsetPlugIns.h: the media-player UI plug-ins the player loads so that
// headset buttons reach it: each gets the frame window and the dummy
// media-player core, and reports buttons through the core.
#pragma once

#include "remote/WmpInterfaces.h"

#define MAX_UI_PLUGINS 10

extern IWMPCore* g_wmpCore;  // null while no plug-in is loaded
extern int g_uiPluginCount;
extern IWmpPluginUi* g_uiPlugins[MAX_UI_PLUGINS];

// Releases every plug-in and the core and ends COM, when plug-ins were loaded.
void ReleaseHeadsetPlugIns();
