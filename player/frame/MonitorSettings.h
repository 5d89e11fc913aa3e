// MonitorSettings.h: the settings the frame reads outside the UI thread: on
// the playback's monitor thread (the autosave, keeping the device awake, the
// labels' scrolling, the alarm file's end, the position display, the
// background copy) and in what the playlist tells from there (the
// played-tracks log, the mode labels, a new engine). The frame keeps them as an immutable snapshot, replaced at
// each load (CSettingsSnapshot). Filled from the player's settings
// (PlayerSettings, which holds the defaults); it has none of its own.
#pragma once

#include "kernel/CString.h"
#include "kernel/WinTypes.h"
#include "playback/EngineSettings.h"

struct MonitorSettings {
    WORD m_autosaveTimespan{};  // seconds between saves of the position; 0 none
    int m_keepAlive{};          // 1 while playing, 2 while playing unpaused, 3 always
    BYTE m_scrolling{};
    int m_writeTrackInfos{};
    int m_alarmStartFileRepeat{};
    int m_selDialogs{};  // the mode labels mark a choice without the selection dialogs
    // The played-tracks log.
    int m_logActive{};
    BYTE m_logMode{};
    CString m_logFilename;
    CString m_logContents;
    int m_logDelStop{};
    // The background copy of the next track (the monitor's seventh pass).
    int m_preCopy{};
    int m_preCopyBG{};
    CString m_preCopyFolder;
    // A new engine's set-up, but for the live effect.
    EngineSettings m_engine;
};
