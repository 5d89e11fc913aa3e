// FramePlayback.cpp: the frame drives the playback (m_playback): it has the
// engine made on the first play, plays, pauses, seeks and stops tracks of
// the list, and keeps the Remote play state.
//
// Each sequence of verbs that must not interleave with a track end (stop,
// play the next) holds g_playerMutex, the list's lock, which the
// monitor holds while it hands a track end over; the verbs take the
// playback's own lock for the engine inside. The mutex is recursive, so a
// function that holds it may call another that takes it.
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

namespace {

// Holds g_playerMutex for a scope: without limit, or up to a time-out.
class PlayerLock : public CSingleLock {
public:
    explicit PlayerLock(DWORD timeoutMs = INFINITE) : CSingleLock(&g_playerMutex) { Lock(timeoutMs); }
    BOOL Held() const { return IsLocked(); }
};

// The engine's set-up by the player's settings, with the live effect.
EngineSettings EngineSettingsOf(CVellPlayerApp& app, const EffectPreset& effect) {
    EngineSettings settings;
    settings.prereadBlockSize = DWORD(app.m_preBufferBlockSize);
    settings.prereadRefillBlocks = app.m_preBufferMinBlocks;
    settings.prereadSlots = app.m_preBufferMaxBlocks;
    settings.outputPriority = app.m_priority;
    settings.outputBufferMs = app.m_bufferSize == -1 ? 250 : app.m_bufferSize;
    settings.outputPrebufferPercent = app.m_preBuffer;
    settings.streamBlocks = app.m_bufferSizeStr;
    settings.streamPrebufferBlocks = app.m_preBufferStr;
    settings.proxy = app.m_proxy;
    settings.userAgent = u"VellPlayer(WindowsCE)";
    settings.receiveTimeoutUs = (int)app.GetProfileInt(u"Settings", u"ReceiveTimeout", 5000000);
    settings.connectTimeoutUs = (int)app.GetProfileInt(u"Settings", u"ConnectTimeout", 15000000);
    settings.effect = effect;
    return settings;
}

}  // namespace

// ---- the engine -----------------------------------------------------------------------------

void CMainFrame::InitSoundSystem() {
    PlayerLock lock;
    if (m_playback.HasEngine()) return;
    const int made = m_playback.MakeEngine(m_hWnd, EngineSettingsOf(theApp, m_effect));
    if (made < 0) {
        AddError(Translate(IDS_SOUND_INIT_ERROR));
        // Shown by the UI thread once no mutex is held: a message box waits for the user.
        PostMessage(WM_PLAYER_ENGINEFAILED);
        return;
    }
    if (made > 0) m_playback.SetVolume(m_relativeVolume);
}

LRESULT CMainFrame::OnEngineFailed(WPARAM, LPARAM) {
    ShowMessageById(IDS_SOUND_INIT_ERROR, IDS_ERROR_TITLE, MessageError, this);
    return 0;
}

// ---- open, start, stop ------------------------------------------------------------------------

void CMainFrame::PlayEntry(int index) {
    PlayerLock lock;
    if (m_playback.IsPlaying()) StopPlayback(FALSE);
    m_currentEntry = index;
    m_list.SetCurSel(index, TRUE, TRUE);
    InitSoundSystem();
    if (m_playback.HasEngine()) {
        m_playback.SetVolume(m_relativeVolume);
        if (PlayTrack(index, TRUE)) {
            if (theApp.m_logActive && !theApp.m_logFilename.IsEmpty() && !theApp.m_logContents.IsEmpty())
                WriteLogRecord();
        }
    }
    m_startPosition = 0;
    m_exactPosition = 0;
}

