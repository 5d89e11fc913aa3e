// Playback.cpp: the verbs of playback over the sound engine, and the monitor
// thread.
//
// Around every stop the playback makes itself, the engine's window and
// callback are detached, so only natural ends and errors reach the monitor.
// The monitor never waits without its quit event, and it is never killed:
// EndMonitor sets the event and waits for the thread's end. A track opens
// on a thread of its own (OpenProc), with the engine detached the same way
// while it is out of the playback.
#include "playback/Playback.h"

#include <algorithm>

#include "EngineApi.h"
#include "kernel/SingleLock.h"
#include "kernel/Thread.h"
#include "playback/EngineSettings.h"
#include "playback/IPlaybackListener.h"
#include "playback/TrackFileInfo.h"
#include "PlayerGlobals.h"
#include "VellCore.h"

namespace {

BOOL IsStreamPath(const CString& path) { return path.Left(7) == u"http://"; }

// An overtaken open that has run this long is taken for stalled (a share
// that does not answer): its file is not opened again until it returns.
constexpr DWORD kStalledOpenMs = 1000;

}  // namespace

// What an open thread finds of its playback: nothing once the playback is
// gone (an open that stalled past the player's end disposes of its engine
// itself). The lock is held while an open thread works on the playback.
struct CPlayback::Anchor {
    explicit Anchor(CPlayback* playback) : owner(playback) {}
    std::mutex lock;
    CPlayback* owner;
};

