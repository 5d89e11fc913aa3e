// WaveOutNull.h: the silent waveOut back end, internal to platform/core.
//
// A thread consumes the queue at real-time speed by the steady clock
// (VELL_AUDIO=null, and the fallback when there is no sound device) and
// delivers the WOM_DONEs itself. It wakes when the clock says that half of
// the writer's ring of buffers has played (at least the head buffer), not on
// a fixed tick, returns those buffers together, and sleeps while there is
// nothing to play; the position between two wake-ups is read off the clock.
// The fast device (null:fast, for throughput runs and tests) has no thread
// and consumes each buffer as it is written, like a sink that is never
// behind; its WOM_DONEs come inline from the writer's call.
#pragma once

#include "mm/WaveOutDevice.h"

#include <chrono>

namespace vell {

class WaveOutNull : public WaveOutDevice {
public:
    WaveOutNull(const WaveOutFormat& format, HWAVEOUT handle, LPWAVECALLBACK callback,
                DWORD_PTR instance, bool fast);
    ~WaveOutNull() override;

protected:
    MMRESULT StartBackend() override;
    void StopBackend() override;
    void CatchUpLocked() override;
    void OnResetLocked() override;
    void OnPauseLocked() override;
    void OnWrittenLocked() override;
    uint64_t PendingFramesLocked() override;

private:
    using Clock = std::chrono::steady_clock;

    void Run();
    // Frames the clock has played since it started, at `now`.
    uint64_t DueFramesLocked(Clock::time_point now) const;
    // Takes from the queue what the clock has played by `now`.
    void ConsumeDueLocked(Clock::time_point now);
    // The clock stops (pause, reset, running dry) and the thread plans again.
    void StopClockLocked();

    const bool fast_;
    bool stop_ = false;
    // Real-time clock: frames due since clockStart_; restarted after every
    // pause, reset or underrun so that no debt builds up while idle.
    bool clockRunning_ = false;
    Clock::time_point clockStart_;
    uint64_t clockFrames_ = 0;  // frames taken since clockStart_
    bool replan_ = false;       // what the thread sleeps for has changed
    // The most frames queued at once since the open or the last reset: the
    // size of the writer's ring, whose half is returned in one batch.
    uint64_t ringFrames_ = 0;
    std::thread thread_;
};

}  // namespace vell
