// FramePlayback.cpp: the frame's commands of playback: it sets the engine up
// on the first play, hands play, pause, stop and skips to the playlist
// (which plays its tracks through m_playback, playlist/PlaylistPlay.cpp),
// seeks and spools, and keeps the Remote play state.
#include "EngineApi.h"
#include "skincontrols/DlgMessage.h"
#include "frame/MainFrame.h"
#include "kernel/Thread.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "playback/EngineSettings.h"
#include "playback/ErrorList.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"
#include "VellCore.h"

// ---- the engine -----------------------------------------------------------------------------

void CMainFrame::InitSoundSystem() {
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    if (m_playback.HasEngine()) return;
    // The monitor may ask for an engine too: the set-up comes from the frame's snapshot.
    EngineSettings settings = m_monitorSettings.Get()->m_engine;
    settings.effect = m_volume.Effect();
    const int made = m_playback.MakeEngine(m_hWnd, settings);
    if (made < 0) {
        AddError(Translate(IDS_SOUND_INIT_ERROR));
        // Shown by the UI thread once no mutex is held: a message box waits for the user.
        PostMessage(WM_PLAYER_ENGINEFAILED);
        return;
    }
    if (made > 0) m_playback.SetVolume(m_volume.RelativeVolume());
}

LRESULT CMainFrame::OnEngineFailed(WPARAM, LPARAM) {
    ShowMessageById(IDS_SOUND_INIT_ERROR, IDS_ERROR_TITLE, MessageError, this);
    return 0;
}

// ---- what the playback tells -----------------------------------------------------------------

void CMainFrame::OnTrackFailed(const CString& path) { m_playlist.TrackFailed(path); }

void CMainFrame::OnLateTrackOpened(BOOL started) { m_playlist.LateTrackOpened(started); }

void CMainFrame::OnTrackStarted() {
    theApp.WriteProfileInt(u"Remote", u"StatePlaying", 1);
    theApp.WriteProfileInt(u"Remote", u"StatePaused", 0);
}

void CMainFrame::OnTrackStopped() {
    theApp.WriteProfileInt(u"Remote", u"StatePlaying", 0);
    theApp.WriteProfileInt(u"Remote", u"StatePaused", 0);
}

void CMainFrame::RestartCurrentTrack(BOOL keepPosition) {
    EnterBusy();
    m_playlist.RestartTrack(keepPosition);
    LeaveBusy(FALSE);
}

// ---- commands -------------------------------------------------------------------------------

void CMainFrame::OnPlayPause() {
    EnterBusy();
    if (!m_playback.IsPlaying()) {
        m_playlist.Play();
    } else if (m_alarm.AlarmPlays()) {
        OnStop();
    } else if (m_playlist.SelectedRow() != m_playlist.CurrentEntry()) {
        m_listCommands.DoubleTap();
    } else {
        const int paused = m_playlist.PauseOrResume(m_volume.RelativeVolume(), 2000);
        if (paused >= 0) theApp.WriteProfileInt(u"Remote", u"StatePaused", paused);
    }
    UpdateControlStates();
    m_playback.SetPausedByCall(FALSE);
    LeaveBusy(TRUE);
}

void CMainFrame::OnStop() {
    EnterBusy();
    // Held throughout: a track change of the monitor finishes first, and is then stopped.
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    if (m_alarm.AlarmPlays()) {
        m_alarm.StopAlarmPlayback(TRUE);
    } else if (m_playlist.StopByUser()) {
        m_alarm.StopVolumeRamp();
        m_alarm.CancelStart();
    }
    UpdateControlStates();
    if (theApp.m_logActive && theApp.m_logDelStop) DeleteLogFile();
    LeaveBusy(TRUE);
}

void CMainFrame::StepTrack(int direction) {
    if (m_playlist.RowCount() == 0 && !m_playlist.InChangerMode()) return;
    EnterBusy();
    if (direction > 0)
        m_playlist.Next();
    else
        m_playlist.Previous();
    LeaveBusy(TRUE);
}

