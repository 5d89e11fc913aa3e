// PacedUpdate.h: CPacedUpdate, an update that runs at most once in a span
// of time: one asked for sooner is held back and becomes due when the span
// has passed, so that a burst of requests costs one update at each end of
// the span however many came. The track display paces a stream's titles with it (a
// station may send a new title in every metadata block, thousands a second).
//
// Any thread may ask; the times are GetTickCount's.
#pragma once

#include <mutex>

#include "kernel/WinTypes.h"

class CPacedUpdate {
public:
    explicit CPacedUpdate(DWORD spanMs) : m_span(spanMs) {}

    // TRUE when the update runs now (counted as run); FALSE when it is held
    // back until Due.
    BOOL Ask(DWORD now);
    // TRUE once for a held-back update whose span has passed (counted as run).
    BOOL Due(DWORD now);

private:
    std::mutex m_lock;
    const DWORD m_span;
    DWORD m_last = 0;
    bool m_ran = false;   // m_last holds a time
    bool m_held = false;  // an update waits for the span to pass
};
