// FeederRing.h: the device buffers that the output's feeder thread fills, and
// what their WOM_DONEs tell it.
//
// A separate object, owned by the output while it feeds the device and by
// the tail closer while the device plays out the end of a track after the
// output has closed: the device signals only the ring's event, never the
// output, which may open anew or be gone by then.
#pragma once

#include <vector>

#include "kernel/KernelObject.h"
#include "kernel/Sync.h"
#include "kernel/WinTypes.h"
#include "mm/MMSystem.h"

struct FeederRing {
    static constexpr int kCount = 8;

    FeederRing() = default;
    ~FeederRing() {
        if (event) CloseHandle(event);
    }
    FeederRing(const FeederRing&) = delete;
    FeederRing& operator=(const FeederRing&) = delete;

    WAVEHDR headers[kCount] = {};
    std::vector<BYTE> memory;
    // The device's event (manual reset): set as buffers come back, and by
    // the engine when the feeder has audio to queue.
    HANDLE event = nullptr;
};
