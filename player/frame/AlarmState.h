// AlarmState.h: the alarm clock and sleep timer of the frame (a base of
// CMainFrame): their timers, the alarm that waits to start and the list it
// plays, the switch-off after the track, and the alarm's notification.
// Its code is in FrameAlarm.cpp.
#pragma once

#include <cstdint>

#include "kernel/WinTypes.h"

struct AlarmState {
    int m_alarmTimer = -1;
    int m_sleepTimer = -1;
    int m_wakeTimer = -1;
    int m_alarmPending = 0;
    int m_volumeRampTimer = -1;
    int m_alarmPlayList = 0;
    // The screen the alarm screen replaced; 0 none.
    BYTE m_screenBeforeAlarm = 0;
    // The sleep timer counts elapsed wall-clock minutes since this mark
    // (Unix seconds), so ticks held back while the frame is busy lose no time.
    int64_t m_sleepTimerMark = 0;

    void SwitchDeviceOff();
    // Registers the alarm notification at a local moment (seconds dropped).
    void RegisterAlarm(const SYSTEMTIME& when);
};
