// ChooserHost.cpp: the running program's chooser host.
#include "ChooserHost.h"

CChooserHost* CChooserHost::s_host = nullptr;

CChooserHost::~CChooserHost() {
    if (s_host == this) s_host = nullptr;
}

CChooserHost* CChooserHost::Get() { return s_host; }

void CChooserHost::Set(CChooserHost* host) { s_host = host; }
