// RegStoreWarmUp.h: the registry store opened ahead of its first use, on a
// thread of its own.
//
// Opening the store loads the database library, opens the file and checks
// it, which takes milliseconds a program's start would otherwise wait for at
// its first setting. A program that will read its settings soon makes this
// object where other start-up work (loading libraries, making windows) runs
// meanwhile; the connection it opens waits in the store's pool for the first
// call. Nothing is written. The object's end waits for the thread.
#pragma once

#include <memory>

#include "kernel/WinTypes.h"

namespace vell {

class VELL_API RegStoreWarmUp {
public:
    RegStoreWarmUp();
    ~RegStoreWarmUp();
    RegStoreWarmUp(const RegStoreWarmUp&) = delete;
    RegStoreWarmUp& operator=(const RegStoreWarmUp&) = delete;

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace vell
