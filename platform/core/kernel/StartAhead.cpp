// StartAhead.cpp: a start-up task on a thread of its own, joined at the end.
#include "kernel/StartAhead.h"

#include <thread>

namespace vell {

struct StartAhead::Worker {
    std::thread thread;
};

StartAhead::StartAhead(std::function<void()> task) : worker_(new Worker) {
    worker_->thread = std::thread(std::move(task));
}

StartAhead::~StartAhead() { Finish(); }

void StartAhead::Finish() {
    if (worker_->thread.joinable()) worker_->thread.join();
}

}  // namespace vell
