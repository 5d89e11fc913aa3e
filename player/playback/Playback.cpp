// Playback.cpp: the verbs of playback over the sound engine, and the monitor
// thread.
//
// Around every stop the playback makes itself, the engine's window and
// callback are detached, so only natural ends and errors reach the monitor.
// The monitor never waits without its quit event, and it is never killed:
// EndMonitor sets the event and waits for the thread's end.
#include "playback/Playback.h"

#include "EngineApi.h"
#include "kernel/SingleLock.h"
#include "kernel/Thread.h"
#include "playback/EngineSettings.h"
#include "playback/IPlaybackListener.h"
#include "playback/TrackFileInfo.h"
#include "VellCore.h"

namespace {

BOOL IsStreamPath(const CString& path) { return path.Left(7) == u"http://"; }

}  // namespace

CPlayback::CPlayback(IPlaybackListener* listener, CMutex* coordinator)
    : m_listener(listener),
      m_coordinator(coordinator),
      m_wakeEvent(CreateEvent(nullptr, FALSE, FALSE, nullptr)),
      m_quitEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
      m_trackEndEvent(CreateEvent(nullptr, FALSE, FALSE, nullptr)),
      m_resetEvent(CreateEvent(nullptr, FALSE, FALSE, nullptr)) {}

CPlayback::~CPlayback() {
    EndMonitor();
    ReleaseEngine();
    for (HANDLE event : {m_wakeEvent, m_quitEvent, m_trackEndEvent, m_resetEvent})
        if (event) CloseHandle(event);
}

// ---- the engine's life ------------------------------------------------------------------------

int CPlayback::MakeEngine(HWND notifyWindow, const EngineSettings& settings) {
    CSingleLock hold(&m_lock, TRUE);
    if (m_engine) return 0;
    EngineSetPrereadOptions(settings.prereadBlockSize, 0, settings.prereadRefillBlocks, settings.prereadSlots);
    // Every EngineCreate, also one that failed, is paired with an EngineDestroy.
    CSoundEngine* engine = nullptr;
    for (int attempt = 0; attempt < 10 && !engine; ++attempt) {
        engine = EngineCreate();
        if (!engine) EngineDestroy(nullptr);
    }
    g_streamReceiveTimeout = settings.receiveTimeoutUs;
    g_streamConnectTimeout = settings.connectTimeoutUs;
    if (!engine) return -1;
    m_notifyWindow = notifyWindow;
    EngineSetWindow(engine, notifyWindow);
    EngineSetCallback(engine, EngineStateCallback, this);
    // The output feeds the device from a thread of its own; no exact MP3
    // length, fade-in or silence skipping.
    OutputOptions output{settings.outputPriority, settings.outputBufferMs, settings.outputPrebufferPercent, 0, 0, 0, 1};
    EngineSetOutputOptions(engine, &output);
    StreamSettings stream{};
    EngineGetStreamSettings(engine, &stream);
    stream.blockCount = settings.streamBlocks;
    stream.prebufferBlocks = settings.streamPrebufferBlocks;
    stream.useProxy = !settings.proxy.IsEmpty();
    wcsncpy_s(stream.proxy, settings.proxy, _TRUNCATE);
    wcsncpy_s(stream.userAgent, settings.userAgent, _TRUNCATE);
    EngineSetStreamSettings(engine, &stream);
    settings.effect.ApplyTo(engine);
    m_engine = engine;
    return 1;
}

void CPlayback::ReleaseEngine() {
    CSingleLock hold(&m_lock, TRUE);
    if (CSoundEngine* engine = m_engine.exchange(nullptr)) EngineDestroy(engine);
}

void CPlayback::SetEffect(const EffectPreset& effect) {
    CSingleLock hold(&m_lock, TRUE);
    if (CSoundEngine* engine = m_engine) effect.ApplyTo(engine);
}

void CPlayback::EndOutput() {
    CSingleLock hold(&m_lock, TRUE);
    if (m_engine) EngineEndOutput(m_engine);
}

// ---- questions --------------------------------------------------------------------------------

BOOL CPlayback::TakeLock(DWORD timeoutMs, HANDLE stop) {
    if (!stop) return m_lock.Lock(timeoutMs);
    HANDLE handles[2] = {m_lock, stop};
    return WaitForMultipleObjects(2, handles, FALSE, timeoutMs) == WAIT_OBJECT_0;
}

