// AlarmClock.h: CAlarmClock, the player's alarm clock and sleep timer: it
// schedules the next alarm as a time notification (the weekly days and the
// one-time alarm of Sleep\...), starts an alarm (its volume, directly or by
// the ramp; its file, the list or the reminder sound), snoozes it, ends the
// alarm's playing, and counts the sleep timer down to switching off.
// It plays through the playback and the playlist, sets the level through the
// volume control, and asks its listener (the frame) for timers and windows;
// the frame's OnTimer forwards TimerAlarmStart, TimerSleep and TimerVolumeRamp.
// It keeps its Sleep settings (AlarmSettings) as a copy of its own, handed
// over at each load, and reads and writes the rest through the profile.
//
// Threads: the UI thread, but for the monitor thread's end of an alarm file
// (StopAlarmPlayback, TakeListAfterAlarm, under the list's lock) and its look
// at whether the alarm's file plays (AlarmPlays, an atomic).
#pragma once

#include <atomic>
#include <cstdint>

#include "alarm/AlarmSettings.h"
#include "kernel/CString.h"
#include "kernel/WinTypes.h"

class CPlayback;
class CPlaylist;
class CRegistryProfile;
class CVolumeControl;
class IAlarmListener;

class CAlarmClock {
public:
    // profile: the Sleep and Notifications values it reads and writes.
    CAlarmClock(const AlarmSettings& settings, CRegistryProfile& profile, CPlayback& playback, CPlaylist& playlist,
                CVolumeControl& volume, IAlarmListener& listener);
    CAlarmClock(const CAlarmClock&) = delete;
    CAlarmClock& operator=(const CAlarmClock&) = delete;

    // ---- the settings ----
    // New settings: the alarm's kind and the switch-off after the track.
    void SetSettings(const AlarmSettings& settings);
    // The schedule a load found in the store: the next alarm's time and its
    // notification. The alarm clock keeps them from then on and writes them
    // back itself, so a copy handed over later holds no newer ones.
    void TakeSchedule(const AlarmSettings& settings);
    // The alarm's kind and the time the Sleep button shows (the next alarm's once scheduled).
    const AlarmSettings& Settings() const { return m_settings; }
    // The notifier that the alarm notifications start (VPNotify's copy).
    void SetNotifierPath(const CString& path) { m_notifierPath = path; }

    // ---- the schedule ----
    // The next alarm registered (the one before removed); none while the
    // alarm is off. The wake-up time shown follows.
    void Schedule();
    // A snooze: the alarm again in Sleep\Snooze minutes (2 at least), pending.
    void Snooze();
    // A snoozed alarm that has not rung yet.
    BOOL Pending() const { return m_pending; }

    // ---- the alarm ----
    // The alarm notification came: it starts after milliseconds (TimerAlarmStart).
    void Ring(UINT milliseconds);
    // A stop before the alarm started: it does not start.
    void CancelStart();
    BOOL StartWaiting() const { return m_startWaiting; }
    // TimerAlarmStart: the alarm starts.
    void OnStartTimer();
    // The alarm's playing ends (stopAll: also the list it would go on to).
    void StopAlarmPlayback(BOOL stopAll);
    // The alarm's file plays (or the player started for the alarm, until
    // the start has run): play and stop act on it, not on the list. Any thread.
    BOOL AlarmPlays() const { return m_alarmPlayback; }
    void SetAlarmPlayback(BOOL plays) { m_alarmPlayback = plays ? 1 : 0; }
    // The list was to play after the alarm's file: FALSE from now on.
    BOOL TakeListAfterAlarm() { return m_playList.exchange(FALSE); }
    void ForgetListAfterAlarm() { m_playList = FALSE; }
    BOOL ListAfterAlarm() const { return m_playList; }

    // ---- the ramp (TimerVolumeRamp) ----
    void OnRampTimer();
    // Ends a running ramp, the level back to where a start sets it.
    void StopVolumeRamp();

    // ---- the sleep timer (TimerSleep, a minute) ----
    void StartSleepTimer();
    // Stops it; the minutes left go to -1.
    void StopSleepTimer();
    // The minutes left (Sleep\AutoSwitchOff when the player starts or wakes); -1 off.
    short SleepMinutesLeft() const { return m_sleepMinutes; }
    // The minutes the start or a wake-up finds: a timer runs from them when there are any.
    void ResumeSleepTimer(short minutes);
    BOOL SleepTimerRunning() const { return m_sleepRunning; }
    // The minutes chosen in the alarm dialog, counted from now; -1 off. At
    // 0 it answers TRUE: the caller posts one tick (TimerSleep), which
    // switches off, or marks the track after which it does.
    BOOL SetSleepMinutes(short minutes);
    void OnSleepTimer();

    // ---- the alarm screen ----
    // The screen the alarm screen replaced; 0 none.
    BYTE ScreenBeforeAlarm() const { return m_screenBeforeAlarm; }
    void SetScreenBeforeAlarm(BYTE screen) { m_screenBeforeAlarm = screen; }

    // Presses the device's power key (the switch-off after the track too).
    static void SwitchDeviceOff();

private:
    void RegisterAlarm(const SYSTEMTIME& when);
    void RemovePendingAlarm();
    // The alarm's file plays; where it cannot, the list is to play instead.
    void PlayAlarmFile(const CString& file);

    AlarmSettings m_settings;
    CRegistryProfile& m_profile;
    CString m_notifierPath;
    CPlayback& m_playback;
    CPlaylist& m_playlist;
    CVolumeControl& m_volume;
    IAlarmListener& m_listener;

    BOOL m_startWaiting = FALSE;
    BOOL m_sleepRunning = FALSE;
    short m_sleepMinutes = -1;  // Sleep\AutoSwitchOff: the sleep timer's minutes left, -1 off
    // 1 while the alarm's file plays (the monitor thread reads it at a track end).
    std::atomic<int> m_alarmPlayback{0};
    // The sleep timer counts elapsed wall-clock minutes since this mark
    // (Unix seconds), so ticks held back while the frame is busy lose no time.
    int64_t m_sleepMark = 0;
    BOOL m_pending = FALSE;
    // The list plays after the alarm (set by its start, taken at its file's end).
    std::atomic<BOOL> m_playList{FALSE};
    BYTE m_screenBeforeAlarm = 0;
};
