// GeneratedSource.cpp: PCM made up on the spot, for tests and benchmarks.
#include "GeneratedSource.h"

#include <algorithm>
#include <cstring>

#include "kernel/Sync.h"

// Serves PCM that is computed or repeated instead of decoded. The constructors set either a sample
// function or a byte pattern, and Read takes the pattern whenever it is not empty. Read and Seek
// share m_position, counted in frames, which decides the next output, the end and the chosen point
// of failure.
CGeneratedSource::CGeneratedSource(int channels, int sampleRate, int bits, int64_t frames, SampleFunction sample)
    : m_channels(channels), m_sampleRate(sampleRate), m_bits(bits), m_frames(frames), m_sample(std::move(sample)) {}

CGeneratedSource::CGeneratedSource(int channels, int sampleRate, int bits, int64_t frames, std::vector<BYTE> pattern)
    : m_channels(channels), m_sampleRate(sampleRate), m_bits(bits), m_frames(frames), m_pattern(std::move(pattern)) {}

int CGeneratedSource::Read(BYTE* data, int bytes) {
    const int frameBytes = m_channels * m_bits / 8;
    if (frameBytes <= 0) return -1;
    // The request is also cut at m_failAt below, so the frames before it are still delivered and
    // the next call returns -1. With m_failAt 100, a first read of 150 frames gives 100.
    if (m_failAt >= 0 && m_position >= m_failAt) return -1;
    if (m_delayMs) Sleep(m_delayMs);
    int64_t frames = std::min<int64_t>(bytes / frameBytes, m_frames - m_position);
    if (m_maxFrames > 0) frames = std::min<int64_t>(frames, m_maxFrames);
    if (m_failAt >= 0) frames = std::min(frames, m_failAt - m_position);
    if (frames <= 0) return 0;
    const int n = (int)frames * frameBytes;
    if (!m_pattern.empty()) {
        const int64_t patternFrames = (int64_t)m_pattern.size() / frameBytes;
        int done = 0;
        // The pattern position follows from the frame, so a seek lands in phase: with 100 pattern
        // frames, frame 250 starts at 50, and later chunks start at 0.
        int64_t at = m_position % patternFrames;
        while (done < n) {
            int chunk = (int)std::min<int64_t>(n - done, (patternFrames - at) * frameBytes);
            std::memcpy(data + done, &m_pattern[(size_t)(at * frameBytes)], (size_t)chunk);
            done += chunk;
            at = 0;
        }
    } else {
        BYTE* p = data;
        for (int64_t f = 0; f < frames; ++f) {
            for (int c = 0; c < m_channels; ++c) {
                int v = m_sample(m_position + f, c);
                if (m_bits == 8) {
                    *p++ = (BYTE)v;
                } else {
                    *p++ = (BYTE)v;
                    *p++ = (BYTE)((unsigned)v >> 8);
                }
            }
        }
    }
    m_position += frames;
    return n;
}

BOOL CGeneratedSource::Seek(int64_t frame) {
    // The end itself is a valid target; without a failure point, the next Read then returns 0.
    if (frame < 0 || frame > m_frames) return FALSE;
    m_position = frame;
    return TRUE;
}
