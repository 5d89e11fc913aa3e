// FramePlayback.cpp: the frame drives the sound engine: it makes the engine
// on the first play, opens, starts, pauses, seeks and stops tracks, and
// keeps the Remote play state.
//
// Every call on m_engine, and its creation and destruction, holds
// g_playerMutex: the monitor thread opens the next track after a natural
// end, and the track-information worker uses the engine too. The mutex is
// recursive, so a function that holds it may call another that takes it.
// Around every stop the frame causes itself the engine's window and callback
// are detached, so only natural ends and errors reach TrackEndCallback.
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

// Holds g_playerMutex for a scope: without limit, or up to a time-out.
class PlayerLock : public CSingleLock {
public:
    explicit PlayerLock(DWORD timeoutMs = INFINITE) : CSingleLock(&g_playerMutex) { Lock(timeoutMs); }
    BOOL Held() const { return IsLocked(); }
};

void SetMonitorPriority(HANDLE monitor, int priority) {
    if (monitor) SetThreadPriority(monitor, priority);
}

}  // namespace

// ---- the engine -----------------------------------------------------------------------------

void CMainFrame::InitSoundSystem() {
    PlayerLock lock;
    if (m_engine) return;
    CVellPlayerApp& app = theApp;
    EngineSetPrereadOptions(DWORD(app.m_preBufferBlockSize), 0, app.m_preBufferMinBlocks, app.m_preBufferMaxBlocks);
    // Every EngineCreate, also one that failed, is paired with an EngineDestroy.
    for (int attempt = 0; attempt < 10 && !m_engine; ++attempt) {
        m_engine = EngineCreate();
        if (!m_engine) EngineDestroy(nullptr);
    }
    g_streamReceiveTimeout = (int)app.GetProfileInt(u"Settings", u"ReceiveTimeout", 5000000);
    g_streamConnectTimeout = (int)app.GetProfileInt(u"Settings", u"ConnectTimeout", 15000000);
    if (!m_engine) {
        AddError(Translate(IDS_SOUND_INIT_ERROR));
        // Shown by the UI thread once no mutex is held: a message box waits for the user.
        PostMessage(WM_PLAYER_ENGINEFAILED);
        return;
    }
    EngineSetVolume(m_engine, m_relativeVolume);
    EngineSetWindow(m_engine, m_hWnd);
    EngineSetCallback(m_engine, TrackEndCallback, this);
    OutputOptions output{app.m_priority, app.m_bufferSize == -1 ? 250 : app.m_bufferSize, app.m_preBuffer, 0, 0, 0, 1};
    EngineSetOutputOptions(m_engine, &output);
    StreamSettings stream{};
    EngineGetStreamSettings(m_engine, &stream);
    stream.blockCount = app.m_bufferSizeStr;
    stream.prebufferBlocks = app.m_preBufferStr;
    stream.useProxy = !app.m_proxy.IsEmpty();
    wcsncpy_s(stream.proxy, app.m_proxy, _TRUNCATE);
    wcsncpy_s(stream.userAgent, u"VellPlayer(WindowsCE)", _TRUNCATE);
    EngineSetStreamSettings(m_engine, &stream);
    m_effect.ApplyTo(m_engine);
}

LRESULT CMainFrame::OnEngineFailed(WPARAM, LPARAM) {
    ShowMessageById(IDS_SOUND_INIT_ERROR, IDS_ERROR_TITLE, MessageError, this);
    return 0;
}

void PlaybackState::ReleaseEngine() {
    PlayerLock lock;
    if (!m_engine) return;
    EngineDestroy(m_engine);
    m_engine = nullptr;
}

// ---- open, start, stop ------------------------------------------------------------------------

