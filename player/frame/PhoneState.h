// PhoneState.h: the phone lines of the frame (a base of CMainFrame): the
// telephony handles, the line a call came in on, and what a call that paused
// playback found (display off, player in front); with the telephony callback.
// Its code is in FramePhone.cpp.
#pragma once

#include "kernel/WinTypes.h"
#include "user/WinTapi.h"

// The telephony callback (the phone lines).
void CALLBACK LineCallback(DWORD hDevice, DWORD dwMessage, DWORD dwInstance, DWORD dwParam1, DWORD dwParam2,
                           DWORD dwParam3);

struct PhoneState {
    HLINEAPP m_lineApp = 0;
    DWORD m_lineDeviceCount = 0;
    HLINE* m_lines = nullptr;
    HLINE m_phoneLine = 0;
    int m_displayWasOff = 0;  // the display was off when the call came in
    int m_wasForeground = 0;  // the player was in front when the call paused it

    void ClosePhoneLines();
};
