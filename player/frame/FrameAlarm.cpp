// FrameAlarm.cpp: the alarm clock, the sleep timer and the notifications
// that start them.
//
// For now no alarm is scheduled; alarm playback ends as a plain stop.
#include "frame/MainFrame.h"
#include "VellPlayerApp.h"

void CMainFrame::ScheduleAlarm() {}

void CMainFrame::StopAlarmPlayback(BOOL) {
    theApp.m_alarmPlayback = 0;
    if (m_playing) StopPlayback(TRUE);
}

void CMainFrame::SwitchDeviceOff() {}
void CMainFrame::OnAlarmDialog() {}
void CMainFrame::OnSnooze() {}
void CMainFrame::OnWakeUp() {}
void CMainFrame::OnAlarm() {}
void CMainFrame::OnPowerOff() {}

void CMainFrame::OnAlarmStartTimer() {
    KillTimer(TimerAlarmStart);
    m_alarmTimer = -1;
}

void CMainFrame::OnSleepTimer() {}

void CMainFrame::OnVolumeRampTimer() {
    KillTimer(TimerVolumeRamp);
    m_volumeRampTimer = -1;
}
