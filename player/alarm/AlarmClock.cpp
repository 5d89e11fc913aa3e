// AlarmClock.cpp: the alarm clock, the sleep timer and the notifications
// that start them.
//
// An alarm is a time notification that starts VPNotify with "NotifyAlert";
// VPNotify hands the text to the running player (ID_ALARM), or starts
// the player with it. The alarm start (TimerAlarmStart) plays the alarm file, the
// list or the reminder sound and registers the next alarm at once, so at
// most one alarm notification exists at a time.
#include "alarm/AlarmClock.h"

#include <ctime>

#include "AlarmDayKey.h"
#include "alarm/IAlarmListener.h"
#include "kernel/Sync.h"
#include "kernel/Time.h"
#include "mm/PlaySound.h"
#include "mm/WaveOut.h"
#include "OwnNotifications.h"
#include "PlayerGlobals.h"
#include "playback/ErrorList.h"
#include "playback/Playback.h"
#include "playlist/Playlist.h"
#include "registry/Profile.h"
#include "registry/Registry.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "user/WinInput.h"
#include "user/WinNotify.h"
#include "volume/VolumeControl.h"

namespace {

const WCHAR kSleep[] = u"Sleep";
const WCHAR kNotifications[] = u"Notifications";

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

// The reminder sound of the device: a bare name in the Windows folder.
void PlayReminderSound() {
    CString name;
    if (!vell::RegReadString(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\Reminders", u"Wave", name) ||
        name.IsEmpty() || name.FindOneOf(u"/\\") >= 0 || name.Find(u"..") >= 0)
        return;
    PlaySound(GetWindowsFolder() + u"/" + name + u".wav", nullptr, SND_FILENAME | SND_SYNC);
}

}  // namespace

CAlarmClock::CAlarmClock(const AlarmSettings& settings, CRegistryProfile& profile, CPlayback& playback,
                         CPlaylist& playlist, CVolumeControl& volume, IAlarmListener& listener)
    : m_settings(settings),
      m_profile(profile),
      m_playback(playback),
      m_playlist(playlist),
      m_volume(volume),
      m_listener(listener) {}

// ---- the settings --------------------------------------------------------------------------

void CAlarmClock::SetSettings(const AlarmSettings& settings) {
    m_settings.m_wakeUpType = settings.m_wakeUpType;
    m_settings.m_switchOffAfterSong = settings.m_switchOffAfterSong;
}

void CAlarmClock::TakeSchedule(const AlarmSettings& settings) {
    m_settings.m_wakeUpHour = settings.m_wakeUpHour;
    m_settings.m_wakeUpMinute = settings.m_wakeUpMinute;
    m_settings.m_alarmNotification = settings.m_alarmNotification;
}

// ---- scheduling ---------------------------------------------------------------------------

// Removes the pending alarm notification (the first step of the scheduler
// and of the snooze). It is the player's own alarm, so it goes whatever
// WakeUpType says.
void CAlarmClock::RemovePendingAlarm() {
    if (!m_settings.m_alarmNotification) return;
    DeleteOwnNotification(m_settings.m_alarmNotification, TRUE);
    m_settings.m_alarmNotification = nullptr;
    m_profile.WriteProfileInt(kNotifications, u"AlarmNotificationHandle", 0);
    m_profile.WriteProfileInt(kNotifications, u"AlarmClockState", 2);
}

void CAlarmClock::RegisterAlarm(const SYSTEMTIME& when) {
    m_profile.WriteProfileInt(kNotifications, u"AlarmClockState", 0);
    CE_NOTIFICATION_TRIGGER trigger{};
    trigger.dwSize = sizeof trigger;
    trigger.dwType = CNT_TIME;
    trigger.dwEvent = NOTIFICATION_EVENT_NONE;
    CString application = m_notifierPath;
    CString arguments = u"NotifyAlert";
    trigger.lpszApplication = application.GetBuffer();
    trigger.lpszArguments = arguments.GetBuffer();
    trigger.stStartTime = when;
    trigger.stStartTime.wSecond = 0;
    trigger.stStartTime.wMilliseconds = 0;
    trigger.stEndTime = trigger.stStartTime;
    m_settings.m_alarmNotification = CeSetUserNotificationEx(nullptr, &trigger, nullptr);
    application.ReleaseBuffer();
    arguments.ReleaseBuffer();
    m_profile.WriteProfileInt(kNotifications, u"AlarmNotificationHandle",
                              DWORD(reinterpret_cast<uintptr_t>(m_settings.m_alarmNotification)));
    m_profile.WriteProfileInt(kNotifications, u"AlarmClockState", 1);
}

void CAlarmClock::Schedule() {
    auto sleepValue = [&](LPCTSTR name, int fallback) { return m_profile.GetProfileInt(kSleep, name, fallback); };
    // The alarm registered before goes; none is set when the alarm is off.
    RemovePendingAlarm();
    if (m_settings.m_wakeUpType == 0) return;

    // Today and this minute.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    int today = now.wDayOfWeek == 0 ? 7 : now.wDayOfWeek;
    int nowMinutes = now.wHour * 60 + now.wMinute;

    // The weekly alarm: today (only later than this minute), the next six days, today a week on.
    int64_t weekly = -1;
    for (int step = 0; step < 8 && weekly < 0; ++step) {
        CString day = GetAlarmDayKey((today - 1 + step) % 7 + 1 + 3);
        if (!sleepValue(day + u"Active", 0)) continue;
        int t = (int)sleepValue(day + u"WakeTime", 480);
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
    if (sleepValue(u"OnceActive", 0)) {
        int64_t stamp = sleepValue(u"OnceTimestamp", 0);
        if (stamp == 0) {
            int t = (int)sleepValue(u"OnceWakeTime", 480);
            if (t >= 0 && t < 24 * 60) {
                SYSTEMTIME date = now;
                if (t < nowMinutes) date = LocalTimeOf(MomentOf(now, 12 * 60) + 24 * 3600);
                once = MomentOf(date, t);
                m_profile.WriteProfileInt(kSleep, u"OnceTimestamp", DWORD(once));
            }
        } else if (stamp <= vell::Time()) {
            m_profile.WriteProfileInt(kSleep, u"OnceActive", 0);
            m_profile.WriteProfileInt(kSleep, u"OnceTimestamp", 0);
        } else {
            once = stamp;
        }
    }

    // The earlier of the two is the alarm; ties go to the weekly alarm.
    int64_t chosen = weekly >= 0 && (once < 0 || weekly <= once) ? weekly : once;
    if (chosen < 0) {
        m_settings.m_wakeUpHour = 25;
        m_settings.m_wakeUpMinute = 0;
    } else {
        SYSTEMTIME when = LocalTimeOf(chosen);
        RegisterAlarm(when);
        m_settings.m_wakeUpHour = BYTE(when.wHour);
        m_settings.m_wakeUpMinute = BYTE(when.wMinute);
    }
    m_profile.WriteProfileInt(kSleep, u"WakeUpHour", m_settings.m_wakeUpHour);
    m_profile.WriteProfileInt(kSleep, u"WakeUpMinute", m_settings.m_wakeUpMinute);
    m_listener.OnSleepStateChanged();
}

void CAlarmClock::Snooze() {
    RemovePendingAlarm();
    int minutes = (int)m_profile.GetProfileInt(kSleep, u"Snooze", 5);
    if (minutes < 3) minutes = 2;
    RegisterAlarm(LocalTimeOf(vell::Time() + int64_t(minutes) * 60));
    m_pending = TRUE;
}

// ---- the alarm ----------------------------------------------------------------------------

void CAlarmClock::Ring(UINT milliseconds) {
    if (m_startWaiting) m_listener.StopAlarmTimer(AlarmTimer::Start);
    m_startWaiting = TRUE;
    m_listener.StartAlarmTimer(AlarmTimer::Start, milliseconds);
}

void CAlarmClock::CancelStart() {
    if (!m_startWaiting) return;
    m_listener.StopAlarmTimer(AlarmTimer::Start);
    m_startWaiting = FALSE;
}

void CAlarmClock::OnStartTimer() {
    auto sleepValue = [&](LPCTSTR name, int fallback) { return m_profile.GetProfileInt(kSleep, name, fallback); };
    // The worker stops, and the alarm start runs once.
    m_listener.OnAlarmStarting();
    m_listener.StopAlarmTimer(AlarmTimer::Start);
    m_startWaiting = FALSE;

    // The system volume, the next alarm and the alarm screen.
    if (sleepValue(u"VolNoChange", 1) == 0) waveOutSetVolume(nullptr, (sleepValue(u"Volume", 128) & 0xFF) * 0x01010101u);
    Schedule();
    m_listener.ShowAlarmScreen();

    // What the alarm plays: the list, the file or neither.
    m_playList = sleepValue(u"AlarmStartPlaylist", 1) != 0;
    BOOL startFile = sleepValue(u"AlarmStartFile", 0) != 0;
    CString file = m_profile.GetProfileString(kSleep, u"AlarmStartFilename", u"");

    // The alarm volume, reached at once or by the ramp (TimerVolumeRamp).
    if (!m_playback.IsPlaying()) {
        BYTE alarmVolume = BYTE(sleepValue(u"RelPreamp", 230));
        m_volume.StartAlarmLevel(alarmVolume, sleepValue(u"IncreaseVolume", 0) != 0 && alarmVolume >= 17);
    }

    // The alarm file; a snoozed alarm with a repeating file and a list goes to the list.
    BOOL toList = m_pending && m_playList && sleepValue(u"AlarmStartFileRepeat", 0) == 1 && m_playlist.RowCount() > 0;
    if (startFile && !toList) PlayAlarmFile(file);

    // The list, else the reminder sound.
    if (m_playList && (!m_playback.IsPlaying() || m_playback.IsPaused())) {
        m_playList = FALSE;
        m_listener.PlayList();
    }
    if (!m_playback.IsPlaying()) PlayReminderSound();

    // The alarm is no longer pending; the player comes to the front.
    m_pending = FALSE;
    m_listener.BringPlayerToFront();
}

void CAlarmClock::PlayAlarmFile(const CString& file) {
    PathKind kind = m_playlist.Reader().Classify(file, ClassifyOnDisk);
    if (kind != PathAudioFile && kind != PathStream) {
        CString error;
        error.Format(Translate(IDS_ALARM_FILE_TYPE_ERROR), (LPCTSTR)file);
        AddError(error);
        m_playList = TRUE;
        return;
    }
    // Decided under the list's lock: a track the monitor starts meanwhile
    // is stopped too (the alarm's file opens with the lock given up).
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    if (!m_playback.IsPlaying()) {
        m_playlist.KeepStartAsStopPlace();
    } else {
        m_playList = TRUE;
        m_playlist.Stop(FALSE);
    }
    if (!m_playback.HasEngine()) m_listener.MakeEngine();
    if (!m_playback.HasEngine()) {
        AddError(Translate(IDS_ALARM_SOUND_ERROR));
        return;
    }
    const PlayResult::Outcome outcome = m_playback.PlayAlarmFile(file).outcome;
    if (outcome == PlayResult::Superseded) return;  // a stop came while it opened
    if (outcome != PlayResult::Started && outcome != PlayResult::StillOpening) {
        AddError(Translate(IDS_ALARM_OPEN_ERROR));
        m_playList = TRUE;
    } else {
        m_playback.RestartMonitorCount();
        m_alarmPlayback = 1;
        // The track display (labels, cover) follows the file that plays now.
        m_listener.OnAlarmFilePlaying(file);
        m_playback.WakeMonitor();
    }
}

void CAlarmClock::StopAlarmPlayback(BOOL stopAll) {
    m_alarmPlayback = 0;
    StopVolumeRamp();
    m_playlist.Stop(TRUE);
    if (stopAll) m_playList = FALSE;
}

// ---- the ramp -----------------------------------------------------------------------------

void CAlarmClock::OnRampTimer() { m_volume.StepRamp(BYTE(m_profile.GetProfileInt(kSleep, u"RelPreamp", 230))); }

void CAlarmClock::StopVolumeRamp() {
    if (!m_volume.Ramping()) return;
    m_volume.StopRamp(BYTE(m_profile.GetProfileInt(u"Settings", u"RestoreRelPreamp", 0) == 1
                              ? m_profile.GetProfileInt(u"Restore", u"RelVolume", 204)
                              : m_profile.GetProfileInt(u"Settings", u"InitRelPreamp", 204)));
}

// ---- the sleep timer ----------------------------------------------------------------------

void CAlarmClock::StartSleepTimer() {
    if (m_sleepRunning) m_listener.StopAlarmTimer(AlarmTimer::Sleep);
    m_sleepMark = vell::Time();
    m_sleepRunning = TRUE;
    m_listener.StartAlarmTimer(AlarmTimer::Sleep, 60000);
}

void CAlarmClock::ResumeSleepTimer(short minutes) {
    m_sleepMinutes = minutes;
    if (minutes > 0) StartSleepTimer();
}

void CAlarmClock::StopSleepTimer() {
    if (m_sleepRunning) m_listener.StopAlarmTimer(AlarmTimer::Sleep);
    m_sleepRunning = FALSE;
    m_sleepMinutes = -1;
}

BOOL CAlarmClock::SetSleepMinutes(short minutes) {
    m_playlist.SetSwitchOffAfterTrack(FALSE);
    StopSleepTimer();
    m_sleepMinutes = minutes;
    BOOL tickNow = FALSE;
    if (minutes > 0) {
        StartSleepTimer();
    } else if (minutes == 0) {
        // Off now, or after the current track: one tick, counted from now.
        m_sleepMinutes = 1;
        m_sleepMark = vell::Time();
        tickNow = TRUE;
    }
    m_listener.OnSleepStateChanged();
    return tickNow;
}

void CAlarmClock::OnSleepTimer() {
    // Whole minutes of the wall clock since the last count; a tick counts one at least.
    int64_t elapsed = (vell::Time() - m_sleepMark + 30) / 60;
    if (elapsed < 1) elapsed = 1;
    m_sleepMark += elapsed * 60;
    int minutes = m_sleepMinutes - int(elapsed < 0x7FFF ? elapsed : 0x7FFF);
    m_sleepMinutes = short(minutes < 0 ? 0 : minutes);
    if (m_sleepMinutes <= 0) {
        if (m_settings.m_switchOffAfterSong != 1) {
            m_listener.SwitchOffNow();
        } else {
            StopSleepTimer();
            m_playlist.SetSwitchOffAfterTrack(TRUE);
        }
    }
    m_listener.OnSleepStateChanged();
}

void CAlarmClock::SwitchDeviceOff() {
    Sleep(250);
    keybd_event(VK_OFF, 0, 0, 0);
    keybd_event(VK_OFF, 0, KEYEVENTF_KEYUP, 0);
}