PlaybackStatus CPlayback::Status(DWORD timeoutMs, HANDLE stop) {
    PlaybackStatus status;
    if (!TakeLock(timeoutMs, stop)) return status;
    status.taken = TRUE;
    status.playing = m_playing;
    status.paused = m_paused;
    status.stream = m_isStream;
    status.currentFile = CurrentFile();
    status.lengthMs = m_trackLength;
    if (CSoundEngine* engine = m_engine) {
        status.hasEngine = TRUE;
        status.positionMs = EngineGetPosition(engine);
        status.engineState = EngineGetPlayState(engine);
        status.streamState = EngineGetStreamState(engine);
        WCHAR name[260] = {}, genre[260] = {}, url[260] = {};
        status.station = EngineGetStationInfo(engine, name, genre, url);
        status.stationName = name;
        status.stationGenre = genre;
        status.stationUrl = url;
        if (status.streamState == EngineStreamPrebuffering) {
            StreamSettings settings{};
            EngineGetStreamSettings(engine, &settings);
            status.streamPrebufferBlocks = settings.prebufferBlocks;
            status.streamFill = EngineGetStreamFill(engine);
        } else if (status.streamState == EngineStreamPlaying) {
            // Whole, however long: the labels show it as they show any long text.
            WCHAR title[kEngineStreamTitleChars] = {};
            status.titled = EngineCopyStreamTitle(engine, title, kEngineStreamTitleChars);
            status.streamTitle = title;
        }
    }
    m_lock.Unlock();
    return status;
}

BOOL CPlayback::ReadOpenFile(TrackFileInfo& info, HANDLE stop) {
    if (!TakeLock(INFINITE, stop)) return FALSE;
    CSoundEngine* engine = m_engine;
    if (engine) info.ReadFrom(engine);
    m_lock.Unlock();
    return engine != nullptr;
}

int CPlayback::ReadStoppedFile(const CString& path, TrackFileInfo& info) {
    CSingleLock hold(&m_lock, TRUE);
    CSoundEngine* engine = m_engine;
    const BOOL made = engine == nullptr;
    if (made) {
        engine = EngineCreate();
        if (!engine) {
            EngineDestroy(nullptr);
            return -1;
        }
        // Read through the playback's engine: whoever waits for it waits for the reading.
        m_engine = engine;
    }
    const BOOL opened = !IsStreamPath(path) && EngineOpen(engine, path);
    if (opened) info.ReadFrom(engine);
    const int length = opened ? EngineGetDuration(engine) : 0;
    if (opened) EngineClose(engine);
    if (made) {
        EngineDestroy(engine);
        m_engine = nullptr;
    }
    return length;
}

CString CPlayback::CurrentFile() const {
    std::lock_guard<std::mutex> hold(m_currentFileLock);
    return m_currentFile;
}

void CPlayback::SetCurrentFile(const CString& path) {
    std::lock_guard<std::mutex> hold(m_currentFileLock);
    m_currentFile = path;
}

BOOL CPlayback::ChangeCurrentFile(const CString& path) {
    std::lock_guard<std::mutex> hold(m_currentFileLock);
    if (m_currentFile.CompareNoCase(path) == 0) return FALSE;
    m_currentFile = path;
    return TRUE;
}

// ---- the verbs ----------------------------------------------------------------------------------

PlayResult CPlayback::Play(const TrackRequest& request) {
    m_isStream = IsStreamPath(request.path);
    const PlayResult result = Begin(request);
    if (result.outcome != PlayResult::Started && m_listener) m_listener->OnTrackFailed(request.path);
    return result;
}

PlayResult CPlayback::PlayAlarmFile(const CString& path) {
    m_isStream = 0;
    return Begin({path, path});
}

