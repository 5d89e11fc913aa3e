// FramePlayback.cpp: the frame drives the playback (m_playback): it sets the
// engine up on the first play, opens, starts, pauses, seeks and stops tracks
// of the list, and keeps the Remote play state.
//
// Each sequence of verbs that must not interleave with a track end (stop,
// open, start the next) holds the list's lock (playlist/Playlist.h), which the
// monitor holds while it hands a track end over; the verbs take the
// playback's own lock for the engine inside. The mutex is recursive, so a
// function that holds it may call another that takes it.
#include "EngineApi.h"
#include "skincontrols/DlgMessage.h"
#include "frame/MainFrame.h"
#include "kernel/Thread.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "playback/ErrorList.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"
#include "VellCore.h"

namespace {

// Holds the list's lock for a scope: without limit, or up to a time-out.
class PlayerLock : public CSingleLock {
public:
    explicit PlayerLock(CMutex& list, DWORD timeoutMs = INFINITE) : CSingleLock(&list) { Lock(timeoutMs); }
    BOOL Held() const { return IsLocked(); }
};

}  // namespace

// ---- the engine -----------------------------------------------------------------------------

void CMainFrame::InitSoundSystem() {
    PlayerLock lock(m_playlist.ListLock());
    if (m_playback.HasEngine()) return;
    CVellPlayerApp& app = theApp;
    EngineSetPrereadOptions(DWORD(app.m_preBufferBlockSize), 0, app.m_preBufferMinBlocks, app.m_preBufferMaxBlocks);
    const int made = m_playback.MakeEngine(m_hWnd);
    g_streamReceiveTimeout = (int)app.GetProfileInt(u"Settings", u"ReceiveTimeout", 5000000);
    g_streamConnectTimeout = (int)app.GetProfileInt(u"Settings", u"ConnectTimeout", 15000000);
    if (made < 0) {
        AddError(Translate(IDS_SOUND_INIT_ERROR));
        // Shown by the UI thread once no mutex is held: a message box waits for the user.
        PostMessage(WM_PLAYER_ENGINEFAILED);
        return;
    }
    if (made == 0) return;
    CPlayback::CEngineLock engine = m_playback.LockEngine();
    if (!engine) return;
    EngineSetVolume(engine.Get(), m_relativeVolume);
    OutputOptions output{app.m_priority, app.m_bufferSize == -1 ? 250 : app.m_bufferSize, app.m_preBuffer, 0, 0, 0, 1};
    EngineSetOutputOptions(engine.Get(), &output);
    StreamSettings stream{};
    EngineGetStreamSettings(engine.Get(), &stream);
    stream.blockCount = app.m_bufferSizeStr;
    stream.prebufferBlocks = app.m_preBufferStr;
    stream.useProxy = !app.m_proxy.IsEmpty();
    wcsncpy_s(stream.proxy, app.m_proxy, _TRUNCATE);
    wcsncpy_s(stream.userAgent, u"VellPlayer(WindowsCE)", _TRUNCATE);
    EngineSetStreamSettings(engine.Get(), &stream);
    m_effect.ApplyTo(engine.Get());
}

LRESULT CMainFrame::OnEngineFailed(WPARAM, LPARAM) {
    ShowMessageById(IDS_SOUND_INIT_ERROR, IDS_ERROR_TITLE, MessageError, this);
    return 0;
}

// ---- open, start, stop ------------------------------------------------------------------------

void CMainFrame::PlayEntry(int index) {
    PlayerLock lock(m_playlist.ListLock());
    if (m_playback.IsPlaying()) StopPlayback(FALSE);
    m_playlist.m_currentEntry = index;
    m_playlist.SelectRow(index);
    InitSoundSystem();
    if (m_playback.HasEngine()) {
        m_playback.SetVolume(m_relativeVolume);
        if (OpenTrack(index, TRUE)) {
            StartPlayback(FALSE);
            if (theApp.m_logActive && !theApp.m_logFilename.IsEmpty() && !theApp.m_logContents.IsEmpty())
                WriteLogRecord();
        }
    }
    m_playlist.m_startPosition = 0;
    m_playlist.m_exactPosition = 0;
}