// One open of a track, shared by the caller that waits for it and the
// thread that opens. Whoever comes second finishes it: the caller, when
// the open returned while it waited; else the open thread (the caller left:
// its wait ran out, or a verb overtook the open).
struct CPlayback::OpenTicket {
    OpenTicket(std::shared_ptr<Anchor> anchor, const TrackRequest& request, BOOL stream, CSoundEngine* engine,
               DWORD generation, DWORD releases, BOOL readOnly = FALSE)
        : anchor(std::move(anchor)),
          request(request),
          stream(stream),
          readOnly(readOnly),
          engine(engine),
          generation(generation),
          releases(releases),
          began(GetTickCount()),
          done(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
          overtaken(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
          finished(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
          settled(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}
    ~OpenTicket() {
        for (HANDLE event : {done, overtaken, finished, settled})
            if (event) CloseHandle(event);
    }
    // The engine leaves the ticket (started, back, or to be destroyed).
    CSoundEngine* TakeEngine() {
        CSoundEngine* taken = engine;
        engine = nullptr;
        SetEvent(settled);
        return taken;
    }
    OpenTicket(const OpenTicket&) = delete;
    OpenTicket& operator=(const OpenTicket&) = delete;

    const std::shared_ptr<Anchor> anchor;
    const TrackRequest request;
    const BOOL stream;
    const BOOL readOnly;  // a file read for what it is (ReadStoppedFile), never started
    CSoundEngine* engine;  // out of the playback while it opens
    const DWORD generation;
    const DWORD releases;  // the playback's count of engine releases when it began
    const DWORD began;
    const HANDLE done;       // manual-reset: the open returned
    const HANDLE overtaken;  // manual-reset: a verb overtook it
    const HANDLE finished;   // manual-reset: the open thread touches nothing more
    const HANDLE settled;    // manual-reset: the engine has left the ticket
    std::mutex mutex;        // guards the three below
    bool returned = false;
    bool opened = false;
    bool left = false;  // the caller left without it
    BOOL anotherFile = FALSE;
    int seekMs = -1;  // a seek asked while it opened (m_lock)
};

CPlayback::CPlayback(IPlaybackListener* listener, COwnedMutex* coordinator)
    : m_listener(listener),
      m_coordinator(coordinator),
      m_anchor(std::make_shared<Anchor>(this)),
      m_wakeEvent(CreateEvent(nullptr, FALSE, FALSE, nullptr)),
      m_quitEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
      m_trackEndEvent(CreateEvent(nullptr, FALSE, FALSE, nullptr)),
      m_resetEvent(CreateEvent(nullptr, FALSE, FALSE, nullptr)) {}

CPlayback::~CPlayback() {
    EndMonitor();
    {
        CSingleLock hold(&m_lock, TRUE);
        OvertakeOpenLocked();
    }
    // An open still running (a stalled share) is not waited for: from here
    // on it finds no playback, and destroys its engine when it returns.
    {
        std::lock_guard<std::mutex> guard(m_anchor->lock);
        m_anchor->owner = nullptr;
    }
    ReleaseEngine();
    for (HANDLE event : {m_wakeEvent, m_quitEvent, m_trackEndEvent, m_resetEvent})
        if (event) CloseHandle(event);
}

// ---- the engine's life ------------------------------------------------------------------------

int CPlayback::MakeEngine(HWND notifyWindow, const EngineSettings& settings) {
    CSingleLock hold(&m_lock, TRUE);
    AwaitEngineLocked();
    if (m_engine) return 0;
    // A new engine overtakes the open of the one that is out.
    if (m_opening) OvertakeOpenLocked();
    m_notifyWindow = notifyWindow;
    m_engineSettings = std::make_unique<EngineSettings>(settings);
    CSoundEngine* engine = CreateEngineLocked(settings);
    if (!engine) return -1;
    m_engine = engine;
    return 1;
}

CSoundEngine* CPlayback::CreateEngineLocked(const EngineSettings& settings) {
    VELL_ASSERT_HELD(m_lock);
    EngineSetPrereadOptions(settings.prereadBlockSize, 0, settings.prereadRefillBlocks, settings.prereadSlots);
    // Every EngineCreate, also one that failed, is paired with an EngineDestroy.
    CSoundEngine* engine = nullptr;
    for (int attempt = 0; attempt < 10 && !engine; ++attempt) {
        engine = EngineCreate();
        if (!engine) EngineDestroy(nullptr);
    }
    g_streamReceiveTimeout = settings.receiveTimeoutUs;
    g_streamConnectTimeout = settings.connectTimeoutUs;
    if (!engine) return nullptr;
    EngineSetWindow(engine, m_notifyWindow);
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
    return engine;
}

void CPlayback::ReleaseEngine() {
    CSingleLock hold(&m_lock, TRUE);
    OvertakeOpenLocked();
    ++m_releases;  // an engine out in an open does not come back
    if (CSoundEngine* engine = m_engine.exchange(nullptr)) EngineDestroy(engine);
}

void CPlayback::DisposeEngine(CSoundEngine* engine) {
    if (!engine) return;
    EngineSetWindow(engine, nullptr);
    EngineSetCallback(engine, nullptr, nullptr);
    EngineDestroy(engine);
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

BOOL CPlayback::TakeLock(DWORD timeoutMs, HANDLE stop) { return m_lock.LockOrStop(stop, timeoutMs); }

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

int CPlayback::ReadStoppedFile(const CString& path, TrackFileInfo& info, HANDLE stop) {
    // The engine leaves the playback for the reading, as for an open: a
    // Play overtakes the reading and takes the engine back when it returns.
    std::shared_ptr<OpenTicket> ticket;
    BOOL made = FALSE;
    {
        CSingleLock hold(&m_lock, TRUE);
        if (m_playing || m_opening) return -2;
        // A file whose open stalls is not tried again while it does.
        if (StalledLocked(path)) return 0;
        AwaitEngineLocked();
        CSoundEngine* engine = m_engine;
        if (!engine) {
            // Made while no other is: the one engine, with the plug-ins.
            engine = EngineCreate();
            if (!engine) {
                EngineDestroy(nullptr);
                return -1;
            }
            made = TRUE;
        } else {
            EngineSetWindow(engine, nullptr);
            EngineSetCallback(engine, nullptr, nullptr);
            m_engine = nullptr;
        }
        ticket = std::make_shared<OpenTicket>(m_anchor, TrackRequest{path, path}, FALSE, engine, m_generation,
                                              m_releases, TRUE);
        if (!IsStreamPath(path)) BeginFileWork();
        HANDLE thread = IsStreamPath(path)
                            ? nullptr
                            : CreateThread(nullptr, 0, OpenProc, new std::shared_ptr<OpenTicket>(ticket), 0, nullptr);
        if (!thread) {
            if (!IsStreamPath(path)) EndFileWork();
            std::vector<CSoundEngine*> dispose;
            if (made) dispose.push_back(ticket->TakeEngine());
            else TakeBackLocked(*ticket, dispose);
            hold.Unlock();
            for (CSoundEngine* e : dispose) DisposeEngine(e);
            return 0;
        }
        CloseHandle(thread);
        m_opening = ticket;
        m_openThreads.push_back(ticket);
    }
    HANDLE waits[3] = {ticket->done, ticket->overtaken, stop};
    const DWORD woke = WaitForMultipleObjects(stop ? 3 : 2, waits, FALSE, INFINITE);
    {
        std::lock_guard<std::mutex> guard(ticket->mutex);
        // Overtaken or stopped while the file does not answer: the engine
        // comes back when it does.
        if (woke != WAIT_OBJECT_0 && !ticket->returned) {
            ticket->left = true;
            return -2;
        }
    }
    // The engine is this reader's alone until it goes back.
    int length = 0;
    if (ticket->opened) {
        info.ReadFrom(ticket->engine);
        length = EngineGetDuration(ticket->engine);
        EngineClose(ticket->engine);
    }
    std::vector<CSoundEngine*> dispose;
    {
        CSingleLock hold(&m_lock, TRUE);
        if (m_opening == ticket) m_opening.reset();
        // A temporary engine goes, unless a Play waits for it.
        if (made && ticket->generation == m_generation)
            dispose.push_back(ticket->TakeEngine());
        else
            TakeBackLocked(*ticket, dispose);
        ForgetOpenLocked(ticket);
    }
    for (CSoundEngine* e : dispose) DisposeEngine(e);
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
    const PlayResult result = Begin(request, IsStreamPath(request.path));
    if ((result.outcome == PlayResult::NotOpened || result.outcome == PlayResult::NoEngine) && m_listener)
        m_listener->OnTrackFailed(request.path);
    return result;
}

PlayResult CPlayback::PlayAlarmFile(const CString& path) { return Begin({path, path}, FALSE); }

BOOL CPlayback::WaitsBoundedHere() const { return GetCurrentThreadId() == m_limitedThread; }

void CPlayback::LimitOpenWait(DWORD threadId, DWORD waitMs) {
    CSingleLock hold(&m_lock, TRUE);
    m_limitedThread = threadId;
    m_limitedWaitMs = waitMs;
}

BOOL CPlayback::IsOpening() const {
    CSingleLock hold(const_cast<COwnedMutex*>(&m_lock), TRUE);
    return m_opening != nullptr;
}

int CPlayback::AbandonedOpens() const {
    CSingleLock hold(const_cast<COwnedMutex*>(&m_lock), TRUE);
    int count = 0;
    for (const auto& ticket : m_openThreads) {
        std::lock_guard<std::mutex> guard(ticket->mutex);
        count += ticket->left && !ticket->returned ? 1 : 0;
    }
    return count;
}

void CPlayback::OvertakeOpenLocked() {
    VELL_ASSERT_HELD(m_lock);
    ++m_generation;
    if (m_opening) {
        SetEvent(m_opening->overtaken);
        m_opening.reset();
    }
}

BOOL CPlayback::StalledLocked(const CString& played) const {
    VELL_ASSERT_HELD(m_lock);
    for (const auto& ticket : m_openThreads) {
        std::lock_guard<std::mutex> guard(ticket->mutex);
        if (ticket->left && !ticket->returned && GetTickCount() - ticket->began >= kStalledOpenMs &&
            ticket->request.played.CompareNoCase(played) == 0)
            return TRUE;
    }
    return FALSE;
}

void CPlayback::ForgetOpenLocked(const std::shared_ptr<OpenTicket>& ticket) {
    VELL_ASSERT_HELD(m_lock);
    // Listed until the open has returned and its engine has left it (its
    // caller takes it after the return): a Play meanwhile waits for it.
    std::lock_guard<std::mutex> guard(ticket->mutex);
    if (!ticket->returned || WaitForSingleObject(ticket->settled, 0) != WAIT_OBJECT_0) return;
    m_openThreads.erase(std::remove(m_openThreads.begin(), m_openThreads.end(), ticket), m_openThreads.end());
}

BOOL CPlayback::EngineOutLocked() const {
    VELL_ASSERT_HELD(m_lock);
    // An engine out in an open since the last release (one from before it does not come back).
    for (const auto& ticket : m_openThreads)
        if (ticket->releases == m_releases && WaitForSingleObject(ticket->settled, 0) != WAIT_OBJECT_0) return TRUE;
    return FALSE;
}

void CPlayback::AwaitEngineLocked() {
    VELL_ASSERT_HELD(m_lock);
    const DWORD began = GetTickCount();
    while (!m_engine) {
        // The latest open that still has the engine out.
        std::shared_ptr<OpenTicket> out;
        for (const auto& ticket : m_openThreads)
            if (ticket != m_opening && WaitForSingleObject(ticket->settled, 0) != WAIT_OBJECT_0) out = ticket;
        if (!out) return;
        bool returned;
        {
            std::lock_guard<std::mutex> guard(out->mutex);
            returned = out->returned;
        }
        // An overtaken open that has returned no longer touches its engine,
        // and its caller may wait for the coordinator's lock this thread
        // holds: the engine comes back here (the caller then finds none).
        // A reader uses its engine outside the lock until it gives it back.
        if (returned && !out->readOnly && out->generation != m_generation && !m_opening &&
            out->releases == m_releases) {
            std::vector<CSoundEngine*> none;
            TakeBackLocked(*out, none);
            ForgetOpenLocked(out);
            continue;
        }
        // Else a while for it: one that has returned from this wait on, one
        // still opening from its start (then it is taken for stalled).
        const DWORD waited = GetTickCount() - (returned ? began : out->began);
        if (waited >= kStalledOpenMs) return;
        const int depth = m_lock.ReleaseAll();
        WaitForSingleObject(out->settled, kStalledOpenMs - waited);
        m_lock.Retake(depth);
        if (WaitForSingleObject(out->settled, 0) != WAIT_OBJECT_0) return;
    }
}

void CPlayback::TakeBackLocked(OpenTicket& ticket, std::vector<CSoundEngine*>& dispose) {
    VELL_ASSERT_HELD(m_lock);
    CSoundEngine* engine = ticket.TakeEngine();
    if (!engine) return;
    if (m_engine || m_opening || ticket.releases != m_releases) {
        dispose.push_back(engine);
        return;
    }
    m_engine = engine;
    EngineSetWindow(engine, m_notifyWindow);
    EngineSetCallback(engine, EngineStateCallback, this);
}

PlayResult CPlayback::Begin(const TrackRequest& request, BOOL stream) {
    PlayResult result;
    std::shared_ptr<OpenTicket> ticket;
    {
        CSingleLock hold(&m_lock, TRUE);
        OvertakeOpenLocked();
        // An open overtaken just now has the engine: it comes back when that open returns.
        AwaitEngineLocked();
        if (m_opening) OvertakeOpenLocked();
        // The engine stays with an open that has not returned for a while (a
        // share that does not answer, or a machine too busy to run it): the
        // track opens in an engine made again, and that one goes when its
        // open returns.
        if (!m_engine && m_engineSettings && EngineOutLocked())
            m_engine = CreateEngineLocked(*m_engineSettings);
        m_isStream = stream;
        CSoundEngine* engine = m_engine;
        if (!engine) return result;
        result.outcome = PlayResult::NotOpened;
        if (request.played.IsEmpty() || StalledLocked(request.played)) {
            m_playing = 0;
            return result;
        }
        // The engine leaves the playback while it opens: nobody else calls it,
        // and nothing it tells reaches the window or the monitor.
        EngineSetWindow(engine, nullptr);
        EngineSetCallback(engine, nullptr, nullptr);
        m_engine = nullptr;
        ticket = std::make_shared<OpenTicket>(m_anchor, request, stream, engine, m_generation, m_releases);
        BeginFileWork();
        HANDLE thread = CreateThread(nullptr, 0, OpenProc, new std::shared_ptr<OpenTicket>(ticket), 0, nullptr);
        if (!thread) {
            EndFileWork();
            m_engine = engine;
            EngineSetWindow(engine, m_notifyWindow);
            EngineSetCallback(engine, EngineStateCallback, this);
            m_playing = 0;
            return result;
        }
        CloseHandle(thread);
        m_opening = ticket;
        m_openThreads.push_back(ticket);
        m_playing = 1;
    }

    // The wait: the open's end, a verb that overtakes it, the monitor's end
    // (on the monitor). The coordinator's lock is free meanwhile, and taken
    // back only once nothing of this open is left that another thread
    // waits for (an overtaken open's engine comes back first).
    const DWORD self = GetCurrentThreadId();
    const BOOL limited = self == m_limitedThread;
    const BOOL monitor = self == m_monitorThreadId;
    HANDLE waits[3] = {ticket->done, ticket->overtaken, m_quitEvent};
    const int depth = m_coordinator ? m_coordinator->ReleaseAll() : 0;
    const DWORD woke = WaitForMultipleObjects(monitor ? 3 : 2, waits, FALSE, limited ? m_limitedWaitMs.load() : INFINITE);
    BOOL left = FALSE;
    if (woke != WAIT_OBJECT_0) {
        std::lock_guard<std::mutex> guard(ticket->mutex);
        // The open goes on without its caller, and finishes by itself.
        if (!ticket->returned) {
            ticket->left = true;
            left = TRUE;
            result.outcome = woke == WAIT_TIMEOUT ? PlayResult::StillOpening : PlayResult::Superseded;
        }
    }
    std::vector<CSoundEngine*> dispose;
    if (!left) {
        CSingleLock hold(&m_lock, TRUE);
        if (ticket->generation != m_generation) {
            TakeBackLocked(*ticket, dispose);
            ForgetOpenLocked(ticket);
            result.outcome = PlayResult::Superseded;
            left = TRUE;
        }
    }
    for (CSoundEngine* engine : dispose) DisposeEngine(engine);
    dispose.clear();
    if (m_coordinator) m_coordinator->Retake(depth);
    if (left) return result;
    // The caller's state is stable again (its lock is back): does it still want the track?
    const BOOL wanted = !ticket->opened || !request.stillWanted || request.stillWanted();
    {
        CSingleLock hold(&m_lock, TRUE);
        if (ticket->generation != m_generation) {
            TakeBackLocked(*ticket, dispose);
            result.outcome = PlayResult::Superseded;
        } else if (!wanted) {
            DropOpenedLocked(*ticket);
            result.outcome = PlayResult::Superseded;
        } else if (StartOpenedLocked(*ticket)) {
            result.outcome = PlayResult::Started;
            result.anotherFile = ticket->anotherFile;
        }
        ForgetOpenLocked(ticket);
    }
    for (CSoundEngine* engine : dispose) DisposeEngine(engine);
    if (result.outcome == PlayResult::Started) {
        SetMonitorPriority(2);
        if (m_listener) m_listener->OnTrackStarted();
    }
    return result;
}

void CPlayback::DropOpenedLocked(OpenTicket& ticket) {
    VELL_ASSERT_HELD(m_lock);
    m_opening.reset();
    CSoundEngine* engine = ticket.TakeEngine();
    m_engine = engine;
    EngineSetWindow(engine, m_notifyWindow);
    EngineSetCallback(engine, EngineStateCallback, this);
    m_playing = 0;
}

BOOL CPlayback::StartOpenedLocked(OpenTicket& ticket) {
    VELL_ASSERT_HELD(m_lock);
    if (!ticket.opened) {
        DropOpenedLocked(ticket);
        return FALSE;
    }
    m_opening.reset();
    CSoundEngine* engine = ticket.TakeEngine();
    m_engine = engine;
    EngineSetWindow(engine, m_notifyWindow);
    EngineSetCallback(engine, EngineStateCallback, this);
    ticket.anotherFile = ChangeCurrentFile(ticket.request.path);
    if (!ticket.stream) m_trackLength = EngineGetDuration(engine);
    const int startMs = ticket.seekMs >= 0 ? ticket.seekMs : ticket.request.startMs;
    if (startMs > 0 && startMs < m_trackLength && !ticket.stream) EngineSeek(engine, startMs);
    m_trackPlayed = false;
    m_trackEnded = false;
    // A level set while the engine was out; a pause asked meanwhile holds from the start.
    EngineSetVolume(engine, BYTE(g_engineVolume.load()));
    EnginePlay(engine);
    if (m_paused) {
        EngineTogglePause(engine);
        EngineSetVolume(engine, 0);
    }
    return TRUE;
}

DWORD WINAPI CPlayback::OpenProc(LPVOID param) {
    std::shared_ptr<OpenTicket> ticket;
    {
        std::unique_ptr<std::shared_ptr<OpenTicket>> handed(static_cast<std::shared_ptr<OpenTicket>*>(param));
        ticket = *handed;
    }
    CString played = ticket->request.played;
    if (ticket->request.prepare) ticket->request.prepare(played);
    const BOOL opened = ticket->stream ? EngineOpenUrl(ticket->engine, played) : EngineOpen(ticket->engine, played);
    bool left;
    {
        std::lock_guard<std::mutex> guard(ticket->mutex);
        ticket->returned = true;
        ticket->opened = opened;
        left = ticket->left;
    }
    SetEvent(ticket->done);
    {
        std::lock_guard<std::mutex> guard(ticket->anchor->lock);
        if (CPlayback* self = ticket->anchor->owner) {
            if (left) self->FinishLateOpen(ticket);
            CSingleLock hold(&self->m_lock, TRUE);
            self->ForgetOpenLocked(ticket);
        } else {
            DisposeEngine(ticket->TakeEngine());
        }
    }
    SetEvent(ticket->finished);
    EndFileWork();
    return 0;
}

void CPlayback::FinishLateOpen(const std::shared_ptr<OpenTicket>& ticket) {
    // Overtaken: the engine comes back (or goes, when another came
    // meanwhile), nobody is told.
    std::vector<CSoundEngine*> dispose;
    auto overtaken = [&] {
        if (ticket->generation == m_generation && !ticket->readOnly) return false;
        if (m_opening == ticket) m_opening.reset();
        TakeBackLocked(*ticket, dispose);
        return true;
    };
    BOOL gone;
    {
        CSingleLock hold(&m_lock, TRUE);
        gone = overtaken();
    }
    // A late open: it starts its track as its caller would have, the
    // coordinator's lock held, so that no track end comes in between.
    BOOL started = FALSE;
    if (!gone) {
        if (m_coordinator) m_coordinator->Lock();
        const TrackRequest& request = ticket->request;
        const BOOL wanted = !ticket->opened || !request.stillWanted || request.stillWanted();
        CSingleLock hold(&m_lock, TRUE);
        gone = overtaken();
        if (!gone && !wanted) {
            DropOpenedLocked(*ticket);
            gone = TRUE;
        } else if (!gone) {
            started = StartOpenedLocked(*ticket);
        }
    }
    if (!gone) {
        if (started) SetMonitorPriority(2);
        if (m_listener) {
            if (started)
                m_listener->OnTrackStarted();
            else
                m_listener->OnTrackFailed(ticket->request.path);
            m_listener->OnLateTrackOpened(started);
        }
    }
    if (m_coordinator && m_coordinator->HeldHere()) m_coordinator->Unlock();
    for (CSoundEngine* engine : dispose) DisposeEngine(engine);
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
    {
        CSingleLock hold(&m_lock, TRUE);
        OvertakeOpenLocked();
    }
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
    if (CSoundEngine* engine = m_engine)
        EngineSeek(engine, positionMs);
    else if (m_opening)
        m_opening->seekMs = positionMs;  // where the track starts once it has opened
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
    return m_coordinator->LockOrStop(m_quitEvent, timeoutMs);
}

void CPlayback::ReleaseCoordinator() {
    if (m_coordinator) m_coordinator->Unlock();
}

DWORD WINAPI CPlayback::MonitorProc(LPVOID self) {
    static_cast<CPlayback*>(self)->RunMonitor();
    return 1;
}

void CPlayback::RunMonitor() {
    m_monitorThreadId = GetCurrentThreadId();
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
