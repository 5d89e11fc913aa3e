// WaveOutWav.h: the waveOut back end that records what it plays, internal
// to platform/core.
//
// VELL_AUDIO=wav:PATH: the real-time null device that also records. Its
// clock consumes the buffers as a sound card would play them; each consumed
// frame, with the stream volume applied, is appended to a PCM WAV file in
// the opened format. So a recording holds what real time would have played,
// silence a writer adds while it waits included, no more. VELL_AUDIO=
// wav:fast:PATH records the same frames but consumes each buffer as soon as
// it is written and not paused (for tests that compare samples and need
// throughput; the buffers come back from the notifier thread, as a device's
// do). The RIFF sizes are brought up to date after every buffer, so the
// file is complete whenever the queue is idle, and finalised on close. Each
// open starts the file afresh.
#pragma once

#include "mm/WaveOutNull.h"

#include <string>
#include <vector>

namespace vell {

class WaveOutWav : public WaveOutNull {
public:
    WaveOutWav(const WaveOutFormat& format, HWAVEOUT handle, LPWAVECALLBACK callback,
               DWORD_PTR instance, std::string path, bool fast);
    ~WaveOutWav() override;

protected:
    MMRESULT StartBackend() override;
    void StopBackend() override;
    void EmitLocked(const BYTE* data, uint64_t frames) override;

private:
    void UpdateSizes();

    const std::string path_;
    int fd_ = -1;
    uint64_t dataBytes_ = 0;
    bool failed_ = false;
    std::vector<BYTE> scratch_;
};

}  // namespace vell
