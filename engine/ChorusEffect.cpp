// ChorusEffect.cpp: the 3D chorus with linear interpolation between line
// entries, in integer arithmetic.
#include "ChorusEffect.h"

#include "EffectMath.h"

#include <algorithm>
#include <new>

using namespace effectmath;

CChorusEffect::CChorusEffect() : m_gain(LevelGain(20)) {}

void CChorusEffect::Set(const EffectParams& params) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_enabled = params.enabled;
    // Unbounded levels would overflow the mix and the gain.
    m_level = Clamp(params.level, 0, 100);
    ClearLocked();
}

void CChorusEffect::Get(EffectParams* params) const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    params->enabled = m_enabled;
    params->level = m_level;
}

void CChorusEffect::Prepare(int sampleRate) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    Release();
    // Below 1 kHz the swept delay would not fit the line; no audio uses such rates.
    if (sampleRate < 1000) return;
    try {
        m_lines[0].assign((size_t)sampleRate, 0);
        m_lines[1].assign((size_t)sampleRate, 0);
    } catch (const std::bad_alloc&) {
        Release();
        return;
    }
    m_lineLength = sampleRate;
    m_baseDelay = sampleRate * 6 / 1000;
    m_depth = 1;
    ClearLocked();
}

void CChorusEffect::Clear() {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    ClearLocked();
}

void CChorusEffect::ClearLocked() {
    m_writeIndex[0] = m_writeIndex[1] = 0;
    m_modulation[0] = 0;
    m_modulation[1] = m_lineLength / 2;
    for (auto& line : m_lines) std::fill(line.begin(), line.end(), 0);
    m_gain = LevelGain(m_level);
}

void CChorusEffect::Release() {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    for (auto& line : m_lines) std::vector<int32_t>().swap(line);
    m_lineLength = 0;
}

void CChorusEffect::Process(int bits, BYTE* data, int length) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (!m_enabled || !m_level || !m_lineLength || length <= 0) return;
    if (bits != 8 && bits != 16) return;
    const int64_t N = m_lineLength, D = m_baseDelay, level = m_level, gain = m_gain;
    // Entries 0 to N-2 are in use: the indexes wrap on reaching N-1.
    const int64_t ring = N - 1;
    auto chorus = [&](int c, int64_t x) {
        int32_t* line = m_lines[c].data();
        int64_t w = m_writeIndex[c], m = m_modulation[c];
        // Read position in 1/256 samples: D behind the write index, minus the
        // triangular sweep (up to N/2/256 samples, about 2 ms).
        int64_t t = (w - D) * 256 - std::min(m, N - m) * m_depth;
        if (t < 0) t += ring * 256;
        int64_t i = t / 256, f = t % 256;
        int64_t a = line[i], b = line[i + 1 == ring ? 0 : i + 1];
        line[w] = (int32_t)x;
        m_writeIndex[c] = (int)(w + 1 == ring ? 0 : w + 1);
        m_modulation[c] = (int)(m + 1 == ring ? 0 : m + 1);
        int64_t y = x * 256 - (a * (256 - f) + b * f) * level / 100;
        return Lim16(y * gain / 100 / 256);
    };
    if (bits == 16) {
        for (int p = 0; p + 3 < length; p += 4) {
            Store16(data + p, chorus(0, Load16(data + p)));
            Store16(data + p + 2, chorus(1, Load16(data + p + 2)));
        }
    } else {
        for (int p = 0; p + 1 < length; p += 2) {
            data[p] = ToByte(chorus(0, ((int64_t)data[p] - 128) * 256) / 256);
            data[p + 1] = ToByte(chorus(1, ((int64_t)data[p + 1] - 128) * 256) / 256);
        }
    }
}
