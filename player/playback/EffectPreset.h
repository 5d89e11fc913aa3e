// EffectPreset.h: one sound setting of the player: the ten-band equalizer
// with its switch and preamp, and the switches and values of reverb, echo,
// surround, 3D chorus and bass boost. The frame keeps the live record and
// applies it to every engine it makes; presets and the user effect
// (Effects\Recent, the 22 values as 88 bytes) are records too.
//
// Scale: bands and preamp 0 to 63, 32 flat, higher louder. The engine's
// equalizer counts the other way (31 = 0 dB, lower louder); ApplyTo converts.
#pragma once

#include <cstdint>

class CSoundEngine;

struct EffectPreset {
    static constexpr int kValueCount = 22;

    int32_t equalizerOn;
    int32_t bands[10];
    int32_t preamp;
    int32_t reverbOn;
    int32_t reverbLevel;    // 0 to 6
    int32_t echoOn;
    int32_t echoLevel;      // 0 to 6
    int32_t surroundOn;
    int32_t surroundValue;  // 0 to 100
    int32_t chorusOn;
    int32_t chorusValue;    // 0 to 100
    int32_t bassBoostOn;
    int32_t bassBoostLevel;  // 0 to 20

    EffectPreset() { SetDefaults(); }
    EffectPreset(const EffectPreset& other) { CopyFrom(other); }
    EffectPreset& operator=(const EffectPreset& other) {
        CopyFrom(other);
        return *this;
    }
    void CopyFrom(const EffectPreset& other);
    // Equalizer off, bands and preamp flat (32); effects off at their default values.
    void SetDefaults();
    // Hands the record to the engine's effects and equalizer.
    void ApplyTo(CSoundEngine* engine) const;

    // The 22 values in record order (switch, bands, preamp, then the effects).
    int32_t* Values() { return &equalizerOn; }
    const int32_t* Values() const { return &equalizerOn; }
};
static_assert(sizeof(EffectPreset) == EffectPreset::kValueCount * sizeof(int32_t));
