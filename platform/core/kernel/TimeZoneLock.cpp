// TimeZoneLock.cpp: the lock around the C library's time-zone calls.
#include "kernel/TimeZoneLock.h"

namespace vell {

std::mutex& TimeZoneLock() {
    static std::mutex* m = new std::mutex;  // lives until exit: threads may convert times at the end
    return *m;
}

}  // namespace vell
