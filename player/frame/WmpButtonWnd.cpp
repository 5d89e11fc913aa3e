// WmpButtonWnd.cpp: the hidden media-player window and the dummy core.
#include "frame/WmpButtonWnd.h"

CWmpButtonWnd* g_wmpButtonWnd = nullptr;

IUnknown* CreateWmpCore() { return nullptr; }
