// BassBoostEffect.h: a low-shelf filter below about 136 Hz, 0.35 dB per
// level step (7 dB at level 20), with an overall cut of 0.4 dB per step so
// that boosted bass does not clip.
#pragma once

#include "kernel/WinTypes.h"

#include <cstdint>
#include <mutex>

class CBassBoostEffect {
public:
    static constexpr int kMaxChannels = 8;

    CBassBoostEffect();

    // Clamped to 0 (off) - 20; recomputes the filter for the prepared format.
    void SetLevel(int level);
    int GetLevel() const;
    // Output opened: compute the filter for this format.
    void Prepare(int channels, int sampleRate);
    // After a seek: forget the filter history.
    void Clear();
    // Playback ended: forget the format (the level stays).
    void Release();
    // In place, 8- or 16-bit interleaved PCM; other widths pass untouched.
    void Process(int bits, BYTE* data, int length);

private:
    void ComputeLocked();

    // Coefficients scaled by 2^24.
    int64_t m_b0 = 0, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    struct History {
        int32_t x1, x2, y1, y2;
    };
    History m_history[kMaxChannels] = {};  // each channel filtered apart
    int m_channels = 0;
    int m_sampleRate = 0;
    int m_level = 0;            // 0-20
    int m_compensation = 100;   // percent
    mutable std::recursive_mutex m_lock;
};
