// WaveOutCloser.h: the thread that opens and closes sound devices for the
// streams of the process, internal to platform/core.
//
// Closing a device can take a good part of a second (the sound system lets
// what it was handed play out and ends its own thread), and a stream is
// closed on whatever thread closes it: the UI thread at a Stop or at the
// exit. Those calls hand the close to this thread and return. Jobs run in
// the order they were posted, so a device opened after a close starts only
// once the earlier device is gone (a driver that writes a file never has
// two writers). The thread is started with the first job and joined when
// the process ends, after the jobs still queued have run.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vell {

class WaveOutCloser {
public:
    static WaveOutCloser& Instance();

    ~WaveOutCloser();
    WaveOutCloser(const WaveOutCloser&) = delete;
    WaveOutCloser& operator=(const WaveOutCloser&) = delete;

    // Runs the job on the closer's thread after every job posted before it.
    void Post(std::function<void()> job);
    // Returns once every job posted so far has run (at once on the closer's
    // own thread, which cannot wait for itself).
    void WaitIdle();
    // For tests: while held, the thread starts no job (a device being
    // closed stays open, one being opened stays unopened).
    void Hold(bool hold);

private:
    WaveOutCloser() = default;
    void Run();

    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    unsigned long long posted_ = 0, done_ = 0;
    bool quit_ = false;
    bool held_ = false;
    std::thread thread_;
};

}  // namespace vell
