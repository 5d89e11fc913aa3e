// MonitorThread.cpp: the monitor thread. It opens the next track after a
// natural end (at most 199 ms after the engine's callback), saves the
// position now and then, updates the position display, tells the frame when
// the player comes to the front or goes behind, starts the pre-copy of the
// next file and keeps the device awake.
//
// It never waits without the quit event, and it is never killed:
// ShutdownFrame sets the quit event and waits for the thread's end.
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

// A stream that played this long has run steadily: no pause before the next.
constexpr LONG kSteadyStreamMs = 20000;
// Brief streams in a row: the list waits 1, 2, 4 s before each next one,
// and the one after the last ends playback.
constexpr int kBriefStreamLimit = 3;
constexpr DWORD kBriefStreamPauseMs = 1000;

// Waits for g_playerMutex and the quit event together: TRUE with the mutex
// held, FALSE on a time-out; *quit tells that the thread is to end.
BOOL TakePlayerMutex(DWORD timeoutMs, BOOL* quit) {
    HANDLE handles[2] = {g_playerMutex, g_monitorQuitEvent};
    DWORD result = WaitForMultipleObjects(2, handles, FALSE, timeoutMs);
    *quit = result == WAIT_OBJECT_0 + 1;
    return result == WAIT_OBJECT_0;
}

// Is the frame the foreground window or one of its ancestors?
BOOL FrameInFront(HWND frame) {
    for (HWND w = GetForegroundWindow(); w; w = GetParent(w))
        if (w == frame) return TRUE;
    return FALSE;
}

}  // namespace

DWORD WINAPI MonitorThreadProc(LPVOID param) {
    auto* frame = static_cast<CMainFrame*>(param);
    CVellPlayerApp& app = theApp;
    HANDLE events[3] = {g_monitorWakeEvent, g_monitorQuitEvent, g_trackEndEvent};
    int pass = 0;
    BOOL preCopyStarted = FALSE;
    BOOL quit = WaitForSingleObject(g_monitorQuitEvent, 0) == WAIT_OBJECT_0;
    DWORD woke = WAIT_TIMEOUT;
    while (!quit) {
        // A track ended by itself; an end of the program comes first. When
        // a stop of the frame's own (the user's Stop, Next or Previous)
        // overtook the end, that end is over: the user has moved on already,
        // and the engine, just started on another track, may still read as
        // stopped. A paused player keeps the end until it resumes: the
        // engine ends a track once the device holds all of it, and the
        // paused device has not played that yet.
        if (woke == WAIT_OBJECT_0 + 2) {
            if (!TakePlayerMutex(INFINITE, &quit)) break;
            if (!frame->m_paused && frame->m_trackEnded.exchange(false)) frame->HandleTrackStopMessage();
            g_playerMutex.Unlock();
            SetThreadPriority(GetCurrentThread(), 2);
        }
        // A list that waited after a brief stream goes on now, unless a stop
        // or a pause came meanwhile (a stop takes the due time away).
        DWORD due = frame->m_streamAdvanceDue;
        if (due && LONG(GetTickCount() - due) >= 0) {
            if (!TakePlayerMutex(INFINITE, &quit)) break;
            if (frame->m_playing && !frame->m_paused && frame->m_streamAdvanceDue.compare_exchange_strong(due, 0))
                frame->ContinueAfterTrack();
            g_playerMutex.Unlock();
        }

        // Front or behind.
        int inFront = FrameInFront(frame->m_hWnd) ? 1 : 0;
        if (inFront != frame->m_foreground.exchange(inFront)) PostMessage(frame->m_hWnd, WM_PLAYER_FOREGROUND, inFront, 0);

        // Position, autosave and the pre-copy, when the engine is free.
        if (g_monitorMayRun && TakePlayerMutex(100, &quit)) {
            CSoundEngine* engine = frame->m_engine;
            if (engine && frame->m_isStream && EngineGetPlayState(engine) == EnginePlayOpening) {
                frame->UpdateStreamStatus();
            } else if (engine && frame->m_playing && !frame->m_isStream) {
                int position = EngineGetPosition(engine);
                int span = app.m_autosaveTimespan * 1000;
                if (app.m_autosaveTimespan && (position > frame->m_lastSavedPos + span ||
                                               (position < frame->m_lastSavedPos && frame->m_startPosition == 0))) {
                    frame->m_lastSavedPos = position;
                    CRegistryBatch batch;
                    const CString restore = app.ProfileSectionKey(u"Restore");
                    WriteRegistryDWord(HKEY_CURRENT_USER, restore, u"LastPos", DWORD(position));
                    WriteRegistryDWord(HKEY_CURRENT_USER, restore, u"LastFavoritePos", DWORD(position));
                    if (frame->IsAudiobookList()) frame->UpdateAudiobookMark(DWORD(position), TRUE);
                }
                if (!frame->m_suspended && !app.m_pWaitDlg &&
                    (app.m_writeTrackInfos || frame->m_foreground || frame->m_onTopMode == 2))
                    frame->UpdatePositionDisplay(DWORD(position));
            }
            if (pass == 7 && !preCopyStarted && !frame->m_nextFile.IsEmpty()) {
                preCopyStarted = TRUE;
                frame->StartPreCopy();
            }
            g_playerMutex.Unlock();
        }
        if (quit) break;

        // A new track starts the count again; every eighth pass the slow work.
        if (WaitForSingleObject(g_monitorResetEvent, 0) == WAIT_OBJECT_0) {
            pass = 0;
            preCopyStarted = FALSE;
        } else if (pass == 8) {
            int keepAlive = app.m_keepAlive;
            if (keepAlive == 3 || (keepAlive == 1 && frame->m_playing) ||
                (keepAlive == 2 && frame->m_playing && !frame->m_paused))
                SystemIdleTimerReset();
            if ((frame->m_foreground || frame->m_onTopMode == 2) && app.m_scrolling) frame->ScrollTrackLabels();
            if (frame->m_todayWnd && !frame->m_foreground) PostMessage(frame->m_todayWnd, WM_TIMER, 2, 0);
            pass = 0;
        }

        // The next pass: woken, ended, or after 199 ms.
        ++pass;
        woke = WaitForMultipleObjects(3, events, FALSE, 199);
        if (woke == WAIT_OBJECT_0 + 1) quit = TRUE;
    }
    SetEvent(g_monitorExitedEvent);
    return 1;
}

