// WinTapi.h: the telephony line functions the programs call.
//
// The simulated device has no phone until a test adds lines (the test API at
// the end): lineInitialize reports the lines there are, lineOpen opens one
// for monitoring, and the call states a test sets arrive at the callback of
// every application that has the line open. As on the device, a callback
// arrives through the message queue of the thread that called
// lineInitialize, never inside the test's call.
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

// The call information record: the fixed part the programs read, then room
// for the rest of the platform's record (328 bytes in all).
typedef struct linecallinfo_tag {
    DWORD dwTotalSize, dwNeededSize, dwUsedSize;
    HLINE hLine;
    DWORD dwLineDeviceID, dwAddressID, dwBearerMode, dwRate;
    DWORD dwMediaMode;  // LINEMEDIAMODE_*
    DWORD dwAppSpecific, dwCallID, dwRelatedCallID, dwCallParamFlags, dwCallStates;
    DWORD dwReserved[68];
} LINECALLINFO, *LPLINECALLINFO;
static_assert(sizeof(LINECALLINFO) == 328, "the platform's call information record");

#define LINEERR_BADDEVICEID 0x80000002
#define LINEERR_INCOMPATIBLEAPIVERSION 0x8000000C
#define LINEERR_INVALAPPHANDLE 0x80000014
#define LINEERR_INVALCALLHANDLE 0x80000018
#define LINEERR_INVALLINEHANDLE 0x8000002B
#define LINEERR_INVALPOINTER 0x80000035
#define LINEERR_STRUCTURETOOSMALL 0x8000004D

#define LINECALLPRIVILEGE_NONE 0x00000001
#define LINECALLPRIVILEGE_MONITOR 0x00000002
#define LINECALLPRIVILEGE_OWNER 0x00000004
#define LINEMEDIAMODE_UNKNOWN 0x00000002
#define LINEMEDIAMODE_INTERACTIVEVOICE 0x00000004
#define LINEMEDIAMODE_AUTOMATEDVOICE 0x00000008
#define LINEMEDIAMODE_DATAMODEM 0x00000010
#define LINE_CALLSTATE 2
#define LINECALLSTATE_IDLE 0x00000001
#define LINECALLSTATE_OFFERING 0x00000002
#define LINECALLSTATE_ACCEPTED 0x00000004
#define LINECALLSTATE_CONNECTED 0x00000100
#define LINECALLSTATE_DISCONNECTED 0x00004000

// *lpdwNumDevs gets the number of lines; callbacks of this application
// arrive through the calling thread's queue (a hidden window of its own).
VELL_API LONG lineInitialize(LPHLINEAPP lphLineApp, HINSTANCE hInstance, LINECALLBACK lpfnCallback,
                             LPCWSTR lpszAppName, LPDWORD lpdwNumDevs);
// Closes the application's lines; call it on the thread that initialised.
VELL_API LONG lineShutdown(HLINEAPP hLineApp);
// Versions 0x10000 to 0x20000 are spoken; the highest in the asked range is chosen.
VELL_API LONG lineNegotiateAPIVersion(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAPILowVersion,
                                      DWORD dwAPIHighVersion, LPDWORD lpdwAPIVersion,
                                      LPLINEEXTENSIONID lpExtensionID);
// dwCallbackInstance comes back as the callback's dwInstance.
VELL_API LONG lineOpen(HLINEAPP hLineApp, DWORD dwDeviceID, LPHLINE lphLine, DWORD dwAPIVersion,
                       DWORD dwExtVersion, DWORD dwCallbackInstance, DWORD dwPrivileges, DWORD dwMediaModes,
                       LPVOID lpCallParams);
VELL_API LONG lineClose(HLINE hLine);
VELL_API LONG lineGetLineDevStatus(HLINE hLine, LPLINEDEVSTATUS lpLineDevStatus);
// dwMediaMode and the line of a call the callback was told of.
VELL_API LONG lineGetCallInfo(HCALL hCall, LPLINECALLINFO lpCallInfo);

namespace vell::test {

// Adds a line device (the next device id); applications initialised after
// this see it.
VELL_API DWORD AddPhoneLine();
// Removes every line and forgets every call (open handles become invalid).
VELL_API void RemovePhoneLines();
// A call on a line changes state: every application that has the line open
// gets LINE_CALLSTATE (hCall, state) through its thread's queue.
VELL_API void SetCallState(DWORD deviceId, HCALL call, DWORD state, DWORD mediaMode);
// The signal level lineGetLineDevStatus reports (0 ... 0xFFFF).
VELL_API void SetPhoneSignal(DWORD deviceId, DWORD level);

}  // namespace vell::test
