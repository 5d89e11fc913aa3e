// WaveOut.cpp: the waveOut functions: handles, argument checks, the choice
// of back end by VELL_AUDIO and the injectable faults.
#include "mm/WaveOut.h"

#include "mm/WaveOutCloser.h"
#include "mm/WaveOutDevice.h"
#include "mm/WaveOutFaults.h"
#include "mm/WaveOutNull.h"
#include "mm/WaveOutSdl.h"
#include "mm/WaveOutWav.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vell {
namespace {

using DevicePtr = std::shared_ptr<WaveOutDevice>;

// Open streams by handle value. Values are never reused, so a stale handle
// is refused instead of reaching another stream.
struct StreamTable {
    // Guards both the map and the next handle value.
    std::mutex lock;
    // The table shares ownership with calls in progress, so erasing an entry does not destroy a
    // device that another call is still using.
    std::unordered_map<uintptr_t, DevicePtr> streams;
    uintptr_t next = 0x10000;  // above every device number
};

StreamTable& Streams() {
    static StreamTable* t = new StreamTable;  // never destroyed: streams may outlive main
    return *t;
}

// Returns a counted reference taken under the lock. The lock is released before the caller uses
// the device, so device calls and their callbacks do not run with the table locked. An unknown or
// closed handle gives null.
DevicePtr Lookup(HWAVEOUT h) {
    StreamTable& t = Streams();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.streams.find(reinterpret_cast<uintptr_t>(h));
    return it == t.streams.end() ? nullptr : it->second;
}

bool Known(HWAVEOUT h) { return Lookup(h) != nullptr; }

// Test switches set through the WaveOutFault functions and read by the waveOut calls, possibly on
// different threads, hence the atomics.
struct Faults {
    std::atomic<bool> noDevice{false};
    // How many of the next real opens still have to fail as busy.
    std::atomic<int> busy{0};
    std::atomic<bool> refuse{false};
    std::atomic<int> refuseChannels{0}, refuseRate{0}, refuseBits{0};
    std::atomic<int> openAttempts{0};
};

Faults& TheFaults() {
    static Faults f;
    return f;
}

// A wanted value of 0 matches anything: 2, 0, 24 refuses 24-bit stereo at every rate, and 0, 0, 0
// refuses every format.
bool Refused(const WaveOutFormat& f) {
    Faults& x = TheFaults();
    if (!x.refuse) return false;
    auto match = [](int want, int have) { return want == 0 || want == have; };
    return match(x.refuseChannels, f.channels) && match(x.refuseRate, f.rate) && match(x.refuseBits, f.bits);
}

// Accepts PCM alone, plain or extensible, and fills out just on success. cbSize is read only for
// the extensible tag, so a 16-byte PCM record without that field is enough.
MMRESULT CheckFormat(const WAVEFORMATEX* w, WaveOutFormat* out) {
    WORD tag = w->wFormatTag;
    if (tag == WAVE_FORMAT_EXTENSIBLE) {
        // The difference is 40 - 18 = 22 bytes, the part that holds SubFormat.
        if (w->cbSize < sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX)) return WAVERR_BADFORMAT;
        auto* x = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(w);
        GUID sub;
        std::memcpy(&sub, &x->SubFormat, sizeof sub);
        if (std::memcmp(&sub, &KSDATAFORMAT_SUBTYPE_PCM, sizeof sub) != 0) return WAVERR_BADFORMAT;
    } else if (tag != WAVE_FORMAT_PCM) {
        return WAVERR_BADFORMAT;
    }
    int ch = w->nChannels, bits = w->wBitsPerSample;
    DWORD rate = w->nSamplesPerSec;
    if (ch < 1 || ch > 8) return WAVERR_BADFORMAT;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return WAVERR_BADFORMAT;
    if (rate < 1 || rate > 1536000) return WAVERR_BADFORMAT;
    // Frames must be packed: 24-bit stereo needs 2 * 24 / 8 = 6 bytes.
    if (w->nBlockAlign != ch * bits / 8) return WAVERR_BADFORMAT;
    *out = WaveOutFormat{ch, (int)rate, bits, ch * bits / 8};
    return MMSYSERR_NOERROR;
}

