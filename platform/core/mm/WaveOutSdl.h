// WaveOutSdl.h: the waveOut back end over SDL2 audio, internal to platform/core.
//
// SDL pulls frames from its own audio thread through Fill, which holds SDL's
// device lock; it only copies (with the stream volume applied, 24-bit widened
// to 32) and hands finished headers to the notifier, never calling back. The
// SDL device runs from open to close; pause simply stops the pulling, so
// pause and restart act at once and never wait for SDL's lock.
#pragma once

#include "mm/WaveOutDevice.h"

#include <chrono>
#include <string>

namespace vell {

class WaveOutSdl : public WaveOutDevice {
public:
    WaveOutSdl(const WaveOutFormat& format, HWAVEOUT handle, LPWAVECALLBACK callback,
               DWORD_PTR instance);
    ~WaveOutSdl() override;

    // Why the last open failed with MMSYSERR_NODRIVER (SDL has no device).
    const std::string& Error() const { return error_; }

protected:
    MMRESULT StartBackend() override;
    // Lets the audio already handed to SDL play out, then closes SDL's device.
    void StopBackend() override;
    void EmitLocked(const BYTE* data, uint64_t frames) override;
    void OnResetLocked() override;

private:
    static void SdlCallback(void* self, unsigned char* stream, int len);
    void Fill(unsigned char* stream, int len);

    uint32_t device_ = 0;  // SDL_AudioDeviceID
    int outFrameBytes_ = 0;
    std::chrono::steady_clock::duration period_{};  // one SDL buffer
    std::chrono::steady_clock::time_point audibleUntil_{};
    BYTE* out_ = nullptr;  // where EmitLocked writes during Fill
    std::string error_;
};

}  // namespace vell
