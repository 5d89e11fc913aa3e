// EffectMath.h: sample helpers shared by the effects and the output's gain
// and fade.
//
// The effects work on 16-bit signed and 8-bit unsigned (centred on 128)
// samples; 8-bit samples are lifted to the 16-bit scale (or beyond) so that
// every effect has one arithmetic path.
#pragma once

#include <cstdint>

namespace effectmath {

// Limits a value to the 16-bit range.
inline int32_t Lim16(int64_t v) {
    return v > 32767 ? 32767 : v < -32768 ? -32768 : (int32_t)v;
}

// Limits a centred 8-bit value and stores it as an unsigned byte.
inline uint8_t ToByte(int64_t centred) {
    return (uint8_t)((centred > 127 ? 127 : centred < -128 ? -128 : centred) + 128);
}

inline int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

inline int16_t Load16(const uint8_t* p) { return (int16_t)(uint16_t)(p[0] | p[1] << 8); }
inline void Store16(uint8_t* p, int32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)((uint32_t)v >> 8);
}

// The gain (percent) that goes with a surround or chorus level:
// -0.035 dB per level step, 92 at level 20 and 66 at level 100.
int32_t LevelGain(int32_t level);

}  // namespace effectmath
