// VolumeControl.h: CVolumeControl, the player's level and sound: its own
// relative volume (0 to 255) and the ramp that raises it for an alarm, the
// system volume found at start, and the live effect with the preset it came
// from. It sets them on the playback and tells its listener what the window
// shows; the sliders, labels, dialogs and timers stay the frame's.
// The UI thread uses it; the monitor thread only ends the ramp, at the end
// of an alarm's file (CAlarmClock::StopAlarmPlayback).
#pragma once

#include <functional>

#include "kernel/Collections.h"
#include "kernel/WinTypes.h"
#include "playback/EffectPreset.h"

class CPlayback;
class IVolumeListener;

// The preset index of the live effect when no preset names it.
enum : int { PresetNone = -1, PresetUser = -2 };

class CVolumeControl {
public:
    CVolumeControl(CPlayback& playback, IVolumeListener& listener);
    CVolumeControl(const CVolumeControl&) = delete;
    CVolumeControl& operator=(const CVolumeControl&) = delete;

    // ---- the player's level ----
    BYTE RelativeVolume() const { return m_relativeVolume; }
    // The level kept for the next engine (start-up, the end of a ramp).
    void SetRelativeVolume(BYTE volume) { m_relativeVolume = volume; }
    // The level set now, on the playback too.
    void ApplyRelativeVolume(BYTE volume);
    // The volume slider moved to position (0 to 255): the player's own level
    // with relative (Settings\RelativePreamp), else the device's volume.
    void TakeVolumeSlider(int position, BOOL relative);
    // One step of a level slider from position (direction 1 up, -1 down): the
    // volume by 8 within 0 to 255, the preamp by 2 within 0 to 63; -1 when
    // the slider stands at its end already.
    static int SteppedLevel(int position, int direction, BOOL preamp);
    // The next mark of a level slider from position (up or down): the
    // volume's every 64 within 0 to 255, the preamp's every 8 within 0 to 63.
    static int LevelAtMark(int position, BOOL up, BOOL preamp);
    // The system volume found at start, to restore at the end.
    void RememberSystemVolume();
    DWORD SavedSystemVolume() const { return m_savedSystemVolume; }

    // ---- the ramp: from 16 up by 2 a tick to a target ----
    // An alarm's level: volume at once, or by the ramp; the playback hears it.
    void StartAlarmLevel(BYTE volume, BOOL ramp);
    // One tick towards target; the last one stops the timer.
    void StepRamp(BYTE target);
    BOOL Ramping() const { return m_ramping; }
    // Ends a running ramp, the level back to restoreTo; FALSE when none ran.
    BOOL StopRamp(BYTE restoreTo);
    // Ends a running ramp where it stands (the user took the preamp).
    void CancelRamp();

    // ---- the live effect ----
    EffectPreset& Effect() { return m_effect; }
    const EffectPreset& Effect() const { return m_effect; }
    int PresetIndex() const { return m_presetIndex; }
    void SetPresetIndex(int index) { m_presetIndex = index; }
    // The live effect and its preset index, without telling (start-up).
    void TakeEffect(const EffectPreset& effect, int presetIndex);
    // The preamp slider's value, to the playback at once; a ramp ends.
    void SetPreamp(int preamp);
    // The live effect (preamp kept to 0..63) to the playback; the listener follows.
    void ApplyLiveEffect();
    // The next of count presets (preset(i) gives each), after the last none:
    // the defaults. Applied as ApplyLiveEffect.
    void NextPreset(int count, const std::function<const EffectPreset*(int)>& preset);
    // The live effect's name: its preset's (names), the user's own or none,
    // in the short form where the screen has little room.
    CString PresetLabel(const CStringArray& names, BOOL shortLabel) const;
    // The effect as it is to the playback, nothing told.
    void ApplyEffectToEngine();

private:
    // The level at 16, the ramp timer running.
    void StartRamp();

    CPlayback& m_playback;
    IVolumeListener& m_listener;
    BYTE m_relativeVolume = 204;
    DWORD m_savedSystemVolume = 0;
    BOOL m_ramping = FALSE;
    EffectPreset m_effect;
    int m_presetIndex = PresetNone;
};
