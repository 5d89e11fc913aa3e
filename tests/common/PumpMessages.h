// PumpMessages.h: running the thread's messages in a test of a windowed
// program, through the class library's pump (so dialogs see their keys
// first), until what the test waits for holds.
#pragma once

#include <chrono>
#include <functional>

#include "VellAfx.h"

namespace vtest {

// Runs the thread's messages until done() holds; false when it did not hold
// within capMs of real time (a hang, not a time the test waits for). Other
// threads change state without a message, so done() is looked at again often.
inline bool PumpUntil(const std::function<bool()>& done, int capMs = 30000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(capMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) {
            if (m.message == WM_QUIT) {
                PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
                continue;
            }
            AfxPumpMessage();
        }
    }
    return true;
}

// Runs what is queued now (posted commands, timers that are due).
inline void Pump() {
    PumpUntil([] {
        MSG m;
        return !PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
    });
}

}  // namespace vtest
