// FramePhone.cpp: what the frame does for the phone watch (m_phone,
// phone/PhoneWatch.h): the display, the resume timer (TimerCallResume,
// which shares m_wakeTimer with the display's wake-up), the play command and
// the line reset it posts.
#include "frame/MainFrame.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "VellPlayerApp.h"

int CMainFrame::DisplayState() const { return m_displayState; }
void CMainFrame::PowerDisplay(int mode) { SetDisplayPower(mode); }
BOOL CMainFrame::IsInFront() const { return m_foreground != 0; }
void CMainFrame::PlayAfterCall() { SendMessage(WM_COMMAND, ID_PLAY_PAUSE); }
void CMainFrame::ResetLinesLater() { PostMessage(WM_COMMAND, ID_RESET_PHONE_LINES); }
void CMainFrame::OnPausedForCall() { UpdateControlStates(); }
void CMainFrame::ResetPhoneLines() { m_phone.ResetLines(); }

BOOL CMainFrame::EndWakeTimer() {
    if (m_wakeTimer <= 0) return FALSE;
    const BOOL resume = m_wakeTimer == TimerCallResume;
    KillTimer(UINT_PTR(m_wakeTimer));
    m_wakeTimer = -1;
    return resume;
}

void CMainFrame::StartResumeTimer(UINT milliseconds) {
    m_wakeTimer = (int)SetTimer(TimerCallResume, milliseconds, nullptr);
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
