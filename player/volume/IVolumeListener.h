// IVolumeListener.h: what the volume control (CVolumeControl) tells the one
// who shows it (the frame): the player's level or the live effect changed,
// so the sliders and labels follow; and the ramp's timer to start or stop
// (timers are the window's).
#pragma once

class IVolumeListener {
public:
    // The ramp moved the player's own level (not the slider's doing).
    virtual void OnRelativeVolumeChanged() = 0;
    // The live effect changed as a whole (a preset, the effects sheet).
    virtual void OnLiveEffectChanged() = 0;
    // The ramp's ticks (TimerVolumeRamp) begin or end.
    virtual void StartRampTimer() = 0;
    virtual void StopRampTimer() = 0;

protected:
    ~IVolumeListener() = default;
};
