// UiClock.h: the message clock of the window system (internal).
//
// Timers, message times, double-tap times and the hold time all read this
// clock, so that tests can replace it by a fake one that moves only when told.
#pragma once

#include <cstdint>

#include "kernel/WinTypes.h"

namespace vell::ui {

class UiClock {
public:
    // Milliseconds on the message clock (monotonic; the fake clock when on).
    static uint64_t Now();
    static bool IsFake();
    static bool AutoAdvance();
    static void SetFake(bool on, uint64_t startMs);
    static void SetAutoAdvance(bool on);
    // Moves the fake clock forward (never backward).
    static void AdvanceTo(uint64_t ms);
};

}  // namespace vell::ui