BOOL CMainFrame::OpenTrack(int index, BOOL usePreCopy) {
    PlayerLock lock(m_playlist.ListLock());
    CString path = m_playlist.EntryPathOfRow(index);
    const BOOL stream = path.Left(7) == u"http://";
    CString played = path;
    if (usePreCopy && theApp.m_preCopy && !stream &&
        m_preCopier.UseCopy(played, theApp.m_preCopyPath, theApp.m_preCopyBG))
        m_preCopier.SetPlayedCopy(played);
    // An entry cut at the name bound names no file nor stream it could be opened as.
    if (path.GetLength() >= kMaxEntryName) played.Empty();
    return m_playback.Open(path, played);
}

void CMainFrame::OnTrackFailed(const CString& path) {
    m_preCopier.DeletePlayedCopy();
    // Refused by the engine itself (a file, or a URL it does not take): nothing was connected.
    CountOpenFailure(path, FALSE);
}

void CMainFrame::CountOpenFailure(const CString& path, BOOL connectionFailed) {
    ++m_playlist.m_failedInRow;
    CString text;
    text.Format(Translate(connectionFailed ? IDS_STREAM_CONNECTION_ERROR : IDS_FILE_ERROR), (LPCTSTR)path);
    AddError(text);
}

void CMainFrame::StartPlayback(BOOL dontStart) {
    PlayerLock lock(m_playlist.ListLock());
    if (m_playback.BeginTrack(m_playlist.EntryPathOfRow(m_playlist.m_currentEntry))) UpdateTrackInfo(m_playback.CurrentFile(), FALSE);
    m_playback.TakeLength();
    // An audiobook goes back a little where it was left.
    if (m_playlist.m_startPosition && !m_playlist.m_exactPosition && m_playlist.IsAudiobookList()) {
        int rewind = theApp.m_autoBookmarkRewind * 1000;
        m_playlist.m_startPosition = m_playlist.m_startPosition <= rewind ? 0 : m_playlist.m_startPosition - rewind;
    }
    if (m_playlist.m_startPosition && m_playlist.m_startPosition < m_playback.TrackLength() && !m_playback.IsStream())
        m_playback.Seek(m_playlist.m_startPosition);
    UpdateLengthDisplay();
    m_playback.Start(dontStart);
}

void CMainFrame::OnTrackStarted() {
    theApp.WriteProfileInt(u"Remote", u"StatePlaying", 1);
    theApp.WriteProfileInt(u"Remote", u"StatePaused", 0);
}

void CMainFrame::OnTrackStopped() {
    theApp.WriteProfileInt(u"Remote", u"StatePlaying", 0);
    theApp.WriteProfileInt(u"Remote", u"StatePaused", 0);
}

void CMainFrame::StopPlayback(BOOL releaseEngine) {
    // A list waiting after a brief stream does not go on.
    m_playlist.m_streamAdvanceDue = 0;
    StopTrackInfoThread();
    if (m_playback.IsStream()) ShowStoppedStream();
    if (releaseEngine && m_playback.IsPlaying()) m_preCopier.DeletePlayedCopy();
    if (m_playback.IsPlaying()) {
        // The monitor may be opening the next track: it gets the processor until it is done.
        CSingleLock lock(&m_playlist.ListLock());
        if (!lock.Lock(0)) {
            m_playback.SetMonitorPriority(1);
            lock.Lock();
        }
        m_playback.SetMonitorPriority(3);
        if (!m_playback.IsStream()) {
            m_playlist.m_lastStoppedFile = m_playback.CurrentFile();
            m_playlist.m_lastStoppedPos = m_playback.Position();
            if (m_playlist.IsAudiobookList()) UpdateAudiobookMark(DWORD(m_playlist.m_lastStoppedPos), TRUE);
        } else {
            m_playlist.m_lastStoppedFile.Empty();
            m_playlist.m_lastStoppedPos = 0;
        }
        m_playlist.m_playAfterLoad = 0;
        StopTrackInfoThread();
        m_playback.Stop(releaseEngine);
        m_playlist.m_currentEntry = -1;
        if (releaseEngine) {
            StartTrackInfoThread(FALSE);
            UpdateControlStates();
        }
    } else {
        m_playback.Stop(releaseEngine);
    }
    m_preCopier.DeletePlayedCopy();
    if (releaseEngine) UpdateLengthDisplay();
}

