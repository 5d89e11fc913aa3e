// ButtonAction.h: what a hardware key or a pen swipe is bound to. The codes
// are stored in the player's Buttons settings (one per slot, and one per
// user button), so their numbers never change.
#pragma once

#include "kernel/WinTypes.h"

enum ButtonAction : BYTE {
    ActionNothing = 0,
    ActionStop = 1,
    ActionPlayPause = 2,
    ActionPreviousTrack = 3,
    ActionNextTrack = 4,
    ActionPlayFavoritesShuffled = 5,
    ActionPlayAllFavorites = 6,
    ActionRepeatMode = 7,
    ActionDefault = 8,  // the key keeps its system meaning
    ActionScreenToggle = 9,
    ActionSwitchSkip = 10,
    ActionPreviousList = 11,
    ActionNextList = 12,
    ActionChangerMode = 13,
    ActionShuffleMode = 14,
    ActionOpenDialog = 15,
    ActionEffectsPreset = 16,
    ActionAddBookmark = 17,
    ActionPreampDown = 18,
    ActionPreampUp = 19,
    ActionVolumeDown = 20,
    ActionVolumeUp = 21,
    ActionRewind = 22,
    ActionFastForward = 23,
    ActionSelectionUp = 24,
    ActionSelectionDown = 25,
    ActionPrevScreen = 26,
    ActionNextScreen = 27,
    ActionVolumeDownQuick = 28,
    ActionVolumeUpQuick = 29,
    ActionRotateRight = 30,
    ActionRotateLeft = 31,
    ActionSkinSelection = 32,
    ActionSwitchSkin = 33,
    ActionExit = 34,
    ActionBackground = 35,
    ActionDeleteFile = 36,
    ActionPowerOff = 37,
    ActionMainMenu = 38,
    ActionPlaybackMenu = 39,
    ActionAutoBookmark = 40,
};

// The slots of CVellPlayerApp::m_buttonActions.
enum ButtonSlot : int {
    SlotUp = 0,
    SlotDown = 1,
    SlotLeft = 2,
    SlotRight = 3,
    SlotSelect = 4,
    SlotSlideUp = 5,
    SlotSlideDown = 6,
    SlotSlideLeft = 7,
    SlotSlideRight = 8,
    SlotAppButton1 = 9,  // application button n + 1 (key 0xC1 + n) is slot 9 + n
};

// Actions that act once per press: they do not switch the display on in
// display state 2 and are ignored in lock state 3.
inline BOOL IsSingleShotAction(BYTE action) {
    switch (action) {
    case 7: case 8: case 13: case 14: case 15: case 17: case 24: case 25: case 26: case 27:
        return TRUE;
    default:
        return action >= 30 && action <= 38;
    }
}