void CMainFrame::PlayEntry(int index) {
    PlayerLock lock;
    if (m_playing) StopPlayback(FALSE);
    m_currentEntry = index;
    m_list.SetCurSel(index, TRUE, TRUE);
    InitSoundSystem();
    if (m_engine) {
        EngineSetVolume(m_engine, m_relativeVolume);
        if (OpenTrack(index, TRUE)) {
            StartPlayback(FALSE);
            if (theApp.m_logActive && !theApp.m_logFilename.IsEmpty() && !theApp.m_logContents.IsEmpty())
                WriteLogRecord();
        }
    }
    m_startPosition = 0;
    m_exactPosition = 0;
}

BOOL CMainFrame::OpenTrack(int index, BOOL usePreCopy) {
    PlayerLock lock;
    CString path = EntryPathOfRow(index);
    m_isStream = path.Left(7) == u"http://";
    CString played = path;
    if (usePreCopy && theApp.m_preCopy && !m_isStream && m_preCopier.UseCopy(played, theApp.m_preCopyBG))
        m_preCopier.SetPlayedCopy(played);
    // An entry cut at the name bound names no file nor stream it could be opened as.
    BOOL opened = m_engine && path.GetLength() < kMaxEntryName &&
                  (m_isStream ? EngineOpenUrl(m_engine, played) : EngineOpen(m_engine, played));
    if (!opened) {
        m_preCopier.DeletePlayedCopy();
        CountOpenFailure(path);
    }
    return opened;
}

void CMainFrame::CountOpenFailure(const CString& path) {
    ++m_failedInRow;
    CString text;
    const bool stream = path.Left(7) == u"http://";
    text.Format(Translate(stream ? IDS_STREAM_CONNECTION_ERROR : IDS_FILE_ERROR), (LPCTSTR)path);
    AddError(text);
}

int CMainFrame::RoundLength() const { return std::max(1, m_list.GetCount()); }

BOOL CMainFrame::RoundFailed() const { return m_failedInRow >= RoundLength(); }

void PlaybackState::ForgetFailures() {
    m_failedInRow = 0;
    m_briefStreams = 0;
}

void CMainFrame::StartPlayback(BOOL dontStart) {
    PlayerLock lock;
    m_playing = 1;
    CString path = EntryPathOfRow(m_currentEntry);
    if (m_currentFile.CompareNoCase(path) != 0) {
        m_currentFile = path;
        UpdateTrackInfo(m_currentFile, FALSE);
    }
    if (!m_isStream) m_trackLength = EngineGetDuration(m_engine);
    // An audiobook goes back a little where it was left.
    if (m_startPosition && !m_exactPosition && IsAudiobookList()) {
        int rewind = theApp.m_autoBookmarkRewind * 1000;
        m_startPosition = m_startPosition <= rewind ? 0 : m_startPosition - rewind;
    }
    if (m_startPosition && m_startPosition < m_trackLength && !m_isStream) EngineSeek(m_engine, m_startPosition);
    UpdateLengthDisplay();
    m_trackPlayed = false;
    if (!dontStart) EnginePlay(m_engine);
    SetMonitorPriority(m_monitorThread, 2);
    theApp.WriteProfileInt(u"Remote", u"StatePlaying", 1);
    theApp.WriteProfileInt(u"Remote", u"StatePaused", 0);
}

