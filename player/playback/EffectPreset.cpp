// EffectPreset.cpp: the player's effect record and how the engine gets it.
#include "playback/EffectPreset.h"

#include <cstring>

#include "EngineApi.h"

namespace {

// Reverb and echo: level 0 to 6 -> effect level in per cent.
constexpr int32_t kEchoLevels[7] = {20, 22, 24, 26, 28, 30, 32};

// Levels come from effects.data and the registry too: anything outside the
// table counts as its nearest end.
int32_t EchoIndex(int32_t level) { return level < 0 ? 0 : level > 6 ? 6 : level; }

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
    EffectParams surround{surroundOn, 0, surroundValue};
    EngineSetEffect(engine, EffectSurround, &surround);
    EffectParams chorus{chorusOn, 0, chorusValue};
    EngineSetEffect(engine, EffectChorus, &chorus);
    int32_t reverb = EchoIndex(reverbLevel), echo = EchoIndex(echoLevel);
    EffectParams reverbParams{reverbOn, reverb * 25 + 50, kEchoLevels[reverb]};
    EngineSetEffect(engine, EffectReverb, &reverbParams);
    EffectParams echoParams{echoOn, echo * 25 + 50, kEchoLevels[echo]};
    EngineSetEffect(engine, EffectEcho, &echoParams);
    EngineSetBassBoost(engine, bassBoostOn ? bassBoostLevel : 0);
    EqualizerSettings eq{};
    eq.enabled = equalizerOn || preamp != 32;
    eq.preamp = 63 - preamp;
    for (int i = 0; i < 10; ++i) eq.band[i] = equalizerOn ? 63 - bands[i] : 31;
    EngineSetEqualizer(engine, &eq);
}
