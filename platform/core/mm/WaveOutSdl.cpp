// WaveOutSdl.cpp: the SDL2 audio back end of waveOut. SDL is loaded when
// the first stream opens on it, not when the process starts.
#include "mm/WaveOutSdl.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "kernel/LazyLibrary.h"
#include "mm/WaveOutCloser.h"
#include "mm/WaveOutFaults.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace vell {

namespace {

struct SdlAudioCalls {
    decltype(&::SDL_InitSubSystem) SDL_InitSubSystem;
    decltype(&::SDL_QuitSubSystem) SDL_QuitSubSystem;
    decltype(&::SDL_GetError) SDL_GetError;
    decltype(&::SDL_OpenAudioDevice) SDL_OpenAudioDevice;
    decltype(&::SDL_PauseAudioDevice) SDL_PauseAudioDevice;
    decltype(&::SDL_CloseAudioDevice) SDL_CloseAudioDevice;
    decltype(&::SDL_GetNumAudioDevices) SDL_GetNumAudioDevices;
};

// SDL's audio calls, loaded once; null (with *error saying why) when SDL is
// not installed.
const SdlAudioCalls* Sdl(std::string* error) {
    LazyLibrary& lib = Sdl2Library();
    const SdlAudioCalls* calls = ResolveOnce<SdlAudioCalls>(lib, [](LazyLibrary& l, SdlAudioCalls& c) {
        return VELL_RESOLVE(l, c, SDL_InitSubSystem) && VELL_RESOLVE(l, c, SDL_QuitSubSystem) &&
               VELL_RESOLVE(l, c, SDL_GetError) && VELL_RESOLVE(l, c, SDL_OpenAudioDevice) &&
               VELL_RESOLVE(l, c, SDL_PauseAudioDevice) && VELL_RESOLVE(l, c, SDL_CloseAudioDevice) &&
               VELL_RESOLVE(l, c, SDL_GetNumAudioDevices);
    });
    if (!calls && error) *error = lib.Error();
    return calls;
}

// SDL's audio subsystem is shared by every open stream of the process.
std::mutex g_sdlLock;
int g_sdlUsers = 0;
// The SDL_AUDIODRIVER setting under which SDL last had no device; opens
// under the same setting go straight to the fallback instead of probing again.
bool g_sdlUnavailable = false;
std::string g_sdlUnavailableFor;

std::string DriverSetting() {
    const char* d = std::getenv("SDL_AUDIODRIVER");
    return d ? d : "";
}

// SDL's audio start-up keeps an entry of its device list that its quit does
// not free (seen with the disk driver); the leak checker is told that it is
// SDL's own.
int InitSdlAudio(const SdlAudioCalls& sdl) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler sdlsOwn;
#endif
    return sdl.SDL_InitSubSystem(SDL_INIT_AUDIO);
}

bool AcquireSdl(std::string* error) {
    const SdlAudioCalls* sdl = Sdl(error);
    if (!sdl) return false;
    std::lock_guard<std::mutex> g(g_sdlLock);
    if (g_sdlUnavailable && g_sdlUnavailableFor == DriverSetting()) {
        *error = "no audio device";
        return false;
    }
    if (g_sdlUsers == 0 && InitSdlAudio(*sdl) != 0) {
        *error = sdl->SDL_GetError();
        g_sdlUnavailable = true;
        g_sdlUnavailableFor = DriverSetting();
        return false;
    }
    ++g_sdlUsers;
    return true;
}

void ReleaseSdl(bool noDevice) {
    std::lock_guard<std::mutex> g(g_sdlLock);
    if (noDevice) {
        g_sdlUnavailable = true;
        g_sdlUnavailableFor = DriverSetting();
    }
    if (--g_sdlUsers == 0) Sdl(nullptr)->SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::atomic<unsigned> g_emptyFirstPulls{0};

}  // namespace

unsigned WaveOutSdlEmptyFirstPulls() { return g_emptyFirstPulls.load(); }

WaveOutSdl::WaveOutSdl(const WaveOutFormat& format, HWAVEOUT handle, LPWAVECALLBACK callback,
                       DWORD_PTR instance)
    : WaveOutDevice(format, handle, callback, instance) {}

WaveOutSdl::~WaveOutSdl() { WaveOutSdl::StopBackend(); }

MMRESULT WaveOutSdl::StartBackend() {
    if (!AcquireSdl(&error_)) return MMSYSERR_NODRIVER;
    // A driver that lists no output device has none to open later; one that
    // cannot tell (-1) is tried when the audio comes.
    if (Sdl(nullptr)->SDL_GetNumAudioDevices(0) == 0) {
        error_ = "no audio device";
        ReleaseSdl(true);
        return MMSYSERR_NODRIVER;
    }
    acquired_ = true;
    // The largest power of two of frames within a tenth of a second per SDL
    // buffer (4096 frames, 93 ms, at 44.1 kHz): each pull takes two of the
    // engine's 46 ms device buffers at once, so SDL's thread wakes half as
    // often as those buffers pass (and the writer, woken by the event once
    // half its ring is back, a quarter as often), while pause and position
    // stay within a tenth of a second.
    int samples = 256;
    while (samples < 8192 && samples * 2 <= format_.rate / 10) samples *= 2;
    samples_ = samples;
    outFrameBytes_ = format_.channels * (format_.bits == 24 ? 4 : format_.bits / 8);
    return MMSYSERR_NOERROR;
}

