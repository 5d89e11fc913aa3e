// WaveOutSdl.h: the waveOut back end over SDL2 audio, internal to platform/core.
//
// SDL pulls frames from its own audio thread through Fill, which holds SDL's
// device lock; it only copies (with the stream volume applied, 24-bit widened
// to 32) and hands finished headers to the notifier (or sets the stream's
// event), never calling back. The
// SDL device opens with the first audio to play (the first write while not
// paused, or the restart after writes while paused), so that its first pull
// takes that audio instead of a period of silence ahead of it; it then runs
// until the close. Pause simply stops the pulling, so pause and restart act
// at once and never wait for SDL's lock.
//
// SDL's device is opened and closed on the process's closer thread
// (WaveOutCloser), never on the caller's: closing it lets what SDL holds play
// out and takes a quarter of a second, and opening it must not hold a writer.
// Until that thread has closed the device the stream object lives on (the
// job holds it) and Fill, seeing the stream closed, takes nothing.
#pragma once

#include "mm/WaveOutDevice.h"

#include <chrono>
#include <memory>
#include <string>

namespace vell {

class WaveOutSdl : public WaveOutDevice, public std::enable_shared_from_this<WaveOutSdl> {
public:
    WaveOutSdl(const WaveOutFormat& format, HWAVEOUT handle, LPWAVECALLBACK callback,
               DWORD_PTR instance);
    ~WaveOutSdl() override;

    // Why the last open failed with MMSYSERR_NODRIVER (SDL has no device).
    const std::string& Error() const { return error_; }

protected:
    MMRESULT StartBackend() override;
    // Fill takes nothing from here on; the closer thread lets the audio
    // already handed to SDL play out, then closes SDL's device.
    void StopBackend() override;
    void EmitLocked(const BYTE* data, uint64_t frames) override;
    void OnResetLocked() override;
    void OnWrittenLocked() override;
    // Opens SDL's device once there is audio to play.
    void AfterQueueChange() override;

private:
    static void SdlCallback(void* self, unsigned char* stream, int len);
    void Fill(unsigned char* stream, int len);
    // On the closer thread: opens SDL's device and starts its pulls, or
    // closes it at once when the stream was closed meanwhile.
    void OpenDevice();

    bool acquired_ = false;  // SDL's audio is initialised for this stream
    int samples_ = 0;        // frames per SDL buffer asked for
    // Under mu_: the closer thread opens SDL's device (started_), it is open
    // (device_), or it could not be opened (failed_: every buffer comes back
    // at once, unplayed, so that no writer waits for it forever).
    bool started_ = false;
    bool failed_ = false;
    bool pulled_ = false;  // the first pull with audio has been made
    uint32_t device_ = 0;  // SDL_AudioDeviceID
    int outFrameBytes_ = 0;
    std::chrono::steady_clock::duration period_{};  // one SDL buffer
    std::chrono::steady_clock::time_point audibleUntil_{};
    BYTE* out_ = nullptr;  // where EmitLocked writes during Fill
    std::string error_;
};

}  // namespace vell