void CMainFrame::PlaySelected() {
    int selection = m_playlist.SelectedRow();
    {
        PlayerLock lock(m_playlist.ListLock());
        m_playlist.ForgetFailures();  // the user starts a new round
        if (selection >= 0) PlayEntry(selection);
        if (!m_playback.IsPlaying() && (selection >= 0 || (selection == -2 && !KeepsToOneList(m_playlist.m_repeatMode))))
            AdvanceAfterTrack(1);
    }
    UpdateControlStates();
    if (m_playback.IsPlaying()) StartTrackInfoThread(FALSE);
}

void CMainFrame::RestartCurrentTrack(BOOL keepPosition) {
    EnterBusy();
    int entry = -1, position = 0;
    BOOL wasPlaying = FALSE;
    {
        PlayerLock lock(m_playlist.ListLock());
        if (m_playback.HasEngine()) {
            entry = m_playlist.m_currentEntry;
            wasPlaying = m_playback.IsPlaying();
            if (keepPosition && wasPlaying) position = m_playback.Position();
        }
    }
    if (entry >= 0 || m_playback.HasEngine()) {
        StopPlayback(TRUE);
        if (wasPlaying && entry >= 0) {
            PlayerLock lock(m_playlist.ListLock());
            m_playlist.ForgetFailures();
            PlayEntry(entry);
            if (keepPosition && m_playback.IsPlaying()) m_playback.Seek(position);
        }
    }
    LeaveBusy(FALSE);
}

// ---- commands -------------------------------------------------------------------------------

void CMainFrame::OnPlayPause() {
    EnterBusy();
    if (!m_playback.IsPlaying()) {
        StopTrackInfoThread();
        {
            PlayerLock lock(m_playlist.ListLock());
            if (m_playlist.RowCount() == 0 && m_playlist.m_changerMode) {
                EnsurePlayOrder(FALSE);
                SelectNextList(1, FALSE, FALSE, TRUE);
            }
        }
        if (m_playlist.RowCount() == 0) {
            ShowSelectedEntry();
        } else {
            if (m_playlist.SelectedRow() < 0) SelectStartEntry(-1);
            PlaySelected();
        }
        if (!m_playback.IsPlaying()) m_playback.ReleaseEngine();
    } else if (theApp.m_alarmPlayback) {
        OnStop();
    } else if (m_playlist.SelectedRow() != m_playlist.m_currentEntry) {
        OnDblClickList();
    } else {
        // Under the lock: the monitor decides on a track's end by it.
        PlayerLock lock(m_playlist.ListLock(), 2000);
        const BOOL pause = !m_playback.IsPaused();
        m_playback.SetPaused(pause);
        if (lock.Held() && m_playback.HasEngine()) {
            if (!pause) {
                int rewind = theApp.m_autoBookmarkRewind * 1000;
                if (m_playlist.IsAudiobookList() && !m_playlist.m_exactPosition && m_playlist.m_startPosition > rewind) {
                    int position = m_playback.Position() - rewind;
                    m_playback.Seek(position < 0 ? 0 : position);
                    UpdatePositionDisplay(DWORD(-1));
                }
                m_playback.Resume(m_relativeVolume);
                theApp.WriteProfileInt(u"Remote", u"StatePaused", 0);
            } else {
                m_playback.Pause();
                m_playlist.m_exactPosition = 0;
                if (m_playlist.IsAudiobookList()) {
                    m_playlist.m_startPosition = m_playback.Position();
                    UpdateAudiobookMark(DWORD(m_playlist.m_startPosition), TRUE);
                }
                theApp.WriteProfileInt(u"Remote", u"StatePaused", 1);
            }
        }
    }
    UpdateControlStates();
    m_playback.SetPausedByCall(FALSE);
    LeaveBusy(TRUE);
}

