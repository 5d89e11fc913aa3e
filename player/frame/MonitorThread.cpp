// MonitorThread.cpp: what the frame does on the playback's monitor thread
// (CPlayback runs it): it goes on after a natural end, saves the position now
// and then, updates the position display, tells the frame when the player
// comes to the front or goes behind, starts the pre-copy of the next file and
// keeps the device awake.
//
// Every wait here also ends when the monitor is to end (TakeCoordinator):
// ShutdownFrame asks it to end and waits for the thread.
#include <algorithm>

#include "EngineApi.h"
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

// A live stream that played this long has run steadily: no pause before the next.
constexpr LONG kSteadyStreamMs = 20000;
// Live streams that broke off early, in a row: the list waits 1, 2, 4 s
// before each next one, and the one after the last ends playback.
constexpr int kBriefStreamLimit = 3;
constexpr DWORD kBriefStreamPauseMs = 1000;

// Is the frame the foreground window or one of its ancestors?
BOOL FrameInFront(HWND frame) {
    for (HWND w = GetForegroundWindow(); w; w = GetParent(w))
        if (w == frame) return TRUE;
    return FALSE;
}

}  // namespace

void CMainFrame::OnMonitorPass(int pass, BOOL newTrack) {
    CVellPlayerApp& app = theApp;
    if (newTrack) m_preCopyStarted = FALSE;
    // A list that waited after a brief stream goes on now, unless a stop
    // or a pause came meanwhile (a stop takes the due time away).
    DWORD due = m_playlist.m_streamAdvanceDue;
    if (due && LONG(GetTickCount() - due) >= 0) {
        if (!m_playback.TakeCoordinator(INFINITE)) return;
        if (m_playback.IsPlaying() && !m_playback.IsPaused() && m_playlist.m_streamAdvanceDue.compare_exchange_strong(due, 0))
            ContinueAfterTrack();
        m_playback.ReleaseCoordinator();
    }

    // Front or behind.
    int inFront = FrameInFront(m_hWnd) ? 1 : 0;
    if (inFront != m_foreground.exchange(inFront)) PostMessage(WM_PLAYER_FOREGROUND, inFront, 0);

    // Position, autosave and the pre-copy, when the list is free.
    if (m_playback.MonitorMayRun() && m_playback.TakeCoordinator(100)) {
        const BOOL engine = m_playback.HasEngine();
        BOOL opening = FALSE;
        if (engine && m_playback.IsStream()) {
            CPlayback::CEngineLock locked = m_playback.LockEngine();
            opening = locked && EngineGetPlayState(locked.Get()) == EnginePlayOpening;
        }
        if (opening) {
            UpdateStreamStatus();
        } else if (engine && m_playback.IsStream()) {
            // What a stream's titles held back (OnStreamTitle, PublishStreamValues), now that its time has come.
            const DWORD now = GetTickCount();
            if (m_streamTitlePace.Due(now)) UpdateStreamStatus();
            if (m_streamValuesPace.Due(now)) PublishStreamValues(FALSE);
        } else if (engine && m_playback.IsPlaying()) {
            int position = m_playback.Position();
            int span = app.m_autosaveTimespan * 1000;
            if (app.m_autosaveTimespan &&
                (position > m_lastSavedPos + span || (position < m_lastSavedPos && m_playlist.m_startPosition == 0))) {
                m_lastSavedPos = position;
                CRegistryBatch batch;
                const CString restore = app.ProfileSectionKey(u"Restore");
                WriteRegistryDWord(HKEY_CURRENT_USER, restore, u"LastPos", DWORD(position));
                WriteRegistryDWord(HKEY_CURRENT_USER, restore, u"LastFavoritePos", DWORD(position));
                if (m_playlist.IsAudiobookList()) UpdateAudiobookMark(DWORD(position), TRUE);
            }
            if (!m_suspended && !app.m_pWaitDlg &&
                (app.m_writeTrackInfos || m_foreground || m_onTopMode == ScreenOnTop))
                UpdatePositionDisplay(DWORD(position));
        }
        if (pass == 7 && !m_preCopyStarted && !m_playlist.m_nextFile.IsEmpty()) {
            m_preCopyStarted = TRUE;
            StartPreCopy();
        }
        m_playback.ReleaseCoordinator();
    }
}

