// Playback.h: CPlayback, the player's playback: it owns the sound engine and
// its lock, what plays (the current file, playing, paused, paused by a call,
// the track's length and position), the track end the engine tells, and the
// monitor thread that hands that end to the listener and paces the
// listener's periodic work. Its methods are the verbs of playback (play a
// track, pause, resume, seek, stop) and the questions it answers with a
// snapshot (Status); the engine never leaves it. What follows from them in
// the window (labels, the list, the Remote values) is the listener's (the
// frame's).
//
// Opening a track is slow work (a file on a stalled share, a station's
// host): it runs on a thread of its own, outside every lock. Play takes the
// engine out of the playback for the open (the other verbs see none
// meanwhile and never wait for it), gives the coordinator's lock up while
// the caller waits, takes it back, and starts the track only when no verb
// came in between (Stop, another Play, the engine's release): such a verb
// overtakes the open, whose engine is then destroyed when it returns. The
// thread named by LimitOpenWait (the UI thread) waits a bounded time; an
// open that takes longer goes on, and starts its track itself when it is
// done (OnLateTrackOpened). An open still stalled a while after it was
// overtaken is not tried again for the same file until it returns.
//
// Locks, in the order they are taken:
//   1. the coordinator's lock (given at construction: the playlist's lock,
//      playlist/Playlist.h). The one who coordinates playback with the list
//      holds it around every sequence of verbs that must not interleave with
//      a track end (stop, play the next one, pause, resume). The monitor takes
//      it before it takes a track end and holds it while OnTrackEnded runs,
//      so a stop made under it either comes before the end (and the end is
//      dropped) or after the listener has moved on. Play gives it up while
//      the track opens and takes it back before it starts the track: the
//      caller re-checks what it decided.
//   2. m_lock, the playback's own (recursive, owned by a thread). It guards
//      the engine (every call on it, its creation and destruction), the open
//      in flight and the generation of verbs. Any thread may take it through
//      the verbs, which hold it no longer than their engine calls: whoever
//      holds it never takes the coordinator's lock unless it held that
//      already, opens no track, shows no window and tells no listener.
//   3. m_currentFileLock, held only to copy the current file's path in or
//      out; nothing else is taken under it.
// The flags (playing, paused, the track end) are atomics: they are read
// without a lock, and written by the verbs (the coordinator's lock held
// where a track end must not slip between). Playing is set from the moment
// a track is asked to open: a stop between two tracks stops the one opening.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "kernel/CString.h"
#include "playback/OwnedMutex.h"
#include "kernel/WinTypes.h"
#include "playback/EngineSettings.h"
#include "playback/PlaybackStatus.h"
#include "playback/TrackRequest.h"

class CSoundEngine;
class IPlaybackListener;
struct EffectPreset;
struct TrackFileInfo;

class CPlayback {
public:
    // listener is told of the tracks; coordinator may be null (a playback
    // nobody coordinates with a list: the monitor takes no lock for an end).
    CPlayback(IPlaybackListener* listener, COwnedMutex* coordinator);
    // Ends the monitor, overtakes an open in flight (not waiting for it),
    // and destroys the engine.
    ~CPlayback();
    CPlayback(const CPlayback&) = delete;
    CPlayback& operator=(const CPlayback&) = delete;

    // ---- the engine's life ----
    // Makes the engine when there is none, set up by settings, telling its
    // state to notifyWindow (WM_PLAYER_NOTIFY) and its track ends to the
    // monitor: 1 made now, 0 there was one, -1 none could be made. The
    // read-ahead and the stream time-outs hold for every engine.
    int MakeEngine(HWND notifyWindow, const EngineSettings& settings);
    BOOL HasEngine() const { return m_engine != nullptr; }
    void ReleaseEngine();
    // The live effect (a preset chosen, a slider moved) to the engine there
    // is; the next engine takes it from its settings.
    void SetEffect(const EffectPreset& effect);
    // The end of the session: what the device still holds is not played
    // out, and the device closes on its own thread (only at exit: a track's
    // tail plays whole otherwise).
    void EndOutput();

