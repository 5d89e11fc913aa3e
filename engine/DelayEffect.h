// DelayEffect.h: the delay line behind the reverb (the output is fed back
// into the line: a decaying series of repeats) and the echo (the input is
// delayed: one repeat).
#pragma once

#include "EffectTypes.h"
#include "kernel/WinTypes.h"

#include <mutex>
#include <vector>

class CDelayEffect {
public:
    enum Mode { ModeReverb = 0, ModeEcho = 1 };

    explicit CDelayEffect(int mode);

    // Takes enabled, delay (clamped to 1-2000 ms) and level (clamped to 0-100 %)
    // and rebuilds the line at once for the channels and rate last prepared,
    // so the delayed sound restarts from silence.
    void Set(const EffectParams& params);
    // {enabled, delay, level}
    void Get(EffectParams* params) const;
    // Output opened: remember the format and build a zeroed line when on.
    void Prepare(int channels, int sampleRate);
    // After a seek: silence the line.
    void Clear();
    // Playback ended: free the line (the format stays for Set).
    void Release();
    // In place, 8- or 16-bit interleaved PCM; other widths pass untouched.
    void Process(int bits, BYTE* data, int length);

private:
    void PrepareLocked(int channels, int sampleRate);

    const int m_mode;
    int m_channels = 0;
    int m_sampleRate = 0;
    size_t m_readIndex = 0;
    size_t m_writeIndex = 0;
    std::vector<int32_t> m_line;  // its size is the line length
    mutable std::recursive_mutex m_lock;
    int m_enabled = 0;
    int m_delay = 100;  // ms
    int m_level = 20;   // percent
};
