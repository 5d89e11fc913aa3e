// WaveOutDevice.h: one open waveOut stream, internal to platform/core.
//
// The device keeps the FIFO of written headers and the position; a back end
// (SDL, the null clock, the WAV writer) pulls frames from it with
// TakeLocked. Finished headers go to a done list that the device's own
// notifier thread turns into WOM_DONE calls, one per header, in order, with no
// lock of ours held, so a callback may take its own locks freely and SDL's
// callback lock is never held around it. A back end that consumes only inside
// the caller's own calls (the fast null sink) asks for inline delivery: the
// calling thread then delivers the WOM_DONEs before its call returns, still
// in order and with no lock of ours held, and no notifier thread runs. A back
// end with a thread of its own that is free to call back (the real-time null
// device) delivers them itself: one thread wakes where two would. A stream
// opened with an event (CALLBACK_EVENT) has no callback to deliver: the
// back end sets the event itself as a batch of headers comes back, and the
// waiting writer is the only thread woken.
#pragma once

#include "mm/MMSystem.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace vell {

struct WaveOutFormat {
    int channels = 0;    // 1 to 8
    int rate = 0;        // frames per second
    int bits = 0;        // 8 (unsigned), 16, 24 (packed) or 32, signed little-endian
    int blockAlign = 0;  // bytes per frame
};

class WaveOutDevice {
public:
    WaveOutDevice(const WaveOutFormat& format, HWAVEOUT handle, LPWAVECALLBACK callback,
                  DWORD_PTR instance);
    virtual ~WaveOutDevice();
    WaveOutDevice(const WaveOutDevice&) = delete;
    WaveOutDevice& operator=(const WaveOutDevice&) = delete;

    // CALLBACK_EVENT: buffers that come back set this event (in batches)
    // instead of a callback, and no notifier thread runs. Before Open.
    void UseEvent(HANDLE event) { event_ = event; }
    // Starts the notifier and the back end; on failure nothing runs.
    MMRESULT Open();
    MMRESULT Write(WAVEHDR* hdr);
    MMRESULT Pause();
    MMRESULT Restart();
    MMRESULT Reset();
    MMRESULT GetPosition(MMTIME* time);
    MMRESULT SetVolume(DWORD volume);
    MMRESULT GetVolume(DWORD* volume);
    // Fails with WAVERR_STILLPLAYING while headers are queued. Otherwise
    // stops the back end, delivers the WOM_DONEs still owed, then WOM_CLOSE.
    MMRESULT Close();

    const WaveOutFormat& Format() const { return format_; }
    // Calls the open callback (WOM_OPEN is sent from waveOutOpen's caller).
    void Notify(UINT msg, DWORD_PTR p1, DWORD_PTR p2);

    // Scales one run of frames by a volume (low word left/even channels,
    // high word right/odd channels; 0xFFFF is unity) into dst, which may be
    // src. With widen24, 24-bit samples become 32-bit ones (dst then holds
    // 4 bytes per sample).
    static void ScaleFrames(const WaveOutFormat& f, const BYTE* src, BYTE* dst, uint64_t frames,
                            DWORD volume, bool widen24);
    // The device's system volume (waveOutSetVolume on a null handle).
    static std::atomic<DWORD>& SystemVolume();
    // This output's volume scaled by the system volume, channel by channel.
    static DWORD MixVolume(DWORD own);

protected:
    // Back-end hooks. StartBackend runs before any header is written;
    // StopBackend returns only when no TakeLocked call can happen any more.
    virtual MMRESULT StartBackend() = 0;
    virtual void StopBackend() = 0;
    // The written data of frames consumed by TakeLocked, in order.
    virtual void EmitLocked(const BYTE* data, uint64_t frames) { (void)data; (void)frames; }
    // Reset is about to drop what is queued: a back end whose clock has
    // played frames it has not taken yet (the position counts them) takes
    // them now, so that what it emits matches the position.
    virtual void CatchUpLocked() {}
    // Reset dropped everything queued.
    virtual void OnResetLocked() {}
    // Frames consumed by the device's clock but not yet taken from the
    // queue; the position counts them.
    virtual uint64_t PendingFramesLocked() { return 0; }
    // Pause or Restart changed paused_.
    virtual void OnPauseLocked() {}
    // A header joined the queue; the default wakes the back end's thread.
    virtual void OnWrittenLocked() { workCv_.notify_all(); }
    // After a write or a restart, with no lock of ours held: a back end that
    // starts only once there is audio to play starts here.
    virtual void AfterQueueChange() {}

