// SurroundEffect.cpp: stereo widening in integer arithmetic.
#include "SurroundEffect.h"

#include "EffectMath.h"

using namespace effectmath;

// Widens stereo by adding to each sample a share of its difference from the other channel, then
// scaling the sum by a gain percentage. Set derives the gain from the clamped level, and Process
// reads both once, so one buffer keeps the same pair.
CSurroundEffect::CSurroundEffect() : m_gain(LevelGain(20)) {}

CSurroundEffect::~CSurroundEffect() = default;

void CSurroundEffect::Set(const EffectParams& params) {
    int level = params.level > 99 ? 100 : params.level < 1 ? 0 : params.level;
    m_enabled = params.enabled;
    m_gain = LevelGain(level);
    m_level = level;
}

void CSurroundEffect::Get(EffectParams* params) const {
    params->enabled = m_enabled;
    params->delay = 0;
    params->level = m_level;
}

void CSurroundEffect::Process(int bits, BYTE* data, int length) {
    const int64_t level = m_level, gain = m_gain;
    if (!m_enabled || level == 0 || length <= 0) return;
    // Both outputs come from the incoming pair.
    auto widen = [&](int64_t a, int64_t b) { return gain * (a + level * (a - b) / 100) / 100; };
    // At level 20 the pair 1000, 500 becomes 1100, 400 before the gain. A partial frame at the end
    // stays unchanged.
    if (bits == 16) {
        for (int i = 0; i + 3 < length; i += 4) {
            int64_t l = Load16(data + i), r = Load16(data + i + 2);
            Store16(data + i, Lim16(widen(l, r)));
            Store16(data + i + 2, Lim16(widen(r, l)));
        }
    } else if (bits == 8) {
        for (int i = 0; i + 1 < length; i += 2) {
            // Unsigned bytes are centred on 128 and scaled to the 16-bit range: 138 becomes 2560.
            int64_t l = ((int64_t)data[i] - 128) * 256, r = ((int64_t)data[i + 1] - 128) * 256;
            data[i] = ToByte(widen(l, r) / 256);
            data[i + 1] = ToByte(widen(r, l) / 256);
        }
    }
}