BOOL CMainFrame::PlayTrack(int index, BOOL usePreCopy) {
    PlayerLock lock;
    TrackRequest request;
    request.path = EntryPathOfRow(index);
    const BOOL stream = request.path.Left(7) == u"http://";
    request.played = request.path;
    if (usePreCopy && theApp.m_preCopy && !stream &&
        m_preCopier.UseCopy(request.played, theApp.m_preCopyPath, theApp.m_preCopyBG))
        m_preCopier.SetPlayedCopy(request.played);
    // An entry cut at the name bound names no file nor stream it could be opened as.
    if (request.path.GetLength() >= kMaxEntryName) request.played.Empty();
    // An audiobook goes back a little where it was left.
    int start = m_startPosition;
    if (start && !m_exactPosition && IsAudiobookList()) {
        int rewind = theApp.m_autoBookmarkRewind * 1000;
        start = start <= rewind ? 0 : start - rewind;
    }
    request.startMs = start;
    const PlayResult played = m_playback.Play(request);
    if (played.outcome != PlayResult::Started) return FALSE;
    // The track display reads a new file through the engine that plays it.
    if (played.anotherFile) UpdateTrackInfo(m_playback.CurrentFile(), FALSE);
    m_startPosition = start;
    UpdateLengthDisplay();
    return TRUE;
}

void CMainFrame::OnTrackFailed(const CString& path) {
    m_preCopier.DeletePlayedCopy();
    // Refused by the engine itself (a file, or a URL it does not take): nothing was connected.
    CountOpenFailure(path, FALSE);
}

void CMainFrame::CountOpenFailure(const CString& path, BOOL connectionFailed) {
    ++m_failedInRow;
    CString text;
    text.Format(Translate(connectionFailed ? IDS_STREAM_CONNECTION_ERROR : IDS_FILE_ERROR), (LPCTSTR)path);
    AddError(text);
}

