// ChorusEffect.h: the 3D chorus: a copy of each channel delayed by 6 ms plus
// a slowly swept 0-2 ms, subtracted from the signal; the two channels sweep
// half a cycle apart.
#pragma once

#include "EffectTypes.h"
#include "kernel/WinTypes.h"

#include <mutex>
#include <vector>

class CChorusEffect {
public:
    CChorusEffect();

    // Takes enabled and level (clamped to 0-100 %), then clears.
    void Set(const EffectParams& params);
    // Fills enabled and level; the delay field is left as it is.
    void Get(EffectParams* params) const;
    // Stereo output opened: two one-second lines for this rate.
    void Prepare(int sampleRate);
    // After a seek (and after Set): silence the lines, restart the sweep.
    void Clear();
    // Playback ended: free the lines.
    void Release();
    // In place on interleaved stereo frames, 8- or 16-bit; other widths pass
    // untouched, and so does everything while no lines are prepared.
    void Process(int bits, BYTE* data, int length);

private:
    void ClearLocked();

    mutable std::recursive_mutex m_lock;
    int m_enabled = 0;
    int m_level = 20;     // percent
    int m_gain;           // percent
    int m_lineLength = 0; // N: the sample rate
    int m_writeIndex[2] = {0, 0};
    int m_modulation[2] = {0, 0};  // sweep position, in 1/256 samples of extra delay
    int m_baseDelay = 0;  // D: 6 ms in samples
    int m_depth = 1;
    std::vector<int32_t> m_lines[2];
};
