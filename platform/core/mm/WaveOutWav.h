// WaveOutWav.h: the waveOut back end that records what it plays, internal
// to platform/core.
//
// VELL_AUDIO=wav:PATH. Buffers are consumed as soon as they are written and
// not paused; each consumed frame, with the stream volume applied, is
// appended to a PCM WAV file in the opened format. The RIFF sizes are brought
// up to date after every buffer, so the file is complete whenever the queue
// is idle, and finalised on close. Each open starts the file afresh. Unlike
// the fast null sink, buffers come back from the notifier thread.
#pragma once

#include "mm/WaveOutNull.h"

#include <string>
#include <vector>

namespace vell {

class WaveOutWav : public WaveOutNull {
public:
    WaveOutWav(const WaveOutFormat& format, HWAVEOUT handle, LPWAVECALLBACK callback,
               DWORD_PTR instance, std::string path);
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
