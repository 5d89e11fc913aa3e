// VolumeControl.cpp: the player's level, its ramp and the live effect.
#include "volume/VolumeControl.h"

#include <algorithm>

#include "mm/WaveOut.h"
#include "playback/Playback.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "volume/IVolumeListener.h"

// Keeps the player's own level and the live effect, and passes each change on to the playback. The
// level reaches the playback directly or tick by tick through the ramp, whose timer the listener
// runs and whose ticks come back as StepRamp. m_ramping records whether that timer runs, so each
// way out of a ramp stops the timer and clears the flag together. Effect changes are stored in
// m_effect first and then sent whole.
CVolumeControl::CVolumeControl(CPlayback& playback, IVolumeListener& listener)
    : m_playback(playback), m_listener(listener) {}

void CVolumeControl::ApplyRelativeVolume(BYTE volume) {
    m_relativeVolume = volume;
    m_playback.SetVolume(m_relativeVolume);
}

void CVolumeControl::TakeVolumeSlider(int position, BOOL relative) {
    const BYTE level = BYTE(std::clamp(position, 0, 255));
    if (relative)
        ApplyRelativeVolume(level);
    else
        waveOutSetVolume(nullptr, DWORD(level) * 0x01010101u);
}

int CVolumeControl::SteppedLevel(int position, int direction, BOOL preamp) {
    // The preamp's end is 64, past its top: at 63 a step up still comes, and leaves it there.
    const int top = preamp ? 63 : 255, end = preamp ? 64 : 255, step = preamp ? 2 : 8;
    // The preamp at 62 steps up to 64, clamped to 63; the volume at 250 gives 258, clamped to 255,
    // and the next step up returns -1.
    if (direction > 0 ? position >= end : position <= 0) return -1;
    return std::clamp(position + direction * step, 0, top);
}

int CVolumeControl::LevelAtMark(int position, BOOL up, BOOL preamp) {
    const int step = preamp ? 8 : 64, top = preamp ? 63 : 255;
    if (position <= 0 && !up) return 0;
    // Integer division finds the mark. With step 64, 100 goes up to 128 and down to 64; the minus
    // one makes 128 go down to 64 instead of staying. From 192 up, 256 is clamped to 255.
    const int next = up ? (position / step + 1) * step : (position - 1) / step * step;
    return std::clamp(next, 0, top);
}

void CVolumeControl::RememberSystemVolume() { waveOutGetVolume(nullptr, &m_savedSystemVolume); }

// ---- the ramp ---------------------------------------------------------------------------------

void CVolumeControl::StartAlarmLevel(BYTE volume, BOOL ramp) {
    if (ramp)
        StartRamp();
    else
        m_relativeVolume = volume;
    m_listener.OnRelativeVolumeChanged();
    m_playback.SetVolume(m_relativeVolume);
}

void CVolumeControl::StartRamp() {
    m_relativeVolume = 16;
    // A ramp started during another stops the old timer first, so starts and stops stay paired.
    if (m_ramping) m_listener.StopRampTimer();
    m_ramping = TRUE;
    m_listener.StartRampTimer();
}

void CVolumeControl::StepRamp(BYTE target) {
    // The sum is an int because 254 + 2 would wrap to 0 in a BYTE.
    int volume = m_relativeVolume + 2;
    // Reaching the target exactly does not end the ramp; the tick after it does. For target 21 the
    // levels run 16, 18, 20, then 22 is cut to 21 and the timer stops.
    if (volume > target) {
        volume = target;
        m_listener.StopRampTimer();
        m_ramping = FALSE;
    }
    m_relativeVolume = BYTE(volume);
    m_listener.OnRelativeVolumeChanged();
    m_playback.SetVolume(m_relativeVolume);
}

BOOL CVolumeControl::StopRamp(BYTE restoreTo) {
    if (!m_ramping) return FALSE;
    m_listener.StopRampTimer();
    m_ramping = FALSE;
    // Only the stored level changes here: neither the playback nor the listener hears of it.
    m_relativeVolume = restoreTo;
    return TRUE;
}

void CVolumeControl::CancelRamp() {
    if (m_ramping) m_listener.StopRampTimer();
    m_ramping = FALSE;
}

// ---- the live effect --------------------------------------------------------------------------

void CVolumeControl::TakeEffect(const EffectPreset& effect, int presetIndex) {
    m_effect = effect;
    m_presetIndex = presetIndex;
}

void CVolumeControl::SetPreamp(int preamp) {
    // The ramp ends before the new preamp goes out, and the level stays where the last tick left
    // it.
    CancelRamp();
    m_effect.preamp = preamp;
    ApplyEffectToEngine();
}

void CVolumeControl::ApplyEffectToEngine() { m_playback.SetEffect(m_effect); }

void CVolumeControl::ApplyLiveEffect() {
    if (m_effect.preamp > 63) m_effect.preamp = 63;
    if (m_effect.preamp < 0) m_effect.preamp = 0;
    ApplyEffectToEngine();
    m_listener.OnLiveEffectChanged();
}

void CVolumeControl::NextPreset(int count, const std::function<const EffectPreset*(int)>& preset) {
    int next = m_presetIndex + 1;
    // PresetNone (-1) leads to preset 0, while PresetUser (-2) gives -1 and so falls back to the
    // defaults first. A count of 0 also ends here, so preset is called only with an index below
    // count and must then return a non-null pointer.
    if (next < 0 || next >= count) {
        m_presetIndex = PresetNone;
        m_effect.SetDefaults();
    } else {
        m_presetIndex = next;
        m_effect = *preset(next);
    }
    ApplyLiveEffect();
}

CString CVolumeControl::PresetLabel(const CStringArray& names, BOOL shortLabel) const {
    if (m_presetIndex >= 0 && m_presetIndex < names.GetSize()) return names[m_presetIndex];
    if (m_presetIndex == PresetUser) return Translate(shortLabel ? IDS_USER_PRESET_SHORT : IDS_USER_PRESET);
    return Translate(shortLabel ? IDS_NO_PRESET_SHORT : IDS_NO_PRESET);
}
