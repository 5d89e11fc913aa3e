// IEffectHost.h: what the effect dialogs (the presets manager and chooser,
// the equalizer and effects sheet) need of the player that owns the sound:
// the live effect record the engine plays with, the preset it came from,
// and handing the record to the engine while a track plays.
#pragma once

#include "playback/EffectPreset.h"

class IEffectHost {
public:
    // The record the player's sound follows; the dialogs edit it in place
    // on the UI thread and hand it on with ApplyEffectWhilePlaying.
    virtual EffectPreset& LiveEffect() = 0;
    // Gives the engine the live record while a track plays, under the lock
    // every engine call takes.
    virtual void ApplyEffectWhilePlaying() = 0;
    // The preset the live record came from: its index, -1 no effects, -2 the
    // user's own.
    virtual int PresetIndex() const = 0;
    // A new preset index, shown on the Effects button at once.
    virtual void SetPresetIndex(int index) = 0;

protected:
    ~IEffectHost() = default;
};
