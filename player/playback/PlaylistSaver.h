// PlaylistSaver.h: writes the player's own list files (the recent list, the
// all-favorites list) on a thread of its own, so that no caller waits for
// the disk: a file handed over, a list edited or a track ended only queue the
// list's text.
//
// A burst of saves becomes one write per file: the latest text of a file is
// written once the saves have paused for the quiet time, and never later
// than the latest time after its first unwritten save. Each file is replaced
// whole (temporary file, flush, rename), so a crash leaves the old list or
// the new one. Flush writes what is queued before it returns: before the
// player reads or copies one of these files, and at exit.
//
// A text whose write failed (a full disk) is kept and written again: at the
// next save, every retry time while nothing else comes, and at Flush and
// Stop. A failure spell, from a failed write to the next pass that writes
// everything, is told once.
#pragma once

#include <chrono>
#include <mutex>
#include <vector>

#include "kernel/CString.h"
#include "kernel/WinTypes.h"

class CPlaylistSaver {
public:
    // quietMs: the pause after the last save before a write; latestMs: the
    // longest a saved text waits for its write; retryMs: the pause before a
    // failed write is tried again.
    CPlaylistSaver(DWORD quietMs, DWORD latestMs, DWORD retryMs);
    ~CPlaylistSaver();  // Stop
    CPlaylistSaver(const CPlaylistSaver&) = delete;
    CPlaylistSaver& operator=(const CPlaylistSaver&) = delete;

    // The first failed write of a spell posts message (wParam, lParam 0) to
    // window; what failed is taken with TakeFailures.
    void SetFailureNotice(HWND window, UINT message);
    // Queues text for path (UTF-8 with a byte-order mark), in place of a
    // text of that path not yet written. Any thread.
    void Save(const CString& path, const CString& text);
    // Writes what is queued, on the calling thread, before it returns.
    void Flush();
    // Forgets a queued text of path, once any write of it has ended: the
    // caller writes or deletes that file itself.
    void Drop(const CString& path);
    // Flush, then the thread ends (a later Save starts it again).
    void Stop();
    struct Failure {
        CString path;
        DWORD error;  // the last error of the write (ERROR_DISK_FULL, ...)
    };
    // What failed at the start of a spell, not yet taken.
    std::vector<Failure> TakeFailures();

private:
    struct Pending {
        CString path;
        CString text;
    };
    static DWORD WINAPI ThreadProc(LPVOID param);
    void Run();
    // Takes the queue and writes it; called with m_writeLock held, so that
    // a text taken later is never overtaken by an earlier one.
    void WriteQueued();
    void CloseEvents();  // with m_lock held

    const DWORD m_quietMs;
    const DWORD m_latestMs;
    const DWORD m_retryMs;
    std::mutex m_writeLock;  // held while texts are taken and written
    std::mutex m_lock;       // the members below
    std::vector<Pending> m_queue;
    std::chrono::steady_clock::time_point m_firstSave{};  // of the oldest unwritten text
    std::chrono::steady_clock::time_point m_lastSave{};
    std::chrono::steady_clock::time_point m_retryAt{};  // after a failed pass with no save since
    bool m_failing = false;  // in a failure spell: told already
    std::vector<Failure> m_failures;
    HWND m_noticeWindow = nullptr;
    UINT m_noticeMessage = 0;
    HANDLE m_thread = nullptr;
    bool m_stopping = false;  // no thread starts while Stop waits for one to end
    HANDLE m_wakeEvent = nullptr;  // auto-reset: a save came
    HANDLE m_stopEvent = nullptr;  // manual-reset: the thread ends
};