void CMainFrame::OnPositionChanged() {
    int position = int(PositionSlider().GetPos() * double(m_playback.TrackLength()) * 0.001);
    m_trackInfo.UpdatePositionDisplay(DWORD(position));
    if (!m_playback.IsPlaying()) {
        m_playlist.SetStartPosition(position, TRUE);
        return;
    }
    m_playback.Seek(position);
}

void CMainFrame::SpoolStep(int direction) {
    int step = theApp.m_spoolTime * 1000;
    if (m_playback.IsPlaying()) {
        if (!m_playback.HasEngine()) return;
        m_playback.SeekBy(direction * step);
        m_trackInfo.UpdatePositionDisplay(DWORD(-1));
        return;
    }
    if (m_playlist.SelectedRow() < 0 || m_playback.TrackLength() <= 0) return;
    int position = m_playlist.StartPosition() + direction * step;
    if (position < 0) position = 0;
    if (position > m_playback.TrackLength()) position = m_playback.TrackLength();
    PositionSlider().SetPos(int(position * 1000LL / m_playback.TrackLength()));
    m_playlist.SetStartPosition(position, TRUE);
    m_trackInfo.UpdatePositionDisplay(DWORD(position));
}

void CMainFrame::OnFastForwardRepeat() {
    SpoolStep(1);
    m_repeatCommand = ID_FAST_FORWARD;
    m_repeatTimer = (int)SetTimer(TimerAutoRepeat, 500, nullptr);
}

void CMainFrame::OnRewindRepeat() {
    SpoolStep(-1);
    m_repeatCommand = ID_REWIND;
    m_repeatTimer = (int)SetTimer(TimerAutoRepeat, 500, nullptr);
}

void CMainFrame::OnForwardPress() {
    m_repeatCommand = ID_FAST_FORWARD;
    m_longPressDone = 0;
    m_longPressTimer = (int)SetTimer(TimerLongPress, 1000, nullptr);
}

void CMainFrame::OnRewindPress() {
    m_repeatCommand = ID_REWIND;
    m_longPressDone = 0;
    m_longPressTimer = (int)SetTimer(TimerLongPress, 1000, nullptr);
}

void CMainFrame::EndTapOrHold(int direction) {
    KillTimer(TimerAutoRepeat);
    KillTimer(TimerLongPress);
    m_repeatTimer = m_longPressTimer = -1;
    m_repeatCommand = 0;
    if (!m_longPressDone) {
        StepTrack(direction);
    } else if (!m_playback.IsPlaying()) {
        if (direction > 0)
            StepList(1);
        else
            StepList(-1);
    }
}

void CMainFrame::QueueSelectedNext() {
    CSingleLock lock(&m_playlist.ListLock(), TRUE);
    if (m_playlist.QueueSelectedNext()) m_trackInfo.UpdateNextTrackInfo();
}

LRESULT CMainFrame::OnPlayerNotify(WPARAM state, LPARAM) {
    // A stream that could not connect is told by the monitor, which knows
    // which entry it was (this message may come after the next one started).
    if (state == EnginePlayPlaying) {
        m_playback.WakeMonitor();
        if (m_playback.IsStream()) {
            if (theApp.ClassifyPath(m_playback.CurrentFile(), ClassifyByName) == PathAudioFile) {
                Label(LabelTrackTitle).SetText(m_playlist.TextOfRow(m_playlist.CurrentEntry()), TRUE);
            }
            m_trackInfo.UpdateStreamStatus();
        }
        m_trackInfo.ResumeTrackInfoThread();
    } else if (state == EnginePlayOpening) {
        if (m_playback.Status().streamState > EngineStreamIdle) {
            // The monitor follows the buffering from here on, also for a
            // stream that is the first thing played after the start.
            m_playback.WakeMonitor();
            m_trackInfo.UpdateStreamStatus();
        }
    }
    return 0;
}
