// WaveOutWav.cpp: the recording waveOut back end (a PCM WAV file).
#include "mm/WaveOutWav.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vell {

namespace {

// RIFF sizes are 32-bit: a recording stops growing at the largest valid size.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;

// Little-endian byte by byte, as RIFF wants whatever the host's order: 0x1234 is stored as 34 12.
void Put16(BYTE* p, uint32_t v) { p[0] = (BYTE)v; p[1] = (BYTE)(v >> 8); }
void Put32(BYTE* p, uint32_t v) { Put16(p, v & 0xFFFF); Put16(p + 2, v >> 16); }

// A write may take fewer bytes than asked, so the loop resumes where it stopped. On false, errno
// still holds the cause, which EmitLocked prints.
bool WriteAll(int fd, const BYTE* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= (size_t)w;
    }
    return true;
}

}  // namespace

WaveOutWav::WaveOutWav(const WaveOutFormat& format, HWAVEOUT handle, LPWAVECALLBACK callback,
                       DWORD_PTR instance, std::string path, bool fast)
    : WaveOutNull(format, handle, callback, instance, fast), path_(std::move(path)) {
    // Recordings are compared with what a sound device would play, so the
    // fast one's buffers come back from the notifier thread as a device's do.
    inlineDelivery_ = false;
}

// Stops here, while this class's members still exist: the consumer thread may be using them. After
// an earlier stop it finds no thread and no file.
WaveOutWav::~WaveOutWav() { WaveOutWav::StopBackend(); }

MMRESULT WaveOutWav::StartBackend() {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        std::fprintf(stderr, "vell: cannot write the audio recording %s: %s\n", path_.c_str(),
                     std::strerror(errno));
        return MMSYSERR_ERROR;
    }
    BYTE h[44] = {};
    std::memcpy(h, "RIFF", 4);
    // The size with no audio yet: the 44-byte header less the 8 bytes of "RIFF" and this field.
    Put32(h + 4, 36);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, WAVE_FORMAT_PCM);
    Put16(h + 22, (uint32_t)format_.channels);
    Put32(h + 24, (uint32_t)format_.rate);
    Put32(h + 28, (uint32_t)((uint64_t)format_.rate * (uint64_t)format_.blockAlign));
    Put16(h + 32, (uint32_t)format_.blockAlign);
    Put16(h + 34, (uint32_t)format_.bits);
    std::memcpy(h + 36, "data", 4);
    if (!WriteAll(fd_, h, sizeof h)) {
        ::close(fd_);
        fd_ = -1;
        return MMSYSERR_ERROR;
    }
    // Last, so that the header is written before a consumer thread can append audio.
    return WaveOutNull::StartBackend();
}

void WaveOutWav::StopBackend() {
    // Joins the thread before the file it writes to is closed.
    WaveOutNull::StopBackend();
    if (fd_ >= 0) {
        UpdateSizes();
        ::close(fd_);
        fd_ = -1;
    }
}

void WaveOutWav::EmitLocked(const BYTE* data, uint64_t frames) {
    // After a failed write the frames are still consumed, just not recorded, so playing goes on.
    if (fd_ < 0 || failed_) return;
    uint64_t bytes = frames * (uint64_t)format_.blockAlign;
    // Cut to whole frames: with 10 bytes of room and 4-byte frames, 8 are written.
    if (bytes > kMaxDataBytes - dataBytes_) bytes = (kMaxDataBytes - dataBytes_) / format_.blockAlign * format_.blockAlign;
    if (bytes == 0) return;
    const BYTE* out = data;
    // At full volume on both channels the samples go out unscaled, without a copy.
    if (volume_ != 0xFFFFFFFF) {
        scratch_.resize(bytes);
        ScaleFrames(format_, data, scratch_.data(), bytes / format_.blockAlign, MixVolume(volume_), false);
        out = scratch_.data();
    }
    if (!WriteAll(fd_, out, bytes)) {
        std::fprintf(stderr, "vell: writing the audio recording %s failed: %s\n", path_.c_str(),
                     std::strerror(errno));
        failed_ = true;
        return;
    }
    dataBytes_ += bytes;
    UpdateSizes();
}

// pwrite leaves the file position at the end, where the next buffer is appended. After 1000 bytes
// of audio the fields hold 1036 and 1000; kMaxDataBytes keeps the larger within 32 bits.
void WaveOutWav::UpdateSizes() {
    BYTE v[4];
    Put32(v, (uint32_t)(36 + dataBytes_));
    (void)!::pwrite(fd_, v, 4, 4);
    Put32(v, (uint32_t)dataBytes_);
    (void)!::pwrite(fd_, v, 4, 40);
}

}  // namespace vell