// Each kind of notice is printed once per process.
void NoticeOnce(std::atomic<bool>& said, const std::string& text) {
    // The exchange sets the flag and reads its old value in one step, so of two threads arriving
    // together just one prints.
    if (!said.exchange(true)) std::fprintf(stderr, "vell: %s\n", text.c_str());
}
std::atomic<bool> g_saidUnknownKind{false};
std::atomic<bool> g_saidNoDevice{false};

// Makes and opens the stream's back end as VELL_AUDIO asks.
MMRESULT OpenBackend(const WaveOutFormat& f, HWAVEOUT h, LPWAVECALLBACK cb, DWORD_PTR inst, HANDLE event,
                     DevicePtr* out) {
    const char* env = std::getenv("VELL_AUDIO");
    // An unset and an empty variable both mean sdl.
    std::string kind = env && *env ? env : "sdl";
    DevicePtr dev;
    if (kind == "null") {
        dev = std::make_shared<WaveOutNull>(f, h, cb, inst, false);
    } else if (kind == "null:fast") {
        // This must be compared whole: "null" above matches only the exact word.
        dev = std::make_shared<WaveOutNull>(f, h, cb, inst, true);
    } else if (kind.rfind("wav:fast:", 0) == 0 && kind.size() > 9) {
        // The longer prefix is tested first because it also begins with "wav:". For
        // "wav:fast:a.wav" the path starts after 9 characters and is "a.wav".
        dev = std::make_shared<WaveOutWav>(f, h, cb, inst, kind.substr(9), true);
    } else if (kind.rfind("wav:", 0) == 0 && kind.size() > 4) {
        dev = std::make_shared<WaveOutWav>(f, h, cb, inst, kind.substr(4), false);
    } else {
        if (kind != "sdl") NoticeOnce(g_saidUnknownKind, "unknown VELL_AUDIO \"" + kind + "\"; using sdl");
        auto sdl = std::make_shared<WaveOutSdl>(f, h, cb, inst);
        // The event is handed over before Open, here and for the other back ends below, so it is
        // in place once the stream starts.
        sdl->UseEvent(event);
        MMRESULT r = sdl->Open();
        if (r == MMSYSERR_NOERROR) {
            *out = sdl;
            return r;
        }
        // Only a missing driver falls back to the silent back end; other errors, such as a busy
        // device, go to the caller.
        if (r != MMSYSERR_NODRIVER) return r;
        NoticeOnce(g_saidNoDevice, "no sound device (" + sdl->Error() + "); playing silently");
        // The replacement takes the same handle, callback and instance, so the program sees an
        // ordinary stream.
        dev = std::make_shared<WaveOutNull>(f, h, cb, inst, false);
    }
    dev->UseEvent(event);
    MMRESULT r = dev->Open();
    // On failure out stays untouched, and the back end is released with its last reference.
    if (r == MMSYSERR_NOERROR) *out = dev;
    return r;
}

}  // namespace

void WaveOutFaultNoDevice(bool on) { TheFaults().noDevice = on; }
void WaveOutFaultBusy(int times) { TheFaults().busy = times > 0 ? times : 0; }
void WaveOutFaultRefuseFormat(int channels, int rate, int bits) {
    Faults& x = TheFaults();
    x.refuseChannels = channels;
    x.refuseRate = rate;
    x.refuseBits = bits;
    // Set after the three numbers, so a thread that sees the switch turn on also sees the values
    // that belong to it.
    x.refuse = true;
}
void WaveOutFaultHoldDeviceThread(bool hold) { WaveOutCloser::Instance().Hold(hold); }
void WaveOutWaitDeviceThread() { WaveOutCloser::Instance().WaitIdle(); }
void WaveOutClearFaults() {
    WaveOutCloser::Instance().Hold(false);
    Faults& x = TheFaults();
    x.noDevice = false;
    x.busy = 0;
    // The three refused values can stay as they are, since Refused ignores them while this is
    // false.
    x.refuse = false;
    x.openAttempts = 0;
}
int WaveOutOpenAttempts() { return TheFaults().openAttempts; }

}  // namespace vell

using vell::DevicePtr;

