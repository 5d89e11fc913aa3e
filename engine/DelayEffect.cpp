// DelayEffect.cpp: reverb and echo over one interleaved delay line.
#include "DelayEffect.h"

#include "EffectMath.h"

#include <algorithm>
#include <new>

using namespace effectmath;

CDelayEffect::CDelayEffect(int mode) : m_mode(mode) {}

void CDelayEffect::Set(const EffectParams& params) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    std::vector<int32_t>().swap(m_line);
    m_enabled = params.enabled;
    // Unbounded values would make negative or huge lines and runaway feedback.
    m_delay = Clamp(params.delay, 1, 2000);
    m_level = Clamp(params.level, 0, 100);
    PrepareLocked(m_channels, m_sampleRate);
}

void CDelayEffect::Get(EffectParams* params) const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    params->enabled = m_enabled;
    params->delay = m_delay;
    params->level = m_level;
}

void CDelayEffect::Prepare(int channels, int sampleRate) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    PrepareLocked(channels, sampleRate);
}

void CDelayEffect::PrepareLocked(int channels, int sampleRate) {
    m_channels = channels;
    m_sampleRate = sampleRate;
    if (channels <= 0 || sampleRate <= 0 || !m_enabled || !m_level || !m_delay) return;
    // The delay in interleaved samples; an odd one (odd channel counts) is
    // rounded down to a multiple of 16, plus one.
    int64_t d = (int64_t)channels * ((int64_t)sampleRate * m_delay / 1000);
    if (d & 1) d = (d & ~(int64_t)15) + 1;
    if (d < 1) {  // a rate too low for one sample of delay
        std::vector<int32_t>().swap(m_line);
        return;
    }
    try {
        m_line.assign((size_t)d + 1, 0);
    } catch (const std::bad_alloc&) {
        std::vector<int32_t>().swap(m_line);
        return;
    }
    // The read index trails the write index by d entries.
    m_writeIndex = 0;
    m_readIndex = 1;
}

void CDelayEffect::Clear() {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    std::fill(m_line.begin(), m_line.end(), 0);
}

void CDelayEffect::Release() {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    std::vector<int32_t>().swap(m_line);
}

void CDelayEffect::Process(int bits, BYTE* data, int length) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (!m_enabled || !m_level || !m_delay || !m_channels || !m_sampleRate || m_line.empty() || length <= 0) return;
    if (bits != 8 && bits != 16) return;
    const size_t lineLength = m_line.size();
    const int64_t level = m_level;
    const bool echo = m_mode == ModeEcho;
    int32_t* line = m_line.data();
    size_t w = m_writeIndex, r = m_readIndex;
    auto step = [&](int32_t x) {
        if (echo) {
            line[w] = x;
            if (++w == lineLength) w = 0;
        }
        int32_t y = Lim16(x + level * line[r] / 100);
        if (++r == lineLength) r = 0;
        if (!echo) {
            line[w] = y;
            if (++w == lineLength) w = 0;
        }
        return y;
    };
    if (bits == 16) {
        for (int i = 0; i + 1 < length; i += 2) Store16(data + i, step(Load16(data + i)));
    } else {
        for (int i = 0; i < length; ++i) data[i] = ToByte(step(((int32_t)data[i] - 128) * 256) / 256);
    }
    m_writeIndex = w;
    m_readIndex = r;
}
