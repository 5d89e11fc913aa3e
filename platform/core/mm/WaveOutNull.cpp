// WaveOutNull.cpp: the silent waveOut back end with its consumer thread.
#include "mm/WaveOutNull.h"

namespace vell {

WaveOutNull::WaveOutNull(const WaveOutFormat& format, HWAVEOUT handle, LPWAVECALLBACK callback,
                         DWORD_PTR instance, bool fast)
    : WaveOutDevice(format, handle, callback, instance), fast_(fast) {
    inlineDelivery_ = fast;
}

WaveOutNull::~WaveOutNull() { WaveOutNull::StopBackend(); }

MMRESULT WaveOutNull::StartBackend() {
    if (!fast_) thread_ = std::thread(&WaveOutNull::Run, this);
    return MMSYSERR_NOERROR;
}

void WaveOutNull::OnPauseLocked() {
    clockRunning_ = false;
    if (fast_ && !paused_) TakeLocked(UINT64_MAX);  // restarted: what waited is consumed now
}

void WaveOutNull::OnWrittenLocked() {
    if (!fast_) {
        workCv_.notify_all();
        return;
    }
    if (!paused_) TakeLocked(UINT64_MAX);
}

void WaveOutNull::StopBackend() {
    {
        std::lock_guard<std::mutex> g(mu_);
        stop_ = true;
    }
    workCv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void WaveOutNull::Run() {
    using namespace std::chrono;
    std::unique_lock<std::mutex> lk(mu_);
    while (!stop_) {
        if (paused_ || QueueEmptyLocked()) {
            clockRunning_ = false;
            workCv_.wait(lk, [&] { return stop_ || (!paused_ && !QueueEmptyLocked()); });
            continue;
        }
        auto now = steady_clock::now();
        if (!clockRunning_) {
            clockRunning_ = true;
            clockStart_ = now;
            clockFrames_ = 0;
        }
        auto ns = (unsigned __int128)duration_cast<nanoseconds>(now - clockStart_).count();
        uint64_t due = (uint64_t)(ns * (unsigned)format_.rate / 1000000000u);
        if (due > clockFrames_) {
            uint64_t want = due - clockFrames_;
            uint64_t got = TakeLocked(want);
            clockFrames_ += got;
            if (got < want) clockRunning_ = false;  // ran dry: start afresh with the next buffer
        } else {
            TakeLocked(0);  // returns empty buffers at the head without waiting
        }
        workCv_.wait_for(lk, milliseconds(5), [&] { return stop_; });
    }
}

}  // namespace vell
