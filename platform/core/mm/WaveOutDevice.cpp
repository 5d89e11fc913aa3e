// WaveOutDevice.cpp: the queue, position and WOM_DONE delivery shared by
// every waveOut back end.
#include "mm/WaveOutDevice.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "kernel/Sync.h"
#include "mm/WaveOutFaults.h"

namespace vell {

namespace {

// Header flags are read by the caller's threads while ours change them.
void SetDoneFlags(WAVEHDR* hdr) {
    // Both bits change in one atomic step, so a thread polling the header never sees it neither
    // queued nor done, and a flag bit changed meanwhile by another thread survives: a failed
    // exchange reloads f and the loop computes the new value again.
    std::atomic_ref<DWORD> flags(hdr->dwFlags);
    DWORD f = flags.load();
    while (!flags.compare_exchange_weak(f, (f & ~(DWORD)WHDR_INQUEUE) | WHDR_DONE)) {
    }
}

inline int32_t ReadSample(const BYTE* p, int bytes) {
    switch (bytes) {
    case 1: return (int32_t)p[0] - 128;
    case 2: { int16_t v; std::memcpy(&v, p, 2); return v; }
    // The three bytes go into the top of a 32-bit word and the arithmetic shift back down extends
    // the sign: FF FF FF becomes 0xFFFFFF00, then -1.
    case 3: return (int32_t)((uint32_t)p[0] << 8 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 24) >> 8;
    default: { int32_t v; std::memcpy(&v, p, 4); return v; }
    }
}

// Inverse of ReadSample: 8-bit gets its offset of 128 back, and 16- and 32-bit go through memcpy
// because a sample need not be aligned.
inline void WriteSample(BYTE* p, int bytes, int32_t v) {
    switch (bytes) {
    case 1: p[0] = (BYTE)(v + 128); break;
    case 2: { int16_t s = (int16_t)v; std::memcpy(p, &s, 2); break; }
    case 3: p[0] = (BYTE)v; p[1] = (BYTE)(v >> 8); p[2] = (BYTE)(v >> 16); break;
    default: std::memcpy(p, &v, 4); break;
    }
}

// The buffers every output has handed back, for tests that wait on playing.
struct DoneCount {
    std::mutex lock;
    std::condition_variable more;
    unsigned count = 0;
} g_done;

}  // namespace

unsigned WaveOutDoneCount() {
    std::lock_guard<std::mutex> g(g_done.lock);
    return g_done.count;
}

// Read WaveOutDoneCount first and pass it as `after`: a buffer that comes back between the two
// calls has already raised the count, so the wait ends at once instead of missing it. False means
// that capMs ran out.
bool WaveOutWaitDone(unsigned after, DWORD capMs) {
    std::unique_lock<std::mutex> g(g_done.lock);
    return g_done.more.wait_for(g, std::chrono::milliseconds(capMs), [after] { return g_done.count > after; });
}

WaveOutDevice::WaveOutDevice(const WaveOutFormat& format, HWAVEOUT handle, LPWAVECALLBACK callback,
                             DWORD_PTR instance)
    : format_(format), handle_(handle), callback_(callback), instance_(instance) {}

WaveOutDevice::~WaveOutDevice() {
    // Close normally joined the notifier; this covers a failed Open.
    if (notifier_.joinable()) {
        {
            // Set under mu_ so that the notifier cannot miss it between testing its condition and
            // going to sleep.
            std::lock_guard<std::mutex> g(mu_);
            quitNotifier_ = true;
        }
        doneCv_.notify_all();
        notifier_.join();
    }
}

void WaveOutDevice::Notify(UINT msg, DWORD_PTR p1, DWORD_PTR p2) {
    // In event mode every message is just a set event. Buffers are not counted here, because
    // FinishLocked has already counted them.
    if (event_) {
        SetEvent(event_);
        return;
    }
    if (callback_) callback_(handle_, msg, instance_, p1, p2);
    // Counted after the callback has returned, so a thread released by WaveOutWaitDone finds the
    // callback's work done.
    if (msg == WOM_DONE) {
        std::lock_guard<std::mutex> g(g_done.lock);
        ++g_done.count;
        g_done.more.notify_all();
    }
}

MMRESULT WaveOutDevice::Open() {
    if (!inlineDelivery_ && !backendDelivers_ && !event_) {
        notifier_ = std::thread(&WaveOutDevice::NotifierLoop, this);
        std::lock_guard<std::mutex> g(mu_);
        // DeliveringHereLocked compares against this id to recognise calls made from inside a
        // callback. A back end that delivers on its own thread sets it through
        // BecomeDelivererLocked instead.
        notifierId_ = notifier_.get_id();
    }
    MMRESULT r = StartBackend();
    if (r != MMSYSERR_NOERROR) {
        {
            std::lock_guard<std::mutex> g(mu_);
            quitNotifier_ = true;
            // Later calls on this object then answer MMSYSERR_INVALHANDLE.
            closed_ = true;
        }
        doneCv_.notify_all();
        if (notifier_.joinable()) notifier_.join();
        return r;
    }
    return MMSYSERR_NOERROR;
}

MMRESULT WaveOutDevice::Write(WAVEHDR* hdr) {
    // The flag tests, the marking and the queueing share one hold of mu_, so two threads writing
    // the same header to this stream cannot both queue it.
    std::unique_lock<std::mutex> lk(mu_);
    if (closed_) return MMSYSERR_INVALHANDLE;
    std::atomic_ref<DWORD> flags(hdr->dwFlags);
    DWORD f = flags.load();
    if (!(f & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (f & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    flags.store((f & ~(DWORD)WHDR_DONE) | WHDR_INQUEUE);
    hdr->lpNext = nullptr;
    // A length that is not a whole number of frames plays its whole frames.
    queue_.push_back({hdr, hdr->lpData ? hdr->dwBufferLength / (DWORD)format_.blockAlign : 0});
    // Keeps the high-water mark of queued audio, this header included; FinishLocked signals the
    // event by halves of it.
    if (event_) eventRing_ = std::max(eventRing_, QueuedFramesLocked());
    OnWrittenLocked();
    // The hook above may already have used up the header; with inline delivery its WOM_DONE goes
    // out here, before the write returns.
    DeliverPendingLocked(lk);
    lk.unlock();
    AfterQueueChange();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveOutDevice::Pause() {
    std::lock_guard<std::mutex> g(mu_);
    if (closed_) return MMSYSERR_INVALHANDLE;
    paused_ = true;
    OnPauseLocked();
    workCv_.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveOutDevice::Restart() {
    std::unique_lock<std::mutex> lk(mu_);
    if (closed_) return MMSYSERR_INVALHANDLE;
    paused_ = false;
    OnPauseLocked();
    workCv_.notify_all();
    // Resuming can let an inline back end consume what was written during the pause, so those
    // WOM_DONEs are delivered on this thread.
    DeliverPendingLocked(lk);
    lk.unlock();
    AfterQueueChange();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveOutDevice::Reset() {
    std::unique_lock<std::mutex> lk(mu_);
    if (closed_) return MMSYSERR_INVALHANDLE;
    // Must precede the loop: it takes frames from the queue that the loop empties.
    CatchUpLocked();
    while (!queue_.empty()) {
        const Queued q = queue_.front();
        queue_.pop_front();
        FinishLocked(q.hdr, q.frames);
    }
    headOffset_ = 0;
    played_ = 0;
    if (event_) {
        // Sets the event even when the queue was already empty or the last batch was just
        // signalled, so a waiting writer always wakes after a reset.
        SignalLocked();
        eventRing_ = 0;
    }
    OnResetLocked();
    workCv_.notify_all();
    // Comes last because mu_ is released while callbacks run: by then the queue is empty and the
    // position is 0.
    WaitDeliveredLocked(lk);
    return MMSYSERR_NOERROR;
}

MMRESULT WaveOutDevice::GetPosition(MMTIME* time) {
    std::lock_guard<std::mutex> g(mu_);
    if (closed_) return MMSYSERR_INVALHANDLE;
    const uint64_t played = played_ + PendingFramesLocked();
    switch (time->wType) {
    case TIME_SAMPLES:
        time->u.sample = (DWORD)played;
        break;
    case TIME_MS:
        // Multiplying first keeps the fraction of a second: 66150 frames at 44100 per second give
        // 1500 ms, where dividing first would give 1000.
        time->u.ms = (DWORD)(played * 1000 / (uint64_t)format_.rate);
        break;
    default:
        // Formats the device cannot give are answered in bytes, as the platform does.
        time->wType = TIME_BYTES;
        time->u.cb = (DWORD)(played * (uint64_t)format_.blockAlign);
        break;
    }
    return MMSYSERR_NOERROR;
}

std::atomic<DWORD>& WaveOutDevice::SystemVolume() {
    static std::atomic<DWORD> volume{0xFFFFFFFF};
    return volume;
}

DWORD WaveOutDevice::MixVolume(DWORD own) {
    // Read once, so both channels are scaled by the same setting even if another thread changes
    // it.
    DWORD system = SystemVolume();
    // Each product is at most 0xFFFF * 0xFFFF, which still fits a DWORD. Two halves make a
    // quarter: 0x8000 with 0x8000 gives 0x4000, and 0xFFFF leaves the other volume unchanged.
    DWORD left = (own & 0xFFFF) * (system & 0xFFFF) / 0xFFFF, right = (own >> 16) * (system >> 16) / 0xFFFF;
    return right << 16 | left;
}

MMRESULT WaveOutDevice::SetVolume(DWORD volume) {
    std::lock_guard<std::mutex> g(mu_);
    if (closed_) return MMSYSERR_INVALHANDLE;
    volume_ = volume;
    return MMSYSERR_NOERROR;
}

MMRESULT WaveOutDevice::GetVolume(DWORD* volume) {
    std::lock_guard<std::mutex> g(mu_);
    if (closed_) return MMSYSERR_INVALHANDLE;
    *volume = volume_;
    return MMSYSERR_NOERROR;
}

MMRESULT WaveOutDevice::Close() {
    {
        std::lock_guard<std::mutex> g(mu_);
        if (closed_) return MMSYSERR_INVALHANDLE;
        if (!queue_.empty()) return WAVERR_STILLPLAYING;
        // A deliverer cannot wait for itself; closing from the callback is refused.
        if (DeliveringHereLocked()) return MMSYSERR_ERROR;
        // Set in the same hold of mu_ that found the queue empty, so no write can slip in between.
        closed_ = true;
        workCv_.notify_all();
    }
    // Called without mu_, since a back-end thread may need the lock to finish.
    StopBackend();
    {
        std::unique_lock<std::mutex> lk(mu_);
        quitNotifier_ = true;
        // Inline delivery by another thread finishes what is owed first.
        if (inlineDelivery_) deliveredCv_.wait(lk, [&] { return !delivering_ && done_.empty(); });
    }
    doneCv_.notify_all();
    if (notifier_.joinable()) notifier_.join();  // delivers every WOM_DONE still owed first
    // Sent only after the joins and waits above, so WOM_CLOSE follows the last WOM_DONE.
    Notify(WOM_CLOSE, 0, 0);
    return MMSYSERR_NOERROR;
}

// Works header by header. With headers of 100 and 50 frames and maxFrames 120, it emits 100,
// returns the first header, emits 20 more, leaves headOffset_ at 20 and returns 120.
uint64_t WaveOutDevice::TakeLocked(uint64_t maxFrames, bool* wakeNotifier) {
    uint64_t total = 0;
    while (!queue_.empty()) {
        Queued& q = queue_.front();
        uint64_t avail = q.frames - headOffset_;
        if (avail > 0) {
            // Tested only for a header with audio left, so empty headers at the head are returned
            // even when no frames are asked for or the allowance is used up.
            if (maxFrames == 0) break;
            uint64_t n = std::min(avail, maxFrames);
            EmitLocked(reinterpret_cast<const BYTE*>(q.hdr->lpData) + headOffset_ * (uint64_t)format_.blockAlign, n);
            headOffset_ += n;
            played_ += n;
            total += n;
            maxFrames -= n;
            if (headOffset_ < q.frames) break;
        }
        // Copied because pop_front destroys what q refers to. The pop comes before FinishLocked,
        // which looks at whether the queue is now empty.
        const Queued done = q;
        queue_.pop_front();
        headOffset_ = 0;
        FinishLocked(done.hdr, done.frames, wakeNotifier);
    }
    return total;
}

uint64_t WaveOutDevice::QueuedFramesLocked() const {
    uint64_t n = 0;
    for (const Queued& q : queue_) n += q.frames;
    // Cannot go below zero: headOffset_ is 0 whenever the queue is empty and otherwise lies within
    // the head header.
    return n - headOffset_;
}

uint64_t WaveOutDevice::FramesToHeaderEndWithinLocked(uint64_t atMost) const {
    if (queue_.empty()) return 0;
    // With headers of 100, 50 and 50 frames, 20 already consumed and atMost 140, n goes from 80 to
    // 130 and stops, as 180 would be too far. With atMost 10 the result is still 80.
    uint64_t n = queue_.front().frames - headOffset_;
    for (size_t i = 1; i < queue_.size() && n + queue_[i].frames <= atMost; ++i) n += queue_[i].frames;
    return n;
}

void WaveOutDevice::FinishLocked(WAVEHDR* hdr, uint64_t frames, bool* wakeNotifier) {
    // The flags change before any event or callback, so whoever is woken already finds the header
    // marked done.
    SetDoneFlags(hdr);
    if (event_) {
        {
            std::lock_guard<std::mutex> g(g_done.lock);
            ++g_done.count;
            g_done.more.notify_all();
        }
        // A batch: half the writer's ring has come back, or nothing is left.
        eventOwedFrames_ += std::max<uint64_t>(frames, 1);
        // With four 1000-frame buffers queued at most, the event is set when the second comes
        // back. An empty header counts as one frame, so it too moves the batch forward.
        if (queue_.empty() || eventOwedFrames_ * 2 >= eventRing_) SignalLocked();
        return;
    }
    done_.push_back({hdr, ++doneSeq_});
    if (backendDelivers_)
        workCv_.notify_all();
    else if (inlineDelivery_)
        return;
    else if (wakeNotifier)
        *wakeNotifier = true;
    else
        doneCv_.notify_one();
}

void WaveOutDevice::SignalLocked() {
    eventOwedFrames_ = 0;
    SetEvent(event_);
}

void WaveOutDevice::NotifierLoop() {
    std::unique_lock<std::mutex> lk(mu_);
    for (;;) {
        // A quit request alone does not end the loop; it ends once done_ is empty as well, which
        // is why joining the notifier also flushes the WOM_DONEs.
        doneCv_.wait(lk, [&] { return quitNotifier_ || !done_.empty(); });
        if (done_.empty()) break;  // told to quit and nothing is owed
        DeliverOne(lk);
    }
}

bool WaveOutDevice::DeliverOne(std::unique_lock<std::mutex>& lk) {
    if (done_.empty()) return false;
    Done d = done_.front();
    // Removed before the lock is released, so a Reset inside the callback goes on with the next
    // entry and no header is delivered twice.
    done_.pop_front();
    lk.unlock();
    Notify(WOM_DONE, reinterpret_cast<DWORD_PTR>(d.hdr), 0);
    lk.lock();
    // A Reset called from inside the callback may already have delivered later ones.
    deliveredSeq_ = std::max(deliveredSeq_, d.seq);
    // If the callback for number 3 called Reset, which delivered 4 and 5, the count stays at 5
    // here rather than dropping back to 3.
    deliveredCv_.notify_all();
    return true;
}

bool WaveOutDevice::DeliveringHereLocked() const {
    const std::thread::id self = std::this_thread::get_id();
    // Covers a notifier or back-end thread and, for inline delivery, the thread now delivering. An
    // unset notifierId_ matches no running thread.
    return self == notifierId_ || (delivering_ && self == delivererId_);
}

void WaveOutDevice::DeliverPendingLocked(std::unique_lock<std::mutex>& lk) {
    // A thread that is delivering (perhaps this one, further up its stack)
    // takes what was added meanwhile.
    if (!inlineDelivery_ || delivering_ || done_.empty()) return;
    // Stays true while mu_ is released around callbacks, so other threads leave their headers to
    // this one and the WOM_DONEs keep their order.
    delivering_ = true;
    delivererId_ = std::this_thread::get_id();
    while (DeliverOne(lk)) {
    }
    delivering_ = false;
    // Needed besides the wake-up in DeliverOne, which happens while delivering_ is still true:
    // Close waits for it to turn false.
    deliveredCv_.notify_all();
}

void WaveOutDevice::WaitDeliveredLocked(std::unique_lock<std::mutex>& lk) {
    // Taken once, so headers finished later do not prolong the wait. In event mode both counts
    // stay 0 and nothing is waited for.
    uint64_t target = doneSeq_;
    // Waiting here would never end, since the callback being run is counted as delivered only
    // after it returns.
    if (DeliveringHereLocked()) {
        // Called from our own callback: deliver the rest here, still in order.
        while (deliveredSeq_ < target && DeliverOne(lk)) {
        }
        return;
    }
    DeliverPendingLocked(lk);
    deliveredCv_.wait(lk, [&] { return deliveredSeq_ >= target; });
}

void WaveOutDevice::ScaleFrames(const WaveOutFormat& f, const BYTE* src, BYTE* dst, uint64_t frames,
                                DWORD volume, bool widen24) {
    const int inBytes = f.bits / 8;
    const int outBytes = (widen24 && inBytes == 3) ? 4 : inBytes;
    const int64_t left = volume & 0xFFFF, right = volume >> 16;
    const bool unity = left == 0xFFFF && right == 0xFFFF;
    // Full volume with no change of width is a plain copy, or nothing at all when working in
    // place.
    if (unity && outBytes == inBytes) {
        if (dst != src) std::memcpy(dst, src, frames * (uint64_t)f.blockAlign);
        return;
    }
    // Even channels (and mono) take the left volume, odd ones the right.
    const int channels = f.channels;
    int64_t gain[8];
    // The eight entries match the channel limit of WaveOutFormat.
    for (int c = 0; c < channels && c < 8; ++c) gain[c] = (channels == 1 || c % 2 == 0) ? left : right;
    if (inBytes == 2 && outBytes == 2 && channels <= 8) {
        // The common case, on every buffer the device plays: no per-sample
        // width switch, no division by a variable, and 32-bit arithmetic the
        // compiler can vectorise (|sample| * gain < 2^31, the same results
        // as in 64 bits).
        if (channels <= 2) {
            // Sample pairs: left and right, or two mono samples.
            const int32_t ga = (int32_t)left, gb = channels == 1 ? ga : (int32_t)right;
            const uint64_t n = frames * (uint64_t)channels;
            uint64_t i = 0;
            for (; i + 1 < n; i += 2) {
                int16_t a, b;
                std::memcpy(&a, src + 2 * i, 2);
                std::memcpy(&b, src + 2 * i + 2, 2);
                // Division by 0xFFFF rounds toward zero: -20000 at gain 0x8000 gives -10000.
                a = (int16_t)(a * ga / 0xFFFF);
                b = (int16_t)(b * gb / 0xFFFF);
                std::memcpy(dst + 2 * i, &a, 2);
                std::memcpy(dst + 2 * i + 2, &b, 2);
            }
            // Reached only by mono with an odd number of frames: 3 samples make one pair and this
            // last one.
            if (i < n) {
                int16_t a;
                std::memcpy(&a, src + 2 * i, 2);
                a = (int16_t)(a * ga / 0xFFFF);
                std::memcpy(dst + 2 * i, &a, 2);
            }
            return;
        }
        // 16-bit with three to eight channels, frame by frame so that each sample meets its
        // channel's gain.
        for (uint64_t i = 0; i < frames; ++i) {
            const BYTE* in = src + i * (uint64_t)f.blockAlign;
            BYTE* out = dst + i * (uint64_t)f.blockAlign;
            for (int c = 0; c < channels; ++c) {
                int16_t s;
                std::memcpy(&s, in + 2 * c, 2);
                s = (int16_t)(s * (int32_t)gain[c] / 0xFFFF);
                std::memcpy(out + 2 * c, &s, 2);
            }
        }
        return;
    }
    // Everything else: 8-, 24- and 32-bit samples, including 24-bit at full volume that only needs
    // widening.
    const uint64_t n = frames * (uint64_t)channels;
    for (uint64_t i = 0; i < n; ++i) {
        int32_t s = ReadSample(src + i * inBytes, inBytes);
        if (!unity) {
            int c = (int)(i % (uint64_t)channels);
            // Needs 64 bits, as a 32-bit sample times a 16-bit gain can reach about 2^47.
            s = (int32_t)((int64_t)s * gain[c] / 0xFFFF);
        }
        // 0x123456 becomes 0x12345600, so full scale in 24 bits is full scale in 32.
        if (outBytes != inBytes) s = (int32_t)((uint32_t)s << 8);  // 24-bit in a 32-bit container
        WriteSample(dst + i * outBytes, outBytes, s);
    }
}

}  // namespace vell
