// WaveOutCloser.cpp: the device opening and closing thread of the process.
#include "mm/WaveOutCloser.h"

namespace vell {

WaveOutCloser& WaveOutCloser::Instance() {
    // Destroyed at the end of the process, which joins the thread.
    static WaveOutCloser closer;
    return closer;
}

WaveOutCloser::~WaveOutCloser() {
    {
        std::lock_guard<std::mutex> g(mu_);
        quit_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void WaveOutCloser::Post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> g(mu_);
        jobs_.push_back(std::move(job));
        ++posted_;
        if (!thread_.joinable()) thread_ = std::thread(&WaveOutCloser::Run, this);
    }
    cv_.notify_all();
}

void WaveOutCloser::WaitIdle() {
    std::unique_lock<std::mutex> lk(mu_);
    if (thread_.joinable() && std::this_thread::get_id() == thread_.get_id()) return;
    const unsigned long long target = posted_;
    cv_.wait(lk, [&] { return done_ >= target; });
}

void WaveOutCloser::Hold(bool hold) {
    {
        std::lock_guard<std::mutex> g(mu_);
        held_ = hold;
    }
    cv_.notify_all();
}

void WaveOutCloser::Run() {
    std::unique_lock<std::mutex> lk(mu_);
    for (;;) {
        // A hold ends at the end of the process: the queued jobs still run.
        cv_.wait(lk, [&] { return quit_ || (!held_ && !jobs_.empty()); });
        if (jobs_.empty()) return;  // told to end, and every job has run
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lk.unlock();
        job();
        lk.lock();
        ++done_;
        cv_.notify_all();
    }
}

}  // namespace vell
