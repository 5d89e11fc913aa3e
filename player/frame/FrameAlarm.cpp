// FrameAlarm.cpp: the alarm clock's commands (alarm, snooze, wake-up, power
// off, the alarm dialog) and what the frame does for the alarm clock
// (m_alarm, alarm/AlarmClock.h): its timers, the screen, the labels.
#include "alarm/AlarmClock.h"
#include "dialogs/DlgAlarm.h"
#include "frame/MainFrame.h"
#include "PlayerGlobals.h"
#include "VellPlayerApp.h"

namespace {

UINT_PTR TimerOf(AlarmTimer timer) { return timer == AlarmTimer::Start ? TimerAlarmStart : TimerSleep; }

}  // namespace

// ---- what the alarm clock asks ------------------------------------------------------------

void FrameObjectHosts::Alarm::StartAlarmTimer(AlarmTimer timer, UINT milliseconds) {
    m_frame.SetTimer(TimerOf(timer), milliseconds, nullptr);
}
void FrameObjectHosts::Alarm::StopAlarmTimer(AlarmTimer timer) { m_frame.KillTimer(TimerOf(timer)); }
void FrameObjectHosts::Alarm::OnSleepStateChanged() { m_frame.UpdateSleepLabel(); }
void FrameObjectHosts::Alarm::OnAlarmStarting() { m_frame.m_trackInfo.StopTrackInfoThread(); }
void FrameObjectHosts::Alarm::MakeEngine() { m_frame.InitSoundSystem(); }
void FrameObjectHosts::Alarm::PlayList() { m_frame.OnPlayPause(); }
void FrameObjectHosts::Alarm::BringPlayerToFront() { m_frame.ShowInFront(); }
void FrameObjectHosts::Alarm::SwitchOffNow() { m_frame.OnPowerOff(); }

void FrameObjectHosts::Alarm::ShowAlarmScreen() { m_frame.ShowAlarmScreen(); }

void FrameObjectHosts::Alarm::OnAlarmFilePlaying(const CString& file) {
    m_frame.m_trackInfo.UpdateTrackInfo(file, FALSE);
    m_frame.UpdateControlStates();
}

// ---- the commands -------------------------------------------------------------------------

void CMainFrame::OnAlarm() {
    EnterBusy();
    m_playlist.SetSwitchOffAfterTrack(FALSE);
    m_alarm.StopSleepTimer();
    m_alarm.Ring(100);
    LeaveBusy(TRUE);
}

// What plays stops for a snooze or the power key: the alarm's playing, or
// the list's, its place kept.
void CMainFrame::StopForSleep(BOOL stopAll) {
    if (m_alarm.AlarmPlays()) {
        m_alarm.StopAlarmPlayback(stopAll);
    } else {
        m_playlist.StopAndKeepPlace();
        m_trackInfo.UpdatePositionDisplay(DWORD(m_playlist.StartPosition()));
    }
}

void CMainFrame::SwitchDeviceOff() {
    m_gestureStart = CPoint(-1, -1);
    CAlarmClock::SwitchDeviceOff();
}

void CMainFrame::OnSnooze() {
    EnterBusy();
    // The sleep timer and what plays stop.
    m_alarm.StopSleepTimer();
    if (m_playback.IsPlaying()) StopForSleep(FALSE);
    // A short-term alarm.
    m_alarm.Snooze();
    UpdateSleepLabel();
    LeaveBusy(TRUE);
    // The device switches off, or the display comes on.
    UINT type = theApp.GetProfileInt(u"Sleep", u"SnoozeType", 0);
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
    m_alarm.StopSleepTimer();
    m_alarm.ResumeSleepTimer(short(theApp.GetProfileInt(u"Sleep", u"AutoSwitchOff", -1)));
    UpdateSleepLabel();
    if (m_foreground) EnterFullScreen(FALSE);
    LeaveBusy(TRUE);
}

void CMainFrame::OnPowerOff() {
    EnterBusy();
    m_alarm.StopSleepTimer();
    if (!m_playback.IsPlaying())
        m_trackInfo.StopTrackInfoThread();
    else
        StopForSleep(TRUE);
    LeaveBusy(TRUE);
    Sleep(100);
    SwitchDeviceOff();
    Sleep(100);
    UpdateSleepLabel();
}

void CMainFrame::OnAlarmDialog() {
    BeginModal();
    CDlgAlarm dialog(this);
    dialog.m_sleepMinutes = m_alarm.SleepMinutesLeft();
    int result = dialog.DoModal();
    EndModal();
    if (result != IDOK) return;
    // The dialog chose the alarm's kind and the switch-off after the track.
    m_alarm.SetSettings(theApp);
    if (dialog.m_scheduleChanged) {
        theApp.WriteProfileInt(u"Sleep", u"OnceTimestamp", 0);
        m_alarm.Schedule();
    }
    if (m_alarm.SetSleepMinutes(dialog.m_sleepMinutes)) PostMessage(WM_TIMER, TimerSleep);
}
