// SurroundEffect.h: stereo widening: each channel is pushed away from the
// other by level percent of their difference, with a small gain cut.
#pragma once

#include "EffectTypes.h"
#include "kernel/WinTypes.h"

#include <atomic>

class CSurroundEffect {
public:
    CSurroundEffect();
    virtual ~CSurroundEffect();

    // Level above 99 counts as 100, below 1 as 0.
    void Set(const EffectParams& params);
    // {enabled, 0, level}
    void Get(EffectParams* params) const;
    // In place on interleaved stereo frames (the engine calls it for two
    // channels only), 8- or 16-bit; other widths pass untouched.
    void Process(int bits, BYTE* data, int length);

private:
    // Single integers read once per buffer, so no lock: the player core may
    // set them while the player thread processes.
    std::atomic<int> m_enabled{0};
    std::atomic<int> m_level{20};  // 0-100
    std::atomic<int> m_gain;       // percent
};
