// EffectTypes.h: the records through which the player core sets the engine's
// equalizer and effects, and the selector of EngineSetEffect/EngineGetEffect.
#pragma once

#include <cstdint>

// Equalizer-capable decoder plug-ins receive this record, so its layout is
// part of the plug-in interface: twelve 32-bit integers.
struct EqualizerSettings {
    int32_t enabled;   // nonzero: equalizer and preamp on
    int32_t preamp;    // 0-63, 31 = 0 dB, lower = louder
    int32_t band[10];  // low to high, 0-63, 31 = 0 dB, lower = louder
};
static_assert(sizeof(EqualizerSettings) == 48);

// Reverb and echo use all three fields (level in percent); surround and the
// 3D chorus use enabled and level (0-100) and ignore the delay.
struct EffectParams {
    int32_t enabled;  // nonzero = on
    int32_t delay;    // ms
    int32_t level;
};
static_assert(sizeof(EffectParams) == 12);

enum EffectKind : int32_t {
    EffectReverb = 0,
    EffectEcho = 1,
    EffectSurround = 2,
    EffectChorus = 3,
};
