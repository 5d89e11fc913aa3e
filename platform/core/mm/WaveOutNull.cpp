// WaveOutNull.cpp: the silent waveOut back end with its consumer thread.
#include "mm/WaveOutNull.h"

#include <algorithm>

namespace vell {

WaveOutNull::WaveOutNull(const WaveOutFormat& format, HWAVEOUT handle, LPWAVECALLBACK callback,
                         DWORD_PTR instance, bool fast)
    : WaveOutDevice(format, handle, callback, instance), fast_(fast) {
    inlineDelivery_ = fast;
    backendDelivers_ = !fast;
}

WaveOutNull::~WaveOutNull() { WaveOutNull::StopBackend(); }

MMRESULT WaveOutNull::StartBackend() {
    if (!fast_) thread_ = std::thread(&WaveOutNull::Run, this);
    return MMSYSERR_NOERROR;
}

void WaveOutNull::StopClockLocked() {
    clockRunning_ = false;
    replan_ = true;
}

void WaveOutNull::CatchUpLocked() {
    if (!fast_ && clockRunning_ && !paused_) ConsumeDueLocked(Clock::now());
}

void WaveOutNull::OnResetLocked() {
    StopClockLocked();
    ringFrames_ = 0;
}

void WaveOutNull::OnPauseLocked() {
    if (fast_) {
        if (!paused_) TakeLocked(UINT64_MAX);  // restarted: what waited is consumed now
        return;
    }
    // What the clock played up to the pause counts: the position stops here.
    if (paused_ && clockRunning_) ConsumeDueLocked(Clock::now());
    StopClockLocked();
}

void WaveOutNull::OnWrittenLocked() {
    if (fast_) {
        if (!paused_) TakeLocked(UINT64_MAX);
        return;
    }
    ringFrames_ = std::max(ringFrames_, QueuedFramesLocked());
    // Behind a queued buffer a new one changes nothing the thread waits for.
    if (QueueSizeLocked() == 1) {
        replan_ = true;
        workCv_.notify_all();
    }
}

void WaveOutNull::StopBackend() {
    {
        std::lock_guard<std::mutex> g(mu_);
        stop_ = true;
    }
    workCv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

uint64_t WaveOutNull::DueFramesLocked(Clock::time_point now) const {
    using namespace std::chrono;
    auto ns = (unsigned __int128)duration_cast<nanoseconds>(now - clockStart_).count();
    return (uint64_t)(ns * (unsigned)format_.rate / 1000000000u);
}

void WaveOutNull::ConsumeDueLocked(Clock::time_point now) {
    if (!clockRunning_) {
        clockRunning_ = true;
        clockStart_ = now;
        clockFrames_ = 0;
    }
    const uint64_t due = DueFramesLocked(now);
    if (due > clockFrames_) {
        const uint64_t want = due - clockFrames_;
        const uint64_t got = TakeLocked(want);
        clockFrames_ += got;
        // Ran dry, or just so: a buffer written later starts the clock afresh
        // when it comes, with no debt for the time the queue stood empty.
        if (got < want || QueueEmptyLocked()) clockRunning_ = false;
    } else {
        TakeLocked(0);  // returns empty buffers at the head without waiting
    }
}

uint64_t WaveOutNull::PendingFramesLocked() {
    if (fast_ || !clockRunning_ || paused_) return 0;
    const uint64_t due = DueFramesLocked(Clock::now());
    return due > clockFrames_ ? std::min(due - clockFrames_, QueuedFramesLocked()) : 0;
}

void WaveOutNull::Run() {
    using namespace std::chrono;
    std::unique_lock<std::mutex> lk(mu_);
    BecomeDelivererLocked();
    for (;;) {
        DeliverOwedLocked(lk);  // no lock of ours held around each callback
        if (stop_) {
            if (DeliveryOwedLocked()) continue;
            break;
        }
        replan_ = false;
        if (paused_ || QueueEmptyLocked()) {
            clockRunning_ = false;
            workCv_.wait(lk, [&] { return stop_ || DeliveryOwedLocked() || (!paused_ && !QueueEmptyLocked()); });
            continue;
        }
        ConsumeDueLocked(Clock::now());
        if (DeliveryOwedLocked() || !clockRunning_ || QueueEmptyLocked()) continue;
        // Asleep until the clock has played the head buffer and the whole
        // buffers behind it that fit in half of the writer's ring: the
        // buffers come back in batches, as a sound card's interrupt at half
        // its ring returns them, and the thread that refills them wakes once
        // a batch, while the other half still plays. No buffer is held
        // longer than half the ring after it has played.
        const uint64_t end = clockFrames_ + std::max<uint64_t>(FramesToHeaderEndWithinLocked(ringFrames_ / 2), 1);
        const auto wake = clockStart_ + nanoseconds((int64_t)((unsigned __int128)end * 1000000000u / (unsigned)format_.rate) + 1);
        workCv_.wait_until(lk, wake, [&] { return stop_ || replan_ || DeliveryOwedLocked(); });
    }
}

}  // namespace vell