void PlaybackState::ForgetFailures() {
    m_failedInRow = 0;
    m_briefStreams = 0;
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
    m_streamAdvanceDue = 0;
    StopTrackInfoThread();
    if (m_playback.IsStream()) ShowStoppedStream();
    if (releaseEngine && m_playback.IsPlaying()) m_preCopier.DeletePlayedCopy();
    if (m_playback.IsPlaying()) {
        // The monitor may be opening the next track: it gets the processor until it is done.
        CSingleLock lock(&g_playerMutex);
        if (!lock.Lock(0)) {
            m_playback.SetMonitorPriority(1);
            lock.Lock();
        }
        m_playback.SetMonitorPriority(3);
        if (!m_playback.IsStream()) {
            m_lastStoppedFile = m_playback.CurrentFile();
            m_lastStoppedPos = m_playback.Position();
            if (IsAudiobookList()) UpdateAudiobookMark(DWORD(m_lastStoppedPos), TRUE);
        } else {
            m_lastStoppedFile.Empty();
            m_lastStoppedPos = 0;
        }
        m_playAfterLoad = 0;
        StopTrackInfoThread();
        m_playback.Stop(releaseEngine);
        m_currentEntry = -1;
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
    int selection = m_list.GetCurSel();
    {
        PlayerLock lock;
        ForgetFailures();  // the user starts a new round
        if (selection >= 0) PlayEntry(selection);
        if (!m_playback.IsPlaying() && (selection >= 0 || (selection == -2 && !KeepsToOneList(m_repeatMode))))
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
        PlayerLock lock;
        if (m_playback.HasEngine()) {
            entry = m_currentEntry;
            wasPlaying = m_playback.IsPlaying();
            if (keepPosition && wasPlaying) position = m_playback.Position();
        }
    }
    if (entry >= 0 || m_playback.HasEngine()) {
        StopPlayback(TRUE);
        if (wasPlaying && entry >= 0) {
            PlayerLock lock;
            ForgetFailures();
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
        if (!m_playback.IsPlaying()) m_playback.ReleaseEngine();
    } else if (theApp.m_alarmPlayback) {
        OnStop();
    } else if (m_list.GetCurSel() != m_currentEntry) {
        OnDblClickList();
    } else {
        // Under the lock: the monitor decides on a track's end by the paused
        // flag. Without it nothing changes, neither the flag nor the engine.
        PlayerLock lock(2000);
        if (lock.Held()) {
            if (m_playback.IsPaused()) {
                int rewind = theApp.m_autoBookmarkRewind * 1000;
                if (m_playback.HasEngine() && IsAudiobookList() && !m_exactPosition && m_startPosition > rewind) {
                    int position = m_playback.Position() - rewind;
                    m_playback.Seek(position < 0 ? 0 : position);
                    UpdatePositionDisplay(DWORD(-1));
                }
                m_playback.Resume(m_relativeVolume);
                theApp.WriteProfileInt(u"Remote", u"StatePaused", 0);
            } else {
                m_playback.Pause();
                m_exactPosition = 0;
                if (m_playback.HasEngine() && IsAudiobookList()) {
                    m_startPosition = m_playback.Position();
                    UpdateAudiobookMark(DWORD(m_startPosition), TRUE);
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
    PlayerLock lock;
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
        if (IsAudiobookList()) {
            m_exactPosition = 0;
            m_startPosition = m_lastStoppedPos;
            UpdatePositionDisplay(DWORD(m_startPosition));
        }
        BOOL keepOrders = theApp.m_continueShuffle &&
                          (ShufflesListsOnly(m_shuffleMode, m_changerMode) || NextOrderEntryIsSelected());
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
    BOOL advanced = FALSE;
    {
        PlayerLock lock;
        RepeatMode repeat = m_repeatMode;
        m_repeatMode = RepeatAll;
        m_entryChosen = 1;
        if (!m_playback.IsPlaying()) {
            ShuffleMode shuffle = m_shuffleMode;
            if (m_shuffleMode != ShuffleOff && !theApp.m_continueShuffle) m_shuffleMode = ShuffleOff;
            else if (m_shuffleMode != ShuffleOff) EnsurePlayOrder(FALSE);
            int next = GetNextTrackIndex(direction, FALSE);
            if (next >= 0) m_list.SetCurSel(next, TRUE, TRUE);
            m_shuffleMode = shuffle;
            m_repeatMode = repeat;
            ShowSelectedEntry();
        } else if (direction < 0 && !IsAudiobookList() && m_playback.HasEngine() && m_playback.Position() >= 5000) {
            m_repeatMode = repeat;
            ForgetFailures();
            m_playback.Seek(0);
        } else {
            ForgetFailures();
            SelectRowSilently(m_currentEntry);
            EnsurePlayOrder(FALSE);
            m_advancing = 1;
            AdvanceAfterTrack(direction);
            m_advancing = 0;
            m_repeatMode = repeat;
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
        m_startPosition = position;
        m_exactPosition = 1;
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
    if (m_list.GetCurSel() < 0 || m_playback.TrackLength() <= 0) return;
    int position = m_startPosition + direction * step;
    if (position < 0) position = 0;
    if (position > m_playback.TrackLength()) position = m_playback.TrackLength();
    PositionSlider().SetPos(int(position * 1000LL / m_playback.TrackLength()));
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
    PlayerLock lock;
    int selection = m_list.GetCurSel();
    if (!m_playback.IsPlaying() || selection < 0 || selection == m_currentEntry) return;
    if (EntryPathOfRow(selection).CompareNoCase(m_nextFile) == 0) return;
    if (m_shuffleMode == ShuffleOff || ShufflesListsOnly(m_shuffleMode, m_changerMode)) {
        m_queuedEntry = selection;
        m_queuedFavorite = m_currentFavorite;
    } else {
        DWORD entry = EntryOfRow(selection);
        if (m_shuffleMode == ShuffleAll) entry |= DWORD(m_currentFavorite) << 16;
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
        m_playback.WakeMonitor();
        if (m_playback.IsStream()) {
            if (theApp.ClassifyPath(m_playback.CurrentFile(), ClassifyByName) == PathAudioFile) {
                CString text;
                m_list.GetText(m_currentEntry, text);
                Label(LabelTrackTitle).SetText(text, TRUE);
            }
            UpdateStreamStatus();
        }
        ResumeTrackInfoThread();
    } else if (state == EnginePlayOpening) {
        if (m_playback.Status().streamState > EngineStreamIdle) {
            // The monitor follows the buffering from here on, also for a
            // stream that is the first thing played after the start.
            m_playback.WakeMonitor();
            UpdateStreamStatus();
        }
    }
    return 0;
}
