// FrameIds.h: the frame's timer ids and the skin labels the player's core
// fills.
#pragma once

#include "kernel/WinTypes.h"

// The frame's timers.
enum FrameTimer : UINT {
    TimerStatus = 2,
    TimerScreenOff = 5,
    TimerAlarmStart = 6,
    TimerSleep = 7,
    TimerVolumeRamp = 8,
    TimerKeyLongPress = 10,
    TimerAutoRepeat = 11,
    TimerLongPress = 12,
    TimerWakeUpEnd = 13,
    TimerWakeUpEnd2 = 14,
    TimerCallResume = 15,
    TimerListChoice = 16,
    TimerPlayPause = 17,
};

// The skin labels the player's core fills, by their element's index (the
// order of g_skinLabelKeys).
enum FrameLabel : int {
    LabelTrackYear = 1,
    LabelTrackTitle = 2,
    LabelTrackAlbum = 3,
    LabelTrackNumber = 4,
    LabelTrackArtist = 5,
    LabelTrackFile = 6,
    LabelTrackPath = 7,
    LabelPlaylistName = 8,
    LabelClock = 12,
    LabelPreamp = 18,
};
