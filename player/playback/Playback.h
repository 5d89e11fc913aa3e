// Playback.h: CPlayback, the player's playback: it owns the sound engine and
// its lock, what plays (the current file, playing, paused, paused by a call,
// the track's length and position), the track end the engine tells, and the
// monitor thread that hands that end to the listener and paces the
// listener's periodic work. Its methods are the verbs of playback; what
// follows from them in the window (labels, the list, the Remote values) is
// the listener's (the frame's).
//
// Locks, in the order they are taken:
//   1. the coordinator's lock (given at construction: the playlist's lock,
//      playlist/Playlist.h). The one who coordinates playback with the list holds
//      it around every sequence of verbs that must not interleave with a
//      track end (stop, open, start the next one). The monitor takes it
//      before it takes a track end and holds it while OnTrackEnded runs, so
//      a stop made under it either comes before the end (and the end is
//      dropped) or after the listener has moved on.
//   2. m_lock, the playback's own (recursive, owned by a thread). It guards
//      the engine: every call on it, its creation and destruction. Any thread
//      may take it, through the verbs or LockEngine, but never for longer
//      than the engine calls (ReadStoppedFile's reading of tags among them):
//      whoever holds it never takes the coordinator's lock unless it held
//      that already, shows no window and tells no listener.
//   3. m_currentFileLock, held only to copy the current file's path in or
//      out; nothing else is taken under it.
// The flags (playing, paused, the track end) are atomics: they are read
// without a lock, and written by the verbs (the coordinator's lock held
// where a track end must not slip between).
#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include "kernel/CString.h"
#include "kernel/Mutex.h"
#include "kernel/WinTypes.h"

class CSoundEngine;
class IPlaybackListener;

class CPlayback {
public:
    // listener is told of the tracks; coordinator may be null (a playback
    // nobody coordinates with a list: the monitor takes no lock for an end).
    CPlayback(IPlaybackListener* listener, CMutex* coordinator);
    // Ends the monitor and destroys the engine.
    ~CPlayback();
    CPlayback(const CPlayback&) = delete;
    CPlayback& operator=(const CPlayback&) = delete;

    // The engine with the playback's lock held, for tag reads, effect
    // settings and the engine's set-up: Get() is null when there is no
    // engine, or when the lock was not taken (Held()).
    class CEngineLock {
    public:
        ~CEngineLock();
        CEngineLock(CEngineLock&& other) noexcept;
        CEngineLock(const CEngineLock&) = delete;
        CEngineLock& operator=(const CEngineLock&) = delete;
        CEngineLock& operator=(CEngineLock&&) = delete;
        CSoundEngine* Get() const { return m_engine; }
        explicit operator bool() const { return m_engine != nullptr; }
        BOOL Held() const { return m_lock != nullptr; }

    private:
        friend class CPlayback;
        CEngineLock(CMutex* lock, CSoundEngine* engine) : m_lock(lock), m_engine(engine) {}
        CMutex* m_lock;
        CSoundEngine* m_engine;
    };
    // Waits up to timeoutMs for the lock; a signalled stop (a worker told to
    // end) ends the wait too, and then nothing is held.
    CEngineLock LockEngine(DWORD timeoutMs = INFINITE, HANDLE stop = nullptr);

    // ---- the engine's life ----
    // Makes the engine when there is none, telling its state to notifyWindow
    // (WM_PLAYER_NOTIFY) and its track ends to the monitor: 1 made now (the
    // caller sets it up through LockEngine), 0 there was one, -1 none could
    // be made.
    int MakeEngine(HWND notifyWindow);
    BOOL HasEngine() const { return m_engine != nullptr; }
    void ReleaseEngine();
    // The end of the session: what the device still holds is not played
    // out, and the device closes on its own thread (only at exit: a track's
    // tail plays whole otherwise).
    void EndOutput();
    // Reads a file that does not play: opens it in the engine (a temporary
    // one when there is none), hands the engine to whileOpen (the engine's
    // calls on the open file, its tags, under the lock: nothing more) and
    // returns the file's length, 0 when it could not be opened (whileOpen
    // does not run), -1 when no engine could be made.
    int ReadStoppedFile(const CString& path, const std::function<void(CSoundEngine*)>& whileOpen);

    // ---- the verbs ----
    // Opens path (a stream for an http:// URL), from played when that is set
    // (a copy); an empty played opens nothing. FALSE, told to OnTrackFailed,
    // when it could not be opened.
    BOOL Open(const CString& path, const CString& played);
    // The alarm's file (never a stream, never a copy); FALSE when it could
    // not be opened, which the alarm tells itself.
    BOOL OpenAlarmFile(const CString& path);
    // Playing from here on with path the current file; TRUE when it is
    // another file than the current one.
    BOOL BeginTrack(const CString& path);
    // The open file's length becomes the track length (not for a stream).
    void TakeLength();
    // Plays the open track (dontStart: ready, paused on the device), tells OnTrackStarted.
    void Start(BOOL dontStart);
    // Stops and closes what plays (its engine destroyed with releaseEngine),
    // drops a track end told before, tells OnTrackStopped.
    void Stop(BOOL releaseEngine);
    // The track once more from its start, its end told afresh (the repeat
    // of one track, the alarm file's repeat).
    void ReplayFromStart();
    // The device pauses and goes silent / plays on at volume. SetPaused is
    // the flag, which the coordinator's lock guards: a track that ended
    // while paused is handed over once it is cleared.
    void Pause();
    void Resume(BYTE volume);
    void SetPaused(BOOL paused);
    void SetPausedByCall(BOOL paused) { m_pausedByCall = paused; }
    void Seek(int positionMs);
    void SeekBy(int deltaMs);
    // The output's volume, kept for the next engine when there is none.
    void SetVolume(BYTE volume);
    // The engine's position (ms), 0 without an engine.
    int Position();

    // ---- what plays ----
    BOOL IsPlaying() const { return m_playing; }
    BOOL IsPaused() const { return m_paused; }
    BOOL IsPausedByCall() const { return m_pausedByCall; }
    BOOL IsStream() const { return m_isStream; }
    // What opens next is taken for a file until Open says otherwise.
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
    // Test seam: a play state without an engine (the menus' and commands' tests).
    void SetStateForTests(BOOL playing, BOOL paused, BOOL stream);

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
    static void EngineStateCallback(void* self, intptr_t state);
    static DWORD WINAPI MonitorProc(LPVOID self);
    void RunMonitor();
    // Detaches the engine's window and callback, stops and closes its track,
    // drops the end told before, and attaches them again.
    void CloseTrack();
    BOOL Quitting() const;

    IPlaybackListener* const m_listener;
    CMutex* const m_coordinator;
    CMutex m_lock;
    std::atomic<CSoundEngine*> m_engine{nullptr};
    HWND m_notifyWindow = nullptr;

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

    HANDLE m_monitorThread = nullptr;
    HANDLE m_wakeEvent;       // auto-reset: playback started, look at once
    HANDLE m_quitEvent;       // manual-reset: the monitor ends
    HANDLE m_trackEndEvent;   // auto-reset: the engine told of an end
    HANDLE m_resetEvent;      // auto-reset: a new track, count passes again
    std::atomic<int> m_monitorMayRun{0};
};
