// WinTapi.h: the telephony line functions the programs call.
//
// The simulated device has no phone: lineInitialize succeeds with no line
// devices, so no line is ever opened and no call state ever arrives. The
// other functions answer as for a device id or line that does not exist.
#pragma once

#include "kernel/WinTypes.h"

typedef DWORD HLINEAPP, *LPHLINEAPP;
typedef DWORD HLINE, *LPHLINE;
typedef DWORD HCALL;

typedef void(CALLBACK* LINECALLBACK)(DWORD hDevice, DWORD dwMessage, DWORD dwInstance, DWORD dwParam1,
                                     DWORD dwParam2, DWORD dwParam3);

typedef struct linextensionid_tag {
    DWORD dwExtensionID0, dwExtensionID1, dwExtensionID2, dwExtensionID3;
} LINEEXTENSIONID, *LPLINEEXTENSIONID;

typedef struct linedevstatus_tag {
    DWORD dwTotalSize, dwNeededSize, dwUsedSize;
    DWORD dwNumOpens, dwOpenMediaModes, dwNumActiveCalls, dwNumOnHoldCalls, dwNumOnHoldPendCalls;
    DWORD dwLineFeatures, dwNumCallCompletions, dwRingMode;
    DWORD dwSignalLevel;  // 0 ... 0xFFFF
    DWORD dwBatteryLevel, dwRoamMode, dwDevStatusFlags, dwTerminalModesSize, dwTerminalModesOffset;
    DWORD dwDevSpecificSize, dwDevSpecificOffset;
} LINEDEVSTATUS, *LPLINEDEVSTATUS;

#define LINEERR_BADDEVICEID 0x80000002
#define LINEERR_INVALAPPHANDLE 0x80000014
#define LINEERR_INVALLINEHANDLE 0x8000002B
#define LINEERR_INVALPOINTER 0x80000035

#define LINECALLPRIVILEGE_NONE 0x00000001
#define LINECALLPRIVILEGE_MONITOR 0x00000002
#define LINEMEDIAMODE_INTERACTIVEVOICE 0x00000004
#define LINE_CALLSTATE 2
#define LINECALLSTATE_IDLE 0x00000001
#define LINECALLSTATE_OFFERING 0x00000002
#define LINECALLSTATE_CONNECTED 0x00000100
#define LINECALLSTATE_DISCONNECTED 0x00004000

// Succeeds with *lpdwNumDevs = 0 and a new application handle.
VELL_API LONG lineInitialize(LPHLINEAPP lphLineApp, HINSTANCE hInstance, LINECALLBACK lpfnCallback,
                             LPCWSTR lpszAppName, LPDWORD lpdwNumDevs);
VELL_API LONG lineShutdown(HLINEAPP hLineApp);
// LINEERR_BADDEVICEID: there are no devices.
VELL_API LONG lineNegotiateAPIVersion(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAPILowVersion,
                                      DWORD dwAPIHighVersion, LPDWORD lpdwAPIVersion,
                                      LPLINEEXTENSIONID lpExtensionID);
VELL_API LONG lineOpen(HLINEAPP hLineApp, DWORD dwDeviceID, LPHLINE lphLine, DWORD dwAPIVersion,
                       DWORD dwExtVersion, DWORD dwCallbackInstance, DWORD dwPrivileges, DWORD dwMediaModes,
                       LPVOID lpCallParams);
// LINEERR_INVALLINEHANDLE: no line is ever open.
VELL_API LONG lineClose(HLINE hLine);
VELL_API LONG lineGetLineDevStatus(HLINE hLine, LPLINEDEVSTATUS lpLineDevStatus);