UINT waveOutGetNumDevs() { return vell::TheFaults().noDevice ? 0 : 1; }

MMRESULT waveOutGetDevCaps(UINT_PTR uDeviceID, LPWAVEOUTCAPS pwoc, UINT cbwoc) {
    if (!pwoc || cbwoc < sizeof(WAVEOUTCAPS)) return MMSYSERR_INVALPARAM;
    // The argument may be a device number or an open stream's handle. Handle values start at
    // 0x10000, so they cannot be mistaken for device 0. An open stream still gets an answer while
    // the no-device fault is on.
    if (!vell::Known(reinterpret_cast<HWAVEOUT>(uDeviceID))) {
        if (uDeviceID != 0 && uDeviceID != (UINT_PTR)WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
        if (vell::TheFaults().noDevice) return MMSYSERR_BADDEVICEID;
    }
    std::memset(pwoc, 0, sizeof *pwoc);
    pwoc->vDriverVersion = 0x0100;
    const char16_t name[] = u"Audio Output";
    // The size of name includes its terminating zero.
    std::memcpy(pwoc->szPname, name, sizeof name);
    pwoc->dwFormats = 0x000FFFFF;  // every standard rate, width and channel count
    pwoc->wChannels = 2;
    pwoc->dwSupport = WAVECAPS_VOLUME | WAVECAPS_LRVOLUME | WAVECAPS_SAMPLEACCURATE;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutOpen(LPHWAVEOUT phwo, UINT uDeviceID, LPCWAVEFORMATEX pwfx, DWORD_PTR dwCallback,
                     DWORD_PTR dwInstance, DWORD fdwOpen) {
    vell::Faults& faults = vell::TheFaults();
    if (!pwfx) return MMSYSERR_INVALPARAM;
    DWORD kind = fdwOpen & CALLBACK_TYPEMASK;
    if (kind != CALLBACK_NULL && kind != CALLBACK_FUNCTION && kind != CALLBACK_EVENT) return MMSYSERR_INVALFLAG;
    if ((kind == CALLBACK_FUNCTION || kind == CALLBACK_EVENT) && dwCallback == 0) return MMSYSERR_INVALPARAM;
    if (uDeviceID != WAVE_MAPPER && uDeviceID != 0) return MMSYSERR_BADDEVICEID;
    // Asking for device 0 by number reports a bad number, while the mapper reports that no driver
    // was found.
    if (faults.noDevice) return uDeviceID == 0 ? MMSYSERR_BADDEVICEID : MMSYSERR_NODRIVER;
    vell::WaveOutFormat f;
    if (MMRESULT r = vell::CheckFormat(pwfx, &f)) return r;
    if (vell::Refused(f)) return WAVERR_BADFORMAT;
    // A query stops after the format checks: it needs no phwo, is not counted as an open attempt
    // and uses up no busy fault.
    if (fdwOpen & WAVE_FORMAT_QUERY) return MMSYSERR_NOERROR;
    if (!phwo) return MMSYSERR_INVALPARAM;
    ++faults.openAttempts;
    // Takes one from the busy count without going below zero. A failed exchange reloads b, so the
    // loop tries again with the current count or ends at 0. With a count of 2, two opens return
    // MMSYSERR_ALLOCATED and the third goes on.
    for (int b = faults.busy; b > 0;)
        if (faults.busy.compare_exchange_weak(b, b - 1)) return MMSYSERR_ALLOCATED;

    HWAVEOUT h;
    {
        vell::StreamTable& t = vell::Streams();
        std::lock_guard<std::mutex> g(t.lock);
        h = reinterpret_cast<HWAVEOUT>(t.next);
        // The value is used up even when the open fails later, which keeps handles unique.
        t.next += 4;
    }
    auto cb = kind == CALLBACK_FUNCTION ? reinterpret_cast<LPWAVECALLBACK>(dwCallback) : nullptr;
    HANDLE event = kind == CALLBACK_EVENT ? reinterpret_cast<HANDLE>(dwCallback) : nullptr;
    DevicePtr dev;
    // Opening runs outside the table lock, so a slow device does not hold up calls on other
    // streams.
    if (MMRESULT r = vell::OpenBackend(f, h, cb, dwInstance, event, &dev)) return r;
    {
        vell::StreamTable& t = vell::Streams();
        std::lock_guard<std::mutex> g(t.lock);
        t.streams.emplace(reinterpret_cast<uintptr_t>(h), dev);
    }
    *phwo = h;
    // Sent after the handle is stored and registered, so a callback can already use it in waveOut
    // calls.
    dev->Notify(WOM_OPEN, 0, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT hwo) {
    DevicePtr dev = vell::Lookup(hwo);
    if (!dev) return MMSYSERR_INVALHANDLE;
    // The table entry goes away only when the device agrees to close; after any other result the
    // handle stays valid and the caller can try again.
    MMRESULT r = dev->Close();
    if (r == MMSYSERR_NOERROR) {
        vell::StreamTable& t = vell::Streams();
        std::lock_guard<std::mutex> g(t.lock);
        // dev still holds a reference, so the device is not destroyed while the table is locked.
        t.streams.erase(reinterpret_cast<uintptr_t>(hwo));
    }
    return r;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh) {
    if (!pwh || cbwh < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    if (!vell::Known(hwo)) return MMSYSERR_INVALHANDLE;
    // The flags word lies in the caller's plain structure but is also changed as the buffer is
    // played, so it is accessed atomically.
    std::atomic_ref<DWORD> flags(pwh->dwFlags);
    if (flags.load() & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    // Sets one bit and keeps the others, such as WHDR_DONE. Preparing a header twice is harmless.
    flags.fetch_or(WHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh) {
    if (!pwh || cbwh < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    if (!vell::Known(hwo)) return MMSYSERR_INVALHANDLE;
    std::atomic_ref<DWORD> flags(pwh->dwFlags);
    // A queued header still belongs to the stream; the caller has to wait for its return or reset
    // the stream first.
    if (flags.load() & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    flags.fetch_and(~(DWORD)WHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

// Checks just the pointer, the size and the handle; the header's flags are left to the device's
// Write.
MMRESULT waveOutWrite(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh) {
    if (!pwh || cbwh < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    DevicePtr dev = vell::Lookup(hwo);
    return dev ? dev->Write(pwh) : MMSYSERR_INVALHANDLE;
}

MMRESULT waveOutPause(HWAVEOUT hwo) {
    DevicePtr dev = vell::Lookup(hwo);
    return dev ? dev->Pause() : MMSYSERR_INVALHANDLE;
}

MMRESULT waveOutRestart(HWAVEOUT hwo) {
    DevicePtr dev = vell::Lookup(hwo);
    return dev ? dev->Restart() : MMSYSERR_INVALHANDLE;
}

MMRESULT waveOutReset(HWAVEOUT hwo) {
    DevicePtr dev = vell::Lookup(hwo);
    return dev ? dev->Reset() : MMSYSERR_INVALHANDLE;
}

MMRESULT waveOutGetPosition(HWAVEOUT hwo, LPMMTIME pmmt, UINT cbmmt) {
    if (!pmmt || cbmmt < sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
    DevicePtr dev = vell::Lookup(hwo);
    return dev ? dev->GetPosition(pmmt) : MMSYSERR_INVALHANDLE;
}

MMRESULT waveOutSetVolume(HWAVEOUT hwo, DWORD dwVolume) {
    // A null handle sets the system volume and needs no open stream.
    if (!hwo) {
        vell::WaveOutDevice::SystemVolume() = dwVolume;
        return MMSYSERR_NOERROR;
    }
    DevicePtr dev = vell::Lookup(hwo);
    return dev ? dev->SetVolume(dwVolume) : MMSYSERR_INVALHANDLE;
}

MMRESULT waveOutGetVolume(HWAVEOUT hwo, LPDWORD pdwVolume) {
    if (!pdwVolume) return MMSYSERR_INVALPARAM;
    if (!hwo) {
        *pdwVolume = vell::WaveOutDevice::SystemVolume();
        return MMSYSERR_NOERROR;
    }
    DevicePtr dev = vell::Lookup(hwo);
    return dev ? dev->GetVolume(pdwVolume) : MMSYSERR_INVALHANDLE;
}
