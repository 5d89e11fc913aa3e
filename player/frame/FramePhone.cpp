// FramePhone.cpp: pausing for phone calls. The frame watches every phone
// line (OpenPhoneLines at start-up); a ringing or connected voice call
// pauses playback, and its end resumes what the call paused, at once or
// after Settings\CallContinueDelay seconds (TimerCallResume).
//
// The callback runs on the UI thread, from its message loop. It posts the
// line reset (ID_RESET_PHONE_LINES) rather than sending it, so the lines are never shut
// down inside their own callback.
#include "EngineApi.h"
#include "frame/MainFrame.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "VellPlayerApp.h"

namespace {

BOOL IsVoiceCall(HCALL call) {
    LINECALLINFO info{};
    info.dwTotalSize = sizeof info;
    if (lineGetCallInfo(call, &info) != 0) return FALSE;
    DWORD mode = info.dwMediaMode;
    return mode == LINEMEDIAMODE_UNKNOWN || mode == LINEMEDIAMODE_INTERACTIVEVOICE ||
           mode == LINEMEDIAMODE_AUTOMATEDVOICE;
}

}  // namespace

// The instance the lines were opened with cannot carry a pointer (it is 32
// bits wide); the one frame of the player is the application's.
void CALLBACK LineCallback(DWORD hDevice, DWORD dwMessage, DWORD, DWORD dwParam1, DWORD, DWORD) {
    CMainFrame* frame = theApp.m_pFrame;
    if (frame && frame->m_hWnd && dwMessage == LINE_CALLSTATE) frame->OnCallState(hDevice, dwParam1);
}

void CMainFrame::OnCallState(HCALL call, DWORD state) {
    switch (state) {
    case LINECALLSTATE_OFFERING:
        if (m_wakeTimer > 0) {
            // A resume still waiting for the last call: this call's end resumes instead.
            if (m_wakeTimer == TimerCallResume) m_playback.SetPausedByCall(TRUE);
            KillTimer(UINT_PTR(m_wakeTimer));
            m_wakeTimer = -1;
        }
        m_displayWasOff = m_displayState != 0;
        SetDisplayPower(0);
        PauseForCall();
        break;
    case LINECALLSTATE_ACCEPTED:
        if (m_displayWasOff) SetDisplayPower(1);
        if (IsVoiceCall(call)) PauseForCall();
        break;
    case LINECALLSTATE_CONNECTED:
        if (IsVoiceCall(call)) PauseForCall();
        break;
    case LINECALLSTATE_IDLE:
    case LINECALLSTATE_DISCONNECTED:
        // Resume what the call paused.
        if (theApp.m_callContinue && (!m_playback.IsPlaying() || m_playback.IsPaused()) && m_playback.IsPausedByCall()) {
            if (theApp.m_callContinueDelay == 0) {
                m_playlist.StopAndKeepPlace();
                SendMessage(WM_COMMAND, ID_PLAY_PAUSE);
            } else {
                m_wakeTimer = (int)SetTimer(TimerCallResume, UINT(theApp.m_callContinueDelay) * 1000, nullptr);
            }
        }
        // A display that was dark goes dark again, after the resumed play has lit it.
        if (m_displayWasOff) SetDisplayPower(1);
        m_displayWasOff = 0;
        PostMessage(WM_COMMAND, ID_RESET_PHONE_LINES);
        m_playback.SetPausedByCall(FALSE);
        if (m_wasForeground || m_displayState >= 3) {
            ShowInFront();
        }
        m_wasForeground = 0;
        break;
    default: break;
    }
}

void CMainFrame::PauseForCall() {
    if (!m_playback.IsPlaying() || m_playback.IsPausedByCall()) return;
    BOOL userPaused = m_playback.IsPaused() != 0;
    if (!userPaused) {
        // Without the list's lock playback goes on, but the call still counts as having paused it.
        if (m_playlist.PauseForCall(3000)) {
            UpdateControlStates();
            theApp.WriteProfileInt(u"Remote", u"StatePaused", 1);
        }
    }
    // A pause the user made is not the call's to end.
    m_playback.SetPausedByCall(!userPaused);
    m_wasForeground = m_foreground;
}

void CMainFrame::OpenPhoneLines() {
    m_lineDeviceCount = 0;
    if (lineInitialize(&m_lineApp, AfxGetAppInstance(), LineCallback, u"VellPlayer", &m_lineDeviceCount) != 0) {
        m_lineApp = 0;
        m_lineDeviceCount = 0;
        return;
    }
    if (!m_lineDeviceCount) return;
    m_lines = new HLINE[m_lineDeviceCount]();
    for (DWORD device = 0; device < m_lineDeviceCount; ++device) {
        DWORD version = 0;
        LINEEXTENSIONID extension{};
        if (lineNegotiateAPIVersion(m_lineApp, device, 0x00010000, 0x00020000, &version, &extension) != 0) continue;
        if (lineOpen(m_lineApp, device, &m_lines[device], version, 0, (DWORD)(uintptr_t)this,
                     LINECALLPRIVILEGE_MONITOR | LINECALLPRIVILEGE_OWNER, LINEMEDIAMODE_INTERACTIVEVOICE, nullptr) != 0)
            m_lines[device] = 0;
        if (m_lines[device] && !m_phoneLine) m_phoneLine = m_lines[device];
    }
}

void PhoneState::ClosePhoneLines() {
    for (DWORD device = 0; m_lines && device < m_lineDeviceCount; ++device)
        if (m_lines[device]) lineClose(m_lines[device]);
    delete[] m_lines;
    m_lines = nullptr;
    m_phoneLine = 0;
    m_lineDeviceCount = 0;
    if (m_lineApp) lineShutdown(m_lineApp);
    m_lineApp = 0;
}

void CMainFrame::ResetPhoneLines() {
    ClosePhoneLines();
    OpenPhoneLines();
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