void CMainFrame::OnStop() {
    EnterBusy();
    // Held throughout: a track change of the monitor finishes first, and is then stopped.
    PlayerLock lock(m_playlist.ListLock());
    if (theApp.m_alarmPlayback) {
        m_alarmPlayList = 0;
        StopAlarmPlayback(TRUE);
    } else if (m_playback.IsPlaying()) {
        StopPlayback(TRUE);
        StopVolumeRamp();
        m_preCopier.Stop();
        if (m_alarmTimer != -1) {
            KillTimer(TimerAlarmStart);
            m_alarmTimer = -1;
        }
        if (m_playlist.IsAudiobookList()) {
            m_playlist.m_exactPosition = 0;
            m_playlist.m_startPosition = m_playlist.m_lastStoppedPos;
            UpdatePositionDisplay(DWORD(m_playlist.m_startPosition));
        }
        BOOL keepOrders = theApp.m_continueShuffle &&
                          (ShufflesListsOnly(m_playlist.m_shuffleMode, m_playlist.m_changerMode) || NextOrderEntryIsSelected());
        if (!keepOrders) {
            m_playlist.EmptyPlayOrders();
            StartTrackInfoThread(FALSE);
        }
    }
    UpdateControlStates();
    if (theApp.m_logActive && theApp.m_logDelStop) DeleteLogFile();
    LeaveBusy(TRUE);
}

void CMainFrame::OnNextTrack() { StepTrack(1); }

void CMainFrame::OnPreviousTrack() { StepTrack(-1); }

void CMainFrame::StepTrack(int direction) {
    if (m_playlist.RowCount() == 0 && !m_playlist.m_changerMode) return;
    EnterBusy();
    BOOL advanced = FALSE;
    {
        PlayerLock lock(m_playlist.ListLock());
        RepeatMode repeat = m_playlist.m_repeatMode;
        m_playlist.m_repeatMode = RepeatAll;
        m_playlist.m_entryChosen = 1;
        if (!m_playback.IsPlaying()) {
            ShuffleMode shuffle = m_playlist.m_shuffleMode;
            if (m_playlist.m_shuffleMode != ShuffleOff && !theApp.m_continueShuffle) m_playlist.m_shuffleMode = ShuffleOff;
            else if (m_playlist.m_shuffleMode != ShuffleOff) EnsurePlayOrder(FALSE);
            int next = GetNextTrackIndex(direction, FALSE);
            if (next >= 0) m_playlist.SelectRow(next);
            m_playlist.m_shuffleMode = shuffle;
            m_playlist.m_repeatMode = repeat;
            ShowSelectedEntry();
        } else if (direction < 0 && !m_playlist.IsAudiobookList() && m_playback.HasEngine() && m_playback.Position() >= 5000) {
            m_playlist.m_repeatMode = repeat;
            m_playlist.ForgetFailures();
            m_playback.Seek(0);
        } else {
            m_playlist.ForgetFailures();
            m_playlist.SelectRow(m_playlist.m_currentEntry);
            EnsurePlayOrder(FALSE);
            m_playlist.m_advancing = 1;
            AdvanceAfterTrack(direction);
            m_playlist.m_advancing = 0;
            m_playlist.m_repeatMode = repeat;
            advanced = TRUE;
        }
    }
    // Another track plays, or none: what comes next follows.
    if (advanced) {
        if (m_playback.IsPlaying())
            StartTrackInfoThread(FALSE);
        else
            ShowSelectedEntry();
    }
    LeaveBusy(TRUE);
}

void CMainFrame::OnPositionChanged() {
    int position = int(PositionSlider().GetPos() * double(m_playback.TrackLength()) * 0.001);
    UpdatePositionDisplay(DWORD(position));
    if (!m_playback.IsPlaying()) {
        m_playlist.m_startPosition = position;
        m_playlist.m_exactPosition = 1;
        return;
    }
    m_playback.Seek(position);
}