void CMainFrame::OnMonitorRound() {
    const CVellPlayerApp& app = theApp;
    int keepAlive = app.m_keepAlive;
    if (keepAlive == 3 || (keepAlive == 1 && m_playback.IsPlaying()) ||
        (keepAlive == 2 && m_playback.IsPlaying() && !m_playback.IsPaused()))
        SystemIdleTimerReset();
    if ((m_foreground || m_onTopMode == ScreenOnTop) && app.m_scrolling) ScrollTrackLabels();
    if (m_todayWnd && !m_foreground) ::PostMessage(m_todayWnd, WM_TIMER, 2, 0);
}

void CMainFrame::OnTrackEnded() {
    StopTrackInfoThread();
    if (!m_playback.IsPlaying()) return;
    if (theApp.m_alarmPlayback) {
        if (theApp.GetProfileInt(u"Sleep", u"AlarmStartFileRepeat", 0) != 1) {
            StopAlarmPlayback(FALSE);
            // The alarm file has played: the screen shown before the alarm
            // comes back and the list follows (the UI thread does both).
            PostMessage(WM_PLAYER_ALARMENDED);
            if (m_alarmPlayList) {
                m_alarmPlayList = 0;
                PostMessage(WM_COMMAND, ID_PLAY_PAUSE);
            }
        } else if (m_playback.HasEngine()) {
            m_playback.ReplayFromStart();
        }
        return;
    }
    // A track that stopped without having played could not be opened (a
    // stream: its connection failed).
    const BOOL played = m_playback.TakeTrackPlayed();
    const BOOL stream = m_playback.IsStream();
    if (played)
        m_playlist.m_failedInRow = 0;
    else
        CountOpenFailure(m_playback.CurrentFile(), stream);
    PathKind kind = theApp.ClassifyPath(m_playback.CurrentFile(), ClassifyOnDisk);
    if (kind == PathAudioFile) {
        // A live stream that broke off early (its station went off the air,
        // or drops every listener): the list goes on after a pause that
        // grows with each such stream in a row, as a person would try
        // again, and ends after a few. Anything else that played, a clip
        // served whole among them, is a track like any other.
        if (stream && played && !m_playback.StreamDeliveredWhole() &&
            LONG(GetTickCount() - m_playback.TrackPlayedTick()) < kSteadyStreamMs) {
            if (++m_playlist.m_briefStreams <= kBriefStreamLimit) {
                m_playlist.m_streamAdvanceDue = (GetTickCount() + (kBriefStreamPauseMs << (m_playlist.m_briefStreams - 1))) | 1;
                return;
            }
            CountOpenFailure(m_playback.CurrentFile(), TRUE);
            m_playlist.m_failedInRow = std::max(m_playlist.m_failedInRow, RoundLength());
        } else if (played) {
            m_playlist.ForgetFailures();
        }
        ContinueAfterTrack();
        return;
    }
    // A stream that ended, or a file that has gone.
    m_playlist.SelectRow(m_playlist.m_currentEntry);
    StopPlayback(TRUE);
    m_playlist.m_playAfterLoad = 1;
    if (kind == PathMissing) m_playlist.m_startPosition = m_playlist.m_lastStoppedPos;
    UpdateControlStates();
}

void CMainFrame::ContinueAfterTrack() {
    m_playlist.SelectRow(m_playlist.m_currentEntry);
    if (m_playlist.m_repeatMode != RepeatTrack) EnsurePlayOrder(FALSE);
    m_playlist.m_advancing = 1;
    AdvanceAfterTrack(1);
    m_playlist.m_advancing = 0;
    UpdateControlStates();
    if (m_switchOffAfterTrack) {
        m_switchOffAfterTrack = 0;
        SwitchDeviceOff();
    }
    if (!m_playback.IsPlaying()) {
        UpdateLengthDisplay();
        if (!theApp.m_continueShuffle) m_playlist.EmptyPlayOrders();
        ShowSelectedEntry();
    } else {
        StartTrackInfoThread(FALSE);
    }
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
    texts.file = m_playlist.EntryPathOfRow(m_playlist.m_currentEntry);
    return texts;
}

void CMainFrame::WriteLogRecord() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    WritePlayLog(theApp.m_logFilename, ExpandPlayLog(theApp.m_logContents, LogTexts(), now), theApp.m_logMode);
}

void CMainFrame::DeleteLogFile() { DeleteFile(theApp.m_logFilename); }
