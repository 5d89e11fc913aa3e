// TailCloser.cpp: the thread that plays out and closes the feeder's devices.
#include "TailCloser.h"

#include <atomic>
#include <chrono>

#include "mm/WaveOut.h"

namespace {
// Null lets tails play; any other value both holds them and is the event that PlayOut sets when it
// reaches the hold.
std::atomic<HANDLE> g_tailsHeld{nullptr};
}  // namespace

CTailCloser& CTailCloser::Instance() {
    // Destroyed at the end of the process, which joins the thread.
    static CTailCloser closer;
    return closer;
}

void CTailCloser::HoldTails(HANDLE reached) {
    CTailCloser& closer = Instance();
    {
        // The value is atomic, yet it is stored under the lock: PlayOut tests it under the same
        // lock, so a change cannot fall between its test and its sleep.
        std::lock_guard<std::mutex> g(closer.m_lock);
        g_tailsHeld = reached;
    }
    closer.m_changed.notify_all();
}
HANDLE CTailCloser::HeldTails() { return g_tailsHeld; }

CTailCloser::CTailCloser() : m_idle(CreateEvent(nullptr, TRUE, TRUE, nullptr)) {}

CTailCloser::~CTailCloser() {
    std::thread t;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // Run needs m_lock to finish, so the thread is taken out here and joined unlocked. Tails
        // still queued are played out first, and m_idle is closed only after the join because Run
        // sets it.
        t = std::move(m_thread);
    }
    m_changed.notify_all();
    if (t.joinable()) t.join();
    if (m_idle) CloseHandle(m_idle);
}

void CTailCloser::Post(HWAVEOUT device, std::unique_ptr<FeederRing> ring, uint64_t audioEnd, int rate, DWORD capMs) {
    std::thread finished;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // Numbers start at 1, so the initial m_dropUpTo of 0 drops nothing.
        m_tails.push_back(Tail{device, std::move(ring), audioEnd, rate, capMs, ++m_posted});
        ResetEvent(m_idle);
        // Run clears m_running in the same locked stretch in which it finds the queue empty. A new
        // tail is therefore either seen by the running thread or gets a new one.
        if (!m_running) {
            // The last thread ended with nothing left to do; it is joined here.
            finished = std::move(m_thread);
            m_running = true;
            m_thread = std::thread(&CTailCloser::Run, this);
        }
    }
    m_changed.notify_all();
    if (finished.joinable()) finished.join();
}

void CTailCloser::DropAll() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        // Dropping goes by number: after three posts, tails 1 to 3 are cut short and a later tail
        // 4 plays normally.
        m_dropUpTo = m_posted;
    }
    m_changed.notify_all();
}

void CTailCloser::WaitIdle() {
    std::unique_lock<std::mutex> lk(m_lock);
    // Fixed once, so devices posted during the wait do not prolong it. Tails close in the order of
    // posting, which makes the count enough.
    const uint64_t target = m_posted;
    m_changed.wait(lk, [&] { return m_closed >= target; });
}

void CTailCloser::Run() {
    std::unique_lock<std::mutex> lk(m_lock);
    while (!m_tails.empty()) {
        Tail tail = std::move(m_tails.front());
        m_tails.pop_front();
        lk.unlock();
        PlayOut(tail);
        CloseDevice(tail);
        lk.lock();
        if (++m_closed >= m_posted) SetEvent(m_idle);
        m_changed.notify_all();
    }
    m_running = false;
}

void CTailCloser::PlayOut(const Tail& tail) {
    using Clock = std::chrono::steady_clock;
    // The cap runs from this tail's turn, not from Post, so time spent queued behind another tail
    // does not shorten it.
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(tail.capMs);
    auto dropped = [&] { return tail.seq <= m_dropUpTo; };
    if (HANDLE reached = g_tailsHeld.load()) {
        SetEvent(reached);
        std::unique_lock<std::mutex> lk(m_lock);
        m_changed.wait(lk, [&] { return dropped() || !g_tailsHeld.load(); });
        if (dropped()) return;
    }
    for (;;) {
        MMTIME t{};
        t.wType = TIME_SAMPLES;
        if (waveOutGetPosition(tail.device, &t, sizeof t) != MMSYSERR_NOERROR) return;
        // The device counts in 32 bits from its open; what is left is far
        // below that, so the difference of the low words tells it.
        const int32_t left = (int32_t)((uint32_t)tail.audioEnd - t.u.sample);
        if (left <= 0) return;
        // With 4410 frames left at 44100 per second this sleeps 101 ms; the extra millisecond
        // makes up for the division rounding down. If the device is late, the loop asks for its
        // position again.
        const Clock::time_point wake =
            std::min(until, Clock::now() + std::chrono::milliseconds((int64_t)left * 1000 / tail.rate + 1));
        std::unique_lock<std::mutex> lk(m_lock);
        if (m_changed.wait_until(lk, wake, dropped) || Clock::now() >= until) return;
    }
}

void CTailCloser::CloseDevice(Tail& tail) {
    // The reset makes the device give back its buffers, which must happen before they are
    // unprepared. The ring goes last, as it holds the headers and samples the device was using.
    waveOutReset(tail.device);
    for (WAVEHDR& h : tail.ring->headers)
        if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(tail.device, &h, sizeof h);
    waveOutClose(tail.device);
    tail.ring.reset();
}
