// TailCloser.h: closes the feeder's devices once they have played the end of
// the last track, on a thread of its own.
//
// When the output closes after a track has ended, its device may still hold
// the last few hundred milliseconds of that track. The output hands the
// device and its ring of buffers over and returns at once (the caller may be
// the UI thread, holding the engine's API lock); this thread waits until
// the device has played that end (bounded by a cap for a device that is
// late), then resets and closes it and frees the ring. The thread runs while
// there is work and is joined when the process ends.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "FeederRing.h"
#include "kernel/KernelObject.h"
#include "kernel/Sync.h"

class CTailCloser {
public:
    static CTailCloser& Instance();

    ~CTailCloser();
    CTailCloser(const CTailCloser&) = delete;
    CTailCloser& operator=(const CTailCloser&) = delete;

    // Closes `device` once its count of played frames reaches `audioEnd`
    // (frames of `rate` per second; at most `capMs` later), then frees the ring.
    void Post(HWAVEOUT device, std::unique_ptr<FeederRing> ring, uint64_t audioEnd, int rate, DWORD capMs);
    // The end of the session: every device handed over so far closes now,
    // without playing the rest of what it holds.
    void DropAll();
    // Returns once every device handed over so far is closed.
    void WaitIdle();
    // An event (manual reset) set while every device handed over is closed.
    HANDLE IdleEvent() const { return m_idle; }

    // For tests: while set, a tail is not played: the wait for it sets
    // `reached` and ends by DropAll, or plays on once the hold is lifted.
    static void HoldTails(HANDLE reached);
    static HANDLE HeldTails();

private:
    struct Tail {
        HWAVEOUT device;
        std::unique_ptr<FeederRing> ring;
        uint64_t audioEnd;
        int rate;
        DWORD capMs;
        uint64_t seq;
    };

    CTailCloser();
    void Run();
    void PlayOut(const Tail& tail);
    static void CloseDevice(Tail& tail);

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Tail> m_tails;
    uint64_t m_posted = 0, m_closed = 0, m_dropUpTo = 0;
    bool m_running = false;
    std::thread m_thread;
    HANDLE m_idle = nullptr;
};
