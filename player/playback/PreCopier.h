// PreCopier.h: plays files of slow storage from copies in a fast folder
// (Settings\PreCopyPath): copies a file before it plays, or the next one in
// the background while the current one plays, and deletes each copy once
// nobody needs it. Streams are never copied.
//
// One copy at a time, made by the copier's own thread (or by CopyNow on the
// caller's): idle -> running -> done (complete, nobody plays it) -> played
// (PlayedCopy, deleted when playback stops); a cancelled copy is deleted.
// The copy thread writes the running and done flags; the UI thread, the
// monitor and the wait window's tap may cancel. Source and target change
// only while no copy thread lives.
//
// Threads: any. m_lock guards the copy thread's handle, source, target and
// the played copy; it is held only to decide and to change them, never
// across a wait for the copy (the waits watch m_copyEnded, which the copy
// thread sets last), so a Stop on one thread ends another thread's wait
// for the copy. The caller holds no lock of the playlist across UseCopy.
//
// No thread is ever suspended where it stands: the copy stops at a block
// boundary when told to, and goes on when let go.
#pragma once

#include <atomic>
#include <mutex>

#include "kernel/CString.h"
#include "kernel/Sync.h"
#include "kernel/WinTypes.h"

class IPreCopyListener;

class CPreCopier {
public:
    // listener may be null (a copier with nobody to tell: the benches).
    explicit CPreCopier(IPreCopyListener* listener) : m_listener(listener) {}
    // Ends a copy thread still running (cancelled; its files stay).
    ~CPreCopier();
    CPreCopier(const CPreCopier&) = delete;
    CPreCopier& operator=(const CPreCopier&) = delete;

    // ---- the verbs of playback ----
    // The copies go to folder (Settings\PreCopyPath), which the caller hands
    // in as the settings have it at the time.
    // The monitor's background copy of the track after the one playing from
    // its copy (the caller has checked the settings and the play mode):
    // nothing while a copy runs, is done or was cancelled, or for a stream.
    void StartBackground(const CString& next, const CString& folder);
    // PlayTrack's rules for a file (not a stream) with Settings\PreCopy on
    // (background: Settings\PreCopyBG): TRUE when the copy is played
    // instead, path becoming the copy's, which from then on is the played copy.
    BOOL UseCopy(CString& path, const CString& folder, BOOL background);
    // Cancels the copy and waits for its thread (at most waitMs); deletes a
    // done copy nobody plays. FALSE: the copy still stands in a read or a
    // write (a share that does not answer) and goes on by itself.
    BOOL Stop(DWORD waitMs = kStopWaitMs);
    // The end of the program: Stop, and from then on no wait for the copy
    // waits any more. FALSE as for Stop.
    BOOL StopForGood(DWORD waitMs);
    // How long a Stop waits for a copy that does not end.
    static constexpr DWORD kStopWaitMs = 1000;
    // At the end: the played copy and the done copy are deleted.
    void DeleteCopies();
    // The played copy once playback no longer needs it.
    void DeletePlayedCopy();
    CString PlayedCopy() const;
    void SetPlayedCopy(const CString& path);

    // ---- the verbs of the wait window ----
    // Copies Source to Target on the calling thread.
    void CopyNow();
    // Waits for the copy thread to end, letting a held copy go on first
    // (resume) at a higher priority.
    void WaitForCopy(BOOL resume);
    // The copy stops at its next block boundary (Hold waits up to a second
    // for that: TRUE once it stands there, FALSE when it has ended); GoOn
    // lets it go on.
    void StopAtNextBlock();
    BOOL Hold();
    void GoOn();
    // A tap on the wait window (it also marks a copy that failed): the copy
    // stops, and whoever waits for it waits no more (a copy that stands in
    // a file of a share that does not answer ends when it can).
    void Cancel();
    void ClearCancel();
    // "%d%% - Copying %s" once the copy has written a block, else empty (an
    // "&" of the name doubled: the label shows "&&" as one "&").
    CString Progress() const;

    // The copy to make next by CopyNow, or (made) one that is made already.
    void SetCopy(const CString& source, const CString& target, BOOL made = FALSE);
    CString Source() const;
    CString Target() const;
    BOOL IsRunning() const { return m_running; }
    BOOL IsDone() const { return m_done; }
    BOOL IsCancelled() const { return m_cancel; }
    BOOL HasThread() const;
    // The copy stands at a block boundary, held.
    BOOL IsHeld() const;

private:
    static DWORD WINAPI ThreadProc(LPVOID param);
    void MakeEvents();
    void WaitWhileHeld();
    // Sets source and target and makes the copy thread, suspended; FALSE
    // (done and running off) when there is no target or no thread. m_lock held.
    BOOL CreateCopyThreadLocked(const CString& source, const CString& folder);
    // The handle of a copy thread that has ended (or is told to end) goes. m_lock held.
    void CloseCopyThreadLocked();
    // Asks the copy thread to end at once (m_lock held); TRUE when there is one.
    BOOL CancelLocked();
    // Waits until no copy thread runs; nothing is held.
    void WaitForCopyEnd();
    void Fail(UINT textId);

    IPreCopyListener* const m_listener;
    // See the head of the file; taken after the playlist's lock where both are.
    mutable std::mutex m_lock;
    CString m_playedCopy;  // the copy being played, deleted after it
    CString m_source;
    CString m_target;  // the folder + "/" + the source's file name
    HANDLE m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_done{false};
    // Set: the copy goes on; reset: it stops at its next block boundary,
    // where it sets the held event until it may go on.
    HANDLE m_goEvent = nullptr;
    HANDLE m_heldEvent = nullptr;
    // Manual-reset: set while no copy thread runs (the copy thread sets it as its last act).
    HANDLE m_copyEnded = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    // Manual-reset, set once: a copy that did not end when stopped is waited for no more.
    HANDLE m_nobodyWaits = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // Manual-reset: the copy was asked to stop (a verb or the user's tap),
    // until the next copy: who waits for it waits no more.
    HANDLE m_stopAsked = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> m_percent{-1};  // of the copy running, -1 before its first block
};