void CMainFrame::SpoolStep(int direction) {
    int step = theApp.m_spoolTime * 1000;
    if (m_playback.IsPlaying()) {
        if (!m_playback.HasEngine()) return;
        m_playback.SeekBy(direction * step);
        UpdatePositionDisplay(DWORD(-1));
        return;
    }
    if (m_playlist.SelectedRow() < 0 || m_playback.TrackLength() <= 0) return;
    int position = m_playlist.m_startPosition + direction * step;
    if (position < 0) position = 0;
    if (position > m_playback.TrackLength()) position = m_playback.TrackLength();
    PositionSlider().SetPos(int(position * 1000LL / m_playback.TrackLength()));
    m_playlist.m_startPosition = position;
    m_playlist.m_exactPosition = 1;
    UpdatePositionDisplay(DWORD(position));
}

void CMainFrame::OnFastForward() { SpoolStep(1); }

void CMainFrame::OnRewind() { SpoolStep(-1); }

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
        if (direction > 0)
            OnNextTrack();
        else
            OnPreviousTrack();
    } else if (!m_playback.IsPlaying()) {
        if (direction > 0)
            OnNextList();
        else
            OnPreviousList();
    }
}

void CMainFrame::OnForwardRelease() { EndTapOrHold(1); }

void CMainFrame::OnRewindRelease() { EndTapOrHold(-1); }

void CMainFrame::QueueSelectedNext() {
    PlayerLock lock(m_playlist.ListLock());
    int selection = m_playlist.SelectedRow();
    if (!m_playback.IsPlaying() || selection < 0 || selection == m_playlist.m_currentEntry) return;
    if (m_playlist.EntryPathOfRow(selection).CompareNoCase(m_playlist.m_nextFile) == 0) return;
    if (m_playlist.m_shuffleMode == ShuffleOff || ShufflesListsOnly(m_playlist.m_shuffleMode, m_playlist.m_changerMode)) {
        m_playlist.m_queuedEntry = selection;
        m_playlist.m_queuedFavorite = m_playlist.m_currentFavorite;
    } else {
        DWORD entry = m_playlist.EntryOfRow(selection);
        if (m_playlist.m_shuffleMode == ShuffleAll) entry |= DWORD(m_playlist.m_currentFavorite) << 16;
        int at = m_playlist.m_orderPos + 1 <= m_playlist.m_playOrder.GetSize() ? m_playlist.m_orderPos + 1 : m_playlist.m_playOrder.GetSize();
        m_playlist.m_playOrder.InsertAt(at, entry);
        for (int i = at + 1; i < m_playlist.m_playOrder.GetSize(); ++i)
            if (m_playlist.m_playOrder[i] == entry) {
                m_playlist.m_playOrder.RemoveAt(i);
                break;
            }
    }
    UpdateNextTrackInfo();
}

LRESULT CMainFrame::OnPlayerNotify(WPARAM state, LPARAM) {
    // A stream that could not connect is told by the monitor, which knows
    // which entry it was (this message may come after the next one started).
    if (state == EnginePlayPlaying) {
        m_playback.WakeMonitor();
        if (m_playback.IsStream()) {
            if (theApp.ClassifyPath(m_playback.CurrentFile(), ClassifyByName) == PathAudioFile) {
                Label(LabelTrackTitle).SetText(m_playlist.TextOfRow(m_playlist.m_currentEntry), TRUE);
            }
            UpdateStreamStatus();
        }
        ResumeTrackInfoThread();
    } else if (state == EnginePlayOpening) {
        EngineStreamState stream;
        {
            CPlayback::CEngineLock engine = m_playback.LockEngine();
            stream = engine ? EngineGetStreamState(engine.Get()) : EngineStreamNone;
        }
        if (stream > EngineStreamIdle) {
            // The monitor follows the buffering from here on, also for a
            // stream that is the first thing played after the start.
            m_playback.WakeMonitor();
            UpdateStreamStatus();
        }
    }
    return 0;
}