    // ---- the verbs ----
    // Plays request.path (a stream when it is an http:// URL) from
    // request.played, from its start position: playing from here on, the
    // path the current file, a file's length the track length; tells
    // OnTrackStarted, or OnTrackFailed when it could not be opened or there
    // is no engine (the coordinator's lock held again, when the caller held
    // it). Superseded: a verb came while the track opened, and nothing of
    // this call is left. StillOpening: the caller's wait ran out (the
    // thread of LimitOpenWait): playing, and the rest told later.
    PlayResult Play(const TrackRequest& request);
    // The alarm's file: never a stream, never a copy, from its start; a
    // failure is not told (the alarm tells it itself).
    PlayResult PlayAlarmFile(const CString& path);
    // Play on threadId waits at most waitMs for the open (the UI thread).
    void LimitOpenWait(DWORD threadId, DWORD waitMs);
    // The calling thread is that one.
    BOOL WaitsBoundedHere() const;
    // A track opens now.
    BOOL IsOpening() const;
    // Opens that run although nobody waits for them any more (a stalled
    // share); the program does not wait for them at its end.
    int AbandonedOpens() const;
    // Stops and closes what plays (its engine destroyed with releaseEngine),
    // drops a track end told before, tells OnTrackStopped.
    void Stop(BOOL releaseEngine);
    // The track once more from its start, its end told afresh (the repeat
    // of one track, the alarm file's repeat).
    void ReplayFromStart();
    // Paused from here on: the device pauses and goes silent. Resume plays
    // on at volume and hands a track that ended while paused to the monitor.
    // The coordinator's lock is held: the monitor decides on a track end by
    // the paused flag.
    void Pause();
    void Resume(BYTE volume);
    void SetPausedByCall(BOOL paused) { m_pausedByCall = paused; }
    void Seek(int positionMs);
    void SeekBy(int deltaMs);
    // The output's volume, kept for the next engine when there is none.
    void SetVolume(BYTE volume);
    // The engine's position (ms), 0 without an engine.
    int Position();

    // ---- questions ----
    // What plays and what the engine says of it, under the lock, waited for
    // up to timeoutMs; a signalled stop (a worker told to end) ends the wait
    // too. Not taken (status.taken FALSE) after either.
    PlaybackStatus Status(DWORD timeoutMs = INFINITE, HANDLE stop = nullptr);
    // The tag, format and cover of the file that is open in the engine (what
    // plays), waited for as Status; FALSE without an engine or not taken.
    BOOL ReadOpenFile(TrackFileInfo& info, HANDLE stop = nullptr);
    // Reads a file that does not play: opens it in the engine (a temporary
    // one when there is none), reads info and returns the file's length, 0
    // when it could not be opened (info stays empty), -1 when no engine
    // could be made, -2 when it was not read: a track plays or opens, a Play
    // overtook the reading, or stop (a worker's) came first. The reading is
    // an open (see above): nothing is held while the file is read.
    int ReadStoppedFile(const CString& path, TrackFileInfo& info, HANDLE stop);

    // ---- what plays ----
    BOOL IsPlaying() const { return m_playing; }
    BOOL IsPaused() const { return m_paused; }
    BOOL IsPausedByCall() const { return m_pausedByCall; }
    BOOL IsStream() const { return m_isStream; }
    // What plays next is taken for a file until Play says otherwise.
    void ForgetStream() { m_isStream = 0; }
    // The file that plays or, stopped, the one the track display shows and
    // whose length TrackLength is. The UI thread, the monitor and the
    // track-information worker write it, and any thread reads it (the remote
    // core's plug-ins on the UI thread while the worker takes a new
    // selection): it has a lock of its own, held only to copy the path, and
    // a reader gets its own copy.
    CString CurrentFile() const;
    void SetCurrentFile(const CString& path);
    // path becomes the current file; FALSE when it was that already (case
    // ignored), and then nothing changes.
    BOOL ChangeCurrentFile(const CString& path);
    void ForgetCurrentFile() { SetCurrentFile(CString()); }
    int TrackLength() const { return m_trackLength; }
    void SetTrackLength(int lengthMs) { m_trackLength = lengthMs; }
    // The track started last has played (the engine said so), and when
    // (GetTickCount); taking it clears it. A track that stops without
    // having played could not be opened.
    BOOL TakeTrackPlayed() { return m_trackPlayed.exchange(false); }
    DWORD TrackPlayedTick() const { return m_trackPlayedTick; }
    // The stream that plays or ended declared its length and delivered all
    // of it: a clip served over HTTP, not a live stream that broke off.
    BOOL StreamDeliveredWhole();
    // Test seams: a play state without an engine (the menus' and commands'
    // tests); the engine, under the lock, to look at (null when there is none).
    void SetStateForTests(BOOL playing, BOOL paused, BOOL stream);
    void PeekEngineForTests(const std::function<void(CSoundEngine*)>& look);

