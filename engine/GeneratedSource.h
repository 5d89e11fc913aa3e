// GeneratedSource.h: PCM made up on the spot, for tests and benchmarks: each
// sample comes from a function of the frame and channel, or from a pattern
// of frames repeated; it can hide its length, fail at a frame, or decode
// slower than real time.
#pragma once

#include <functional>
#include <vector>

#include "PcmSource.h"

class CGeneratedSource : public CPcmSource {
public:
    // The sample of (frame, channel): a signed 16-bit value, or the unsigned
    // byte for 8-bit sources.
    using SampleFunction = std::function<int(int64_t frame, int channel)>;

    CGeneratedSource(int channels, int sampleRate, int bits, int64_t frames, SampleFunction sample);
    // The frames of `pattern` (whole frames of this format) repeated.
    CGeneratedSource(int channels, int sampleRate, int bits, int64_t frames, std::vector<BYTE> pattern);

    // TotalFrames() answers 0 (a source that does not know its length).
    void HideLength() { m_hideLength = true; }
    // Read fails once the position reaches this frame.
    void FailAtFrame(int64_t frame) { m_failAt = frame; }
    // Each Read takes this long and delivers at most maxFrames frames (0: no limit).
    void SetReadPace(DWORD delayMs, int maxFrames) {
        m_delayMs = delayMs;
        m_maxFrames = maxFrames;
    }
    int64_t Position() const { return m_position; }

    int Channels() const override { return m_channels; }
    int SampleRate() const override { return m_sampleRate; }
    int BitsPerSample() const override { return m_bits; }
    int64_t TotalFrames() const override { return m_hideLength ? 0 : m_frames; }
    int Read(BYTE* data, int bytes) override;
    BOOL Seek(int64_t frame) override;

private:
    int m_channels;
    int m_sampleRate;
    int m_bits;
    int64_t m_frames;
    SampleFunction m_sample;
    std::vector<BYTE> m_pattern;
    int64_t m_position = 0;
    bool m_hideLength = false;
    int64_t m_failAt = -1;
    DWORD m_delayMs = 0;
    int m_maxFrames = 0;
};
