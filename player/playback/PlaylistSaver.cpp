// PlaylistSaver.cpp: the list files written behind the callers' backs.
#include "playback/PlaylistSaver.h"

#include <algorithm>

#include "text/TextFile.h"
#include "user/WinUser.h"
#include "VellCore.h"

using Clock = std::chrono::steady_clock;

CPlaylistSaver::CPlaylistSaver(DWORD quietMs, DWORD latestMs) : m_quietMs(quietMs), m_latestMs(latestMs) {}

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
    if (same != m_queue.end())
        same->text = text;
    else
        m_queue.push_back({path, text});
    if (m_queue.size() == 1 && same == m_queue.end()) m_firstSave = now;
    m_lastSave = now;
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

void CPlaylistSaver::Stop() {
    HANDLE thread, stop;
    {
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

std::vector<CString> CPlaylistSaver::TakeFailures() {
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<CString> failures;
    failures.swap(m_failures);
    return failures;
}

DWORD WINAPI CPlaylistSaver::ThreadProc(LPVOID param) {
    static_cast<CPlaylistSaver*>(param)->Run();
    return 0;
}

void CPlaylistSaver::Run() {
    HANDLE events[2] = {m_stopEvent, m_wakeEvent};
    for (;;) {
        DWORD waitMs = INFINITE;
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (!m_queue.empty()) {
                const Clock::time_point due =
                    std::min(m_lastSave + std::chrono::milliseconds(m_quietMs),
                             m_firstSave + std::chrono::milliseconds(m_latestMs));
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
    std::vector<CString> failed;
    for (const Pending& p : queue)
        if (!WriteTextFile(p.path, p.text, FALSE, 65001)) failed.push_back(p.path);
    if (failed.empty()) return;
    std::lock_guard<std::mutex> g(m_lock);
    m_failures.insert(m_failures.end(), failed.begin(), failed.end());
    if (m_noticeWindow) PostMessage(m_noticeWindow, m_noticeMessage, 0, 0);
}
