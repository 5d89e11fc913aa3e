// WaveOutNull.h: the silent waveOut back end, internal to platform/core.
//
// A thread consumes the queue at real-time speed by the steady clock
// (VELL_AUDIO=null, and the fallback when there is no sound device); the
// fast device (null:fast, for throughput runs and tests) has no thread and
// consumes each buffer as it is written, like a sink that is never behind.
// Either way WOM_DONE comes from the device's notifier thread.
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
    void OnResetLocked() override { clockRunning_ = false; }
    void OnPauseLocked() override;
    void OnWrittenLocked() override;

private:
    void Run();

    const bool fast_;
    bool stop_ = false;
    // Real-time clock: frames due since clockStart_; restarted after every
    // pause, reset or underrun so that no debt builds up while idle.
    bool clockRunning_ = false;
    std::chrono::steady_clock::time_point clockStart_;
    uint64_t clockFrames_ = 0;
    std::thread thread_;
};

}  // namespace vell