void CMainFrame::StopPlayback(BOOL releaseEngine) {
    // A list waiting after a brief stream does not go on.
    m_streamAdvanceDue = 0;
    StopTrackInfoThread();
    if (m_isStream) ShowStoppedStream();
    if (releaseEngine && m_playing) m_preCopier.DeletePlayedCopy();
    if (m_playing) {
        // The monitor may be opening the next track: it gets the processor until it is done.
        CSingleLock lock(&g_playerMutex);
        if (!lock.Lock(0)) {
            SetMonitorPriority(m_monitorThread, 1);
            lock.Lock();
        }
        SetMonitorPriority(m_monitorThread, 3);
        if (!m_isStream) {
            m_lastStoppedFile = m_currentFile;
            m_lastStoppedPos = m_engine ? EngineGetPosition(m_engine) : 0;
            if (IsAudiobookList()) UpdateAudiobookMark(DWORD(m_lastStoppedPos), TRUE);
        } else {
            m_lastStoppedFile.Empty();
            m_lastStoppedPos = 0;
        }
        m_playing = 0;
        m_playAfterLoad = 0;
        m_isStream = 0;
        StopTrackInfoThread();
        if (m_engine) {
            EnginePlayState state = EngineGetPlayState(m_engine);
            EngineSetWindow(m_engine, nullptr);
            EngineSetCallback(m_engine, nullptr, nullptr);
            if (state != EnginePlayStopped) EngineStop(m_engine);
            EngineClose(m_engine);
            // An end the engine told before belongs to this track, which stops
            // here; the monitor may already be waiting to handle it.
            m_trackEnded = false;
            EngineSetWindow(m_engine, m_hWnd);
            EngineSetCallback(m_engine, TrackEndCallback, this);
        }
        m_paused = 0;
        m_currentEntry = -1;
        if (!releaseEngine) {
            SetMonitorPriority(m_monitorThread, 2);
        } else {
            if (m_engine) EngineDestroy(m_engine);
            m_engine = nullptr;
            StartTrackInfoThread(FALSE);
            UpdateControlStates();
        }
    } else if (releaseEngine) {
        ReleaseEngine();
    }
    m_preCopier.DeletePlayedCopy();
    theApp.WriteProfileInt(u"Remote", u"StatePlaying", 0);
    theApp.WriteProfileInt(u"Remote", u"StatePaused", 0);
    if (releaseEngine) UpdateLengthDisplay();
}

void CMainFrame::PlaySelected() {
    int selection = m_list.GetCurSel();
    {
        PlayerLock lock;
        ForgetFailures();  // the user starts a new round
        if (selection >= 0) PlayEntry(selection);
        if (!m_playing && (selection >= 0 || (selection == -2 && m_repeatMode != 1 && m_repeatMode != 4)))
            AdvanceAfterTrack(1);
    }
    UpdateControlStates();
    if (m_playing) StartTrackInfoThread(FALSE);
}

void CMainFrame::RestartCurrentTrack(BOOL keepPosition) {
    EnterBusy();
    int entry = -1, position = 0;
    BOOL wasPlaying = FALSE;
    {
        PlayerLock lock;
        if (m_engine) {
            entry = m_currentEntry;
            wasPlaying = m_playing;
            if (keepPosition && wasPlaying) position = EngineGetPosition(m_engine);
        }
    }
    if (entry >= 0 || m_engine) {
        StopPlayback(TRUE);
        if (wasPlaying && entry >= 0) {
            PlayerLock lock;
            PlayEntry(entry);
            if (keepPosition && m_playing && m_engine) EngineSeek(m_engine, position);
        }
    }
    LeaveBusy(FALSE);
}

void CMainFrame::ReplayFromStart() {
    EngineSetCallback(m_engine, nullptr, nullptr);
    EngineStop(m_engine);
    m_trackEnded = false;
    m_trackPlayed = true;  // it played before; its start again is not told while detached
    EngineSeek(m_engine, 0);
    EnginePlay(m_engine);
    EngineSetCallback(m_engine, TrackEndCallback, this);
}

// ---- commands -------------------------------------------------------------------------------

