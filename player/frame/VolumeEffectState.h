// VolumeEffectState.h: the volume and effects of the frame (a base of
// CMainFrame): the player's relative volume, the system volume kept to
// restore, and the live effect with the preset it came from.
#pragma once

#include "kernel/WinTypes.h"
#include "playback/EffectPreset.h"

struct VolumeEffectState {
    BYTE m_relativeVolume = 204;
    DWORD m_savedSystemVolume = 0;
    EffectPreset m_effect;
    int m_presetIndex = -1;
};
