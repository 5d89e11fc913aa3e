// ControlTexts.h: ControlTexts, the texts the player's buttons show for its
// state: the shuffle and repeat modes (long, with the mark of a choice where
// a tap opens one, or short), the changer and skip switches' modes, and the
// Sleep button's alarm and switch-off.
#pragma once

#include "alarm/AlarmSettings.h"
#include "kernel/CString.h"
#include "kernel/WinTypes.h"
#include "playback/RepeatMode.h"
#include "playback/ShuffleMode.h"
#include "SkipMode.h"

struct ControlTexts {
    // Empty for a mode without a text. selectionDialogs: Settings\SelDialogs
    // (0: a tap opens a choice, which the long text marks).
    static CString Shuffle(ShuffleMode mode, BOOL changer, BOOL shortForm, int selectionDialogs);
    static CString Repeat(RepeatMode mode, BOOL shortForm, int selectionDialogs);
    static CString Changer(BOOL changer);
    static CString SkipSwitch(SkipMode mode);
    // The alarm (its kind and time), and below it what switches the player
    // off: the end of the track, or the sleep timer's minutes left.
    static CString Sleep(const AlarmSettings& alarm, short sleepMinutes, BOOL switchOffAfterTrack,
                         BOOL sleepTimerRunning);
};