void CMainFrame::OnPlayPause() {
    EnterBusy();
    if (!m_playing) {
        StopTrackInfoThread();
        {
            PlayerLock lock;
            if (m_list.GetCount() == 0 && m_changerMode) {
                EnsurePlayOrder(FALSE);
                SelectNextList(1, FALSE, FALSE, TRUE);
            }
        }
        if (m_list.GetCount() == 0) {
            ShowSelectedEntry();
        } else {
            if (m_list.GetCurSel() < 0) SelectStartEntry(-1);
            PlaySelected();
        }
        if (!m_playing) ReleaseEngine();
    } else if (theApp.m_alarmPlayback) {
        OnStop();
    } else if (m_list.GetCurSel() != m_currentEntry) {
        OnDblClickList();
    } else {
        // Under the lock: the monitor decides on a track's end by it.
        PlayerLock lock(2000);
        m_paused = !m_paused;
        if (lock.Held() && m_engine) {
            if (!m_paused) {
                int rewind = theApp.m_autoBookmarkRewind * 1000;
                if (IsAudiobookList() && !m_exactPosition && m_startPosition > rewind) {
                    int position = EngineGetPosition(m_engine) - rewind;
                    EngineSeek(m_engine, position < 0 ? 0 : position);
                    UpdatePositionDisplay(DWORD(-1));
                }
                EngineSetVolume(m_engine, m_relativeVolume);
                EngineTogglePause(m_engine);
                theApp.WriteProfileInt(u"Remote", u"StatePaused", 0);
            } else {
                EngineTogglePause(m_engine);
                EngineSetVolume(m_engine, 0);
                m_exactPosition = 0;
                if (IsAudiobookList()) {
                    m_startPosition = EngineGetPosition(m_engine);
                    UpdateAudiobookMark(DWORD(m_startPosition), TRUE);
                }
                theApp.WriteProfileInt(u"Remote", u"StatePaused", 1);
            }
        }
        // A track that ended while paused: the monitor moves on now.
        if (!m_paused && m_trackEnded) SetEvent(g_trackEndEvent);
    }
    UpdateControlStates();
    m_pausedByCall = 0;
    LeaveBusy(TRUE);
}