void WaveOutSdl::AfterQueueChange() {
    {
        std::lock_guard<std::mutex> g(mu_);
        if (started_ || closed_ || paused_ || QueueEmptyLocked()) return;
        started_ = true;
    }
    // The writer goes on queueing while the closer thread opens the device
    // (after any device it still closes), so the first pull finds more.
    std::shared_ptr<WaveOutSdl> self = shared_from_this();
    WaveOutCloser::Instance().Post([self] { self->OpenDevice(); });
}

void WaveOutSdl::OpenDevice() {
    const SdlAudioCalls& sdl = *Sdl(nullptr);  // loaded: StartBackend acquired it
    SDL_AudioSpec want{}, have{};
    want.freq = format_.rate;
    want.format = format_.bits == 8 ? AUDIO_U8 : format_.bits == 16 ? AUDIO_S16SYS : AUDIO_S32SYS;
    want.channels = (Uint8)format_.channels;
    want.samples = (Uint16)samples_;
    want.callback = &WaveOutSdl::SdlCallback;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the hardware wants.
    const SDL_AudioDeviceID dev = sdl.SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    std::string why = dev == 0 ? sdl.SDL_GetError() : std::string();
    bool closedMeanwhile = false;
    {
        std::lock_guard<std::mutex> g(mu_);
        if (dev != 0 && closed_) {
            // Closed while it opened: StopBackend saw no device, so it goes here.
            closedMeanwhile = true;
        } else if (dev != 0) {
            device_ = dev;
            period_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>((double)have.samples / format_.rate));
        } else {
            error_ = why;
            failed_ = true;
            TakeLocked(UINT64_MAX);
        }
    }
    static std::atomic<bool> said{false};
    if (closedMeanwhile)
        sdl.SDL_CloseAudioDevice(dev);
    else if (dev != 0)
        // Started here, on the thread that also closes it: a close posted
        // meanwhile runs only after this.
        sdl.SDL_PauseAudioDevice(dev, 0);
    else if (!said.exchange(true))
        std::fprintf(stderr, "vell: the sound device did not open (%s); what it was given is not heard\n", why.c_str());
}

void WaveOutSdl::OnWrittenLocked() {
    if (failed_) TakeLocked(UINT64_MAX);
}

void WaveOutSdl::StopBackend() {
    uint32_t dev;
    std::chrono::steady_clock::duration wait{};
    {
        std::lock_guard<std::mutex> g(mu_);
        // Close set closed_ first: Fill takes nothing more, and no open
        // starts after this one; one that is under way closes what it opens.
        dev = device_;
        device_ = 0;
        auto now = std::chrono::steady_clock::now();
        if (audibleUntil_ > now) wait = std::min<std::chrono::steady_clock::duration>(audibleUntil_ - now, std::chrono::seconds(1));
    }
    const bool release = acquired_;
    acquired_ = false;
    if (dev == 0 && !release) return;
    auto close = [dev, wait, release] {
        if (dev != 0) {
            if (wait.count() > 0) std::this_thread::sleep_for(wait);
            // SDL lets what it holds play out and ends its thread, which waits
            // for a running Fill.
            Sdl(nullptr)->SDL_CloseAudioDevice(dev);
        }
        if (release) ReleaseSdl(false);
    };
    // SDL may call Fill until its device is closed: the job keeps this
    // stream alive until then. From the destructor (a failed open) there is
    // no device and nothing to keep.
    std::shared_ptr<WaveOutSdl> self = weak_from_this().lock();
    if (!self) {
        close();
        return;
    }
    WaveOutCloser::Instance().Post([self, close] { close(); });
}

void WaveOutSdl::OnResetLocked() { audibleUntil_ = std::chrono::steady_clock::time_point{}; }

void WaveOutSdl::SdlCallback(void* self, unsigned char* stream, int len) {
    static_cast<WaveOutSdl*>(self)->Fill(stream, len);
}

void WaveOutSdl::Fill(unsigned char* stream, int len) {
    uint64_t frames = outFrameBytes_ > 0 ? (uint64_t)len / (uint64_t)outFrameBytes_ : 0;
    uint64_t got = 0;
    bool wakeNotifier = false;
    uint64_t lead = 0;  // frames of silence ahead of the audio
    {
        std::lock_guard<std::mutex> g(mu_);
        if (!paused_ && !closed_) {
            // The first pull that finds less than it takes puts its audio at
            // its end, where the next pull continues it, not before a gap.
            const uint64_t queued = QueuedFramesLocked();
            if (!pulled_ && queued > 0 && queued < frames) lead = frames - queued;
            out_ = stream + lead * (uint64_t)outFrameBytes_;
            got = TakeLocked(frames - lead, &wakeNotifier);
            out_ = nullptr;
            if (got > 0) pulled_ = true;
            else if (!pulled_) ++g_emptyFirstPulls;
        }
        // What SDL got now is heard during its next buffer or two.
        if (got > 0) audibleUntil_ = std::chrono::steady_clock::now() + 2 * period_;
    }
    if (wakeNotifier) WakeNotifier();
    const int silence = format_.bits == 8 ? 0x80 : 0;
    const size_t before = (size_t)(lead * (uint64_t)outFrameBytes_);
    const size_t used = before + (size_t)(got * (uint64_t)outFrameBytes_);
    if (before > 0) std::memset(stream, silence, before);
    if (used < (size_t)len) std::memset(stream + used, silence, (size_t)len - used);
}

void WaveOutSdl::EmitLocked(const BYTE* data, uint64_t frames) {
    if (!out_) return;  // consumed unplayed: the device did not open
    ScaleFrames(format_, data, out_, frames, MixVolume(volume_), true);
    out_ += frames * (uint64_t)outFrameBytes_;
}

}  // namespace vell
