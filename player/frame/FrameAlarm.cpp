// FrameAlarm.cpp: the alarm clock, the sleep timer and the notifications
// that start them.
//
// An alarm is a time notification that starts VPNotify with "NotifyAlert";
// VPNotify hands the text to the running player (ID_ALARM), or starts
// the player with it. The alarm start (TimerAlarmStart) plays the alarm file, the
// list or the reminder sound and registers the next alarm at once, so at
// most one alarm notification exists at a time.
#include <ctime>

#include "AlarmDayKey.h"
#include "dialogs/DlgAlarm.h"
#include "frame/MainFrame.h"
#include "kernel/Sync.h"
#include "kernel/Time.h"
#include "mm/PlaySound.h"
#include "mm/WaveOut.h"
#include "OwnNotifications.h"
#include "PlayerGlobals.h"
#include "playback/ErrorList.h"
#include "registry/Registry.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "user/WinInput.h"
#include "user/WinNotify.h"
#include "VellPlayerApp.h"

namespace {

const WCHAR kSleep[] = u"Sleep";
const WCHAR kNotifications[] = u"Notifications";

UINT SleepValue(LPCTSTR name, int fallback) { return theApp.GetProfileInt(kSleep, name, fallback); }

// A moment (seconds since 1970) as local time.
SYSTEMTIME LocalTimeOf(int64_t seconds) {
    FILETIME utc = vell::FileTimeFromUnix(seconds, 0), local{};
    if (!FileTimeToLocalFileTime(&utc, &local)) local = utc;
    SYSTEMTIME st{};
    FileTimeToSystemTime(&local, &st);
    return st;
}

// A local date and a time of day in minutes as a moment, the daylight-saving
// offset decided by the C library for that date.
int64_t MomentOf(const SYSTEMTIME& date, int minutes) {
    std::tm tm{};
    tm.tm_year = date.wYear - 1900;
    tm.tm_mon = date.wMonth - 1;
    tm.tm_mday = date.wDay;
    tm.tm_hour = minutes / 60;
    tm.tm_min = minutes % 60;
    tm.tm_isdst = -1;
    return int64_t(std::mktime(&tm));
}

// Removes the pending alarm notification (the first step of the scheduler
// and of the snooze). It is the player's own alarm, so it goes whatever
// WakeUpType says.
void RemovePendingAlarm() {
    if (!theApp.m_alarmNotification) return;
    DeleteOwnNotification(theApp.m_alarmNotification, TRUE);
    theApp.m_alarmNotification = nullptr;
    theApp.WriteProfileInt(kNotifications, u"AlarmNotificationHandle", 0);
    theApp.WriteProfileInt(kNotifications, u"AlarmClockState", 2);
}

// The reminder sound of the device: a bare name in the Windows folder.
void PlayReminderSound() {
    CString name;
    if (!vell::RegReadString(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\Reminders", u"Wave", name) ||
        name.IsEmpty() || name.FindOneOf(u"/\\") >= 0 || name.Find(u"..") >= 0)
        return;
    PlaySound(GetWindowsFolder() + u"/" + name + u".wav", nullptr, SND_FILENAME | SND_SYNC);
}

}  // namespace

// ---- scheduling ---------------------------------------------------------------------------

void AlarmState::RegisterAlarm(const SYSTEMTIME& when) {
    theApp.WriteProfileInt(kNotifications, u"AlarmClockState", 0);
    CE_NOTIFICATION_TRIGGER trigger{};
    trigger.dwSize = sizeof trigger;
    trigger.dwType = CNT_TIME;
    trigger.dwEvent = NOTIFICATION_EVENT_NONE;
    CString application = theApp.m_notifyAppPath;
    CString arguments = u"NotifyAlert";
    trigger.lpszApplication = application.GetBuffer();
    trigger.lpszArguments = arguments.GetBuffer();
    trigger.stStartTime = when;
    trigger.stStartTime.wSecond = 0;
    trigger.stStartTime.wMilliseconds = 0;
    trigger.stEndTime = trigger.stStartTime;
    theApp.m_alarmNotification = CeSetUserNotificationEx(nullptr, &trigger, nullptr);
    application.ReleaseBuffer();
    arguments.ReleaseBuffer();
    theApp.WriteProfileInt(kNotifications, u"AlarmNotificationHandle",
                           DWORD(reinterpret_cast<uintptr_t>(theApp.m_alarmNotification)));
    theApp.WriteProfileInt(kNotifications, u"AlarmClockState", 1);
}

void CMainFrame::ScheduleAlarm() {
    // The alarm registered before goes; none is set when the alarm is off.
    RemovePendingAlarm();
    if (theApp.m_wakeUpType == 0) return;

    // Today and this minute.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    int today = now.wDayOfWeek == 0 ? 7 : now.wDayOfWeek;
    int nowMinutes = now.wHour * 60 + now.wMinute;

    // The weekly alarm: today (only later than this minute), the next six days, today a week on.
    int64_t weekly = -1;
    for (int step = 0; step < 8 && weekly < 0; ++step) {
        CString day = GetAlarmDayKey((today - 1 + step) % 7 + 1 + 3);
        if (!SleepValue(day + u"Active", 0)) continue;
        int t = (int)SleepValue(day + u"WakeTime", 480);
        if (t < 0 || t >= 24 * 60 || (step == 0 && t <= nowMinutes)) continue;
        FILETIME local{};
        SystemTimeToFileTime(&now, &local);
        uint64_t ticks = (uint64_t(local.dwHighDateTime) << 32 | local.dwLowDateTime) + uint64_t(step) * 864'000'000'000ull;
        local.dwLowDateTime = DWORD(ticks);
        local.dwHighDateTime = DWORD(ticks >> 32);
        SYSTEMTIME date{};
        FileTimeToSystemTime(&local, &date);
        weekly = MomentOf(date, t);
    }

    // The one-time alarm: its moment is kept in OnceTimestamp until it has passed.
    int64_t once = -1;
    if (SleepValue(u"OnceActive", 0)) {
        int64_t stamp = SleepValue(u"OnceTimestamp", 0);
        if (stamp == 0) {
            int t = (int)SleepValue(u"OnceWakeTime", 480);
            if (t >= 0 && t < 24 * 60) {
                SYSTEMTIME date = now;
                if (t < nowMinutes) date = LocalTimeOf(MomentOf(now, 12 * 60) + 24 * 3600);
                once = MomentOf(date, t);
                theApp.WriteProfileInt(kSleep, u"OnceTimestamp", DWORD(once));
            }
        } else if (stamp <= vell::Time()) {
            theApp.WriteProfileInt(kSleep, u"OnceActive", 0);
            theApp.WriteProfileInt(kSleep, u"OnceTimestamp", 0);
        } else {
            once = stamp;
        }
    }

    // The earlier of the two is the alarm; ties go to the weekly alarm.
    int64_t chosen = weekly >= 0 && (once < 0 || weekly <= once) ? weekly : once;
    if (chosen < 0) {
        theApp.m_wakeUpHour = 25;
        theApp.m_wakeUpMinute = 0;
    } else {
        SYSTEMTIME when = LocalTimeOf(chosen);
        RegisterAlarm(when);
        theApp.m_wakeUpHour = BYTE(when.wHour);
        theApp.m_wakeUpMinute = BYTE(when.wMinute);
    }
    theApp.WriteProfileInt(kSleep, u"WakeUpHour", theApp.m_wakeUpHour);
    theApp.WriteProfileInt(kSleep, u"WakeUpMinute", theApp.m_wakeUpMinute);
    UpdateSleepLabel();
}

// ---- the alarm ----------------------------------------------------------------------------

void CMainFrame::OnAlarm() {
    EnterBusy();
    m_playlist.SetSwitchOffAfterTrack(FALSE);
    StopSleepTimer();
    if (m_alarmTimer != -1) KillTimer(TimerAlarmStart);
    m_alarmTimer = (int)SetTimer(TimerAlarmStart, 100, nullptr);
    LeaveBusy(TRUE);
}

void CMainFrame::OnAlarmStartTimer() {
    // The worker stops, and the alarm start runs once.
    m_trackInfo.StopTrackInfoThread();
    KillTimer(TimerAlarmStart);
    m_alarmTimer = -1;

    // The system volume, the next alarm and the alarm screen.
    if (SleepValue(u"VolNoChange", 1) == 0) waveOutSetVolume(nullptr, (SleepValue(u"Volume", 128) & 0xFF) * 0x01010101u);
    ScheduleAlarm();
    ShowAlarmScreen();

    // What the alarm plays: the list, the file or neither.
    m_alarmPlayList = (int)SleepValue(u"AlarmStartPlaylist", 1);
    BOOL startFile = SleepValue(u"AlarmStartFile", 0) != 0;
    CString file = theApp.GetProfileString(kSleep, u"AlarmStartFilename", u"");

    // The alarm volume, reached at once or by the ramp (TimerVolumeRamp).
    if (!m_playback.IsPlaying()) {
        BYTE alarmVolume = BYTE(SleepValue(u"RelPreamp", 230));
        if (SleepValue(u"IncreaseVolume", 0) == 0 || alarmVolume < 17) {
            m_relativeVolume = alarmVolume;
        } else {
            m_relativeVolume = 16;
            if (m_volumeRampTimer != -1) KillTimer(TimerVolumeRamp);
            m_volumeRampTimer = (int)SetTimer(TimerVolumeRamp, 300, nullptr);
        }
        if (theApp.m_relativePreamp) {
            VolumeSlider().SetPos(m_relativeVolume);
            UpdateVolumeLabel();
        }
        m_playback.SetVolume(m_relativeVolume);
    }

    // The alarm file; a snoozed alarm with a repeating file and a list goes to the list.
    BOOL toList = m_alarmPending && m_alarmPlayList && SleepValue(u"AlarmStartFileRepeat", 0) == 1 &&
                  m_playlist.RowCount() > 0;
    if (startFile && !toList) {
        PathKind kind = theApp.ClassifyPath(file, ClassifyOnDisk);
        if (kind != PathAudioFile && kind != PathStream) {
            CString error;
            error.Format(Translate(IDS_ALARM_FILE_TYPE_ERROR), (LPCTSTR)file);
            AddError(error);
            m_alarmPlayList = 1;
        } else {
            if (!m_playback.IsPlaying()) {
                m_playlist.KeepStartAsStopPlace();
            } else {
                m_alarmPlayList = 1;
                m_playlist.Stop(FALSE);
            }
            CSingleLock lock(&m_playlist.ListLock(), TRUE);
            if (!m_playback.HasEngine()) InitSoundSystem();
            if (!m_playback.HasEngine()) {
                AddError(Translate(IDS_ALARM_SOUND_ERROR));
            } else if (m_playback.PlayAlarmFile(file).outcome != PlayResult::Started) {
                AddError(Translate(IDS_ALARM_OPEN_ERROR));
                m_alarmPlayList = 1;
            } else {
                m_playback.RestartMonitorCount();
                theApp.m_alarmPlayback = 1;
                // The track display (labels, cover) follows the file that plays now.
                m_trackInfo.UpdateTrackInfo(file, FALSE);
                m_playback.WakeMonitor();
                UpdateControlStates();
            }
        }
    }

    // The list, else the reminder sound.
    if (m_alarmPlayList && (!m_playback.IsPlaying() || m_playback.IsPaused())) {
        m_alarmPlayList = 0;
        OnPlayPause();
    }
    if (!m_playback.IsPlaying()) PlayReminderSound();

    // The alarm is no longer pending; the player comes to the front.
    m_alarmPending = 0;
    ShowInFront();
}

void CMainFrame::OnVolumeRampTimer() {
    int alarmVolume = BYTE(SleepValue(u"RelPreamp", 230));
    int volume = m_relativeVolume + 2;
    if (volume > alarmVolume) {
        volume = alarmVolume;
        KillTimer(TimerVolumeRamp);
        m_volumeRampTimer = -1;
    }
    m_relativeVolume = BYTE(volume);
    if (theApp.m_relativePreamp) {
        VolumeSlider().SetPos(m_relativeVolume);
        UpdateVolumeLabel();
    }
    m_playback.SetVolume(m_relativeVolume);
}

void CMainFrame::StopVolumeRamp() {
    if (m_volumeRampTimer == -1) return;
    KillTimer(TimerVolumeRamp);
    m_volumeRampTimer = -1;
    m_relativeVolume = BYTE(theApp.GetProfileInt(u"Settings", u"RestoreRelPreamp", 0) == 1
                                ? theApp.GetProfileInt(u"Restore", u"RelVolume", 204)
                                : theApp.GetProfileInt(u"Settings", u"InitRelPreamp", 204));
}

void CMainFrame::StopAlarmPlayback(BOOL stopAll) {
    theApp.m_alarmPlayback = 0;
    StopVolumeRamp();
    m_playlist.Stop(TRUE);
    if (stopAll) m_alarmPlayList = 0;
}

// ---- snooze, wake-up, power ---------------------------------------------------------------

void CMainFrame::OnSnooze() {
    EnterBusy();
    // The sleep timer and what plays stop.
    StopSleepTimer();
    if (m_playback.IsPlaying()) {
        if (theApp.m_alarmPlayback) {
            StopAlarmPlayback(FALSE);
        } else {
            m_playlist.StopAndKeepPlace();
            m_trackInfo.UpdatePositionDisplay(DWORD(m_playlist.StartPosition()));
        }
    }
    // A short-term alarm.
    RemovePendingAlarm();
    int minutes = (int)SleepValue(u"Snooze", 5);
    if (minutes < 3) minutes = 2;
    RegisterAlarm(LocalTimeOf(vell::Time() + int64_t(minutes) * 60));
    m_alarmPending = 1;
    UpdateSleepLabel();
    LeaveBusy(TRUE);
    // The device switches off, or the display comes on.
    UINT type = SleepValue(u"SnoozeType", 0);
    if (type == 0) {
        SwitchDeviceOff();
    } else if (type == 1) {
        SetDisplayPower(1);
        m_displayState = 1;
    }
}

void CMainFrame::OnWakeUp() {
    EnterBusy();
    if (m_wakeTimer == TimerCallResume) {
        KillTimer(TimerCallResume);
        m_wakeTimer = -1;
    }
    m_trackInfo.StopTrackInfoThread();
    if (m_displayState >= 3 && m_wakeTimer == -1) m_wakeTimer = (int)SetTimer(TimerWakeUpEnd, 5000, nullptr);
    m_playlist.SetSwitchOffAfterTrack(FALSE);
    StopSleepTimer();
    theApp.m_autoSwitchOff = short(SleepValue(u"AutoSwitchOff", -1));
    if (theApp.m_autoSwitchOff > 0) StartSleepTimer();
    UpdateSleepLabel();
    if (m_foreground) EnterFullScreen(FALSE);
    LeaveBusy(TRUE);
}

void CMainFrame::OnPowerOff() {
    EnterBusy();
    StopSleepTimer();
    if (!m_playback.IsPlaying()) {
        m_trackInfo.StopTrackInfoThread();
    } else if (theApp.m_alarmPlayback) {
        StopAlarmPlayback(TRUE);
    } else {
        m_playlist.StopAndKeepPlace();
        m_trackInfo.UpdatePositionDisplay(DWORD(m_playlist.StartPosition()));
    }
    LeaveBusy(TRUE);
    Sleep(100);
    SwitchDeviceOff();
    Sleep(100);
    UpdateSleepLabel();
}

void AlarmState::SwitchDeviceOff() {
    Sleep(250);
    keybd_event(VK_OFF, 0, 0, 0);
    keybd_event(VK_OFF, 0, KEYEVENTF_KEYUP, 0);
}

// ---- the sleep timer ----------------------------------------------------------------------

void CMainFrame::StartSleepTimer() {
    if (m_sleepTimer != -1) KillTimer(TimerSleep);
    m_sleepTimerMark = vell::Time();
    m_sleepTimer = (int)SetTimer(TimerSleep, 60000, nullptr);
}

void CMainFrame::StopSleepTimer() {
    if (m_sleepTimer != -1) KillTimer(TimerSleep);
    m_sleepTimer = -1;
    theApp.m_autoSwitchOff = -1;
}

void CMainFrame::OnSleepTimer() {
    // Whole minutes of the wall clock since the last count; a tick counts one at least.
    int64_t elapsed = (vell::Time() - m_sleepTimerMark + 30) / 60;
    if (elapsed < 1) elapsed = 1;
    m_sleepTimerMark += elapsed * 60;
    int minutes = theApp.m_autoSwitchOff - int(elapsed < 0x7FFF ? elapsed : 0x7FFF);
    theApp.m_autoSwitchOff = short(minutes < 0 ? 0 : minutes);
    if (theApp.m_autoSwitchOff <= 0) {
        if (theApp.m_switchOffAfterSong != 1) {
            OnPowerOff();
        } else {
            StopSleepTimer();
            m_playlist.SetSwitchOffAfterTrack(TRUE);
        }
    }
    UpdateSleepLabel();
}

void CMainFrame::OnAlarmDialog() {
    BeginModal();
    CDlgAlarm dialog(this);
    int result = dialog.DoModal();
    EndModal();
    if (result != IDOK) return;
    if (dialog.m_scheduleChanged) {
        theApp.WriteProfileInt(kSleep, u"OnceTimestamp", 0);
        ScheduleAlarm();
    }
    m_playlist.SetSwitchOffAfterTrack(FALSE);
    short minutes = theApp.m_autoSwitchOff;
    StopSleepTimer();
    theApp.m_autoSwitchOff = minutes;
    if (minutes > 0) {
        StartSleepTimer();
    } else if (minutes == 0) {
        // Off now, or after the current track.
        theApp.m_autoSwitchOff = 1;
        m_sleepTimerMark = vell::Time();
        PostMessage(WM_TIMER, TimerSleep);
    }
    UpdateSleepLabel();
}