void CMainFrame::OnStop() {
    EnterBusy();
    // Held throughout: a track change of the monitor finishes first, and is then stopped.
    PlayerLock lock;
    if (theApp.m_alarmPlayback) {
        m_alarmPlayList = 0;
        StopAlarmPlayback(TRUE);
    } else if (m_playing) {
        StopPlayback(TRUE);
        StopVolumeRamp();
        m_preCopier.Stop();
        if (m_alarmTimer != -1) {
            KillTimer(TimerAlarmStart);
            m_alarmTimer = -1;
        }
        if (IsAudiobookList()) {
            m_exactPosition = 0;
            m_startPosition = m_lastStoppedPos;
            UpdatePositionDisplay(DWORD(m_startPosition));
        }
        BOOL keepOrders = theApp.m_continueShuffle &&
                          ((m_changerMode && m_shuffleMode == 1) || NextOrderEntryIsSelected());
        if (!keepOrders) {
            EmptyPlayOrders();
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
    if (m_list.GetCount() == 0 && !m_changerMode) return;
    EnterBusy();
    {
        PlayerLock lock;
        BYTE repeat = m_repeatMode;
        m_repeatMode = 2;
        m_entryChosen = 1;
        if (!m_playing) {
            BYTE shuffle = m_shuffleMode;
            if (m_shuffleMode && !theApp.m_continueShuffle) m_shuffleMode = 0;
            else if (m_shuffleMode) EnsurePlayOrder(FALSE);
            int next = GetNextTrackIndex(direction, FALSE);
            if (next >= 0) m_list.SetCurSel(next, TRUE, TRUE);
            m_shuffleMode = shuffle;
            m_repeatMode = repeat;
            ShowSelectedEntry();
        } else if (direction < 0 && !IsAudiobookList() && m_engine && EngineGetPosition(m_engine) >= 5000) {
            m_repeatMode = repeat;
            EngineSeek(m_engine, 0);
        } else {
            ForgetFailures();
            SelectRowSilently(m_currentEntry);
            EnsurePlayOrder(FALSE);
            m_advancing = 1;
            AdvanceAfterTrack(direction);
            m_advancing = 0;
            m_repeatMode = repeat;
        }
    }
    LeaveBusy(TRUE);
}

void CMainFrame::OnPositionChanged() {
    int position = int(PositionSlider().GetPos() * double(m_trackLength) * 0.001);
    UpdatePositionDisplay(DWORD(position));
    if (!m_playing) {
        m_startPosition = position;
        m_exactPosition = 1;
        return;
    }
    PlayerLock lock;
    if (m_engine) EngineSeek(m_engine, position);
}

void CMainFrame::SpoolStep(int direction) {
    int step = theApp.m_spoolTime * 1000;
    if (m_playing) {
        {
            PlayerLock lock;
            if (!m_engine) return;
            if (direction > 0)
                EngineSeekForward(m_engine, step);
            else
                EngineSeekBackward(m_engine, step);
        }
        UpdatePositionDisplay(DWORD(-1));
        return;
    }
    if (m_list.GetCurSel() < 0 || m_trackLength <= 0) return;
    int position = m_startPosition + direction * step;
    if (position < 0) position = 0;
    if (position > m_trackLength) position = m_trackLength;
    PositionSlider().SetPos(int(position * 1000LL / m_trackLength));
    m_startPosition = position;
    m_exactPosition = 1;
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
    } else if (!m_playing) {
        if (direction > 0)
            OnNextList();
        else
            OnPreviousList();
    }
}

void CMainFrame::OnForwardRelease() { EndTapOrHold(1); }

void CMainFrame::OnRewindRelease() { EndTapOrHold(-1); }

void CMainFrame::QueueSelectedNext() {
    PlayerLock lock;
    int selection = m_list.GetCurSel();
    if (!m_playing || selection < 0 || selection == m_currentEntry) return;
    if (EntryPathOfRow(selection).CompareNoCase(m_nextFile) == 0) return;
    if (m_shuffleMode == 0 || (m_changerMode && m_shuffleMode == 1)) {
        m_queuedEntry = selection;
        m_queuedFavorite = m_currentFavorite;
    } else {
        DWORD entry = EntryOfRow(selection);
        if (m_shuffleMode == 4) entry |= DWORD(m_currentFavorite) << 16;
        int at = m_orderPos + 1 <= m_playOrder.GetSize() ? m_orderPos + 1 : m_playOrder.GetSize();
        m_playOrder.InsertAt(at, entry);
        for (int i = at + 1; i < m_playOrder.GetSize(); ++i)
            if (m_playOrder[i] == entry) {
                m_playOrder.RemoveAt(i);
                break;
            }
    }
    UpdateNextTrackInfo();
}

LRESULT CMainFrame::OnPlayerNotify(WPARAM state, LPARAM) {
    // A stream that could not connect is told by the monitor, which knows
    // which entry it was (this message may come after the next one started).
    if (state == EnginePlayPlaying) {
        g_monitorMayRun = 1;
        SetEvent(g_monitorWakeEvent);
        if (m_isStream) {
            if (theApp.ClassifyPath(m_currentFile, ClassifyByName) == PathAudioFile) {
                CString text;
                m_list.GetText(m_currentEntry, text);
                Label(LabelTrackTitle).SetText(text, TRUE);
            }
            UpdateStreamStatus();
        }
        ResumeTrackInfoThread();
    } else if (state == EnginePlayOpening) {
        EngineStreamState stream;
        {
            PlayerLock lock;
            stream = m_engine ? EngineGetStreamState(m_engine) : EngineStreamNone;
        }
        if (stream > EngineStreamIdle) {
            // The monitor follows the buffering from here on, also for a
            // stream that is the first thing played after the start.
            g_monitorMayRun = 1;
            SetEvent(g_monitorWakeEvent);
            UpdateStreamStatus();
        }
    }
    return 0;
}

void TrackEndCallback(void* frame, intptr_t state) {
    auto* self = static_cast<CMainFrame*>(frame);
    if (state == EnginePlayPlaying && self) {
        self->m_trackPlayedTick = GetTickCount();
        self->m_trackPlayed = true;
    }
    if (state != EnginePlayStopped) return;
    if (self) self->m_trackEnded = true;
    SetEvent(g_trackEndEvent);
    if (self && self->m_monitorThread) SetThreadPriority(self->m_monitorThread, 1);
}
