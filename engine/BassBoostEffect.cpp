// BassBoostEffect.cpp: the low-shelf biquad in 2^24 fixed point.
#include "BassBoostEffect.h"

#include "EffectMath.h"

#include <cmath>

using namespace effectmath;

// Boosts low frequencies in PCM with one second-order recursive filter per channel. SetLevel and
// Prepare both lead to ComputeLocked, so the coefficients follow whichever changes last; Process
// then runs on integers alone. One lock guards settings, coefficients and history.
CBassBoostEffect::CBassBoostEffect() = default;

void CBassBoostEffect::SetLevel(int level) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_level = Clamp(level, 0, 20);
    ComputeLocked();
}

int CBassBoostEffect::GetLevel() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_level;
}

void CBassBoostEffect::Prepare(int channels, int sampleRate) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_channels = channels;
    m_sampleRate = sampleRate;
    ComputeLocked();
}

void CBassBoostEffect::ComputeLocked() {
    // Process returns on the same conditions, so stale coefficients are not used.
    if (!m_level || m_channels <= 0 || m_sampleRate <= 0) return;
    const double A = std::exp(m_level * std::log(10.0) * 0.00875);
    const double w0 = 855.22935 / m_sampleRate;
    const double cw = std::cos(w0);
    // The root's argument shrinks as A grows and turns negative above level 28 or so; the clamp to
    // 20 keeps it positive.
    const double k = std::sin(w0) * std::sqrt((A * A + 1) / 7 - (A - 1) * (A - 1));
    const double a0 = (A + 1) + (A - 1) * cw + k;
    const double scale = 16777216.0;  // 2^24
    m_b0 = (int64_t)(A * ((A + 1) - (A - 1) * cw + k) / a0 * scale);
    m_b1 = (int64_t)(2 * A * ((A - 1) - (A + 1) * cw) / a0 * scale);
    m_b2 = (int64_t)(A * ((A + 1) - (A - 1) * cw - k) / a0 * scale);
    m_a1 = (int64_t)(-2 * ((A - 1) + (A + 1) * cw) / a0 * scale);
    m_a2 = (int64_t)(((A + 1) + (A - 1) * cw - k) / a0 * scale);
    for (History& h : m_history) h = {};
    // Level 10 gives 63 percent, level 20 gives 39.
    m_compensation = (int)(100 * std::pow(10.0, -0.02 * m_level));
}

void CBassBoostEffect::Clear() {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    for (History& h : m_history) h = {};
}

void CBassBoostEffect::Release() {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_channels = 0;
    m_sampleRate = 0;
}

void CBassBoostEffect::Process(int bits, BYTE* data, int length) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (!m_level || m_channels <= 0 || m_channels > kMaxChannels || !m_sampleRate || length <= 0) return;
    if (bits != 8 && bits != 16) return;
    const int64_t comp = m_compensation;
    auto filter = [&](History& h, int64_t x) {
        // Arithmetic shift: the division by 2^24 rounds toward minus infinity.
        int64_t y = (m_b0 * x + m_b1 * h.x1 + m_b2 * h.x2 - m_a1 * h.y1 - m_a2 * h.y2) >> 24;
        // Keeps the history within 32 bits, so the products above fit in 64.
        if (y > INT32_MAX) y = INT32_MAX;
        if (y < INT32_MIN) y = INT32_MIN;
        h.x2 = h.x1;
        h.x1 = (int32_t)x;
        h.y2 = h.y1;
        h.y1 = (int32_t)y;
        // The cut applies to the returned sample only; the history keeps the uncut output.
        return y / 256 * comp / 100;
    };
    const int bytes = bits / 8;
    const int frameBytes = bytes * m_channels;
    // A trailing partial frame stays untouched: 10 bytes of 16-bit stereo are two frames and 2
    // bytes left over.
    for (int f = 0; f + frameBytes <= length; f += frameBytes) {
        for (int c = 0; c < m_channels; ++c) {
            BYTE* p = data + f + c * bytes;
            if (bits == 16)
                Store16(p, Lim16(filter(m_history[c], (int64_t)Load16(p) * 256)));
            else
                *p = ToByte(filter(m_history[c], ((int64_t)*p - 128) * 65536) / 256);
        }
    }
}