PlayResult CPlayback::Begin(const TrackRequest& request) {
    PlayResult result;
    CSingleLock hold(&m_lock, TRUE);
    CSoundEngine* engine = m_engine;
    if (!engine) return result;
    const BOOL stream = m_isStream;
    const CString& played = request.played;
    if (played.IsEmpty() || !(stream ? EngineOpenUrl(engine, played) : EngineOpen(engine, played))) {
        result.outcome = PlayResult::NotOpened;
        return result;
    }
    m_playing = 1;
    result.outcome = PlayResult::Started;
    result.anotherFile = ChangeCurrentFile(request.path);
    if (!stream) m_trackLength = EngineGetDuration(engine);
    if (request.startMs > 0 && request.startMs < m_trackLength && !stream) EngineSeek(engine, request.startMs);
    m_trackPlayed = false;
    EnginePlay(engine);
    hold.Unlock();
    SetMonitorPriority(2);
    if (m_listener) m_listener->OnTrackStarted();
    return result;
}

void CPlayback::CloseTrack() {
    CSoundEngine* engine = m_engine;
    if (!engine) return;
    EnginePlayState state = EngineGetPlayState(engine);
    EngineSetWindow(engine, nullptr);
    EngineSetCallback(engine, nullptr, nullptr);
    if (state != EnginePlayStopped) EngineStop(engine);
    EngineClose(engine);
    // An end the engine told before belongs to this track, which stops here;
    // the monitor may already be waiting to hand it over.
    m_trackEnded = false;
    EngineSetWindow(engine, m_notifyWindow);
    EngineSetCallback(engine, EngineStateCallback, this);
}

void CPlayback::Stop(BOOL releaseEngine) {
    if (m_playing) {
        m_playing = 0;
        m_isStream = 0;
        {
            CSingleLock hold(&m_lock, TRUE);
            CloseTrack();
        }
        m_paused = 0;
        if (!releaseEngine) SetMonitorPriority(2);
    }
    if (releaseEngine) ReleaseEngine();
    if (m_listener) m_listener->OnTrackStopped();
}

void CPlayback::ReplayFromStart() {
    CSingleLock hold(&m_lock, TRUE);
    CSoundEngine* engine = m_engine;
    if (!engine) return;
    EngineSetCallback(engine, nullptr, nullptr);
    EngineStop(engine);
    m_trackEnded = false;
    m_trackPlayed = true;  // it played before; its start again is not told while detached
    EngineSeek(engine, 0);
    EnginePlay(engine);
    EngineSetCallback(engine, EngineStateCallback, this);
}

void CPlayback::Pause() {
    m_paused = 1;
    CSingleLock hold(&m_lock, TRUE);
    if (CSoundEngine* engine = m_engine) {
        EngineTogglePause(engine);
        EngineSetVolume(engine, 0);
    }
}

void CPlayback::Resume(BYTE volume) {
    m_paused = 0;
    // A track that ended while paused: the monitor hands it over now.
    if (m_trackEnded) SetEvent(m_trackEndEvent);
    CSingleLock hold(&m_lock, TRUE);
    if (CSoundEngine* engine = m_engine) {
        EngineSetVolume(engine, volume);
        EngineTogglePause(engine);
    }
}

void CPlayback::Seek(int positionMs) {
    CSingleLock hold(&m_lock, TRUE);
    if (CSoundEngine* engine = m_engine) EngineSeek(engine, positionMs);
}

void CPlayback::SeekBy(int deltaMs) {
    CSingleLock hold(&m_lock, TRUE);
    CSoundEngine* engine = m_engine;
    if (!engine) return;
    if (deltaMs > 0)
        EngineSeekForward(engine, deltaMs);
    else
        EngineSeekBackward(engine, -deltaMs);
}

void CPlayback::SetVolume(BYTE volume) {
    CSingleLock hold(&m_lock, TRUE);
    // The output keeps the volume also while there is no engine.
    EngineSetVolume(m_engine, volume);
}

BOOL CPlayback::StreamDeliveredWhole() {
    CSingleLock hold(&m_lock, TRUE);
    CSoundEngine* engine = m_engine;
    return engine && m_isStream && EngineStreamDeliveredWhole(engine);
}

int CPlayback::Position() {
    CSingleLock hold(&m_lock, TRUE);
    CSoundEngine* engine = m_engine;
    return engine ? EngineGetPosition(engine) : 0;
}

void CPlayback::SetStateForTests(BOOL playing, BOOL paused, BOOL stream) {
    m_playing = playing ? 1 : 0;
    m_paused = paused ? 1 : 0;
    m_isStream = stream ? 1 : 0;
}

