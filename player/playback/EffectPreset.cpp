// EffectPreset.cpp: the player's effect record and how the engine gets it.
#include "playback/EffectPreset.h"

#include <cstring>

#include "EngineApi.h"

namespace {

// Reverb and echo: level 0 to 6 -> effect level in per cent.
constexpr int32_t kEchoLevels[7] = {20, 22, 24, 26, 28, 30, 32};

// Records come from effects.data and the registry too, which nothing checks:
// every value counts as the nearest one in its range.
int32_t Clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : value > high ? high : value; }
int32_t Switch(int32_t value) { return value ? 1 : 0; }

}  // namespace

void EffectPreset::CopyFrom(const EffectPreset& other) {
    if (this != &other) std::memcpy(Values(), other.Values(), sizeof(EffectPreset));
}

void EffectPreset::SetDefaults() {
    static const int32_t kDefaults[kValueCount] = {0, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32,
                                                   32, 0, 2, 0, 2, 0, 25, 0, 2, 0, 5};
    std::memcpy(Values(), kDefaults, sizeof kDefaults);
}

void EffectPreset::ApplyTo(CSoundEngine* engine) const {
    EffectParams surround{Switch(surroundOn), 0, Clamp(surroundValue, 0, 100)};
    EngineSetEffect(engine, EffectSurround, &surround);
    EffectParams chorus{Switch(chorusOn), 0, Clamp(chorusValue, 0, 100)};
    EngineSetEffect(engine, EffectChorus, &chorus);
    int32_t reverb = Clamp(reverbLevel, 0, 6), echo = Clamp(echoLevel, 0, 6);
    EffectParams reverbParams{Switch(reverbOn), reverb * 25 + 50, kEchoLevels[reverb]};
    EngineSetEffect(engine, EffectReverb, &reverbParams);
    EffectParams echoParams{Switch(echoOn), echo * 25 + 50, kEchoLevels[echo]};
    EngineSetEffect(engine, EffectEcho, &echoParams);
    EngineSetBassBoost(engine, bassBoostOn ? Clamp(bassBoostLevel, 0, 20) : 0);
    EqualizerSettings eq{};
    int32_t level = Clamp(preamp, 0, 63);
    eq.enabled = equalizerOn || level != 32;
    eq.preamp = 63 - level;
    for (int i = 0; i < 10; ++i) eq.band[i] = equalizerOn ? 63 - Clamp(bands[i], 0, 63) : 31;
    EngineSetEqualizer(engine, &eq);
}
