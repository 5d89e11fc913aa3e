// AlarmSettings.h: the Sleep settings the alarm clock reads (CAlarmClock
// takes a copy at each load): the alarm's kind and the time it shows, the
// switch-off after the track, and the pending alarm's notification. A part
// of the player's settings record (PlayerSettings), whose loader fills it.
#pragma once

#include "kernel/WinTypes.h"

struct AlarmSettings {
    // The next alarm's time as the Sleep button shows it (the alarm clock
    // writes it back when it schedules one; hour 25: none).
    BYTE m_wakeUpHour = 8;
    BYTE m_wakeUpMinute = 0;
    BYTE m_wakeUpType = 0;  // 0 off, 1 while the player runs, 2 always
    int m_switchOffAfterSong = 0;
    // Notifications\AlarmNotificationHandle: the alarm registered last, null for none.
    HANDLE m_alarmNotification = nullptr;
};
