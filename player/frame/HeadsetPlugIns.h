// HeadsetPlugIns.h: the media-player UI plug-ins the player loads so that
// headset buttons reach it: each gets the frame window and the dummy
// media-player core, and reports buttons through the core.
#pragma once

#include "com/Com.h"
#include "user/WinUser.h"

// {4C5E8F9F-AD3E-4BF9-9753-FCD30D6D38DD}
DEFINE_GUID(IID_IWmpPluginUi, 0x4C5E8F9F, 0xAD3E, 0x4BF9, 0x97, 0x53, 0xFC, 0xD3, 0x0D, 0x6D, 0x38, 0xDD);

// The plug-ins' interface, in the media player's method order.
struct IWmpPluginUi : public IUnknown {
    STDMETHOD(SetCore)(IUnknown* core) PURE;
    STDMETHOD(Create)(HWND parent, HWND* window) PURE;
    STDMETHOD(Destroy)() PURE;
    STDMETHOD(DisplayPropertyPage)(HWND parent) PURE;
    STDMETHOD(GetProperty)(const WCHAR* name, VARIANT* value) PURE;
    STDMETHOD(SetProperty)(const WCHAR* name, const VARIANT* value) PURE;
    STDMETHOD(TranslateAccelerator)(MSG* msg) PURE;
};

#define MAX_UI_PLUGINS 10

extern IUnknown* g_wmpCore;  // null while no plug-in is loaded
extern int g_uiPluginCount;
extern IWmpPluginUi* g_uiPlugins[MAX_UI_PLUGINS];

// Releases every plug-in and the core and ends COM, when plug-ins were loaded.
void ReleaseHeadsetPlugIns();
