// TrackInfoSettings.h: the settings the track display reads (CTrackInfoDisplay
// keeps them as an immutable snapshot, replaced at each load: its worker and
// the monitor thread read them while the UI thread may hand over new ones).
// The frame fills the record from the player's settings (PlayerSettings,
// which holds the defaults); it has none of its own.
#pragma once

#include "kernel/Collections.h"
#include "kernel/WinTypes.h"

struct TrackInfoSettings {
    int m_writeTrackInfos{};  // Remote\WriteTrackInfos: the Remote and MediaPlayer values are written
    int m_backgroundFetch{};  // Settings\BackgroundFetch: tags are read on a worker
    BYTE m_scrolling{};       // Settings\Scrolling: the track labels scroll
    // What the decoder plug-ins play, lower case: files without an engine tag.
    CStringArray m_pluginExtensions;
};
