// HeadsetPlugIns.cpp: the loaded media-player UI plug-ins.
#include "frame/HeadsetPlugIns.h"

// Keeps the loaded plug-ins and their shared core until one call releases them all.
IWMPCore* g_wmpCore = nullptr;
int g_uiPluginCount = 0;
IWmpPluginUi* g_uiPlugins[MAX_UI_PLUGINS] = {};

void ReleaseHeadsetPlugIns() {
    if (!g_uiPluginCount) return;
    for (int i = 0; i < g_uiPluginCount; ++i) {
        g_uiPlugins[i]->Release();
        g_uiPlugins[i] = nullptr;
    }
    g_uiPluginCount = 0;
    if (g_wmpCore) g_wmpCore->Release();
    g_wmpCore = nullptr;
    // COM ends only after its interfaces are released; the zeroed count stops a repeated call from
    // getting here.
    CoUninitialize();
}