    // Consumes up to maxFrames frames from the queue head, calling EmitLocked
    // for each run; headers used up (and empty ones reached) are returned.
    // Returns the frames consumed. Call with mu_ held. With wakeNotifier, a
    // notifier that has WOM_DONEs to deliver is not woken here: *wakeNotifier
    // says so, and the caller calls WakeNotifier() once mu_ is released (woken
    // now, the notifier would only wait for our hold of mu_ to end).
    uint64_t TakeLocked(uint64_t maxFrames, bool* wakeNotifier = nullptr);
    void WakeNotifier() { doneCv_.notify_one(); }
    bool QueueEmptyLocked() const { return queue_.empty(); }
    size_t QueueSizeLocked() const { return queue_.size(); }
    // Frames of the whole queue not consumed yet.
    uint64_t QueuedFramesLocked() const;
    // Frames from the read position to the end of the last header that ends
    // within `atMost` frames of it, and at least to the end of the head one.
    uint64_t FramesToHeaderEndWithinLocked(uint64_t atMost) const;

    // For a back end that delivers on its own thread (backendDelivers_): the
    // calling thread becomes the one that delivers; DeliverOwedLocked
    // delivers every WOM_DONE owed (mu_ is released around each callback).
    void BecomeDelivererLocked() { notifierId_ = std::this_thread::get_id(); }
    bool DeliveryOwedLocked() const { return !done_.empty(); }
    void DeliverOwedLocked(std::unique_lock<std::mutex>& lk) {
        while (DeliverOne(lk)) {
        }
    }

    const WaveOutFormat format_;
    std::mutex mu_;
    std::condition_variable workCv_;  // back ends wait here for data, restart or stop
    bool paused_ = false;
    bool closed_ = false;
    DWORD volume_ = 0xFFFFFFFF;
    // Set by a back end's constructor: WOM_DONEs are delivered by the caller.
    bool inlineDelivery_ = false;
    // Set by a back end's constructor: its own thread delivers the WOM_DONEs
    // and wakes on workCv_ when one is owed; no notifier thread runs.
    bool backendDelivers_ = false;

private:
    struct Queued {
        WAVEHDR* hdr;
        uint64_t frames;
    };
    struct Done {
        WAVEHDR* hdr;
        uint64_t seq;
    };

    void NotifierLoop();
    // Delivers one pending WOM_DONE; called with lk held, returns with it held.
    bool DeliverOne(std::unique_lock<std::mutex>& lk);
    void FinishLocked(WAVEHDR* hdr, uint64_t frames, bool* wakeNotifier = nullptr);
    // Event mode: sets the event for what came back since it was last set.
    void SignalLocked();
    // Waits until every WOM_DONE owed so far has been delivered.
    void WaitDeliveredLocked(std::unique_lock<std::mutex>& lk);
    // Inline delivery: delivers what is owed unless a thread already does.
    void DeliverPendingLocked(std::unique_lock<std::mutex>& lk);
    // This thread delivers WOM_DONEs now (a callback of ours is on its stack).
    bool DeliveringHereLocked() const;

    const HWAVEOUT handle_;
    const LPWAVECALLBACK callback_;
    const DWORD_PTR instance_;
    HANDLE event_ = nullptr;
    // Event mode, under mu_: frames come back since the event was last set,
    // and the most frames queued at once since the open or the last reset.
    uint64_t eventOwedFrames_ = 0;
    uint64_t eventRing_ = 0;

    std::deque<Queued> queue_;
    uint64_t headOffset_ = 0;  // frames of queue_.front() already consumed
    uint64_t played_ = 0;      // frames consumed since open or reset

    std::deque<Done> done_;
    uint64_t doneSeq_ = 0;       // headers finished so far
    uint64_t deliveredSeq_ = 0;  // WOM_DONEs delivered so far
    std::condition_variable doneCv_;       // the notifier waits here
    std::condition_variable deliveredCv_;  // Reset and Close wait here
    bool quitNotifier_ = false;
    std::thread notifier_;
    std::thread::id notifierId_;
    bool delivering_ = false;  // inline delivery under way on delivererId_
    std::thread::id delivererId_;
};

}  // namespace vell
