// ControlTexts.h: ControlTexts, the texts the player's buttons show for its
// state: the shuffle and repeat modes (long, with the mark of a choice where
// a tap opens one, or short), the changer and skip switches' modes, and the
// Sleep button's alarm and switch-off.
#pragma once

#include "kernel/CString.h"
#include "kernel/WinTypes.h"
#include "playback/RepeatMode.h"
#include "playback/ShuffleMode.h"
#include "SkipMode.h"

struct ControlTexts {
    // Empty for a mode without a text.
    static CString Shuffle(ShuffleMode mode, BOOL changer, BOOL shortForm);
    static CString Repeat(RepeatMode mode, BOOL shortForm);
    static CString Changer(BOOL changer);
    static CString SkipSwitch(SkipMode mode);
    // The alarm (Sleep settings), and below it what switches the player off:
    // the end of the track, or the sleep timer's minutes.
    static CString Sleep(BOOL switchOffAfterTrack, BOOL sleepTimerRunning);
};