void CMainFrame::HandleTrackStopMessage() {
    StopTrackInfoThread();
    if (!m_playing) return;
    if (theApp.m_alarmPlayback) {
        if (theApp.GetProfileInt(u"Sleep", u"AlarmStartFileRepeat", 0) != 1) {
            StopAlarmPlayback(FALSE);
            // The alarm file has played: the list follows (the UI thread starts it).
            if (m_alarmPlayList) {
                m_alarmPlayList = 0;
                PostMessage(WM_COMMAND, ID_PLAY_PAUSE);
            }
        } else if (m_engine) {
            ReplayFromStart();
        }
        return;
    }
    // A track that stopped without having played could not be opened.
    const BOOL played = m_trackPlayed.exchange(false);
    if (played)
        m_failedInRow = 0;
    else
        CountOpenFailure(m_currentFile);
    PathKind kind = theApp.ClassifyPath(m_currentFile, ClassifyOnDisk);
    if (kind == PathAudioFile) {
        // A stream that played only briefly (its station went off the air,
        // or drops every listener): the list goes on after a pause that
        // grows with each such stream in a row, as a person would try
        // again, and ends after a few.
        if (m_isStream && played && !RoundFailed()) {
            if (LONG(GetTickCount() - m_trackPlayedTick) >= kSteadyStreamMs) {
                m_briefStreams = 0;
            } else if (++m_briefStreams > kBriefStreamLimit) {
                CountOpenFailure(m_currentFile);
                m_failedInRow = std::max(m_failedInRow, RoundLength());
            } else {
                m_streamAdvanceDue = (GetTickCount() + (kBriefStreamPauseMs << (m_briefStreams - 1))) | 1;
                return;
            }
        }
        ContinueAfterTrack();
        return;
    }
    // A stream that ended, or a file that has gone.
    SelectRowSilently(m_currentEntry);
    StopPlayback(TRUE);
    m_playAfterLoad = 1;
    if (kind == PathMissing) m_startPosition = m_lastStoppedPos;
    UpdateControlStates();
}

void CMainFrame::ContinueAfterTrack() {
    SelectRowSilently(m_currentEntry);
    if (m_repeatMode != 3) EnsurePlayOrder(FALSE);
    m_advancing = 1;
    AdvanceAfterTrack(1);
    m_advancing = 0;
    UpdateControlStates();
    if (m_switchOffAfterTrack) {
        m_switchOffAfterTrack = 0;
        SwitchDeviceOff();
    }
    if (!m_playing) {
        UpdateLengthDisplay();
        if (!theApp.m_continueShuffle) EmptyPlayOrders();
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
    texts.file = EntryPathOfRow(m_currentEntry);
    return texts;
}

void CMainFrame::WriteLogRecord() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    WritePlayLog(theApp.m_logFilename, ExpandPlayLog(theApp.m_logContents, LogTexts(), now), theApp.m_logMode);
}

void CMainFrame::DeleteLogFile() { DeleteFile(theApp.m_logFilename); }
