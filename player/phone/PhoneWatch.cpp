// PhoneWatch.cpp: pausing for phone calls and resuming after them.
#include "phone/PhoneWatch.h"

#include "afx/WinApp.h"
#include "phone/IPhoneListener.h"
#include "playback/Playback.h"
#include "playlist/Playlist.h"
#include "registry/Profile.h"

namespace {

// The watch whose lines are open: the instance the lines were opened with
// cannot carry a pointer (it is 32 bits wide). UI thread only.
CPhoneWatch* g_watching = nullptr;

BOOL IsVoiceCall(HCALL call) {
    LINECALLINFO info{};
    info.dwTotalSize = sizeof info;
    if (lineGetCallInfo(call, &info) != 0) return FALSE;
    DWORD mode = info.dwMediaMode;
    return mode == LINEMEDIAMODE_UNKNOWN || mode == LINEMEDIAMODE_INTERACTIVEVOICE ||
           mode == LINEMEDIAMODE_AUTOMATEDVOICE;
}

}  // namespace

CPhoneWatch::CPhoneWatch(const PhoneSettings& settings, CRegistryProfile& profile, CPlayback& playback,
                         CPlaylist& playlist, IPhoneListener& listener)
    : m_settings(settings), m_profile(profile), m_playback(playback), m_playlist(playlist), m_listener(listener) {}

CPhoneWatch::~CPhoneWatch() { CloseLines(); }

void CALLBACK CPhoneWatch::LineCallback(DWORD hDevice, DWORD dwMessage, DWORD, DWORD dwParam1, DWORD, DWORD) {
    if (g_watching && dwMessage == LINE_CALLSTATE) g_watching->OnCallState(hDevice, dwParam1);
}

void CPhoneWatch::OnCallState(HCALL call, DWORD state) {
    switch (state) {
    case LINECALLSTATE_OFFERING:
        // A resume still waiting for the last call: this call's end resumes instead.
        if (m_listener.EndWakeTimer()) m_playback.SetPausedByCall(TRUE);
        m_displayWasOff = m_listener.DisplayState() != 0;
        m_listener.PowerDisplay(0);
        PauseForCall();
        break;
    case LINECALLSTATE_ACCEPTED:
        if (m_displayWasOff) m_listener.PowerDisplay(1);
        if (IsVoiceCall(call)) PauseForCall();
        break;
    case LINECALLSTATE_CONNECTED:
        if (IsVoiceCall(call)) PauseForCall();
        break;
    case LINECALLSTATE_IDLE:
    case LINECALLSTATE_DISCONNECTED:
        // Resume what the call paused.
        if (m_settings.m_callContinue && (!m_playback.IsPlaying() || m_playback.IsPaused()) &&
            m_playback.IsPausedByCall()) {
            if (m_settings.m_callContinueDelay == 0) {
                m_playlist.StopAndKeepPlace();
                m_listener.PlayAfterCall();
            } else {
                m_listener.StartResumeTimer(UINT(m_settings.m_callContinueDelay) * 1000);
            }
        }
        // A display that was dark goes dark again, after the resumed play has lit it.
        if (m_displayWasOff) m_listener.PowerDisplay(1);
        m_displayWasOff = FALSE;
        m_listener.ResetLinesLater();
        m_playback.SetPausedByCall(FALSE);
        if (m_wasForeground || m_listener.DisplayState() >= 3) m_listener.BringPlayerToFront();
        m_wasForeground = FALSE;
        break;
    default: break;
    }
}

void CPhoneWatch::PauseForCall() {
    if (!m_playback.IsPlaying() || m_playback.IsPausedByCall()) return;
    BOOL userPaused = m_playback.IsPaused() != 0;
    if (!userPaused) {
        // Without the list's lock playback goes on, but the call still counts as having paused it.
        if (m_playlist.PauseForCall(3000)) {
            m_listener.OnPausedForCall();
            m_profile.WriteProfileInt(u"Remote", u"StatePaused", 1);
        }
    }
    // A pause the user made is not the call's to end.
    m_playback.SetPausedByCall(!userPaused);
    m_wasForeground = m_listener.IsInFront();
}

void CPhoneWatch::OpenLines() {
    m_lineDeviceCount = 0;
    if (lineInitialize(&m_lineApp, AfxGetAppInstance(), LineCallback, u"VellPlayer", &m_lineDeviceCount) != 0) {
        m_lineApp = 0;
        m_lineDeviceCount = 0;
        return;
    }
    g_watching = this;
    if (!m_lineDeviceCount) return;
    m_lines = new HLINE[m_lineDeviceCount]();
    for (DWORD device = 0; device < m_lineDeviceCount; ++device) {
        DWORD version = 0;
        LINEEXTENSIONID extension{};
        if (lineNegotiateAPIVersion(m_lineApp, device, 0x00010000, 0x00020000, &version, &extension) != 0) continue;
        if (lineOpen(m_lineApp, device, &m_lines[device], version, 0, 0,
                     LINECALLPRIVILEGE_MONITOR | LINECALLPRIVILEGE_OWNER, LINEMEDIAMODE_INTERACTIVEVOICE, nullptr) != 0)
            m_lines[device] = 0;
        if (m_lines[device] && !m_phoneLine) m_phoneLine = m_lines[device];
    }
}

void CPhoneWatch::CloseLines() {
    for (DWORD device = 0; m_lines && device < m_lineDeviceCount; ++device)
        if (m_lines[device]) lineClose(m_lines[device]);
    delete[] m_lines;
    m_lines = nullptr;
    m_phoneLine = 0;
    m_lineDeviceCount = 0;
    if (m_lineApp) lineShutdown(m_lineApp);
    m_lineApp = 0;
    if (g_watching == this) g_watching = nullptr;
}

void CPhoneWatch::ResetLines() {
    CloseLines();
    OpenLines();
}
