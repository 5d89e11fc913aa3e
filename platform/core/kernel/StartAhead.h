// StartAhead.h: a start-up task run ahead of its first use, on a thread of
// its own.
//
// Some things a program's start needs soon take milliseconds to make ready
// (a library loaded and its configuration read, a database opened and
// checked). A program makes this object where other start-up work (making
// windows, loading pictures) runs meanwhile; the task leaves what it made
// where the first use finds it, under that use's own lock. The object's end
// waits for the thread.
#pragma once

#include <functional>
#include <memory>

#include "kernel/WinTypes.h"

namespace vell {

class VELL_API StartAhead {
public:
    explicit StartAhead(std::function<void()> task);
    ~StartAhead();
    // Waits for the task now (a program that may end without returning
    // from where the object lives joins it before).
    void Finish();
    StartAhead(const StartAhead&) = delete;
    StartAhead& operator=(const StartAhead&) = delete;

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace vell
