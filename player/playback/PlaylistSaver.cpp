// PlaylistSaver.cpp: the list files written behind the callers' backs.
#include "playback/PlaylistSaver.h"

#include <algorithm>

#include "text/TextFile.h"
#include "user/WinUser.h"
#include "VellCore.h"

using Clock = std::chrono::steady_clock;

// Keeps the newest text of each path in a queue and writes the queue as a batch, on a background
// thread or on the caller's through Flush and Stop. m_lock guards the queue, the times and the
// handles and is not held while files are written, so Save does not wait for the disk. m_writeLock
// is taken before it and lets one batch finish before the next begins, so an older text cannot
// land on a newer one.
CPlaylistSaver::CPlaylistSaver(DWORD quietMs, DWORD latestMs, DWORD retryMs)
    : m_quietMs(quietMs), m_latestMs(latestMs), m_retryMs(retryMs) {}

CPlaylistSaver::~CPlaylistSaver() { Stop(); }

void CPlaylistSaver::SetFailureNotice(HWND window, UINT message) {
    std::lock_guard<std::mutex> g(m_lock);
    m_noticeWindow = window;
    m_noticeMessage = message;
}

void CPlaylistSaver::Save(const CString& path, const CString& text) {
    std::lock_guard<std::mutex> g(m_lock);
    const Clock::time_point now = Clock::now();
    auto same = std::find_if(m_queue.begin(), m_queue.end(), [&](const Pending& p) { return p.path == path; });
    if (same != m_queue.end()) {
        same->text = text;
    } else {
        // The first-save time is set only when the queue was empty, so repeated saves cannot push
        // the write beyond m_latestMs.
        m_queue.push_back({path, text});  // same is no longer an iterator of the queue
        if (m_queue.size() == 1) m_firstSave = now;
    }
    m_lastSave = now;
    m_retryAt = {};  // a new text is tried at its own time
    // While Stop runs no thread may start: Stop clears m_thread at its end and would lose the new
    // one.
    if (!m_thread && !m_stopping) {
        // The thread lives from the first save to Stop: an idle player has none.
        m_wakeEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        m_stopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        if (m_wakeEvent && m_stopEvent) m_thread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
        if (!m_thread) CloseEvents();
    }
    // Without a thread the text waits for Flush or Stop.
    if (m_thread) SetEvent(m_wakeEvent);
}

void CPlaylistSaver::CloseEvents() {
    for (HANDLE* h : {&m_wakeEvent, &m_stopEvent})
        if (*h) {
            CloseHandle(*h);
            *h = nullptr;
        }
}

void CPlaylistSaver::Flush() {
    std::lock_guard<std::mutex> w(m_writeLock);
    WriteQueued();
}

void CPlaylistSaver::Drop(const CString& path) {
    // Waits for a batch under way, which may put a failed text of this path back into the queue;
    // only after that does the removal hold.
    std::lock_guard<std::mutex> w(m_writeLock);
    std::lock_guard<std::mutex> g(m_lock);
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), [&](const Pending& p) { return p.path == path; }),
                  m_queue.end());
}

void CPlaylistSaver::Stop() {
    HANDLE thread, stop;
    {
        // Held only to copy the handles: the thread needs m_lock to finish, so waiting under it
        // would deadlock.
        std::lock_guard<std::mutex> g(m_lock);
        thread = m_thread;
        stop = m_stopEvent;
        m_stopping = true;
    }
    if (thread) {
        SetEvent(stop);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_thread = nullptr;
        CloseEvents();
        m_stopping = false;
    }
    // What the thread left, and the saves that came while it ended.
    Flush();
}

std::vector<CPlaylistSaver::Failure> CPlaylistSaver::TakeFailures() {
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<Failure> failures;
    failures.swap(m_failures);
    return failures;
}

DWORD WINAPI CPlaylistSaver::ThreadProc(LPVOID param) {
    static_cast<CPlaylistSaver*>(param)->Run();
    return 0;
}

void CPlaylistSaver::Run() {
    // The stop event comes first because the wait reports the lowest signalled index, so it wins
    // over a wake.
    HANDLE events[2] = {m_stopEvent, m_wakeEvent};
    for (;;) {
        DWORD waitMs = INFINITE;
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (!m_queue.empty()) {
                // With 500 quiet and 3000 latest, saves at 0 and 2800 give min(3300, 3000) = 3000.
                // A failed try sets m_retryAt, which then holds the write back until that time.
                const Clock::time_point due =
                    std::max(std::min(m_lastSave + std::chrono::milliseconds(m_quietMs),
                                      m_firstSave + std::chrono::milliseconds(m_latestMs)),
                             m_retryAt);
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
                waitMs = DWORD(std::max<long long>(left, 0));
            }
        }
        if (waitMs == 0) {
            std::lock_guard<std::mutex> w(m_writeLock);
            WriteQueued();
            continue;
        }
        // A save while waiting moves the time of the write: look again.
        if (WaitForMultipleObjects(2, events, FALSE, waitMs) == WAIT_OBJECT_0) return;
    }
}

void CPlaylistSaver::WriteQueued() {
    std::vector<Pending> queue;
    {
        std::lock_guard<std::mutex> g(m_lock);
        queue.swap(m_queue);
    }
    std::vector<Pending> failed;
    std::vector<Failure> reasons;
    for (Pending& p : queue) {
        if (WriteTextFile(p.path, p.text, FALSE, 65001)) continue;
        reasons.push_back({p.path, GetLastError()});
        failed.push_back(std::move(p));
    }
    // Failed texts go back with both save times set to now; a later Save clears the retry time and
    // so brings the next try forward.
    std::lock_guard<std::mutex> g(m_lock);
    if (failed.empty()) {
        m_failing = false;
        return;
    }
    // Kept for the next try, unless a newer text of the file came meanwhile.
    for (Pending& p : failed)
        if (std::none_of(m_queue.begin(), m_queue.end(), [&](const Pending& q) { return q.path == p.path; }))
            m_queue.push_back(std::move(p));
    const Clock::time_point now = Clock::now();
    m_firstSave = m_lastSave = now;
    m_retryAt = now + std::chrono::milliseconds(m_retryMs);
    // One notice per run of failures: later failing batches stay silent until a batch passes
    // without any.
    if (m_failing) return;
    m_failing = true;
    m_failures = std::move(reasons);
    // Posted, not sent, since m_lock is held here and TakeFailures needs it.
    if (m_noticeWindow) PostMessage(m_noticeWindow, m_noticeMessage, 0, 0);
}