void CPlayback::PeekEngineForTests(const std::function<void(CSoundEngine*)>& look) {
    CSingleLock hold(&m_lock, TRUE);
    look(m_engine);
}

// ---- the engine's callback and the monitor ------------------------------------------------------

void CPlayback::EngineStateCallback(void* self, intptr_t state) {
    auto* playback = static_cast<CPlayback*>(self);
    if (!playback) return;
    if (state == EnginePlayPlaying) {
        playback->m_trackPlayedTick = GetTickCount();
        playback->m_trackPlayed = true;
    }
    if (state != EnginePlayStopped) return;
    playback->m_trackEnded = true;
    SetEvent(playback->m_trackEndEvent);
    playback->SetMonitorPriority(1);
}

void CPlayback::StartMonitor() {
    if (m_monitorThread) return;
    m_monitorMayRun = 0;
    ResetEvent(m_quitEvent);
    m_monitorThread = CreateThread(nullptr, 0, MonitorProc, this, CREATE_SUSPENDED, nullptr);
    if (!m_monitorThread) return;
    SetThreadPriority(m_monitorThread, 3);
    ResumeThread(m_monitorThread);
}

void CPlayback::AskMonitorToEnd() {
    if (m_monitorThread) SetEvent(m_quitEvent);
}

void CPlayback::EndMonitor() {
    if (!m_monitorThread) return;
    SetEvent(m_quitEvent);
    WaitForSingleObject(m_monitorThread, INFINITE);
    CloseHandle(m_monitorThread);
    m_monitorThread = nullptr;
}

void CPlayback::WakeMonitor() {
    m_monitorMayRun = 1;
    SetEvent(m_wakeEvent);
}

void CPlayback::RestartMonitorCount() { SetEvent(m_resetEvent); }

void CPlayback::SetMonitorPriority(int priority) {
    if (HANDLE thread = m_monitorThread) SetThreadPriority(thread, priority);
}

BOOL CPlayback::Quitting() const { return WaitForSingleObject(m_quitEvent, 0) == WAIT_OBJECT_0; }

BOOL CPlayback::TakeCoordinator(DWORD timeoutMs) {
    if (!m_coordinator) return !Quitting();
    HANDLE handles[2] = {*m_coordinator, m_quitEvent};
    return WaitForMultipleObjects(2, handles, FALSE, timeoutMs) == WAIT_OBJECT_0;
}

void CPlayback::ReleaseCoordinator() {
    if (m_coordinator) m_coordinator->Unlock();
}

DWORD WINAPI CPlayback::MonitorProc(LPVOID self) {
    static_cast<CPlayback*>(self)->RunMonitor();
    return 1;
}

void CPlayback::RunMonitor() {
    HANDLE events[3] = {m_wakeEvent, m_quitEvent, m_trackEndEvent};
    int pass = 0;
    BOOL newTrack = TRUE;
    DWORD woke = WAIT_TIMEOUT;
    while (!Quitting()) {
        // A track ended by itself; an end of the program comes first. When
        // a stop (the user's Stop, Next or Previous) overtook the end, that
        // end is over: the user has moved on already, and the engine, just
        // started on another track, may still read as stopped. A paused
        // player keeps the end until it resumes: the engine ends a track
        // once the device holds all of it, and the paused device has not
        // played that yet.
        if (woke == WAIT_OBJECT_0 + 2) {
            if (!TakeCoordinator(INFINITE)) break;
            if (!m_paused && m_trackEnded.exchange(false) && m_listener) m_listener->OnTrackEnded();
            ReleaseCoordinator();
            SetThreadPriority(GetCurrentThread(), 2);
        }
        if (m_listener) m_listener->OnMonitorPass(pass, newTrack);
        newTrack = FALSE;
        if (Quitting()) break;

        // A new track starts the count again; otherwise the eighth pass ends
        // a round, which has the slower work.
        if (WaitForSingleObject(m_resetEvent, 0) == WAIT_OBJECT_0) {
            pass = 0;
            newTrack = TRUE;
        } else if (pass == 8) {
            if (m_listener) m_listener->OnMonitorRound();
            pass = 0;
        }

        // The next pass: woken, ended, or after 199 ms.
        ++pass;
        woke = WaitForMultipleObjects(3, events, FALSE, 199);
    }
}
