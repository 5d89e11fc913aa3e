// FramePhone.cpp: what the frame does for the phone watch (m_phone,
// phone/PhoneWatch.h): the display, the resume timer (TimerCallResume,
// which shares m_wakeTimer with the display's wake-up), the play command and
// the line reset it posts.
#include "frame/MainFrame.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "VellPlayerApp.h"

int FrameObjectHosts::Phone::DisplayState() const { return m_frame.m_displayState; }
void FrameObjectHosts::Phone::PowerDisplay(int mode) { m_frame.SetDisplayPower(mode); }
BOOL FrameObjectHosts::Phone::IsInFront() const { return m_frame.m_foreground != 0; }
void FrameObjectHosts::Phone::PlayAfterCall() { m_frame.SendMessage(WM_COMMAND, ID_PLAY_PAUSE); }
void FrameObjectHosts::Phone::ResetLinesLater() { m_frame.PostMessage(WM_COMMAND, ID_RESET_PHONE_LINES); }
void FrameObjectHosts::Phone::BringPlayerToFront() { m_frame.ShowInFront(); }
void FrameObjectHosts::Phone::OnPausedForCall() { m_frame.UpdateControlStates(); }
BOOL FrameObjectHosts::Phone::EndWakeTimer() {
    CMainFrame& f = m_frame;
    if (f.m_wakeTimer <= 0) return FALSE;
    const BOOL resume = f.m_wakeTimer == TimerCallResume;
    f.KillTimer(UINT_PTR(f.m_wakeTimer));
    f.m_wakeTimer = -1;
    return resume;
}

void FrameObjectHosts::Phone::StartResumeTimer(UINT milliseconds) {
    m_frame.m_wakeTimer = (int)m_frame.SetTimer(TimerCallResume, milliseconds, nullptr);
}

void CMainFrame::OnCallResumeTimer() {
    KillTimer(TimerCallResume);
    m_wakeTimer = -1;
    EnterBusy();
    if (m_playback.IsPlaying()) {
        m_playlist.StopAndKeepPlace();
    }
    if (!m_playback.IsPlaying()) OnPlayPause();
    LeaveBusy(FALSE);
}
