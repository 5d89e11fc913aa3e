// MonitorThread.cpp: what the frame does on the playback's monitor thread
// (CPlayback runs it): it hands a natural end to the playlist (the alarm's
// file ends here), saves the position now and then, updates the position
// display, tells the frame when the player comes to the front or goes
// behind, starts the pre-copy of the next file and keeps the device awake.
//
// Every wait here also ends when the monitor is to end (TakeCoordinator):
// ShutdownFrame asks it to end and waits for the thread.
#include <algorithm>

#include "frame/MainFrame.h"
#include "kernel/Thread.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "playback/PlayLog.h"
#include "resources/TextIds.h"
#include "skindialogs/RegistryBatch.h"
#include "skindialogs/RegistryHelpers.h"
#include "text/Translate.h"
#include "user/WinShell.h"
#include "VellPlayerApp.h"
#include "VellCore.h"

namespace {

// Is the frame the foreground window or one of its ancestors?
BOOL FrameInFront(HWND frame) {
    for (HWND w = GetForegroundWindow(); w; w = GetParent(w))
        if (w == frame) return TRUE;
    return FALSE;
}

}  // namespace

void CMainFrame::OnMonitorPass(int pass, BOOL newTrack) {
    const std::shared_ptr<const MonitorSettings> settings = m_monitorSettings.Get();
    if (newTrack) m_preCopyStarted = FALSE;
    // A list that waited after a brief stream goes on once the pause is over.
    if (!m_playlist.ContinueWhenDue()) return;

    // Front or behind.
    int inFront = FrameInFront(m_hWnd) ? 1 : 0;
    if (inFront != m_foreground.exchange(inFront)) PostMessage(WM_PLAYER_FOREGROUND, inFront, 0);

    // Position, autosave and the pre-copy, when the list is free.
    if (m_playback.MonitorMayRun() && m_playback.TakeCoordinator(100)) {
        const BOOL engine = m_playback.HasEngine();
        const BOOL opening = engine && m_playback.IsStream() && m_playback.Status().engineState == EnginePlayOpening;
        if (opening) {
            m_trackInfo.UpdateStreamStatus();
        } else if (engine && m_playback.IsStream()) {
            // What a stream's titles held back, now that its time has come.
            m_trackInfo.RunHeldStreamUpdates();
        } else if (engine && m_playback.IsPlaying()) {
            int position = m_playback.Position();
            int span = settings->m_autosaveTimespan * 1000;
            if (settings->m_autosaveTimespan &&
                (position > m_lastSavedPos + span || (position < m_lastSavedPos && m_playlist.StartPosition() == 0))) {
                m_lastSavedPos = position;
                CRegistryBatch batch;
                const CString restore = theApp.ProfileSectionKey(u"Restore");
                WriteRegistryDWord(HKEY_CURRENT_USER, restore, u"LastPos", DWORD(position));
                WriteRegistryDWord(HKEY_CURRENT_USER, restore, u"LastFavoritePos", DWORD(position));
                if (m_playlist.IsAudiobookList()) m_playlist.UpdateAudiobookMark(DWORD(position), TRUE);
            }
            if (!m_suspended && !m_waitWindowShows &&
                (settings->m_writeTrackInfos || m_foreground || m_onTopMode == ScreenOnTop))
                m_trackInfo.UpdatePositionDisplay(DWORD(position));
        }
        // Once a track: tried again each round until its open has ended
        // and the next file is known.
        if (pass == 7 && !m_preCopyStarted && !m_playlist.NextFile().IsEmpty()) m_preCopyStarted = StartPreCopy();
        m_playback.ReleaseCoordinator();
    }
}

void CMainFrame::OnMonitorRound() {
    const std::shared_ptr<const MonitorSettings> settings = m_monitorSettings.Get();
    int keepAlive = settings->m_keepAlive;
    if (keepAlive == 3 || (keepAlive == 1 && m_playback.IsPlaying()) ||
        (keepAlive == 2 && m_playback.IsPlaying() && !m_playback.IsPaused()))
        SystemIdleTimerReset();
    if ((m_foreground || m_onTopMode == ScreenOnTop) && settings->m_scrolling) m_trackInfo.ScrollTrackLabels();
    if (!m_foreground) m_trackInfo.WakeTodayItem();
}

void CMainFrame::OnTrackEnded() {
    m_trackInfo.StopTrackInfoThread();
    if (!m_playback.IsPlaying()) return;
    if (m_alarm.AlarmPlays()) {
        if (m_monitorSettings.Get()->m_alarmStartFileRepeat != 1) {
            m_alarm.StopAlarmPlayback(FALSE);
            // The alarm file has played: the screen shown before the alarm
            // comes back and the list follows (the UI thread does both).
            PostMessage(WM_PLAYER_ALARMENDED);
            if (m_alarm.TakeListAfterAlarm()) PostMessage(WM_COMMAND, ID_PLAY_PAUSE);
        } else if (m_playback.HasEngine()) {
            m_playback.ReplayFromStart();
        }
        return;
    }
    m_playlist.TrackEnded();
}

// ---- the played-tracks log -----------------------------------------------------------------

PlayLogTexts CMainFrame::LogTexts() {
    PlayLogTexts texts;
    texts.track = Label(LabelTrackTitle).GetText();
    texts.album = Label(LabelTrackAlbum).GetText();
    texts.artist = Label(LabelTrackArtist).GetText();
    texts.year = Label(LabelTrackYear).GetText().Mid(m_trackYearLabel.GetLength());
    int numberPrefix =
        m_trackNumberLabel.IsEmpty() ? Translate(IDS_TRACK_NO_PREFIX).GetLength() : m_trackNumberLabel.GetLength();
    texts.number = Label(LabelTrackNumber).GetText().Mid(numberPrefix);
    texts.file = m_playlist.EntryPathOfRow(m_playlist.CurrentEntry());
    return texts;
}

void CMainFrame::WriteLogRecord() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const std::shared_ptr<const MonitorSettings> settings = m_monitorSettings.Get();
    WritePlayLog(settings->m_logFilename, ExpandPlayLog(settings->m_logContents, LogTexts(), now), settings->m_logMode);
}

void CMainFrame::DeleteLogFile() { DeleteFile(m_monitorSettings.Get()->m_logFilename); }