    // ---- the monitor thread ----
    void StartMonitor();
    // Asks the monitor to end (it ends at its next look); EndMonitor also
    // waits for it.
    void AskMonitorToEnd();
    void EndMonitor();
    // Playback has started: the monitor looks at once, and from now on
    // passes with the engine (MonitorMayRun).
    void WakeMonitor();
    BOOL MonitorMayRun() const { return m_monitorMayRun; }
    // A new track: the pass count starts again.
    void RestartMonitorCount();
    // The monitor's priority (the layer's levels: 1 above normal ... 3 below).
    void SetMonitorPriority(int priority);
    // For the listener's work on the monitor thread: the coordinator's lock,
    // waited for up to timeoutMs and given up when the monitor is to end.
    BOOL TakeCoordinator(DWORD timeoutMs);
    void ReleaseCoordinator();

private:
    struct Anchor;
    struct OpenTicket;
    static void EngineStateCallback(void* self, intptr_t state);
    static DWORD WINAPI MonitorProc(LPVOID self);
    void RunMonitor();
    // Opens request.played on an open thread and starts it (see Play);
    // tells OnTrackStarted, a failure to nobody.
    PlayResult Begin(const TrackRequest& request, BOOL stream);
    static DWORD WINAPI OpenProc(LPVOID ticket);
    // The open's end, after its caller left: the track starts (or not) and
    // the listener is told, the coordinator's lock held.
    void FinishLateOpen(const std::shared_ptr<OpenTicket>& ticket);
    // Under m_lock: the open ends as its generation is still the playback's:
    // the engine back, the track started.
    BOOL StartOpenedLocked(OpenTicket& ticket);
    // Under m_lock: the opened track is not wanted (or could not be opened):
    // the engine back, nothing plays.
    void DropOpenedLocked(OpenTicket& ticket);
    // Under m_lock: a verb overtakes the open in flight (its waiter wakes).
    void OvertakeOpenLocked();
    // An engine nobody plays any more, detached and destroyed.
    static void DisposeEngine(CSoundEngine* engine);
    BOOL StalledLocked(const CString& played) const;
    // Under m_lock (given up while it waits): without an engine because an
    // overtaken open still has it out, waits a while for it to come back.
    void AwaitEngineLocked();
    // Under m_lock: the engine of an overtaken open is the playback's again
    // while it has none and has not let go of its engine since the open
    // began; else it goes to dispose (destroyed after the lock).
    void TakeBackLocked(OpenTicket& ticket, std::vector<CSoundEngine*>& dispose);
    // The open leaves the list of those under way once it has returned and
    // its engine has left it.
    void ForgetOpenLocked(const std::shared_ptr<OpenTicket>& ticket);
    // An open that began since the last release still has the engine.
    BOOL EngineOutLocked() const;
    // A new engine as the settings say, told to the window and this playback; null when none could be made.
    CSoundEngine* CreateEngineLocked(const EngineSettings& settings);
    // Waits for the lock as Status does; TRUE when it is held.
    BOOL TakeLock(DWORD timeoutMs, HANDLE stop);
    // Detaches the engine's window and callback, stops and closes its track,
    // drops the end told before, and attaches them again.
    void CloseTrack();
    BOOL Quitting() const;

    IPlaybackListener* const m_listener;
    COwnedMutex* const m_coordinator;
    COwnedMutex m_lock;
    // Counts the verbs that overtake an open: Stop, Play, ReleaseEngine;
    // and the releases of the engine.
    DWORD m_generation = 0;
    DWORD m_releases = 0;
    // The open in flight, and those still running after they were overtaken.
    std::shared_ptr<OpenTicket> m_opening;
    std::vector<std::shared_ptr<OpenTicket>> m_openThreads;
    std::shared_ptr<Anchor> m_anchor;
    std::atomic<DWORD> m_limitedThread{0};
    std::atomic<DWORD> m_limitedWaitMs{INFINITE};
    std::atomic<CSoundEngine*> m_engine{nullptr};
    HWND m_notifyWindow = nullptr;
    // What the engine was made with: an engine made again in place of one an
    // open that does not return keeps (MakeEngine, m_lock).
    std::unique_ptr<EngineSettings> m_engineSettings;

    std::atomic<int> m_playing{0};
    std::atomic<int> m_paused{0};
    std::atomic<int> m_pausedByCall{0};
    std::atomic<int> m_isStream{0};
    mutable std::mutex m_currentFileLock;
    CString m_currentFile;
    std::atomic<int> m_trackLength{0};
    // The engine told of a track's end and no stop has overtaken it since:
    // the monitor hands over only such an end. Kept while paused: the
    // paused device has not played the end yet.
    std::atomic<bool> m_trackEnded{false};
    std::atomic<bool> m_trackPlayed{false};
    std::atomic<DWORD> m_trackPlayedTick{0};

    // Read by the engine's callback on its own thread.
    std::atomic<HANDLE> m_monitorThread{nullptr};
    std::atomic<DWORD> m_monitorThreadId{0};
    HANDLE m_wakeEvent;       // auto-reset: playback started, look at once
    HANDLE m_quitEvent;       // manual-reset: the monitor ends
    HANDLE m_trackEndEvent;   // auto-reset: the engine told of an end
    HANDLE m_resetEvent;      // auto-reset: a new track, count passes again
    std::atomic<int> m_monitorMayRun{0};
};
