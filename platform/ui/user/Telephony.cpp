// Telephony.cpp: the line functions of a device without a phone.
#include <atomic>

#include "user/WinTapi.h"

LONG lineInitialize(LPHLINEAPP lphLineApp, HINSTANCE, LINECALLBACK, LPCWSTR, LPDWORD lpdwNumDevs) {
    static std::atomic<HLINEAPP> next{1};
    if (!lphLineApp || !lpdwNumDevs) return LONG(LINEERR_INVALPOINTER);
    *lphLineApp = next++;
    *lpdwNumDevs = 0;
    return 0;
}

LONG lineShutdown(HLINEAPP hLineApp) { return hLineApp ? 0 : LONG(LINEERR_INVALAPPHANDLE); }

LONG lineNegotiateAPIVersion(HLINEAPP, DWORD, DWORD, DWORD, LPDWORD, LPLINEEXTENSIONID) {
    return LONG(LINEERR_BADDEVICEID);
}

LONG lineOpen(HLINEAPP, DWORD, LPHLINE, DWORD, DWORD, DWORD, DWORD, DWORD, LPVOID) {
    return LONG(LINEERR_BADDEVICEID);
}

LONG lineClose(HLINE) { return LONG(LINEERR_INVALLINEHANDLE); }

LONG lineGetLineDevStatus(HLINE, LPLINEDEVSTATUS) { return LONG(LINEERR_INVALLINEHANDLE); }
