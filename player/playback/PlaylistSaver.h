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
// player reads, copies or deletes one of these files, and at exit.
#pragma once

#include <chrono>
#include <mutex>
#include <vector>

#include "kernel/CString.h"
#include "kernel/WinTypes.h"

class CPlaylistSaver {
public:
    // quietMs: the pause after the last save before a write; latestMs: the
    // longest a saved text waits for its write.
    CPlaylistSaver(DWORD quietMs, DWORD latestMs);
    ~CPlaylistSaver();  // Stop
    CPlaylistSaver(const CPlaylistSaver&) = delete;
    CPlaylistSaver& operator=(const CPlaylistSaver&) = delete;

    // A failed write posts message (wParam, lParam 0) to window; the paths
    // are taken with TakeFailures.
    void SetFailureNotice(HWND window, UINT message);
    // Queues text for path (UTF-8 with a byte-order mark), in place of a
    // text of that path not yet written. Any thread.
    void Save(const CString& path, const CString& text);
    // Writes what is queued, on the calling thread, before it returns.
    void Flush();
    // Flush, then the thread ends (a later Save starts it again).
    void Stop();
    // The paths whose write failed since the last call.
    std::vector<CString> TakeFailures();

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
    std::mutex m_writeLock;  // held while texts are taken and written
    std::mutex m_lock;       // the members below
    std::vector<Pending> m_queue;
    std::chrono::steady_clock::time_point m_firstSave{};  // of the oldest unwritten text
    std::chrono::steady_clock::time_point m_lastSave{};
    std::vector<CString> m_failures;
    HWND m_noticeWindow = nullptr;
    UINT m_noticeMessage = 0;
    HANDLE m_thread = nullptr;
    bool m_stopping = false;  // no thread starts while Stop waits for one to end
    HANDLE m_wakeEvent = nullptr;  // auto-reset: a save came
    HANDLE m_stopEvent = nullptr;  // manual-reset: the thread ends
};
